#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

/**
 * The executable section that carries the program's fixed version record. A string literal
 * because section pragmas and attributes take nothing else; eight characters at most so that
 * a PE section table holds it without a string table.
 */
#define MAPVET_VERSION_SECTION ".mvver"

namespace mapvet {

inline constexpr std::string_view VersionSectionName = MAPVET_VERSION_SECTION;

inline constexpr std::uint32_t FixedFileInfoSignature = 0xFEEF04BDu;
inline constexpr std::uint32_t FixedFileInfoStructVersion = 0x00010000u;
inline constexpr std::size_t FixedFileInfoSize = 52;

/**
 * The fixed file information record: thirteen 32-bit fields stored little-endian, 52 bytes.
 * A version a.b.c.d is kept as MS = a << 16 | b and LS = c << 16 | d.
 */
struct FixedFileInfo
{
    std::uint32_t dwSignature = FixedFileInfoSignature;
    std::uint32_t dwStrucVersion = FixedFileInfoStructVersion;
    std::uint32_t dwFileVersionMS = 0;
    std::uint32_t dwFileVersionLS = 0;
    std::uint32_t dwProductVersionMS = 0;
    std::uint32_t dwProductVersionLS = 0;
    std::uint32_t dwFileFlagsMask = 0;
    std::uint32_t dwFileFlags = 0;
    std::uint32_t dwFileOS = 0;
    std::uint32_t dwFileType = 0;
    std::uint32_t dwFileSubtype = 0;
    std::uint32_t dwFileDateMS = 0;
    std::uint32_t dwFileDateLS = 0;
};

using FixedFileInfoBytes = std::array<unsigned char, FixedFileInfoSize>;

/** Two 16-bit parts of a version joined into one field: versionWord(1, 2) is 0x00010002. */
constexpr std::uint32_t versionWord(std::uint32_t high, std::uint32_t low)
{
    return (high & 0xFFFFu) << 16 | (low & 0xFFFFu);
}

/** The record in its stored form, the same bytes whatever the byte order of the host. */
constexpr FixedFileInfoBytes encodeFixedFileInfo(const FixedFileInfo &info)
{
    const std::array<std::uint32_t, FixedFileInfoSize / 4> fields { info.dwSignature,
        info.dwStrucVersion, info.dwFileVersionMS, info.dwFileVersionLS, info.dwProductVersionMS,
        info.dwProductVersionLS, info.dwFileFlagsMask, info.dwFileFlags, info.dwFileOS,
        info.dwFileType, info.dwFileSubtype, info.dwFileDateMS, info.dwFileDateLS };
    FixedFileInfoBytes bytes {};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        for (std::size_t b = 0; b < 4; ++b)
            bytes[i * 4 + b] = static_cast<unsigned char>(fields[i] >> (8 * b));
    }
    return bytes;
}

} // namespace mapvet
