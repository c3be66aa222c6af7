#pragma once

#include "check/CheckLogs.h"

#include <QCoreApplication>

#include <utility>

class QProgressBar;
class QPushButton;
class QWidget;

namespace mapvet {

class ReportList;

/**
 * The check logs on the main window: the spill and merge steps of its runs and "Save log",
 * with the prompt, the hourglass, the progress bar and the passes through the event loop that
 * they need. LogsMerged says that unmatched_log.txt holds the merged temporary logs, so that
 * "Save log" leaves that file alone. Once the window closes, no prompt is shown and no
 * temporary log is joined or deleted: a merge under way stops and leaves them all.
 *
 * The folder of the logs is claimed (see CheckLogs) from a run's first spill to the end of its
 * merge, and for the time "Save log" writes: another program's check meanwhile stops with a
 * message, and this one's stops with one while another holds the folder.
 */
class LogsBinding
{
    Q_DECLARE_TR_FUNCTIONS(mapvet::LogsBinding)

public:
    LogsBinding(QWidget *window, ReportList &unmatched, ReportList &critical,
        QProgressBar *progress, QPushButton *saveLog);

    /** The files: the executable's folder, or the user's when that takes no files, unless a
        test points them elsewhere. */
    CheckLogs &files() { return m_files; }
    bool logsMerged() const { return LogsMerged; }
    void setLogsMerged(bool merged);
    /** The window is closing. */
    void windowClosing() { m_windowClosed = true; }

    /** After every row of a run; a failing write throws and so stops the run. */
    void spillStep(int &spillCount);
    /**
     * Once at the end of a run that spilled: asks, then joins or deletes the logs; a prompt
     * left without an answer does neither. May throw.
     */
    void mergeStep(int spillCount);
    /** "Save log": writes the logs and says so; a failure goes to the error box. */
    void saveLogs();
    /** The run has ended, its merge included: the folder is free for others. */
    void runEnded() { m_files.releaseFolder(); }

private:
    void joinTempLogs(int count);
    bool tempLogJoined(int number);
    void writeLogs();
    /** The message after a merge that stopped, and the details that list every log left. */
    std::pair<QString, QString> partlyMergedMessage() const;
    /** "program directory", or the full path of the user's folder the logs went to. */
    QString logsFolderName() const;

    QWidget *m_window;
    ReportList &m_unmatched;
    ReportList &m_critical;
    QProgressBar *m_progress;
    QPushButton *m_saveLog;
    CheckLogs m_files;
    bool LogsMerged = false;
    /** The temporary logs in unmatched_log.txt when a failure stopped the merge; else 0. */
    int m_joinedBeforeFailure = 0;
    /** The temporary logs that merge was to join. */
    int m_mergeCount = 0;
    bool m_windowClosed = false;
};

} // namespace mapvet
