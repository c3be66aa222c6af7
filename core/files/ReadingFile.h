#pragma once

#include <QIODevice>
#include <QString>

class QFile;

namespace mapvet {

/**
 * Opens the file at path for reading into file, only when it is a regular file, and never
 * waits to do so: a named pipe would hold an ordinary open until some program writes to it,
 * and a device or a pipe may never end. Returns the empty text when file is open, else the
 * reason it is not: the system's, or "not a regular file (a named pipe)" and the like. The
 * file then reads as one that QFile::open opened in mode, which must be for reading only;
 * opened on its descriptor, it has no fileName(): messages take path.
 */
[[nodiscard]] QString openRegularFile(
    QFile &file, const QString &path, QIODevice::OpenMode mode = QIODevice::ReadOnly);

} // namespace mapvet
