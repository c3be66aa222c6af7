#pragma once

#include "CheckRequest.h"
#include "FileReportSink.h"

#include "check/CheckHost.h"
#include "check/CheckLogs.h"
#include "check/RunSummary.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace mapvet {

/**
 * The check host of the command-line checker: inputs from the request, both report lists
 * streamed to new log files that replace the old ones at commitLogs(), messages to standard
 * error, and a progress bar there when it is a terminal. The output folder is claimed (see
 * CheckLogs) from the moment the run starts writing its lines until both logs have their names,
 * so a check that finds another one writing there stops and touches nothing of it. A message starts
 * with "mapvet-check:"; until the run turns to the logs it names the input the run asked for last,
 * the one a refusal or a failed load is about, and from then on the errors name their own files. It
 * keeps no error points: nothing here would show them.
 */
class CliHost : public CheckHost
{
public:
    explicit CliHost(const CheckRequest &request);

    FileReportSink &unmatchedLog() { return m_unmatched; }
    FileReportSink &criticalLog() { return m_critical; }
    const RunSummary &summary() const { return m_summary; }
    /**
     * Writes out both logs and gives them their names, as a pair: a log that cannot take its
     * name leaves the other as it was too. Then the output folder is free for other checks.
     * Throws FileError.
     */
    void commitLogs();

    std::filesystem::path definitionsFolder() override;
    void showMessage(const Message &message) override;
    bool terrainPathValid() override;
    bool altitudePathValid() override;
    bool definitionsFolderValid() override;
    std::filesystem::path terrainPath() override;
    std::filesystem::path altitudePath() override;
    std::string coordinateText(Coordinate which) override;
    bool checkGroups() override { return m_request.checkGroups; }
    bool rockAsMountain() override { return m_request.rockAsMountain; }
    bool cancelRequested() override { return false; }
    ReportSink &unmatchedList() override;
    ReportSink &criticalList() override;
    ErrorPointList *errorPoints() override { return nullptr; }
    /** The summary is kept only when it is printed: a map of many colours costs it dearly. */
    RunSummary *runSummary() override
    {
        return m_request.summary == SummaryFormat::CountLine ? nullptr : &m_summary;
    }
    void setProgressMaximum(int maximum) override { m_progressMaximum = maximum; }
    int setProgressPosition(int position) override;
    void setPercentText(const std::string &text) override;
    void bitmapsLoaded(int width, int height) override;
    /** Checking no pixel is a mistyped rectangle here, never a clean map. */
    bool refusesEmptyRectangle() override { return true; }
    void showError(const Message &message) override;

private:
    /**
     * A log of the run. The run clears it when it starts writing its lines there, its inputs
     * read by then; lines before that are the definitions' count lines, which in the window
     * go with that clearing and here are news, shown as messages.
     */
    class RunLog : public FileReportSink
    {
    public:
        RunLog(const std::filesystem::path &path, CliHost &host);

        void clear() override;
        void appendText(std::string_view line) override;

    private:
        CliHost &m_host;
        bool m_started = false;
    };

    /** Makes the messages that follow be about this input, while inputs are being read. */
    void askedFor(const std::string &input);
    void writeMessage(std::string_view text);
    void drawProgress(int position);
    void eraseProgress();

    CheckRequest m_request;
    std::array<std::string, 4> m_rectangle { "0", "0", "0", "0" };
    std::string m_rectangleOption;
    /** The input the run asked for last, as "--option value"; empty once it writes the logs. */
    std::string m_subject;
    bool m_writingLogs = false;
    /** The output folder's claim; it goes after the logs' new files, which it covers. */
    CheckLogs m_outputFolder;
    RunLog m_unmatched;
    RunLog m_critical;
    RunSummary m_summary;
    bool m_progressShown;
    bool m_progressDrawn = false;
    int m_progressMaximum = 100;
    int m_progressPosition = 0;
    std::string m_percentText;
};

} // namespace mapvet
