#pragma once

#include <cstdint>

namespace mapvet {

/** The little-endian numbers of a BMP file's headers and pixels; callers check the bounds. */

inline std::uint32_t readU16(const std::uint8_t *p)
{
    return p[0] | std::uint32_t(p[1]) << 8;
}

inline std::uint32_t readU32(const std::uint8_t *p)
{
    return readU16(p) | readU16(p + 2) << 16;
}

inline void writeU16(std::uint8_t *p, std::uint32_t value)
{
    p[0] = std::uint8_t(value);
    p[1] = std::uint8_t(value >> 8);
}

inline void writeU32(std::uint8_t *p, std::uint32_t value)
{
    writeU16(p, value);
    writeU16(p + 2, value >> 16);
}

} // namespace mapvet
