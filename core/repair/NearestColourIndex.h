#pragma once

#include "colour/ColourValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace mapvet {

struct DefinedColour;

/** A defined colour found near another: its position in its list and its squared distance. */
struct NearColour
{
    std::int32_t squared = 0;
    std::uint32_t position = 0;
};

/**
 * The defined colours of one list sorted into a uniform grid of cells over red, green and
 * blue, so that the colours nearest to a colour are found by reading the cells around it, a
 * shell at a time, until no farther cell can hold a nearer colour: with a million defined
 * colours a search reads some hundred of them rather than all. The grid's fineness follows
 * the number of colours (a few colours make a single cell). Holds positions, not the colours:
 * it serves the list it was built from, unchanged.
 */
class NearestColourIndex
{
public:
    NearestColourIndex() = default;
    /** colours in ascending colour value, each colour once. */
    explicit NearestColourIndex(const std::vector<DefinedColour> &colours);

    /**
     * The defined colours nearest to colour, at most count of them, nearest first and ties by
     * ascending colour value; only those that accept lets through when it is given.
     */
    std::vector<NearColour> nearest(const std::vector<DefinedColour> &colours, std::int32_t colour,
        std::size_t count, const std::function<bool(const DefinedColour &)> &accept = {}) const;

private:
    int cellIndex(int red, int green, int blue) const
    {
        return (((blue << m_bits) | green) << m_bits) | red;
    }

    /** log2 of the cells along each of red, green and blue. */
    int m_bits = 0;
    /** Where each cell's positions start in m_positions; one more for the end of the last. */
    std::vector<std::uint32_t> m_cellStarts;
    std::vector<std::uint32_t> m_positions;
};

} // namespace mapvet
