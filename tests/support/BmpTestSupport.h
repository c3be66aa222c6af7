#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mapvet::test {

class TestFolder;

/**
 * A small BMP built in memory: pixels are given top row first as stored values (a colour
 * value for 24 and 32 bits, a palette index for 8 bits and less, the raw word for 16 bits)
 * and packed into padded rows in file order. An RLE bitmap gives its coded stream instead.
 */
struct BmpFixture
{
    int width = 0;
    /** Negative for a top-down bitmap. */
    int height = 0;
    int bitsPerPixel = 24;
    std::uint32_t compression = 0;
    /** Palette colours as colour values. */
    std::vector<std::int32_t> palette {};
    /** Written after the 40-byte header for compression 3. */
    std::vector<std::uint32_t> masks {};
    std::vector<std::vector<std::uint32_t>> pixels {};
    std::string rleStream {};

    std::string bytes() const;
};

/** Sets a little-endian 32-bit field of a BMP's bytes. */
void setField32(std::string &bytes, std::size_t offset, std::uint32_t value);

/** Writes bytes to name inside folder and returns the file's path; empty when it cannot. */
std::filesystem::path writeFile(
    const TestFolder &folder, const std::string &name, const std::string &bytes);

/**
 * The reason in the BitmapError that loading path throws, after its "Cannot load <path>: ";
 * nothing when the file loads. A message without that prefix fails the running test.
 */
std::optional<std::string> refusalReason(const std::filesystem::path &path);

} // namespace mapvet::test
