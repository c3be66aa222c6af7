#include "files/FileIdentity.h"

#include "files/PathBytes.h"

#include <sys/stat.h>

namespace mapvet {

std::optional<FileIdentity> fileIdentity(const QString &path)
{
    struct stat file;
    if (path.isEmpty() || ::stat(pathBytes(path).constData(), &file) != 0)
        return std::nullopt;
    return FileIdentity { std::uint64_t(file.st_dev), std::uint64_t(file.st_ino) };
}

bool isSameFile(const QString &a, const QString &b)
{
    const std::optional<FileIdentity> first = fileIdentity(a);
    return first && first == fileIdentity(b);
}

qsizetype indexOfSameFile(const QString &path, const QStringList &candidates)
{
    const std::optional<FileIdentity> identity = fileIdentity(path);
    if (!identity)
        return -1;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (fileIdentity(candidates[i]) == identity)
            return i;
    }
    return -1;
}

} // namespace mapvet
