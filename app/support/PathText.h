#pragma once

#include <QString>

#include <filesystem>

namespace mapvet {

/**
 * File names are bytes, not text: a name that is no valid UTF-8 must still open. The text of a
 * path keeps each byte that is no part of a valid UTF-8 sequence as one of the unpaired
 * surrogates U+DC80 to U+DCFF, which valid UTF-8 never yields, and pathFromText gives back the
 * very bytes it came from. Qt's own conversions turn such bytes into U+FFFD for good, so a path
 * that may hold them goes through these, never through QFile::encodeName or toStdString().
 */
std::filesystem::path pathFromText(const QString &text);

/** The text of path: UTF-8 decoded, with the bytes that are no UTF-8 kept as above. */
QString textFromPath(const std::filesystem::path &path);

} // namespace mapvet
