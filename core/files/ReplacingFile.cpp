#include "files/ReplacingFile.h"

#include "files/SignalCleanup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapvet {

namespace {

/** A name beside path that no other file has yet: ".<name>.<random>.<ending>". */
QString nameBeside(const QString &path, const char *ending = "new")
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2.%3")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate64(), 0, 36)
                                   .arg(QLatin1String(ending)));
}

/**
 * What lies at a name, kept under a second name beside it while the name takes a new file:
 * a second link to it, or, where the file system has no links, the file itself moved there.
 * Dropped (the second name removed) when this ends, unless putBack() has given it the name
 * again. A name with nothing at it is kept as nothing: putting that back removes the name.
 * Its users hold the termination signals back meanwhile, so the second name never outlives it.
 */
class KeptFile
{
public:
    explicit KeptFile(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        struct stat existing;
        if (::lstat(m_path.constData(), &existing) != 0) {
            if (errno != ENOENT)
                throwFileError("Cannot write", path, errno);
            return;
        }
        const QByteArray keptPath = QFile::encodeName(nameBeside(path, "old"));
        if (::link(m_path.constData(), keptPath.constData()) != 0
            && ::rename(m_path.constData(), keptPath.constData()) != 0)
            throwFileError("Cannot write", path, errno);
        m_keptPath = keptPath;
    }

    ~KeptFile()
    {
        if (!m_keptPath.isEmpty())
            ::unlink(m_keptPath.constData());
    }

    KeptFile(const KeptFile &) = delete;
    KeptFile &operator=(const KeptFile &) = delete;

    /** Gives the name back what it held. */
    void putBack()
    {
        // Where both names are links to one file rename() does nothing; the destructor
        // removes the second name then.
        if (m_keptPath.isEmpty())
            ::unlink(m_path.constData());
        else
            ::rename(m_keptPath.constData(), m_path.constData());
    }

private:
    QByteArray m_path;
    QByteArray m_keptPath;
};

} // namespace

void throwFileError(const char *what, const QString &path, int error)
{
    throw FileError(std::string(what) + ' ' + QDir::toNativeSeparators(path).toStdString() + ": "
            + std::strerror(error),
        error);
}

ReplacingFile::ReplacingFile(const QString &path)
    : m_path(path)
{
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

void ReplacingFile::open()
{
    discard();
    // O_EXCL and O_NOFOLLOW: the new file is ours alone, never something planted there.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_newPath = nameBeside(m_path);
        const QByteArray newPath = QFile::encodeName(m_newPath);
        m_fd = ::open(
            newPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_cleanupEntry = SignalCleanup::add(newPath.constData());
            return;
        }
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    m_newPath.clear();
    fail("Cannot create", error);
}

void ReplacingFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("Cannot write", errno);
        }
        // A short write is followed by one that tells the reason (a full disk, say).
        bytes.remove_prefix(std::size_t(written));
    }
}

void ReplacingFile::commit()
{
    close();
    rename();
}

void ReplacingFile::commitBoth(ReplacingFile &first, ReplacingFile &second)
{
    const SignalCleanup::SignalsHeld signalsHeld;
    try {
        first.close();
        second.close();
        if (!first.hasNewFile() || !second.hasNewFile()) {
            first.rename();
            second.rename();
            return;
        }
        KeptFile previous(first.m_path);
        try {
            first.rename();
            second.rename();
        } catch (const FileError &) {
            previous.putBack();
            throw;
        }
    } catch (const FileError &) {
        first.discard();
        second.discard();
        throw;
    }
}

void ReplacingFile::close()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        discard();
        fail("Cannot write", error);
    }
}

void ReplacingFile::rename()
{
    if (!hasNewFile())
        return;
    // A plain rename: over an existing file ext4 writes the new file's data out first, so a
    // crash right after it leaves the new file or the old one, never an empty name.
    if (::rename(QFile::encodeName(m_newPath).constData(), QFile::encodeName(m_path).constData())
        != 0) {
        const int error = errno;
        discard();
        fail("Cannot write", error);
    }
    SignalCleanup::remove(m_cleanupEntry);
    m_cleanupEntry = -1;
    m_newPath.clear();
}

void ReplacingFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    SignalCleanup::remove(m_cleanupEntry);
    m_cleanupEntry = -1;
    if (!m_newPath.isEmpty())
        ::unlink(QFile::encodeName(m_newPath).constData());
    m_newPath.clear();
}

void ReplacingFile::fail(const char *what, int error) const
{
    throwFileError(what, m_path, error);
}

} // namespace mapvet
