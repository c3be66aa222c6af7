#include "check/ReportCatalog.h"

#include "colour/ColourValue.h"
#include "definitions/DefinitionIndex.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace mapvet {

namespace {

void appendDecimal(std::string &out, std::int32_t value)
{
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

/** "R,G,B name" of a colour value; a line break or other control character becomes a space. */
void appendColour(
    std::string &out, std::int32_t colour, std::string_view name, const TextEncoding &encoding)
{
    appendColourComponents(out, colour);
    out += ' ';
    encoding.appendOneLine(out, name);
}

/** Sets the colours and names of pair and makes its text, reusing the pair's storage. */
void fillPair(ReportedPair &pair, std::int32_t terrainColour, std::string_view terrainGroup,
    std::int32_t altitudeColour, std::string_view altitudeType, const TextEncoding &encoding)
{
    pair.terrainColour = terrainColour;
    pair.altitudeColour = altitudeColour;
    pair.terrainGroup = terrainGroup;
    pair.altitudeType = altitudeType;
    pair.text = " - (";
    appendColour(pair.text, terrainColour, terrainGroup, encoding);
    pair.text += ") - (";
    appendColour(pair.text, altitudeColour, altitudeType, encoding);
}

} // namespace

void appendColourComponents(std::string &out, std::int32_t colour)
{
    const ColourComponents components = colourComponents(colour);
    appendDecimal(out, components.red);
    out += ',';
    appendDecimal(out, components.green);
    out += ',';
    appendDecimal(out, components.blue);
}

ReportCatalog::ReportCatalog(std::shared_ptr<const DefinitionIndex> names, std::size_t limit)
    : m_names(std::move(names))
    , m_limit(std::min<std::size_t>(limit, ReportedPair::Uncatalogued))
{
}

std::shared_ptr<ReportCatalog> ReportCatalog::create(
    std::shared_ptr<const DefinitionIndex> names, std::size_t limit)
{
    return std::shared_ptr<ReportCatalog>(new ReportCatalog(std::move(names), limit));
}

const ReportedPair &ReportCatalog::add(std::int32_t terrainColour, std::string_view terrainGroup,
    std::int32_t altitudeColour, std::string_view altitudeType)
{
    if (full())
        throw std::length_error("The report catalogue is full");
    const auto index = static_cast<std::uint32_t>(m_pairs.size());
    ReportedPair &pair = m_pairs.emplace_back();
    fillPair(pair, terrainColour, terrainGroup, altitudeColour, altitudeType, m_nameEncoding);
    pair.catalogue = this;
    pair.index = index;
    m_indexOf.add(colourPairKey(terrainColour, altitudeColour), index);
    return pair;
}

const ReportedPair *ReportCatalog::find(
    std::int32_t terrainColour, std::int32_t altitudeColour) const
{
    const std::uint32_t index = m_indexOf.find(colourPairKey(terrainColour, altitudeColour));
    return index == KeyIndex::Missing ? nullptr : &m_pairs[index];
}

void ReportCatalog::prefetch(std::int32_t terrainColour, std::int32_t altitudeColour) const
{
    m_indexOf.prefetch(colourPairKey(terrainColour, altitudeColour));
}

void ReportCatalog::describe(
    std::int32_t terrainColour, std::int32_t altitudeColour, ReportedPair &pair) const
{
    fillPair(pair, terrainColour, m_names->name(m_names->terrainGroupOf(terrainColour)),
        altitudeColour, m_names->name(m_names->altitudeTypeOf(altitudeColour)), m_nameEncoding);
    pair.catalogue = this;
    pair.index = ReportedPair::Uncatalogued;
}

char *writeReportLine(
    char *out, std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    const auto put
        = [&out](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
    out = std::to_chars(out, out + 11, x).ptr;
    put(", ");
    out = std::to_chars(out, out + 11, y).ptr;
    put(pair.text);
    put(wrongZ ? WrongZEnding : PlainEnding);
    return out;
}

void appendReportLine(
    std::string &out, std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    const std::size_t start = out.size();
    out.resize(start + maxReportLineSize(pair));
    char *end = writeReportLine(out.data() + start, x, y, pair, wrongZ);
    out.resize(std::size_t(end - out.data()));
}

std::string reportLine(std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    std::string line;
    line.reserve(pair.text.size() + 40);
    appendReportLine(line, x, y, pair, wrongZ);
    return line;
}

namespace {

/** Reads a decimal number at the front of text, moving text past it. */
std::optional<std::int32_t> takeDecimal(std::string_view &text)
{
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr == text.data())
        return std::nullopt;
    text.remove_prefix(std::size_t(result.ptr - text.data()));
    return value;
}

bool takePrefix(std::string_view &text, std::string_view prefix)
{
    if (!text.starts_with(prefix))
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

std::optional<ReportPixel> reportLinePixel(std::string_view line)
{
    const std::optional<std::int32_t> x = takeDecimal(line);
    if (!x || !takePrefix(line, ", "))
        return std::nullopt;
    const std::optional<std::int32_t> y = takeDecimal(line);
    if (!y || !takePrefix(line, " - (")
        || (!line.ends_with(PlainEnding) && !line.ends_with(WrongZEnding)))
        return std::nullopt;
    return ReportPixel { *x, *y };
}

} // namespace mapvet
