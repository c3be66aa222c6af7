#pragma once

#include "check/CheckHost.h"
#include "check/ErrorPointList.h"
#include "check/ReportList.h"

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mapvet::test {

class MapFixture;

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
    /** Points the host at the fixture's bitmaps and definitions folder. */
    void useFiles(const MapFixture &files);
    void setRect(
        const std::string &x1, const std::string &y1, const std::string &x2, const std::string &y2);
    std::vector<std::string> points() const;

    // Inputs.
    bool terrainValid = true;
    bool altitudeValid = true;
    bool folderValid = true;
    std::filesystem::path terrain;
    std::filesystem::path altitude;
    std::filesystem::path folder;
    std::array<std::string, 4> coordinates { "0", "0", "0", "0" };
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
    std::string percent = "untouched";
    std::vector<std::string> percents;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    int eventPasses = 0;
    int merged = 0;
    RunCourse courseAtMerge = RunCourse::NotStarted;
    std::string percentAtMerge;

    /** Called inside processEvents with the number of passes so far (1 after the first). */
    std::function<void(int rowsDone)> onProcessEvents;
    /** Spill after every row when set; spillStep throws when spillError is set. */
    bool spillEveryRow = false;
    std::string spillError;
    std::string mergeError;

    // CheckHost.
    std::filesystem::path definitionsFolder() override { return folder; }
    void showMessage(const Message &message) override;
    bool terrainPathValid() override { return terrainValid; }
    bool altitudePathValid() override { return altitudeValid; }
    bool definitionsFolderValid() override { return folderValid; }
    std::filesystem::path terrainPath() override { return terrain; }
    std::filesystem::path altitudePath() override { return altitude; }
    std::string coordinateText(Coordinate which) override;
    bool checkGroups() override { return groups; }
    bool rockAsMountain() override { return rockMountain; }
    bool cancelRequested() override { return cancel; }
    ReportSink &unmatchedList() override { return unmatched; }
    ReportSink &criticalList() override { return critical; }
    ErrorPointList *errorPoints() override { return errorPointList.get(); }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    int setProgressPosition(int position) override;
    void setPercentText(const std::string &text) override;
    bool refusesEmptyRectangle() override { return emptyRectangleRefused; }
    void processEvents() override;
    void showError(const Message &message) override;
    void runStarted() override;
    void resultsCleared() override;
    void scanEnded() override;
    void runEnded(bool replaced) override;
    void spillStep(int &spillCount) override;
    void mergeStep(int spillCount) override;
};

} // namespace mapvet::test
