#pragma once

#include "check/CheckLogs.h"

class QProgressBar;
class QPushButton;
class QWidget;

namespace mapvet {

class ReportList;

/**
 * The check logs on the main window: the spill and merge steps of its runs and "Save log",
 * with the prompt, the hourglass, the progress bar and the passes through the event loop that
 * they need. LogsMerged says that unmatched_log.txt holds the merged temporary logs, so that
 * "Save log" leaves that file alone.
 */
class LogsBinding
{
public:
    LogsBinding(QWidget *window, ReportList &unmatched, ReportList &critical,
        QProgressBar *progress, QPushButton *saveLog);

    /** The files: the executable's folder, or the user's when that takes no files, unless a
        test points them elsewhere. */
    CheckLogs &files() { return m_files; }
    bool logsMerged() const { return LogsMerged; }
    void setLogsMerged(bool merged) { LogsMerged = merged; }

    /** After every row of a run; a failing write throws and so stops the run. */
    void spillStep(int &spillCount);
    /** Once at the end of a run that spilled: asks, then joins or deletes the logs. May throw. */
    void mergeStep(int spillCount);
    /** "Save log": writes the logs and says so; a failure goes to the error box. */
    void saveLogs();

private:
    void joinTempLogs(int count);
    void tempLogJoined(int number);
    void writeLogs();

    QWidget *m_window;
    ReportList &m_unmatched;
    ReportList &m_critical;
    QProgressBar *m_progress;
    QPushButton *m_saveLog;
    CheckLogs m_files;
    bool LogsMerged = false;
    int m_joined = 0;
};

} // namespace mapvet
