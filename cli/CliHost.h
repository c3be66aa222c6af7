#pragma once

#include "CheckRequest.h"
#include "FileReportSink.h"

#include "check/CheckHost.h"
#include "check/RunSummary.h"

#include <array>
#include <cstdio>

namespace mapvet {

/**
 * The check host of the command-line checker: inputs from the request, both report lists
 * streamed to their log files, messages to standard error, and a progress bar there when it
 * is a terminal. It keeps no error points: nothing here would show them.
 */
class CliHost : public CheckHost
{
public:
    explicit CliHost(const CheckRequest &request);

    FileReportSink &unmatchedLog() { return m_unmatched; }
    FileReportSink &criticalLog() { return m_critical; }
    const RunSummary &summary() const { return m_summary; }

    QString definitionsFolder() override { return m_request.definitionsFolder; }
    void appendUnmatchedLine(std::string_view line) override;
    void showMessage(const QString &text) override;
    void setBusyCursor(bool) override { }
    bool terrainPathValid() override;
    bool altitudePathValid() override;
    bool definitionsFolderValid() override;
    QString terrainPath() override { return m_request.terrainPath; }
    QString altitudePath() override { return m_request.altitudePath; }
    QString coordinateText(Coordinate which) override;
    bool checkGroups() override { return m_request.checkGroups; }
    bool rockAsMountain() override { return m_request.rockAsMountain; }
    bool cancelRequested() override { return false; }
    void setCancelRequested(bool) override { }
    ReportSink &unmatchedList() override { return m_unmatched; }
    ReportSink &criticalList() override { return m_critical; }
    ErrorPointList *errorPoints() override { return nullptr; }
    RunSummary *runSummary() override { return &m_summary; }
    void setProgressMaximum(int maximum) override { m_progressMaximum = maximum; }
    int setProgressPosition(int position) override;
    void setPercentText(const QString &text) override;
    void setCheckButtonShown(bool) override { }
    void setCancelButtonShown(bool) override { }
    void setCancelButtonEnabled(bool) override { }
    void setCheckGroupsEnabled(bool) override { }
    void setSaveLogEnabled(bool) override { }
    void setShowErrorsEnabled(bool) override { }
    void bitmapsLoaded(int width, int height) override;
    /** Checking no pixel is a mistyped rectangle here, never a clean map. */
    bool refusesEmptyRectangle() override { return true; }
    void processEvents() override { }
    void showError(const QString &text) override { showMessage(text); }

private:
    void drawProgress(int position);
    void eraseProgress();

    CheckRequest m_request;
    std::array<QString, 4> m_rectangle { "0", "0", "0", "0" };
    FileReportSink m_unmatched;
    FileReportSink m_critical;
    RunSummary m_summary;
    bool m_progressShown;
    bool m_progressDrawn = false;
    int m_progressMaximum = 100;
    int m_progressPosition = 0;
    QString m_percentText;
};

} // namespace mapvet
