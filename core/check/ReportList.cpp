#include "check/ReportList.h"

#include "check/ReportCatalog.h"

#include <vector>

namespace mapvet {

namespace {

/** One line: a pixel report (x, y, pair) or a text line (its index in the side store). */
struct Record
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t ref = 0; ///< index << 2 | flags
};
static_assert(sizeof(Record) == 12);

constexpr std::uint32_t WrongZFlag = 1;
constexpr std::uint32_t TextFlag = 2;
constexpr std::uint32_t MaxIndex = UINT32_MAX >> 2;

// Records live in fixed chunks, so growing never copies the list nor needs twice its memory.
constexpr int ChunkBits = 16;
constexpr std::size_t ChunkSize = std::size_t { 1 } << ChunkBits;

} // namespace

class ReportList::Data
{
public:
    std::vector<std::unique_ptr<Record[]>> chunks;
    std::size_t count = 0;
    std::vector<std::string> texts;
    std::shared_ptr<const ReportCatalog> catalogue;
    Observer *observer = nullptr;
    int updateDepth = 0;
    std::size_t updateStart = 0;

    void push(const Record &record)
    {
        if (count == chunks.size() * ChunkSize)
            chunks.push_back(std::make_unique_for_overwrite<Record[]>(ChunkSize));
        chunks[count >> ChunkBits][count & (ChunkSize - 1)] = record;
        ++count;
        if (updateDepth == 0 && observer)
            observer->linesAppended(static_cast<qsizetype>(count - 1), 1);
    }

    const Record &at(std::size_t index) const
    {
        return chunks[index >> ChunkBits][index & (ChunkSize - 1)];
    }

    /** Whether the pair can be kept by reference: it belongs to the catalogue the list holds. */
    bool adopt(const ReportedPair &pair)
    {
        if (pair.index > MaxIndex || !pair.catalogue)
            return false;
        if (!catalogue)
            catalogue = pair.catalogue->shared_from_this();
        return catalogue.get() == pair.catalogue;
    }
};

ReportList::ReportList()
    : d(std::make_unique<Data>())
{
}

ReportList::~ReportList() = default;

void ReportList::clear()
{
    d->chunks.clear();
    d->count = 0;
    d->texts.clear();
    d->catalogue.reset();
    d->updateStart = 0;
    if (d->observer)
        d->observer->listCleared();
}

void ReportList::appendText(std::string_view line)
{
    if (d->texts.size() > MaxIndex)
        throw std::length_error("Too many text lines in a report list");
    d->texts.emplace_back(line);
    d->push({ 0, 0, static_cast<std::uint32_t>(d->texts.size() - 1) << 2 | TextFlag });
}

void ReportList::appendReport(std::int32_t x, std::int32_t y, const ReportedPair &pair, bool wrongZ)
{
    // A pair of another run's catalogue cannot be kept by reference; keep its text instead.
    if (!d->adopt(pair)) {
        appendText(reportLine(x, y, pair, wrongZ));
        return;
    }
    d->push({ x, y, pair.index << 2 | (wrongZ ? WrongZFlag : 0) });
}

qsizetype ReportList::lineCount() const
{
    return static_cast<qsizetype>(d->count);
}

void ReportList::beginUpdate()
{
    if (d->updateDepth++ == 0)
        d->updateStart = d->count;
}

void ReportList::endUpdate()
{
    if (d->updateDepth == 0 || --d->updateDepth > 0)
        return;
    if (d->observer && d->count > d->updateStart)
        d->observer->linesAppended(static_cast<qsizetype>(d->updateStart),
            static_cast<qsizetype>(d->count - d->updateStart));
}

std::string ReportList::line(qsizetype index) const
{
    const Record &record = d->at(static_cast<std::size_t>(index));
    const std::uint32_t slot = record.ref >> 2;
    if (record.ref & TextFlag)
        return d->texts[slot];
    return reportLine(record.x, record.y, d->catalogue->at(slot), record.ref & WrongZFlag);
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
