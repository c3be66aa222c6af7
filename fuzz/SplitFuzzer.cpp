// Splits the input with SplitDelimited: the first byte is the delimiter, the rest the text.
// Beyond running clean, the fields must survive a round trip through a fully quoted join, and
// a text without quotes or blanks must split exactly as a plain cut at each delimiter.

#include "FuzzSupport.h"

#include "text/SplitDelimited.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using mapvet::fuzz::require;

constexpr char Quote = '"';

bool isBlank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 1 && byte <= 32;
}

/** Every field in quotes, inner quotes doubled, the delimiter between fields. */
std::string quotedJoin(const std::vector<std::string> &fields, char delimiter)
{
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            text += delimiter;
        text += Quote;
        for (const char c : fields[i]) {
            if (c == Quote)
                text += Quote;
            text += c;
        }
        text += Quote;
    }
    return text;
}

/** The text cut at every delimiter; the empty text has no fields. */
std::vector<std::string> plainCut(std::string_view text, char delimiter)
{
    std::vector<std::string> fields;
    if (text.empty())
        return fields;
    std::size_t start = 0;
    for (std::size_t end = text.find(delimiter); end != std::string_view::npos;
         end = text.find(delimiter, start)) {
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    fields.emplace_back(text.substr(start));
    return fields;
}

bool hasQuoteOrBlank(std::string_view text)
{
    for (const char c : text) {
        if (c == Quote || isBlank(c))
            return true;
    }
    return false;
}

std::vector<std::string> split(char delimiter, std::string_view text)
{
    mapvet::DelimitedFields list;
    list.fields.assign(3, "left over");
    mapvet::SplitDelimited(delimiter, text, list);
    require(list.delimiter == delimiter, "the list takes the delimiter");
    return list.fields;
}

void checkSizes(std::string_view text, const std::vector<std::string> &fields)
{
    std::size_t letters = 0;
    for (const std::string &field : fields)
        letters += field.size();
    require(letters <= text.size(), "fields hold no more bytes than the text");
    require(fields.size() <= text.size() + 1, "no more fields than bytes and one");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const char delimiter = static_cast<char>(data[0]);
    const std::string_view text(reinterpret_cast<const char *>(data) + 1, size - 1);
    const std::vector<std::string> fields = split(delimiter, text);
    checkSizes(text, fields);

    // Blanks and quotes as delimiters are swallowed by the field rules; no join can carry them.
    if (delimiter == Quote || isBlank(delimiter))
        return 0;
    require(split(delimiter, quotedJoin(fields, delimiter)) == fields,
        "a quoted join splits back into the same fields");
    if (!hasQuoteOrBlank(text))
        require(fields == plainCut(text, delimiter), "a plain text splits at each delimiter");
    return 0;
}
