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

/** "R,G,B name" of a colour value; -1 splits into 255,255,255. */
void appendColour(std::string &out, std::int32_t colour, std::string_view name)
{
    const auto value = static_cast<std::uint32_t>(colour);
    appendDecimal(out, static_cast<std::int32_t>(value & 0xFFu));
    out += ',';
    appendDecimal(out, static_cast<std::int32_t>((value >> 8) & 0xFFu));
    out += ',';
    appendDecimal(out, static_cast<std::int32_t>((value >> 16) & 0xFFu));
    out += ' ';
    out += name;
}

} // namespace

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

} // namespace mapvet
