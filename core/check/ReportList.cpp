#include "check/ReportList.h"

#include "check/BlockArray.h"
#include "check/ReportCatalog.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace mapvet {

namespace {

/**
 * One line: a pixel report of a catalogued pair (x, y, pair), a text line (its index in the
 * side store), or a pixel report of a pair the catalogue had no room for, packed with both
 * colours so that its text can be made again from them (see ColourLine).
 */
struct Record
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t ref = 0; ///< index << 2 | tag
};
static_assert(sizeof(Record) == 12);

constexpr std::uint32_t TagMask = 3;
constexpr std::uint32_t PairTag = 0;
constexpr std::uint32_t WrongZPairTag = 1;
constexpr std::uint32_t TextTag = 2;
constexpr std::uint32_t ColourTag = 3;
constexpr std::uint32_t MaxIndex = UINT32_MAX >> 2;

/**
 * A pixel report by its colours, in the 96 bits of a record: terrain and altitude colour
 * (24 bits each) and x and y (22 bits each, so pixels of bitmaps up to 4194304 wide and high).
 *   x field: terrain colour | x bits 0-7 << 24
 *   y field: altitude colour | y bits 0-7 << 24
 *   ref: ColourTag | wrongZ << 2 | y bits 8-21 << 4 | x bits 8-21 << 18
 */
struct ColourLine
{
    static constexpr std::int32_t PositionLimit = 1 << 22;
    static constexpr std::int32_t ColourLimit = 1 << 24;

    std::int32_t x;
    std::int32_t y;
    std::int32_t terrain;
    std::int32_t altitude;
    bool wrongZ;

    static bool fits(std::int32_t x, std::int32_t y, const ReportedPair &pair)
    {
        const auto within
            = [](std::int32_t value, std::int32_t limit) { return value >= 0 && value < limit; };
        return within(x, PositionLimit) && within(y, PositionLimit)
            && within(pair.terrainColour, ColourLimit) && within(pair.altitudeColour, ColourLimit);
    }

    Record pack() const
    {
        const auto ux = static_cast<std::uint32_t>(x);
        const auto uy = static_cast<std::uint32_t>(y);
        return { static_cast<std::int32_t>(static_cast<std::uint32_t>(terrain) | (ux & 0xFF) << 24),
            static_cast<std::int32_t>(static_cast<std::uint32_t>(altitude) | (uy & 0xFF) << 24),
            ColourTag | (wrongZ ? 4u : 0u) | (uy >> 8) << 4 | (ux >> 8) << 18 };
    }

    static ColourLine unpack(const Record &record)
    {
        const auto low = [](std::int32_t field) { return static_cast<std::uint32_t>(field); };
        const std::uint32_t high = record.ref;
        return { static_cast<std::int32_t>(low(record.x) >> 24 | (high >> 18) << 8),
            static_cast<std::int32_t>(low(record.y) >> 24 | ((high >> 4) & 0x3FFF) << 8),
            static_cast<std::int32_t>(low(record.x) & 0xFFFFFF),
            static_cast<std::int32_t>(low(record.y) & 0xFFFFFF), (high & 4) != 0 };
    }
};

} // namespace

class ReportList::Data
{
public:
    BlockArray<Record> records;
    std::vector<std::string> texts;
    std::shared_ptr<const ReportCatalog> catalogue;
    Observer *observer = nullptr;
    int updateDepth = 0;
    std::size_t updateStart = 0;
    /** Pixel report lines among the records. */
    std::int64_t reports = 0;

    void push(const Record &record)
    {
        records.push_back(record);
        if (updateDepth == 0 && observer)
            observer->linesAppended(static_cast<std::ptrdiff_t>(records.size() - 1), 1);
    }

    const Record &at(std::size_t index) const { return records[index]; }

    /** Whether the pair's catalogue is the one the list holds (taken on the first pair). */
    bool adopt(const ReportedPair &pair)
    {
        if (!pair.catalogue)
            return false;
        if (!catalogue)
            catalogue = pair.catalogue->shared_from_this();
        return catalogue.get() == pair.catalogue;
    }

