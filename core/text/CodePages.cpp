/*
 * Finds a code page by a declared name: the declaration is lowered and stripped of separators,
 * then each code page's space-separated name list is searched for it, the first match in table
 * order winning.
 */
#include "text/CodePages.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace mapvet {

namespace {

/** The name in lower case without "-", "_", " " and ".", as CodePage::names holds them. */
std::string normalizedName(std::string_view name)
{
    std::string normalized;
    for (const char c : name) {
        if (c != '-' && c != '_' && c != ' ' && c != '.')
            normalized += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return normalized;
}

bool listsName(std::string_view names, std::string_view name)
{
    while (!names.empty()) {
        // end is the next space or the list's end; removing end + 1 skips the space, clamped so
        // the last name empties the list.
        const std::size_t end = std::min(names.find(' '), names.size());
        if (names.substr(0, end) == name)
            return true;
        names.remove_prefix(std::min(end + 1, names.size()));
    }
    return false;
}

} // namespace

const CodePage *findCodePage(std::string_view declared)
{
    const std::string name = normalizedName(declared);
    const auto found = std::find_if(CodePages.begin(), CodePages.end(),
        [&name](const CodePage &codePage) { return listsName(codePage.names, name); });
    return found == CodePages.end() ? nullptr : &*found;
}

} // namespace mapvet
