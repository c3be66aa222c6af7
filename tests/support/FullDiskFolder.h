#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace mapvet::test {

/**
 * A folder on a tiny file system of its own (a tmpfs, which only root can mount), that a
 * test fills to the last byte to see writes fail as on a full disk. Unmounted when it goes.
 */
class FullDiskFolder
{
public:
    FullDiskFolder() = default;
    FullDiskFolder(const FullDiskFolder &) = delete;
    FullDiskFolder &operator=(const FullDiskFolder &) = delete;
    ~FullDiskFolder()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), { m_dir.path() });
    }

    /** Mounts the file system; false where that cannot be done (not root, no mount). */
    bool mount()
    {
#ifdef Q_OS_UNIX
        if (geteuid() != 0 || !m_dir.isValid())
            return false;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                        { QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                            QStringLiteral("size=1m"), QStringLiteral("tmpfs"), m_dir.path() })
            == 0;
#endif
        return m_mounted;
    }

    QString path() const
    {
        return m_dir.path() + QLatin1Char('/');
    }

    /** Takes up all room that is left on the file system of folder with one file. */
    static void fill(const QString &folder)
    {
        QFile filler(QDir(folder).filePath(fillerName()));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const std::string block(4096, 'x');
        while (filler.write(block.data(), qint64(block.size())) == qint64(block.size())) { }
        filler.write("x", 1);
    }

    /** Gives the room back. */
    void release()
    {
        QFile::remove(path() + fillerName());
    }

private:
    static QString fillerName()
    {
        return QStringLiteral("filler");
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace mapvet::test
