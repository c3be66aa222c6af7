#include "files/FileAccess.h"

#include "files/PathBytes.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mapvet {

namespace {

const char *kindOfFile(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a named pipe";
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of an unknown kind";
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

/** The reason a descriptor cannot be read as a regular file, or the empty text. */
QString irregularity(int fd)
{
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0)
        return systemReason(errno);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("not a regular file (%1)")
            .arg(QLatin1String(kindOfFile(status.st_mode)));
    return {};
}

} // namespace

FileKind fileKind(const QString &path)
{
    struct stat file;
    if (path.isEmpty() || ::stat(pathBytes(path).constData(), &file) != 0)
        return FileKind::Missing;
    if (S_ISREG(file.st_mode))
        return FileKind::File;
    if (S_ISDIR(file.st_mode))
        return FileKind::Folder;
    return FileKind::Other;
}

QString openForReading(QFile &file, const QString &path, QIODevice::OpenMode extra)
{
    // O_NONBLOCK makes the open of a named pipe return at once; what it opened is looked at
    // before anything is read from it.
    const int fd
        = ::open(pathBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return systemReason(errno);
    QString reason = irregularity(fd);
    // A regular file never makes a read wait; the flag goes so that reads behave as usual.
    if (reason.isEmpty() && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        reason = systemReason(errno);
    if (reason.isEmpty()
        && !file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle))
        reason = file.errorString();
    if (!reason.isEmpty())
        ::close(fd);
    return reason;
}

QStringList fileNamesIn(const QString &folder)
{
    QStringList names;
    const QByteArray folderBytes = pathBytes(folder) + '/';
    DIR *dir = ::opendir(folderBytes.constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        struct stat file;
        if (::stat((folderBytes + name).constData(), &file) == 0 && S_ISREG(file.st_mode))
            names << pathFromBytes(name);
    }
    ::closedir(dir);
    return names;
}

int makeFolders(const QString &folder)
{
    std::error_code error;
    std::filesystem::create_directories(pathBytes(folder).toStdString(), error);
    return error.value();
}

} // namespace mapvet
