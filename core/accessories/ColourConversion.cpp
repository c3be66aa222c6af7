/*
 * Parses a typed "R,G,B" text by removing spaces, splitting at commas, checking that the first
 * three fields are non-empty, converting them with StrToInt and joining the three numbers with
 * colourValue.
 */
#include "accessories/ColourConversion.h"

#include "text/IntegerText.h"
#include "text/SplitDelimited.h"

#include <array>
#include <string>

namespace mapvet {
namespace {

constexpr std::size_t ComponentCount = 3;

bool holdsThreeComponents(const DelimitedFields &list)
{
    // Fewer than three fields, or an empty one among the first three as in "1,,3", gives the
    // default result, MalformedTriple.
    if (list.fields.size() < ComponentCount)
        return false;
    for (std::size_t i = 0; i < ComponentCount; ++i) {
        if (list.fields[i].empty())
            return false;
    }
    return true;
}

DelimitedFields splitWithoutSpaces(std::string_view text)
{
    std::string compact(text);
    std::erase(compact, ' ');
    // Commas and blanks are ASCII, so splitting the UTF-8 bytes never cuts a character apart.
    DelimitedFields list;
    SplitDelimited(',', compact, list);
    return list;
}

} // namespace

ColourConversion convertColourTriple(std::string_view text)
{
    const DelimitedFields list = splitWithoutSpaces(text);
    if (!holdsThreeComponents(list))
        return {};

    std::array<std::int32_t, ComponentCount> components {};
    try {
        for (std::size_t i = 0; i < ComponentCount; ++i)
            components[i] = StrToInt(list.fields[i]);
    } catch (const ConversionError &error) {
        return { ColourConversion::Outcome::BadInteger, 0, error.message() };
    }
    return { ColourConversion::Outcome::Converted,
        colourValue(components[0], components[1], components[2]), {} };
}

} // namespace mapvet
