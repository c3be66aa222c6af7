#include "shell/SettledFileWatcher.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace mapvet {

SettledFileWatcher::SettledFileWatcher(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    // A coarse timer may end the wait up to a twentieth late.
    m_settle.setTimerType(Qt::PreciseTimer);
    // A file's own event counts even when its size and time stay, as a rewrite within the
    // file system's time resolution leaves them.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_fileWritten = true;
        somethingChanged();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
        &SettledFileWatcher::somethingChanged);
    connect(&m_settle, &QTimer::timeout, this, &SettledFileWatcher::settleTimeOver);
}

bool SettledFileWatcher::watch(const QStringList &files)
{
    QStringList paths;
    for (const QString &file : files) {
        if (!file.isEmpty())
            paths << QFileInfo(file).absoluteFilePath();
    }
    paths.removeDuplicates();
    paths.sort();
    QStringList watched = m_stamps.keys();
    watched.sort();
    if (paths == watched)
        return false;
    m_settle.stop();
    m_pending.clear();
    m_stamps.clear();
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    QStringList folders;
    for (const QString &path : paths) {
        m_stamps.insert(path, stampOf(path));
        const QString folder = QFileInfo(path).absolutePath();
        if (QFileInfo(folder).isDir() && !folders.contains(folder))
            folders << folder;
    }
    if (!folders.isEmpty())
        m_watcher.addPaths(folders);
    rewatchReplacedFiles();
    return true;
}

SettledFileWatcher::Stamp SettledFileWatcher::stampOf(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return {};
    return { true, info.size(), info.lastModified() };
}

// Every event restarts the wait, so a file still being written is never reported half done.
void SettledFileWatcher::somethingChanged()
{
    rewatchReplacedFiles();
    if (!takeChanges() && !m_settle.isActive())
        return;
    m_settle.start(m_settleMs);
}

void SettledFileWatcher::settleTimeOver()
{
    // A write that raised no event since (the system merges a file's events while they wait
    // to be read) is timed by the file's modification time: the wait ends the settle time
    // after it.
    if (takeChanges()) {
        const qint64 remaining = remainingSettleTime();
        if (remaining > 0) {
            m_settle.start(int(remaining));
            return;
        }
    }
    m_stamps = m_pending;
    m_pending.clear();
    emit settled();
}

/** The settle time less the age of the newest modification of a watched file, at least 0. */
qint64 SettledFileWatcher::remainingSettleTime() const
{
    const qint64 settle = m_settleMs;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qint64 remaining = 0;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (!it->exists)
            continue;
        const qint64 age = it->modified.msecsTo(now);
        // A time ahead of the clock (a file from another machine) gets the whole wait.
        remaining = std::max(remaining, age < 0 ? settle : settle - age);
    }
    return remaining;
}

/** Records the files' states now; true when they differ from the last recorded ones. */
bool SettledFileWatcher::takeChanges()
{
    QHash<QString, Stamp> now;
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it)
        now.insert(it.key(), stampOf(it.key()));
    const QHash<QString, Stamp> &before = m_pending.isEmpty() ? m_stamps : m_pending;
    const bool changed = now != before || std::exchange(m_fileWritten, false);
    if (changed || !m_pending.isEmpty())
        m_pending = now;
    return changed;
}

// A file renamed over or deleted leaves the watcher's list; the new one is watched again.
void SettledFileWatcher::rewatchReplacedFiles()
{
    const QStringList watched = m_watcher.files();
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it) {
        if (!watched.contains(it.key()) && QFileInfo(it.key()).isFile())
            m_watcher.addPath(it.key());
    }
}

} // namespace mapvet
