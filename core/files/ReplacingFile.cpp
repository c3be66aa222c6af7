#include "files/ReplacingFile.h"

#include "files/PathBytes.h"
#include "files/SignalCleanup.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace mapvet {

QString hiddenNameBeside(const QString &path, const char *suffix)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".%1.%2.%3")
                                   .arg(info.fileName())
                                   .arg(QRandomGenerator::global()->generate64(), 0, 36)
                                   .arg(QLatin1String(suffix)));
}

void throwFileError(const char *what, const QString &path, int error)
{
    throw FileError(std::string(what) + ' '
            + shownPath(QDir::toNativeSeparators(path)).toStdString() + ": " + std::strerror(error),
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
        m_newPath = hiddenNameBeside(m_path, "new");
        const QByteArray newPath = pathBytes(m_newPath);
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

void ReplacingFile::commit()
{
    if (m_newPath.isEmpty())
        fail("Cannot write", EBADF);
    close();
    // A plain rename: over an existing file ext4 writes the new file's data out first, so a
    // crash right after it leaves the new file or the old one, never an empty name.
    if (::rename(pathBytes(m_newPath).constData(), pathBytes(m_path).constData()) != 0) {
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
        ::unlink(pathBytes(m_newPath).constData());
    m_newPath.clear();
}

void ReplacingFile::fail(const char *what, int error) const
{
    throwFileError(what, m_path, error);
}

} // namespace mapvet
