#pragma once

#include "check/CheckHost.h"
#include "shell/MainWindow.h"

namespace mapvet {

/**
 * The main window as a check run sees it: the inputs are its fields and options, the outputs
 * its lists, points and summary, the progress its bar, and the run's course sets its
 * commands. The run's log steps go to the window's logs; its messages to the window's boxes.
 */
class MainWindowCheckHost final : public CheckHost
{
public:
    explicit MainWindowCheckHost(TForm1 &form);

    bool terrainPathValid() override;
    bool altitudePathValid() override;
    bool definitionsFolderValid() override;
    std::filesystem::path terrainPath() override;
    std::filesystem::path altitudePath() override;
    std::string coordinateText(Coordinate which) override;
    bool checkGroups() override;
    bool rockAsMountain() override;
    bool cancelRequested() override;
    ReportSink &unmatchedList() override;
    ReportSink &criticalList() override;
    ErrorPointList *errorPoints() override;
    RunSummary *runSummary() override;
    void setProgressMaximum(int maximum) override;
    int setProgressPosition(int position) override;
    void setPercentText(const std::string &text) override;
    void processEvents() override;
    void showError(const Message &message) override;
    void runStarted() override;
    void resultsCleared() override;
    void scanEnded() override;
    void runEnded(bool resultsReplaced) override;
    void spillStep(int &spillCount) override;
    void mergeStep(int spillCount) override;

    std::filesystem::path definitionsFolder() override;
    void showMessage(const Message &message) override;
    void setBusyCursor(bool busy) override;

private:
    TForm1 &m_form;
};

} // namespace mapvet
