#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

/**
 * A list of text fields as SplitDelimited fills it: the fields in order of appearance and
 * the delimiter they were split at.
 */
struct DelimitedFields
{
    char delimiter = ',';
    std::vector<std::string> fields;
};

/**
 * Empties list, sets its delimiter and fills it with the fields of text. Blanks are the
 * bytes 1 to 32; a field that starts with a double quote runs to the next double quote that
 * is not doubled ("" inside stands for one quote); two delimiters in a row, a leading and a
 * trailing delimiter each give an empty field; the empty text gives no fields.
 */
void SplitDelimited(char delimiter, std::string_view text, DelimitedFields &list);

} // namespace mapvet
