/*
 * Sorts a list of defined colours into a uniform grid over red, green and blue, keeping for each
 * cell the positions of its colours, and answers nearest-colour queries by reading cells in cubic
 * shells around the query's cell. The constructor lays the grid out by counting: counts per cell,
 * prefix sums into m_cellStarts, then positions placed in list order. nearest keeps at most count
 * candidates ordered by squared distance, then position, and skips any shell or cell that cannot
 * beat the farthest kept one. It reaches colours only through positions, so queries must pass the
 * list the index was built from.
 */
#include "repair/NearestColourIndex.h"

#include "repair/DefinedColours.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace mapvet {

namespace {

/** The finest grid: 64 cells along each component, 4 shades wide. */
constexpr int MaximumBits = 6;
/** About this many colours per cell, at least, when there are enough of them. */
constexpr std::size_t ColoursPerCell = 4;

using Components = std::array<int, 3>;

Components componentsOf(std::int32_t colour)
{
    const ColourComponents c = colourComponents(colour);
    return { c.red, c.green, c.blue };
}

// Picks the finest grid whose cells average at least ColoursPerCell colours, at most 6 bits: 100
// colours give 1 bit (8 × 4 = 32 fits, 64 × 4 = 256 does not); fewer than 32 give 0 bits, a single
// cell.
int bitsFor(std::size_t colourCount)
{
    int bits = 0;
    while (bits < MaximumBits
        && (std::size_t { 1 } << (3 * (bits + 1))) * ColoursPerCell <= colourCount)
        ++bits;
    return bits;
}

/** The least squared distance from a colour's components to any colour of a cell. */
std::int32_t squaredDistanceToCell(const Components &colour, const Components &cell, int shift)
{
    // Along each axis a cell k spans shades k << shift to that plus 2^shift - 1, and the gap is
    // zero inside it: with shift 2, cell 3 spans 12 to 15, so a component of 20 is 5 away.
    std::int32_t squared = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int low = cell[axis] << shift;
        const int high = low + (1 << shift) - 1;
        const int gap = colour[axis] < low ? low - colour[axis]
            : colour[axis] > high          ? colour[axis] - high
                                           : 0;
        squared += gap * gap;
    }
    return squared;
}

} // namespace

NearestColourIndex::NearestColourIndex(const std::vector<DefinedColour> &colours)
    : m_bits(bitsFor(colours.size()))
{
    // shift drops the bits a cell does not tell apart; at 0 bits it is 8 and every colour falls in
    // cell 0.
    const int shift = 8 - m_bits;
    const auto cellOf = [&](const DefinedColour &defined) {
        const Components c = componentsOf(defined.colour);
        return cellIndex(c[0] >> shift, c[1] >> shift, c[2] >> shift);
    };
    // One slot more than cells: counts go to cell + 1, so the prefix sum leaves each cell's start
    // and the last slot the total.
    m_cellStarts.assign((std::size_t { 1 } << (3 * m_bits)) + 1, 0);
    for (const DefinedColour &defined : colours)
        ++m_cellStarts[std::size_t(cellOf(defined)) + 1];
    for (std::size_t cell = 1; cell < m_cellStarts.size(); ++cell)
        m_cellStarts[cell] += m_cellStarts[cell - 1];
    // next starts at each cell's start and advances as positions are placed; placing positions in
    // ascending order makes each cell's positions ascend.
    std::vector<std::uint32_t> next(m_cellStarts.begin(), m_cellStarts.end() - 1);
    m_positions.resize(colours.size());
    for (std::uint32_t position = 0; position < colours.size(); ++position)
        m_positions[next[std::size_t(cellOf(colours[position]))]++] = position;
}

std::vector<NearColour> NearestColourIndex::nearest(const std::vector<DefinedColour> &colours,
    std::int32_t colour, std::size_t count,
    const std::function<bool(const DefinedColour &)> &accept) const
{
    std::vector<NearColour> found;
    // A count of zero or an empty index gives an empty result.
    if (count == 0 || m_positions.empty())
        return found;
    // One spare slot, since a candidate is inserted before the farthest one is dropped.
    found.reserve(count + 1);
    // Nearer first, and of equal distance the lower colour value (positions follow the values).
    const auto before = [](const NearColour &a, const NearColour &b) {
        return a.squared != b.squared ? a.squared < b.squared : a.position < b.position;
    };
    const auto full = [&] { return found.size() == count; };
    const auto readCell = [&](const Components &cell) {
        const std::size_t index = std::size_t(cellIndex(cell[0], cell[1], cell[2]));
        for (std::uint32_t i = m_cellStarts[index]; i < m_cellStarts[index + 1]; ++i) {
            const NearColour candidate {
                squaredColourDistance(colour, colours[m_positions[i]].colour), m_positions[i]
            };
            // Once count colours are kept, a candidate not sorting before the farthest cannot
            // enter; testing this first means accept is only called for candidates that would be
            // kept.
            if (full() && !before(candidate, found.back()))
                continue;
            if (accept && !accept(colours[candidate.position]))
                continue;
            // upper_bound keeps found ordered: with count 3 and distances 4, 9, 16 kept, a new 9
            // of higher position goes after the old 9 and the 16 drops.
            found.insert(
                std::upper_bound(found.begin(), found.end(), candidate, before), candidate);
            if (found.size() > count)
                found.pop_back();
        }
    };

    const int shift = 8 - m_bits;
    const int cells = 1 << m_bits;
    const Components target = componentsOf(colour);
    // Shell n is the cells whose largest offset from home along any axis is n.
    const Components home { target[0] >> shift, target[1] >> shift, target[2] >> shift };
    const auto visit = [&](int red, int green, int blue) {
        const Components cell { red, green, blue };
        // A cell as near as the farthest kept colour may still hold a tie of lower value.
        if (full() && squaredDistanceToCell(target, cell, shift) > found.back().squared)
            return;
        readCell(cell);
    };
    // Shells up to cells - 1 reach every cell of the grid from any home cell.
    for (int shell = 0; shell < cells; ++shell) {
        // Every colour of this shell's cells lies at least this far along one component.
        const std::int32_t gap = shell == 0 ? 0 : ((shell - 1) << shift) + 1;
        // Stops only when this shell's nearest possible colour is strictly farther than the
        // farthest kept; at an equal distance a tie of lower position may still enter.
        if (full() && found.back().squared < gap * gap)
            break;
        const int redLow = std::max(home[0] - shell, 0),
                  redHigh = std::min(home[0] + shell, cells - 1);
        const int greenLow = std::max(home[1] - shell, 0),
                  greenHigh = std::min(home[1] + shell, cells - 1);
        for (int red = redLow; red <= redHigh; ++red) {
            for (int green = greenLow; green <= greenHigh; ++green) {
                // On a red or green face of the shell every blue layer within reach is new; cells
                // inside those faces are new only on their two blue faces.
                if (std::abs(red - home[0]) == shell || std::abs(green - home[1]) == shell) {
                    for (int blue = std::max(home[2] - shell, 0);
                         blue <= std::min(home[2] + shell, cells - 1); ++blue)
                        visit(red, green, blue);
                    continue;
                }
                // Inside the shell's red and green sides only its two blue faces are new.
                if (home[2] - shell >= 0)
                    visit(red, green, home[2] - shell);
                if (home[2] + shell < cells)
                    visit(red, green, home[2] + shell);
            }
        }
    }
    return found;
}

} // namespace mapvet
