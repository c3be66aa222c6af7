/*
 * Splits one line of text into fields at a delimiter. FieldReader keeps a single position that
 * each call moves forward. SplitDelimited drives it in a loop: read a quoted or plain field, skip
 * blanks, then consume at most one delimiter and the blanks after it. Blanks around fields are
 * dropped; blanks inside quotes are kept.
 */
#include "text/SplitDelimited.h"

namespace mapvet {
namespace {

constexpr char Quote = '"';

bool isBlank(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // The cast makes bytes 128 to 255 compare as large values rather than negative. Byte 0 is not
    // a blank.
    return byte >= 1 && byte <= 32;
}

/** Reads the text from position onward; each call consumes what it reads. */
class FieldReader
{
public:
    FieldReader(char delimiter, std::string_view text)
        : m_delimiter(delimiter)
        , m_text(text)
    {
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    bool atDelimiter() const { return !atEnd() && m_text[m_pos] == m_delimiter; }
    bool delimiterIsLast() const { return m_pos + 1 == m_text.size(); }

    void skipBlanks()
    {
        while (!atEnd() && isBlank(m_text[m_pos]))
            ++m_pos;
    }

    void skipDelimiter() { ++m_pos; }

    std::string readField()
    {
        // Requires !atEnd(); the loop in SplitDelimited checks this before each call.
        return m_text[m_pos] == Quote ? readQuotedField() : readPlainField();
    }

private:
    std::string readPlainField()
    {
        const std::size_t start = m_pos;
        // A blank also ends a plain field, so "a b,c" gives the three fields "a", "b" and "c". At
        // a delimiter the loop does not move, and the field is empty, which is how ",a" and "a,,b"
        // get their empty fields.
        while (!atEnd() && !isBlank(m_text[m_pos]) && m_text[m_pos] != m_delimiter)
            ++m_pos;
        return std::string(m_text.substr(start, m_pos - start));
    }

    /** A field without its closing quote takes the rest of the text. */
    std::string readQuotedField()
    {
        std::string field;
        ++m_pos;
        while (!atEnd()) {
            const char c = m_text[m_pos++];
            if (c != Quote) {
                field += c;
            } else if (!atEnd() && m_text[m_pos] == Quote) {
                field += Quote;
                ++m_pos;
            } else {
                // The closing quote ends the field. Text right after it becomes the next field:
                // "\"ab\"cd" gives "ab" and "cd".
                break;
            }
        }
        return field;
    }

    char m_delimiter;
    std::string_view m_text;
    std::size_t m_pos = 0;
};

} // namespace

void SplitDelimited(char delimiter, std::string_view text, DelimitedFields &list)
{
    list.fields.clear();
    list.delimiter = delimiter;

    FieldReader reader(delimiter, text);
    reader.skipBlanks();
    while (!reader.atEnd()) {
        list.fields.push_back(reader.readField());
        reader.skipBlanks();
        if (reader.atDelimiter()) {
            // Only a delimiter that is the text's very last byte adds the trailing empty field;
            // "a," gives "a" and "".
            if (reader.delimiterIsLast())
                list.fields.emplace_back();
            reader.skipDelimiter();
            reader.skipBlanks();
        }
    }
}

} // namespace mapvet
