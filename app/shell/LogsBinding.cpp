#include "shell/LogsBinding.h"

#include "check/ReportList.h"
#include "shell/BusyCursor.h"
#include "shell/Dialogs.h"
#include "shell/SafeCall.h"

#include <QCoreApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

namespace mapvet {

LogsBinding::LogsBinding(QWidget *window, ReportList &unmatched, ReportList &critical,
    QProgressBar *progress, QPushButton *saveLog)
    : m_window(window)
    , m_unmatched(unmatched)
    , m_critical(critical)
    , m_progress(progress)
    , m_saveLog(saveLog)
    , m_files(CheckLogs::forProgramIn())
{
}

void LogsBinding::spillStep(int &spillCount)
{
    m_files.spill(m_unmatched, spillCount);
}

void LogsBinding::mergeStep(int spillCount)
{
    const QString joinedLog = m_files.inUserFolder()
        ? QDir::toNativeSeparators(m_files.unmatchedLogPath())
        : QStringLiteral("unmatched_log.txt");
    const Dialogs::Answer answer = Dialogs::current().confirm(m_window, QStringLiteral("Confirm"),
        QStringLiteral("Log is long. Split temp logs to %1 ?").arg(joinedLog));
    if (answer == Dialogs::Answer::Yes)
        joinTempLogs(spillCount);
    else if (answer == Dialogs::Answer::No)
        m_files.deleteTempLogs(spillCount);
}

void LogsBinding::joinTempLogs(int count)
{
    m_progress->setMaximum(count + 1);
    m_progress->setValue(0);
    m_joined = 0;
    const auto resetProgress = qScopeGuard([this] { m_progress->setValue(0); });
    const BusyCursor busy;
    try {
        m_files.merge(count, m_unmatched, [this](int number) { tempLogJoined(number); });
    } catch (...) {
        // The logs copied before the failure are deleted: their lines are in unmatched_log.txt
        // alone now, which "Save log" must not replace with the list.
        LogsMerged = m_joined > 0;
        throw;
    }
    LogsMerged = true;
}

void LogsBinding::tempLogJoined(int number)
{
    m_joined = number;
    m_progress->setValue(number);
    QCoreApplication::processEvents();
}

void LogsBinding::saveLogs()
{
    const BusyCursor busy;
    m_saveLog->setEnabled(false);
    safeCall(m_window, [this] { writeLogs(); });
    m_saveLog->setEnabled(true);
}

void LogsBinding::writeLogs()
{
    m_files.saveCriticalLog(m_critical);
    if (!LogsMerged)
        m_files.saveUnmatchedLog(m_unmatched);
    Dialogs::current().showMessage(m_window,
        m_files.inUserFolder()
            ? QStringLiteral("Logs saved to %1.")
                  .arg(QDir::toNativeSeparators(QDir::cleanPath(m_files.folder())))
            : QStringLiteral("Logs saved to program directory."));
}

} // namespace mapvet
