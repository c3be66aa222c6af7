#pragma once

#include <QProcess>
#include <QString>

#include <filesystem>

namespace mapvet::test {

/**
 * Another process that holds the lock of a folder, as a second check writing there would:
 * it runs tests/support/HoldFolderLock.cpp and lets go when this object ends. Tests that use
 * it define MAPVET_HOLD_FOLDER_LOCK as that program's path.
 */
class LockHolder
{
public:
    /** Starts the holder; held() tells whether it took the lock. */
    explicit LockHolder(const QString &folder)
    {
        m_process.start(QStringLiteral(MAPVET_HOLD_FOLDER_LOCK), { folder });
        if (m_process.waitForReadyRead(30000))
            m_held = m_process.readLine() == "held\n";
    }
    explicit LockHolder(const std::filesystem::path &folder)
        : LockHolder(QString::fromStdString(folder.string()))
    {
    }
    ~LockHolder() { release(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }

    /** Ends the holder, whose lock goes with it. */
    void release()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.closeWriteChannel();
        m_process.waitForFinished(30000);
        m_held = false;
    }

private:
    QProcess m_process;
    bool m_held = false;
};

} // namespace mapvet::test
