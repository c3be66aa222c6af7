/*
 * Writes a run's summary as one JSON object: an "offences" array with one object per summary row,
 * then a "totals" object. The constructor opens the object and the array, addOffence appends one
 * row at a time, and finish closes both, so calls must go constructor, any number of addOffence,
 * then finish once. Text is gathered in m_json and handed to the output in pieces of about
 * OutputChunk bytes, each ending after a whole offence. Names are emitted as UTF-8, with undefined
 * colours as null and invalid bytes replaced.
 */
#include "check/SummaryJson.h"

#include "colour/ColourValue.h"
#include "repair/ColourSuggestions.h"

#include <algorithm>
#include <optional>
#include <string>

namespace mapvet {

namespace {

/** The length of the valid UTF-8 sequence that starts text, or 0 when none does. */
std::size_t validSequenceLength(std::string_view text)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // text must not be empty; validUtf8 calls this only while bytes remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 are left out because they could only encode code points below 0x80.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off at the end of text counts as invalid.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        // For bytes E2 82 AC: 0x2, then 0x82, then 0x20AC, which is at least 0x800, so the length
        // is 3.
        codePoint = codePoint << 6 | (byte(i) & 0x3F);
    }
    const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
    return codePoint < minimum || surrogate || codePoint > 0x10FFFF ? 0 : length;
}

/** The bytes as valid UTF-8: each byte that starts no valid sequence becomes U+FFFD. */
std::string validUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        const std::size_t length = validSequenceLength(bytes);
        if (length == 0)
            text += "\xEF\xBF\xBD";
        else
            text.append(bytes.substr(0, length));
        // Advancing one byte past an invalid lead makes each bad byte its own U+FFFD: bytes 41 E2
        // 82 give "A", U+FFFD, U+FFFD.
        bytes.remove_prefix(std::max<std::size_t>(length, 1));
    }
    return text;
}

/** Bytes of JSON gathered before they are handed to the output. */
constexpr std::size_t OutputChunk = std::size_t { 1 } << 16;

/**
 * A colour's name as the JSON gives it: none for a colour without a definition, otherwise its
 * bytes read as UTF-8, each invalid sequence as U+FFFD, as the window reads them.
 */
std::optional<std::string> jsonName(std::string_view name)
{
    // A colour without a definition is written as JSON null.
    if (name == UnknownColourName)
        return std::nullopt;
    // Pure ASCII is already valid UTF-8 and is copied without scanning sequences.
    if (std::all_of(name.begin(), name.end(), [](char c) { return (c & 0x80) == 0; }))
        return std::string(name);
    return validUtf8(name);
}

} // namespace

SummaryJsonWriter::SummaryJsonWriter(Output output, const RunDefinitions *definitions)
    : m_output(std::move(output))
    , m_definitions(definitions)
{
    m_json.beginObject();
    m_json.key("offences");
    m_json.beginArray();
}

void SummaryJsonWriter::addOffence(const SummaryRow &row)
{
    // The Wrong Z total in finish is summed from the rows given here, not taken from CheckTotals.
    if (row.kind == SummaryKind::WrongZ)
        m_wrongZLines += row.pixels;
    // Members in QJsonObject's order: keys ascending.
    IndentedJson &json = m_json;
    json.beginObject();
    json.key("altitude");
    writeRowColour(row, row.altitudeColour, row.altitudeType);
    json.key("first");
    json.beginObject();
    json.key("x");
    json.value(row.first.x);
    json.key("y");
    json.value(row.first.y);
    json.endObject();
    json.key("kind");
    json.value(summaryRowKindName(row));
    json.key("pixels");
    json.value(double(row.pixels));
    // Suggestions are written only when the writer was given definitions.
    if (m_definitions) {
        const RowSuggestions suggestions = suggestionsFor(row, *m_definitions);
        json.key("suggestions");
        json.beginObject();
        json.key("altitude");
        writeSuggestions(suggestions.altitude);
        json.key("terrain");
        writeSuggestions(suggestions.terrain);
        json.endObject();
    }
    json.key("terrain");
    writeRowColour(row, row.terrainColour, row.terrainGroup);
    json.endObject();
    // Flushing only after a whole offence means a handed piece may pass OutputChunk by one
    // offence.
    flushIfFull();
}

void SummaryJsonWriter::finish(const CheckTotals &totals)
{
    IndentedJson &json = m_json;
    json.endArray();
    // JSON numbers are doubles: exact up to 2^53, far beyond the largest map's lines.
    json.key("totals");
    json.beginObject();
    json.key("criticalLines");
    json.value(double(totals.criticalLines));
    json.key("pixelsChecked");
    json.value(double(totals.pixelsChecked));
    json.key("unmatchedLines");
    json.value(double(totals.unmatchedLines));
    json.key("wrongZ35Lines");
    json.value(double(m_wrongZLines));
    json.endObject();
    json.endObject();
    // Hands over everything written since the last flush, closing braces included.
    m_output(json.take());
}

void SummaryJsonWriter::writeColour(
    std::int32_t colour, std::string_view name, std::optional<double> distance)
{
    const ColourComponents components = colourComponents(colour);
    IndentedJson &json = m_json;
    json.beginObject();
    json.key("b");
    json.value(components.blue);
    // Only suggestions carry a distance; row colours omit the key.
    if (distance) {
        json.key("distance");
        json.value(*distance);
    }
    json.key("g");
    json.value(components.green);
    json.key("name");
    if (const std::optional<std::string> text = jsonName(name))
        json.value(*text);
    else
        json.null();
    json.key("r");
    json.value(components.red);
    json.endObject();
}

void SummaryJsonWriter::writeRowColour(
    const SummaryRow &row, std::int32_t colour, std::string_view name)
{
    // The "other colours" row has no meaningful colours, so both are null.
    if (row.otherColours)
        m_json.null();
    else
        writeColour(colour, name);
}

void SummaryJsonWriter::writeSuggestions(const std::vector<ColourSuggestion> &suggestions)
{
    m_json.beginArray();
    for (const ColourSuggestion &suggestion : suggestions)
        writeColour(suggestion.colour, suggestion.name, suggestion.distance);
    m_json.endArray();
}

void SummaryJsonWriter::flushIfFull()
{
    if (m_json.text().size() >= OutputChunk)
        m_output(m_json.take());
}

} // namespace mapvet
