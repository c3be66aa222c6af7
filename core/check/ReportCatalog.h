#pragma once

#include "text/TextEncoding.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mapvet {

class DefinitionIndex;
class ReportCatalog;

/**
 * One distinct terrain/altitude colour pair that a run reported, with the text its report
 * lines share: " - (R,G,B group) - (R,G,B type". A line is x, ", ", y, this text and the
 * ending, so the text is made once per pair however many pixels repeat it. The names keep the
 * definitions' bytes; in the text, control characters of a name are spaces, so that a report
 * line is always one line.
 */
struct ReportedPair
{
    /** The index of a pair that its catalogue does not keep: made for the moment. */
    static constexpr std::uint32_t Uncatalogued = UINT32_MAX;

    const ReportCatalog *catalogue = nullptr;
    std::uint32_t index = 0;
    std::int32_t terrainColour = 0;
    std::int32_t altitudeColour = 0;
    std::string text;
    std::string terrainGroup;
    std::string altitudeType;
};

/**
 * The pairs one run reported, up to a limit, so that a map of countless colours (a
 * photograph) does not hold a text for each of them. Once full, a catalogue that knows the
 * run's definitions describes any further pair on demand from its two colours instead.
 * Always held by a shared_ptr (create()), so that report lists keeping lines of the run keep
 * their texts alive after the run. Pairs never move once added. The catalogue finds no pair
 * by its colours: the run's pair table (PixelClassifier) keeps each pair's index.
 */
class ReportCatalog : public std::enable_shared_from_this<ReportCatalog>
{
public:
    static constexpr std::size_t DefaultLimit = std::size_t { 1 } << 16;

    /** names: the run's definitions, which describe() needs; may be null. */
    static std::shared_ptr<ReportCatalog> create(
        std::shared_ptr<const DefinitionIndex> names = nullptr, std::size_t limit = DefaultLimit);

    /** Adds a pair; throws std::length_error when the catalogue is full(). */
    const ReportedPair &add(std::int32_t terrainColour, std::string_view terrainGroup,
        std::int32_t altitudeColour, std::string_view altitudeType);
    const ReportedPair &at(std::uint32_t index) const { return m_pairs[index]; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_pairs.size()); }
    bool full() const { return m_pairs.size() >= m_limit; }

    /** Whether describe() can name any pair: the catalogue knows the run's definitions. */
    bool canDescribe() const { return m_names != nullptr; }
    /**
     * Fills pair with the colours, names and text of a pair as the run's definitions name
     * them, as index Uncatalogued of this catalogue. Needs canDescribe().
     */
    void describe(
        std::int32_t terrainColour, std::int32_t altitudeColour, ReportedPair &pair) const;
    /** The same for colours whose name ids in the run's definitions are known already. */
    void describe(std::int32_t terrainColour, std::uint32_t terrainName,
        std::int32_t altitudeColour, std::uint32_t altitudeName, ReportedPair &pair) const;

    /** How the names of the pairs, and so their report lines, are shown. */
    const TextEncoding &nameEncoding() const { return m_nameEncoding; }
    void setNameEncoding(const TextEncoding &encoding)
    {
        m_nameEncoding = encoding;
        m_shownNames.clear();
    }

private:
    ReportCatalog(std::shared_ptr<const DefinitionIndex> names, std::size_t limit);

    /** The name of id as a report line shows it, decoded once per name and encoding. */
    const std::string &shownName(std::uint32_t id) const;

    std::shared_ptr<const DefinitionIndex> m_names;
    std::size_t m_limit;
    std::deque<ReportedPair> m_pairs;
    TextEncoding m_nameEncoding;
    /** shownName's texts by name id; empty optionals for names not shown yet. */
    mutable std::vector<std::optional<std::string>> m_shownNames;
};

/** The two colours of a pair as one key: terrain in the high half, altitude in the low. */
inline std::uint64_t colourPairKey(std::int32_t terrain, std::int32_t altitude)
{
    return (std::uint64_t { static_cast<std::uint32_t>(terrain) } << 32)
        | static_cast<std::uint32_t>(altitude);
}

/** Appends "R,G,B" of a colour value, each component in decimal; -1 gives 255,255,255. */
void appendColourComponents(std::string &out, std::int32_t colour);

/** The ending of a "Wrong Z 35" line and of every other report line. */
inline constexpr std::string_view WrongZEnding = ") - Wrong Z 35";
inline constexpr std::string_view PlainEnding = ")";

/** The longest report line of a pair: both numbers at their widest and the longer ending. */
inline std::size_t maxReportLineSize(const ReportedPair &pair)
{
    return 2 * 11 + 2 + pair.text.size() + WrongZEnding.size();
}

/**
 * Writes the report line of pixel (x, y) at out, which has room for maxReportLineSize(pair)
 * bytes, without a line break; returns the end of what it wrote.
 */
char *writeReportLine(
    char *out, std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ);
/** Appends the report line of pixel (x, y) to out, without a line break. */
void appendReportLine(
    std::string &out, std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ);
/** The report line of pixel (x, y). */
std::string reportLine(std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ);

/** A pixel position named by a report line. */
struct ReportPixel
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const ReportPixel &) const = default;
};

/**
 * The pixel of a report line ("x, y - (...) - (...)"), or nothing for any other line: the
 * header lines, the definitions' count lines.
 */
std::optional<ReportPixel> reportLinePixel(std::string_view line);

} // namespace mapvet
