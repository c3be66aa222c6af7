#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace mapvet {

/**
 * Watches a few files and tells once one of them has been written and then stayed the same
 * for the settle time. Editors that save by writing a new file and renaming it over the old
 * one replace the watched file, so the folders are watched too and a replaced file is watched
 * again. A change counts only when a file's size, time or presence differs from what it was
 * when last reported, so other files written in the same folders start nothing.
 */
class SettledFileWatcher : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultSettleMs = 500;

    explicit SettledFileWatcher(QObject *parent = nullptr);

    /**
     * Watches exactly these files (empty names are left out), their state now the base; false,
     * changing nothing, when they are the files watched already.
     */
    bool watch(const QStringList &files);
    QStringList watchedFiles() const { return m_stamps.keys(); }
    void setSettleTime(int milliseconds) { m_settleMs = milliseconds; }
    /**
     * A change seen is waiting to settle. While this is false, settled() comes only after a
     * new event of the file system.
     */
    bool isSettling() const { return m_settle.isActive(); }

signals:
    /** A watched file changed and has stayed unchanged for the settle time since. */
    void settled();

private:
    struct Stamp
    {
        bool exists = false;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp &) const = default;
    };

    static Stamp stampOf(const QString &file);
    void somethingChanged();
    void settleTimeOver();
    bool takeChanges();
    qint64 remainingSettleTime() const;
    void rewatchReplacedFiles();

    QFileSystemWatcher m_watcher;
    QTimer m_settle;
    int m_settleMs = DefaultSettleMs;
    /** Each watched file's state when it was last reported (or first watched). */
    QHash<QString, Stamp> m_stamps;
    /** The states seen when the settle timer last started, to know they held still. */
    QHash<QString, Stamp> m_pending;
    /** A watched file itself was written since the last look. */
    bool m_fileWritten = false;
};

} // namespace mapvet
