#pragma once

// The path types of the modules the check calls that still take QString: the same bytes
// either way, so a name that is no valid UTF-8 passes through unchanged.
#include "files/PathBytes.h"

#include <filesystem>
#include <string>

namespace mapvet {

inline QString qtPath(const std::filesystem::path &path)
{
    return pathFromBytes(path.native());
}

inline std::filesystem::path stdPath(const QString &path)
{
    const QByteArray bytes = pathBytes(path);
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

/** The path as messages show it (see files/PathBytes.h), in UTF-8. */
inline std::string shownPath(const std::filesystem::path &path)
{
    return shownPath(qtPath(path)).toStdString();
}

} // namespace mapvet
