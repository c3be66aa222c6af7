#include "shell/SettledFileWatcher.h"

#include <QFileInfo>

#include <utility>

namespace mapvet {

SettledFileWatcher::SettledFileWatcher(QObject *parent)
    : QObject(parent)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(DefaultSettleMs);
    connect(
        &m_watcher, &QFileSystemWatcher::fileChanged, this, &SettledFileWatcher::somethingChanged);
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
    m_settle.start();
}

void SettledFileWatcher::settleTimeOver()
{
    // A write that raised no event since (a watcher may merge them) still restarts the wait.
    if (takeChanges()) {
        m_settle.start();
        return;
    }
    m_stamps = m_pending;
    m_pending.clear();
    emit settled();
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
