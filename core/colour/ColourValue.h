#pragma once

#include <cstdint>
#include <string_view>

namespace mapvet {

/**
 * Facts about colour values (red + 256 × green + 65536 × blue) that the check, the repairs,
 * the logs and the windows share.
 */

/** The reserved altitude colour 0,153,0: always reported as "Wrong Z 35", never suggested. */
inline constexpr std::int32_t ReservedAltitudeColour = 0x009900;

/** The name of a colour without a non-empty definition, in the tables, logs and summaries. */
inline constexpr std::string_view UnknownColourName = "???";

/** The red, green and blue of a colour value, 0 to 255 each. */
struct ColourComponents
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

/** The components of a colour value; only its low 24 bits count (-1 gives 255,255,255). */
constexpr ColourComponents colourComponents(std::int32_t colour)
{
    const auto value = static_cast<std::uint32_t>(colour);
    return { int(value & 0xFFu), int(value >> 8 & 0xFFu), int(value >> 16 & 0xFFu) };
}

/** The colour value of components of 0 to 255 each. */
constexpr std::int32_t colourValueOf(ColourComponents components)
{
    return components.red | components.green << 8 | components.blue << 16;
}

/** The square of the Euclidean distance of two colours in red, green and blue. */
constexpr std::int32_t squaredColourDistance(ColourComponents a, ColourComponents b)
{
    const int red = a.red - b.red;
    const int green = a.green - b.green;
    const int blue = a.blue - b.blue;
    return red * red + green * green + blue * blue;
}

/** The square of the Euclidean distance of two colour values in red, green and blue. */
constexpr std::int32_t squaredColourDistance(std::int32_t a, std::int32_t b)
{
    return squaredColourDistance(colourComponents(a), colourComponents(b));
}

} // namespace mapvet
