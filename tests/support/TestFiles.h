#pragma once

#include <QFile>
#include <QString>

#include <string>

#include <sys/stat.h>

namespace mapvet::test {

/** The bytes of the file at path, or "<missing>" when it cannot be read. */
inline std::string fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
}

/** Writes bytes to the file at path, replacing what it held; false when it cannot. */
inline bool writeBytes(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

/** Puts a named pipe at path, which must be free; false when it cannot. */
inline bool makeNamedPipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

/** Replaces the file at path by a named pipe that no program writes to. */
inline bool replaceByNamedPipe(const QString &path)
{
    return QFile::remove(path) && makeNamedPipe(path);
}

} // namespace mapvet::test
