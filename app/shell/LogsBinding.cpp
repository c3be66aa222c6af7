/*
 * Connects the check logs to the main window's widgets. During a run, the unmatched list is
 * spilled to temporary logs. At the end of the run, mergeStep asks whether to join those logs into
 * unmatched_log.txt or delete them, and "Save log" later writes the critical and unmatched logs
 * through saveLogs. LogsMerged, m_joinedBeforeFailure and m_mergeCount record how far the last
 * merge got, and writeLogs reads them to choose the file to write and the message to show.
 * m_windowClosed is set once the window closes, and it stops any later prompt and any merge under
 * way. The folder is released on every path out of a merge or a save.
 */
#include "shell/LogsBinding.h"

#include "check/ReportList.h"
#include "services/BusyCursor.h"
#include "services/Dialogs.h"
#include "services/SafeCall.h"
#include "support/PathText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>

namespace mapvet {

namespace {

/** The temporary logs a message names; it counts the rest. */
constexpr qsizetype NamedTempLogs = 3;

} // namespace

// The log locations come from the executable's folder and the program's name and stay fixed for
// the binding's life.
LogsBinding::LogsBinding(QWidget *window, ReportList &unmatched, ReportList &critical,
    QProgressBar *progress, QPushButton *saveLog)
    : m_window(window)
    , m_unmatched(unmatched)
    , m_critical(critical)
    , m_progress(progress)
    , m_saveLog(saveLog)
    , m_files(CheckLogs::forProgramIn(pathFromText(QCoreApplication::applicationDirPath()),
          QCoreApplication::applicationName().toStdString()))
{
}

void LogsBinding::spillStep(int &spillCount)
{
    // The count is taken by reference so that spill can change it; the run later hands the value
    // to mergeStep.
    m_files.spill(m_unmatched, spillCount);
}

void LogsBinding::setLogsMerged(bool merged)
{
    LogsMerged = merged;
    // Any explicit setting clears the partial-merge count, so a later "Save log" gives the plain
    // message again.
    m_joinedBeforeFailure = 0;
}

void LogsBinding::mergeStep(int spillCount)
{
    // The guard releases the folder on every way out: both early returns, after either answer, and
    // when joinTempLogs throws.
    const auto releaseFolder = qScopeGuard([this] { m_files.releaseFolder(); });
    // Checked on both sides of the prompt, because the modal prompt runs the event loop and the
    // window can close while it waits.
    if (m_windowClosed)
        return;
    // A user folder is named in full with native separators; otherwise only the file name is
    // shown.
    const QString joinedLog = m_files.inUserFolder()
        ? QDir::toNativeSeparators(textFromPath(m_files.unmatchedLogPath()))
        : QStringLiteral("unmatched_log.txt");
    const Dialogs::Answer answer = Dialogs::current().confirm(
        m_window, tr("Confirm"), tr("Log is long. Split temp logs to %1 ?").arg(joinedLog));
    if (m_windowClosed)
        return;
    // Any answer other than Yes or No, such as a dismissed prompt, leaves the temporary logs
    // untouched.
    if (answer == Dialogs::Answer::Yes)
        joinTempLogs(spillCount);
    else if (answer == Dialogs::Answer::No)
        m_files.deleteTempLogs(spillCount);
}

void LogsBinding::joinTempLogs(int count)
{
    m_progress->setMaximum(count + 1);
    m_progress->setValue(0);
    // The bar drops back to zero whether the merge returns or throws.
    const auto resetProgress = qScopeGuard([this] { m_progress->setValue(0); });
    const BusyCursor busy;
    try {
        // The flag is set only when merge returns true; a false result leaves LogsMerged as it
        // was.
        if (m_files.merge(count, m_unmatched, [this](int number) { return tempLogJoined(number); }))
            setLogsMerged(true);
    } catch (const MergeError &error) {
        // The logs joined before the failure are deleted: their lines are in unmatched_log.txt
        // alone now, which "Save log" must not replace.
        if (error.joined() > 0) {
            // The fields are set directly, because setLogsMerged would zero m_joinedBeforeFailure.
            // For example, with count 5 and a failure after 2 joined logs, the fields become 2 and
            // 5, and partlyMergedMessage then names temp_log1 to temp_log2 and looks for temp_log3
            // to temp_log5.
            LogsMerged = true;
            m_joinedBeforeFailure = error.joined();
            m_mergeCount = count;
        }
        // Rethrown to the caller, after the guards have reset the bar and the busy cursor.
        throw;
    }
}

bool LogsBinding::tempLogJoined(int number)
{
    m_progress->setValue(number);
    // Lets the bar repaint and lets a close be handled. The callback returns false once the window
    // has closed.
    QCoreApplication::processEvents();
    return !m_windowClosed;
}

void LogsBinding::saveLogs()
{
    const BusyCursor busy;
    // The message boxes below run the event loop; the button stays off until they are done, so a
    // second click cannot start another save.
    m_saveLog->setEnabled(false);
    safeCall(m_window, [this] { writeLogs(); });
    // Releases the folder again in case writeLogs threw before its own release.
    m_files.releaseFolder();
    m_saveLog->setEnabled(true);
}

void LogsBinding::writeLogs()
{
    m_files.saveCriticalLog(m_critical);
    // There are three cases: no merge writes the whole unmatched list; a partial merge writes it
    // to the rest log; a full merge writes nothing, keeping unmatched_log.txt.
    if (!LogsMerged)
        m_files.saveUnmatchedLog(m_unmatched);
    else if (m_joinedBeforeFailure > 0)
        m_files.saveUnmatchedRestLog(m_unmatched);
    // The folder is released before the message, so it is not held while the user reads.
    m_files.releaseFolder();
    if (m_joinedBeforeFailure > 0) {
        const auto [message, details] = partlyMergedMessage();
        Dialogs::current().showDetailedMessage(m_window, message, details);
    } else {
        Dialogs::current().showMessage(m_window, tr("Logs saved to %1.").arg(logsFolderName()));
    }
}

QString LogsBinding::logsFolderName() const
{
    return m_files.inUserFolder()
        ? QDir::toNativeSeparators(QDir::cleanPath(textFromPath(m_files.folder())))
        : tr("program directory");
}

// The list's lines after the last temporary log go beside the joined log, which keeps what the
// stopped merge committed; the temporary logs it did not reach stay where they are. Hundreds
// of them would make a box taller than the screen: it names a few, the details all.
std::pair<QString, QString> LogsBinding::partlyMergedMessage() const
{
    // For example, 1 gives "temp_log1.txt" and 4 gives "temp_log1.txt to temp_log4.txt".
    const QString joined = m_joinedBeforeFailure == 1
        ? QStringLiteral("temp_log1.txt")
        : tr("temp_log1.txt to temp_log%1.txt").arg(m_joinedBeforeFailure);
    QString message = tr("critical_log.txt and unmatched_log-rest.txt (the unmatched "
                         "list) saved to %1. unmatched_log.txt kept: "
                         "it holds %2, joined before the merge stopped.")
                          .arg(logsFolderName(), joined);
    QStringList left;
    // Only the logs after the joined ones and up to the merge's count that still exist on disk are
    // listed.
    for (int number = m_joinedBeforeFailure + 1; number <= m_mergeCount; ++number) {
        if (const QString path = textFromPath(m_files.tempLogPath(number)); QFileInfo::exists(path))
            left << QFileInfo(path).fileName();
    }
    if (left.isEmpty())
        return { message, QString() };
    // For example, 7 left logs give three names followed by "and 4 more", with all 7 in the
    // details, one per line. Three or fewer are all named, and no details are given.
    const QStringList named = left.mid(0, NamedTempLogs);
    QString listed = named.join(QStringLiteral(", "));
    if (left.size() > named.size())
        listed = tr("%1 and %n more", nullptr, int(left.size() - named.size())).arg(listed);
    message += tr(" Not joined, still in the folder: %1.").arg(listed);
    return { message, left.size() > named.size() ? left.join(QLatin1Char('\n')) : QString() };
}

} // namespace mapvet
