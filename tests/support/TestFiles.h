#pragma once

#include <QFile>
#include <QString>

#include <string>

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

} // namespace mapvet::test
