#pragma once

#include "files/FileAccess.h"
#include "check/CheckHost.h"
#include "check/ErrorPointList.h"
#include "check/ReportList.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mapvet::test {

/** A report list that also tells whether an update is still open. */
class TrackedList : public ReportList
{
public:
    void beginUpdate() override;
    void endUpdate() override;
    std::vector<std::string> lines() const;

    int openUpdates = 0;
};

/** How far the run has come, as its host learns it. */
enum class RunCourse { NotStarted, Started, ResultsCleared, ScanEnded, Ended };

/** A check host without a window: inputs are plain members, outputs are recorded. */
class FakeCheckHost : public CheckHost
{
public:
    /** Points the host at the fixture's files, with the whole map as the rectangle. */
    void useFiles(const QString &terrain, const QString &altitude, const QString &folder);
    void setRect(const QString &x1, const QString &y1, const QString &x2, const QString &y2);
    std::vector<std::string> points() const;

    // Inputs.
    bool terrainValid = true;
    bool altitudeValid = true;
    bool folderValid = true;
    QString terrain;
    QString altitude;
    QString folder;
    std::array<QString, 4> coordinates { "0", "0", "0", "0" };
    bool groups = true;
    bool rockMountain = false;
    bool cancel = false;
    bool emptyRectangleRefused = false;

    // Outputs.
    TrackedList unmatched;
    TrackedList critical;
    std::unique_ptr<ErrorPointList> errorPointList = std::make_unique<ErrorPointList>();
    RunCourse course = RunCourse::NotStarted;
    /** What runEnded said: whether the run replaced the last run's results. */
    std::optional<bool> resultsReplaced;
    int progressMaximum = -1;
    std::vector<int> positions;
    QString percent = QStringLiteral("untouched");
    std::vector<QString> percents;
    std::vector<QString> messages;
    std::vector<QString> errors;
    int eventPasses = 0;
    int merged = 0;
    RunCourse courseAtMerge = RunCourse::NotStarted;
    QString percentAtMerge;

    /** Called inside processEvents with the number of passes so far (1 after the first). */
    std::function<void(int rowsDone)> onProcessEvents;
    /** Spill after every row when set; spillStep throws when spillError is set. */
    bool spillEveryRow = false;
    std::string spillError;
    std::string mergeError;

    // CheckHost.
    std::filesystem::path definitionsFolder() override { return pathFromText(folder); }
    void showMessage(const std::string &text) override;
    bool terrainPathValid() override { return terrainValid; }
    bool altitudePathValid() override { return altitudeValid; }
    bool definitionsFolderValid() override { return folderValid; }
    QString terrainPath() override { return terrain; }
    QString altitudePath() override { return altitude; }
    QString coordinateText(Coordinate which) override;
    bool checkGroups() override { return groups; }
    bool rockAsMountain() override { return rockMountain; }
    bool cancelRequested() override { return cancel; }
    ReportSink &unmatchedList() override { return unmatched; }
    ReportSink &criticalList() override { return critical; }
    ErrorPointList *errorPoints() override { return errorPointList.get(); }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    int setProgressPosition(int position) override;
    void setPercentText(const QString &text) override;
    bool refusesEmptyRectangle() override { return emptyRectangleRefused; }
    void processEvents() override;
    void showError(const QString &text) override;
    void runStarted() override;
    void resultsCleared() override;
    void scanEnded() override;
    void runEnded(bool replaced) override;
    void spillStep(int &spillCount) override;
    void mergeStep(int spillCount) override;
};

} // namespace mapvet::test