    /** The record of a pixel report, or nothing when the line has to keep its text. */
    std::optional<Record> recordOf(
        std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
    {
        if (!adopt(pair))
            return std::nullopt;
        if (pair.index <= MaxIndex)
            return Record { x, y, pair.index << 2 | (wrongZ ? WrongZPairTag : PairTag) };
        if (catalogue->canDescribe() && ColourLine::fits(x, y, pair))
            return ColourLine { x, y, pair.terrainColour, pair.altitudeColour, wrongZ }.pack();
        return std::nullopt;
    }
};

ReportList::ReportList()
    : d(std::make_unique<Data>())
{
}

ReportList::~ReportList() = default;

void ReportList::clear()
{
    d->records.clear();
    d->texts.clear();
    d->catalogue.reset();
    d->updateStart = 0;
    d->reports = 0;
    if (d->observer)
        d->observer->listCleared();
}

void ReportList::appendText(std::string_view line)
{
    if (d->texts.size() > MaxIndex)
        throw std::length_error("Too many text lines in a report list");
    d->texts.emplace_back(line);
    d->push({ 0, 0, static_cast<std::uint32_t>(d->texts.size() - 1) << 2 | TextTag });
}

void ReportList::appendReport(std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    ++d->reports;
    // A pair of another run's catalogue cannot be kept by reference; keep its text instead.
    if (const std::optional<Record> record = d->recordOf(x, y, pair, wrongZ))
        d->push(*record);
    else
        appendText(reportLine(x, y, pair, wrongZ));
}

void ReportList::appendReports(std::int32_t from, std::int32_t to, std::int32_t y,
    const ReportedPair &pair, bool wrongZ, bool plain)
{
    // Within an update the lines of a catalogued pair are plain records, made here without
    // asking for each line whether the pair is kept by reference.
    const std::optional<Record> first
        = d->updateDepth > 0 && from <= to ? d->recordOf(from, y, pair, false) : std::nullopt;
    if (!first || (first->ref & TagMask) != PairTag) {
        ReportSink::appendReports(from, to, y, pair, wrongZ, plain);
        return;
    }
    d->reports += (std::int64_t { to } - from + 1) * (int { wrongZ } + int { plain });
    const std::uint32_t plainRef = first->ref;
    const std::uint32_t wrongZRef = plainRef | WrongZPairTag;
    for (std::int64_t x = from; x <= to; ++x) {
        const auto column = static_cast<std::int32_t>(x);
        if (wrongZ)
            d->records.push_back({ column, y, wrongZRef });
        if (plain)
            d->records.push_back({ column, y, plainRef });
    }
}

std::ptrdiff_t ReportList::lineCount() const
{
    return static_cast<std::ptrdiff_t>(d->records.size());
}

std::int64_t ReportList::reportCount() const
{
    return d->reports;
}

void ReportList::beginUpdate()
{
    if (d->updateDepth++ == 0)
        d->updateStart = d->records.size();
}

void ReportList::endUpdate()
{
    if (d->updateDepth == 0 || --d->updateDepth > 0)
        return;
    const std::size_t count = d->records.size();
    if (d->observer && count > d->updateStart)
        d->observer->linesAppended(static_cast<std::ptrdiff_t>(d->updateStart),
            static_cast<std::ptrdiff_t>(count - d->updateStart));
}

std::string ReportList::line(std::ptrdiff_t index) const
{
    const Record &record = d->at(static_cast<std::size_t>(index));
    const std::uint32_t slot = record.ref >> 2;
    switch (record.ref & TagMask) {
    case TextTag:
        return d->texts[slot];
    case ColourTag: {
        const ColourLine colours = ColourLine::unpack(record);
        ReportedPair pair;
        d->catalogue->describe(colours.terrain, colours.altitude, pair);
        return reportLine(colours.x, colours.y, pair, colours.wrongZ);
    }
    default:
        return reportLine(
            record.x, record.y, d->catalogue->at(slot), (record.ref & TagMask) == WrongZPairTag);
    }
}

namespace {

/**
 * Writes at out the line of the pixel right of the one whose line, with its line break, is
 * the stride bytes at line, which end where out begins: a copy with x counted up in its
 * leading digits. Copies in blocks of 16 bytes, so it needs 16 bytes of room beyond the
 * line. Returns false, writing nothing, when the room, a line shorter than a block, or x
 * (no digits to count up, or one digit more: 9 -> 10) stand in the way.
 */
bool writeNextInRun(const char *line, std::size_t stride, char *&out, const char *end)
{
    constexpr std::size_t Block = 16;
    if (stride < Block || static_cast<std::size_t>(end - out) < stride + Block)
        return false;
    std::size_t digits = 0;
    while (line[digits] >= '0' && line[digits] <= '9')
        ++digits; // stops at the ", " after x
    std::size_t last = digits;
    while (last > 0 && line[last - 1] == '9')
        --last;
    if (last == 0)
        return false;
    // The blocks past the line read the copy's own first bytes: what they write there is
    // overwritten by the next line or left beyond the end of what was written.
    for (std::size_t i = 0; i < stride; i += Block)
        std::memcpy(out + i, line + i, Block);
    ++out[last - 1];
    for (std::size_t i = last; i < digits; ++i)
        out[i] = '0';
    out += stride;
    return true;
}

} // namespace

std::ptrdiff_t ReportList::writeLines(
    std::ptrdiff_t first, char *&out, const char *end, std::string_view lineBreak) const
{
    const auto room = [&] { return static_cast<std::size_t>(end - out); };
    const auto put
        = [&out](std::string_view text) { out = std::copy(text.begin(), text.end(), out); };
    auto index = static_cast<std::size_t>(first);
    // The line before, when it was a pair's: the next pixel of its run only counts x up.
    const Record *previous = nullptr;
    const char *previousLine = nullptr;
    for (; index < d->records.size(); ++index) {
        const Record &record = d->at(index);
        const std::uint32_t tag = record.ref & TagMask;
        if (tag == PairTag || tag == WrongZPairTag) {
            const ReportedPair &pair = d->catalogue->at(record.ref >> 2);
            if (room() < maxReportLineSize(pair) + lineBreak.size())
                break;
            char *const line = out;
            if (!previous || previous->ref != record.ref || previous->y != record.y
                || std::int64_t(previous->x) + 1 != record.x
                || !writeNextInRun(previousLine, std::size_t(line - previousLine), out, end)) {
                out = writeReportLine(out, record.x, record.y, pair, tag == WrongZPairTag);
                put(lineBreak);
            }
            previous = &record;
            previousLine = line;
            continue;
        } else if (tag == TextTag) {
            const std::string &text = d->texts[record.ref >> 2];
            if (room() < text.size() + lineBreak.size())
                break;
            put(text);
            previous = nullptr;
        } else {
            const std::string text = line(static_cast<std::ptrdiff_t>(index));
            if (room() < text.size() + lineBreak.size())
                break;
            put(text);
            previous = nullptr;
        }
        put(lineBreak);
    }
    return static_cast<std::ptrdiff_t>(index);
}

TextEncoding ReportList::textEncoding() const
{
    return d->catalogue ? d->catalogue->nameEncoding() : TextEncoding();
}

void ReportList::setObserver(Observer *observer)
{
    d->observer = observer;
}

} // namespace mapvet
