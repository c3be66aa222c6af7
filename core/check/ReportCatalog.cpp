#include "check/ReportCatalog.h"

#include <algorithm>
#include <charconv>

namespace mapvet {

namespace {

void appendDecimal(std::string &out, std::int32_t value)
{
    char digits[12];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

/** "R,G,B name" of a colour value; a line break or other control character becomes a space. */
void appendColour(std::string &out, std::int32_t colour, std::string_view name)
{
    appendColourComponents(out, colour);
    out += ' ';
    const std::size_t nameStart = out.size();
    out += name;
    std::replace_if(
        out.begin() + std::ptrdiff_t(nameStart), out.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20; }, ' ');
}

} // namespace

void appendColourComponents(std::string &out, std::int32_t colour)
{
    const auto value = static_cast<std::uint32_t>(colour);
    appendDecimal(out, static_cast<std::int32_t>(value & 0xFFu));
    out += ',';
    appendDecimal(out, static_cast<std::int32_t>((value >> 8) & 0xFFu));
    out += ',';
    appendDecimal(out, static_cast<std::int32_t>((value >> 16) & 0xFFu));
}

std::shared_ptr<ReportCatalog> ReportCatalog::create()
{
    return std::shared_ptr<ReportCatalog>(new ReportCatalog);
}

const ReportedPair &ReportCatalog::add(std::int32_t terrainColour, std::string_view terrainGroup,
    std::int32_t altitudeColour, std::string_view altitudeType)
{
    ReportedPair &pair = m_pairs.emplace_back();
    pair.catalogue = this;
    pair.index = static_cast<std::uint32_t>(m_pairs.size() - 1);
    pair.terrainColour = terrainColour;
    pair.altitudeColour = altitudeColour;
    pair.terrainGroup = terrainGroup;
    pair.altitudeType = altitudeType;
    pair.text = " - (";
    appendColour(pair.text, terrainColour, terrainGroup);
    pair.text += ") - (";
    appendColour(pair.text, altitudeColour, altitudeType);
    return pair;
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
