#pragma once

#include "check/CheckHost.h"
#include "check/ErrorPointList.h"
#include "check/ReportList.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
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

/** The controls the run drives, as a window would show them. */
struct Controls
{
    bool checkShown = true;
    bool cancelShown = false;
    bool cancelEnabled = true;
    bool checkGroupsEnabled = true;
    bool saveLogEnabled = false;
    bool showErrorsEnabled = false;

    bool operator==(const Controls &) const = default;
};

/**
 * A check host without a window: inputs are plain members, outputs are recorded. The
 * calls that matter for ordering (coordinate reads, messages, rows) go to calls.
 */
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
    Controls controls;
    int progressMaximum = -1;
    std::vector<int> positions;
    QString percent = QStringLiteral("untouched");
    std::vector<QString> percents;
    std::vector<QString> messages;
    std::vector<QString> errors;
    std::vector<std::string> calls;
    bool logsMerged = true;
    int merged = 0;
    Controls controlsAtMerge;
    QString percentAtMerge;

    /** Called inside processEvents with the number of rows done so far (1 after the first). */
    std::function<void(int rowsDone)> onProcessEvents;
    /** Spill after every row when set; spillStep throws when spillError is set. */
    bool spillEveryRow = false;
    std::string spillError;
    std::string mergeError;

    // CheckHost.
    QString definitionsFolder() override { return folder; }
    void appendUnmatchedLine(std::string_view line) override { unmatched.appendText(line); }
    void showMessage(const QString &text) override;
    void setBusyCursor(bool) override { }
    bool terrainPathValid() override { return terrainValid; }
    bool altitudePathValid() override { return altitudeValid; }
    bool definitionsFolderValid() override { return folderValid; }
    QString terrainPath() override { return terrain; }
    QString altitudePath() override { return altitude; }
    QString coordinateText(Coordinate which) override;
    bool checkGroups() override { return groups; }
    bool rockAsMountain() override { return rockMountain; }
    bool cancelRequested() override { return cancel; }
    void setCancelRequested(bool requested) override { cancel = requested; }
    ReportSink &unmatchedList() override { return unmatched; }
    ReportSink &criticalList() override { return critical; }
    ErrorPointList *errorPoints() override { return errorPointList.get(); }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    int setProgressPosition(int position) override;
    void setPercentText(const QString &text) override;
    void setCheckButtonShown(bool shown) override { controls.checkShown = shown; }
    void setCancelButtonShown(bool shown) override { controls.cancelShown = shown; }
    void setCancelButtonEnabled(bool enabled) override { controls.cancelEnabled = enabled; }
    void setCheckGroupsEnabled(bool enabled) override { controls.checkGroupsEnabled = enabled; }
    void setSaveLogEnabled(bool enabled) override { controls.saveLogEnabled = enabled; }
    void setShowErrorsEnabled(bool enabled) override { controls.showErrorsEnabled = enabled; }
    bool refusesEmptyRectangle() override { return emptyRectangleRefused; }
    void processEvents() override;
    void showError(const QString &text) override;
    void spillStep(int &spillCount) override;
    void mergeStep(int spillCount) override;
    void setLogsMerged(bool merged) override { logsMerged = merged; }

private:
    int m_rowsDone = 0;
};

} // namespace mapvet::test
