/*
 * Compares paths by the identity of the file each one names, so two different spellings of one
 * existing file match, and a path that names nothing matches nothing.
 */
#include "files/FileIdentity.h"

namespace mapvet {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path &path)
{
    if (path.empty())
        return std::nullopt;
    return platform::identityOf(path, true);
}

bool isSameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    const std::optional<FileIdentity> first = fileIdentity(a);
    // Two missing files both give nullopt, so checking first that a has an identity keeps them
    // from comparing equal.
    return first && first == fileIdentity(b);
}

std::ptrdiff_t indexOfSameFile(
    const std::filesystem::path &path, const std::vector<std::filesystem::path> &candidates)
{
    const std::optional<FileIdentity> identity = fileIdentity(path);
    // Returns before any candidate is queried.
    if (!identity)
        return -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        // Queries each candidate in turn and stops at the first match.
        if (fileIdentity(candidates[i]) == identity)
            return std::ptrdiff_t(i);
    }
    return -1;
}

} // namespace mapvet
