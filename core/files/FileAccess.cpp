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
    const int fd = ::open(pathBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (!file.open(fd, QIODevice::ReadOnly | extra, QFileDevice::AutoCloseHandle))
        return file.errorString();
    return {};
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
