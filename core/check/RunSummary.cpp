#include "check/RunSummary.h"

#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace mapvet {

namespace {

std::uint64_t colourPairKey(std::int32_t terrain, std::int32_t altitude)
{
    return (std::uint64_t { static_cast<std::uint32_t>(terrain) } << 32)
        | static_cast<std::uint32_t>(altitude);
}

/** Scan order: rows first, then columns, then the kind written first at one pixel. */
auto occurrence(const SummaryRow &row)
{
    return std::tuple(row.first.y, row.first.x, row.kind);
}

bool comesFirst(const SummaryRow &a, const SummaryRow &b)
{
    if (a.pixels != b.pixels)
        return a.pixels > b.pixels;
    return occurrence(a) < occurrence(b);
}

/** Adds a row's pixels to the row of the same kind and colours. */
void merge(SummaryRow &into, const SummaryRow &row)
{
    if (occurrence(row) < occurrence(into))
        into.first = row.first;
    into.pixels += row.pixels;
}

} // namespace

std::string_view summaryKindName(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::WrongZ:
        return "Wrong Z 35";
    case SummaryKind::Critical:
        return "critical";
    case SummaryKind::Unmatched:
        return "unmatched";
    }
    return {};
}

void RunSummary::start(const QString &terrainPath, const QString &altitudePath)
{
    m_terrainPath = terrainPath;
    m_altitudePath = altitudePath;
    m_definitions.reset();
    m_checkedArea.reset();
    m_catalogue.reset();
    m_counters.clear();
    m_pairIndex.clear();
    m_indexedPairs = 0;
}

void RunSummary::makeRoom(const ReportedPair &pair, std::size_t slot)
{
    if (!m_catalogue)
        m_catalogue = pair.catalogue->shared_from_this();
    else if (pair.catalogue != m_catalogue.get())
        throw std::logic_error("A run summary counts the pairs of one catalogue");
    if (slot >= m_counters.size())
        m_counters.resize(std::max(slot + 1, m_counters.size() * 2));
}

void RunSummary::addCheckedRow(std::int32_t y, std::int32_t left, std::int32_t right)
{
    if (!m_checkedArea) {
        m_checkedArea = PixelArea { left, y, right, y };
        return;
    }
    m_checkedArea->left = std::min(m_checkedArea->left, left);
    m_checkedArea->top = std::min(m_checkedArea->top, y);
    m_checkedArea->right = std::max(m_checkedArea->right, right);
    m_checkedArea->bottom = std::max(m_checkedArea->bottom, y);
}

std::vector<SummaryRow> RunSummary::rows() const
{
    // A pair may stand in the catalogue more than once (the classifier forgets pairs on a
    // map of countless colours), so rows are merged by colours, not by catalogue place.
    std::vector<SummaryRow> rows;
    std::unordered_map<std::uint64_t, std::size_t> rowOf[KindCount];
    for (std::size_t slot = 0; slot < m_counters.size(); ++slot) {
        const Counter &counter = m_counters[slot];
        if (counter.pixels == 0)
            continue;
        const ReportedPair &pair = m_catalogue->at(static_cast<std::uint32_t>(slot / KindCount));
        const TextEncoding &names = m_catalogue->nameEncoding();
        SummaryRow row { static_cast<SummaryKind>(slot % KindCount), pair.terrainColour,
            names.displayUtf8(pair.terrainGroup), pair.altitudeColour,
            names.displayUtf8(pair.altitudeType), counter.pixels, counter.first };
        const auto [it, added] = rowOf[slot % KindCount].try_emplace(
            colourPairKey(pair.terrainColour, pair.altitudeColour), rows.size());
        if (added)
            rows.push_back(std::move(row));
        else
            merge(rows[it->second], row);
    }
    std::sort(rows.begin(), rows.end(), comesFirst);
    return rows;
}

const ReportedPair *RunSummary::reportedPair(
    std::int32_t terrainColour, std::int32_t altitudeColour) const
{
    if (!m_catalogue)
        return nullptr;
    for (; m_indexedPairs < m_catalogue->size(); ++m_indexedPairs) {
        const ReportedPair &pair = m_catalogue->at(m_indexedPairs);
        m_pairIndex.try_emplace(
            colourPairKey(pair.terrainColour, pair.altitudeColour), m_indexedPairs);
    }
    const auto it = m_pairIndex.find(colourPairKey(terrainColour, altitudeColour));
    return it == m_pairIndex.end() ? nullptr : &m_catalogue->at(it->second);
}

} // namespace mapvet
