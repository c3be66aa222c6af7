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
 * Opens path read-only (with extra mode flags) into file, which takes over the handle; the
 * system's reason when it cannot, else an empty text.
 */
QString openForReading(QFile &file, const QString &path, QIODevice::OpenMode extra = {});

/** The names of the files (not folders) in folder, hidden ones too; none when unreadable. */
QStringList fileNamesIn(const QString &folder);

/** Creates folder with any missing parents; 0 or the errno value. */
int makeFolders(const QString &folder);

} // namespace mapvet
