#pragma once

#include "files/PathBytes.h"

#include <QString>

#include <filesystem>
#include <string>

namespace mapvet {

/** The path a text of the window names, bytes that are no valid UTF-8 kept as they came. */
inline std::filesystem::path pathFromText(const QString &text)
{
    const QByteArray bytes = pathBytes(text);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

/** The text that names path in the window; pathFromText gives the path back. */
inline QString textFromPath(const std::filesystem::path &path)
{
    return pathFromBytes(path.native());
}

} // namespace mapvet
