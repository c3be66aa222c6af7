#include "check/ReportCatalog.h"

#include "colour/ColourValue.h"
#include "definitions/DefinitionIndex.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace mapvet {

namespace {

/** A colour component in decimal, up to three digits, and a comma: four bytes, copied as one. */
struct ComponentDigits
{
    char digits[4];
    std::uint8_t size; ///< the digits' count
};

constexpr std::array<ComponentDigits, 256> componentTable()
{
    std::array<ComponentDigits, 256> table {};
    for (int value = 0; value < 256; ++value) {
        ComponentDigits &entry = table[std::size_t(value)];
        if (value >= 100)
            entry.digits[entry.size++] = char('0' + value / 100);
        if (value >= 10)
            entry.digits[entry.size++] = char('0' + value / 10 % 10);
        entry.digits[entry.size++] = char('0' + value % 10);
        entry.digits[entry.size] = ',';
    }
    return table;
}

/** Every component's digits, made once: a run of countless colours writes millions of them. */
constexpr std::array<ComponentDigits, 256> ComponentTexts = componentTable();

constexpr std::size_t MaxComponentsSize = 11;
/** How far past its end writeColourComponents may write. */
constexpr std::size_t ComponentsSlack = 3;

/**
 * Writes "R,G,B" of a colour value at out, which has room for MaxComponentsSize +
 * ComponentsSlack bytes; returns the end of the text. Each component goes as four bytes, so
 * that no copy depends on its length.
 */
char *writeColourComponents(char *out, std::int32_t colour)
{
    const ColourComponents components = colourComponents(colour);
    const auto put = [&out](int component, bool comma) {
        const ComponentDigits &entry = ComponentTexts[std::size_t(component)];
        std::memcpy(out, entry.digits, sizeof entry.digits);
        out += entry.size + (comma ? 1 : 0);
    };
    put(components.red, true);
    put(components.green, true);
    put(components.blue, false);
    return out;
}

constexpr std::string_view TextStart = " - (";
constexpr std::string_view TextMiddle = ") - (";

/**
 * Makes the text of a pair, " - (R,G,B name) - (R,G,B name", from the names as report lines
 * show them, in place: a pair made for the moment reuses its text's storage.
 */
void makeText(std::string &text, std::int32_t terrainColour, std::string_view terrainShown,
    std::int32_t altitudeColour, std::string_view altitudeShown)
{
    text.resize(TextStart.size() + TextMiddle.size() + 2 * (MaxComponentsSize + 1) + ComponentsSlack
        + terrainShown.size() + altitudeShown.size());
    char *out = text.data();
    const auto put
        = [&out](std::string_view part) { out = std::copy(part.begin(), part.end(), out); };
    put(TextStart);
    out = writeColourComponents(out, terrainColour);
    *out++ = ' ';
    put(terrainShown);
    put(TextMiddle);
    out = writeColourComponents(out, altitudeColour);
    *out++ = ' ';
    put(altitudeShown);
    text.resize(std::size_t(out - text.data()));
}

/** A name as a report line shows it: a line break or other control character becomes a space. */
std::string shownText(std::string_view name, const TextEncoding &encoding)
{
    std::string shown;
    encoding.appendOneLine(shown, name);
    return shown;
}

/** Sets the colours and names of pair and makes its text. */
void fillPair(ReportedPair &pair, std::int32_t terrainColour, std::string_view terrainGroup,
    std::int32_t altitudeColour, std::string_view altitudeType, const TextEncoding &encoding)
{
    pair.terrainColour = terrainColour;
    pair.altitudeColour = altitudeColour;
    pair.terrainGroup = terrainGroup;
    pair.altitudeType = altitudeType;
    makeText(pair.text, terrainColour, shownText(terrainGroup, encoding), altitudeColour,
        shownText(altitudeType, encoding));
}

} // namespace

void appendColourComponents(std::string &out, std::int32_t colour)
{
    char digits[MaxComponentsSize + ComponentsSlack];
    out.append(digits, writeColourComponents(digits, colour));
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
    return pair;
}

void ReportCatalog::describe(
    std::int32_t terrainColour, std::int32_t altitudeColour, ReportedPair &pair) const
{
    describe(terrainColour, m_names->terrainGroupOf(terrainColour), altitudeColour,
        m_names->altitudeTypeOf(altitudeColour), pair);
}

void ReportCatalog::describe(std::int32_t terrainColour, std::uint32_t terrainName,
    std::int32_t altitudeColour, std::uint32_t altitudeName, ReportedPair &pair) const
{
    pair.terrainColour = terrainColour;
    pair.altitudeColour = altitudeColour;
    pair.terrainGroup = m_names->name(terrainName);
    pair.altitudeType = m_names->name(altitudeName);
    makeText(
        pair.text, terrainColour, shownName(terrainName), altitudeColour, shownName(altitudeName));
    pair.catalogue = this;
    pair.index = ReportedPair::Uncatalogued;
}

const std::string &ReportCatalog::shownName(std::uint32_t id) const
{
    if (m_shownNames.size() <= id)
        m_shownNames.resize(m_names->nameCount());
    std::optional<std::string> &shown = m_shownNames[id];
    if (!shown)
        shown = shownText(m_names->name(id), m_nameEncoding);
    return *shown;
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
