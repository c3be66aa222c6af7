#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

namespace mapvet {

/** What a path names, through symbolic links. */
enum class FileKind { Missing, File, Folder, Other };

/**
 * The operating system's side of reading paths, by the bytes of each path (see PathBytes), so
 * that a name that is no valid UTF-8 is found as it is.
 */
FileKind fileKind(const QString &path);

/**
 * Opens the file at path read-only (with extra mode flags) into file, only when it is a
 * regular file, and never waits to do so: a named pipe would hold an ordinary open until some
 * program writes to it, and a device or a pipe may never end. Returns the empty text when file
 * is open, else the reason it is not: the system's, or "not a regular file (a named pipe)" and
 * the like. Opened on its descriptor, file has no fileName(): messages take path.
 */
[[nodiscard]] QString openForReading(
    QFile &file, const QString &path, QIODevice::OpenMode extra = {});

/** The names of the files (not folders) in folder, hidden ones too; none when unreadable. */
QStringList fileNamesIn(const QString &folder);

/** Creates folder with any missing parents; 0 or the errno value. */
int makeFolders(const QString &folder);

} // namespace mapvet
