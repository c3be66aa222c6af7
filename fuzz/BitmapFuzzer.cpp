// Loads the input as a bitmap file the way the check does, from a file in memory, then reads
// every row and samples single pixels, so both the rows read straight from the mapped file and
// the decoded RLE rows are walked to their ends. The samples of plain 8, 24 and 32-bit files
// are checked against the bytes themselves.

#include "FuzzSupport.h"

#include "bitmap/BmpImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

using mapvet::fuzz::require;

constexpr std::int32_t Outside = -1;
constexpr std::int32_t LargestColour = 0xFFFFFF;
constexpr std::int64_t LargestSide = 65536;

/**
 * The pixels of the plainest uncompressed files (a header of 40 bytes or more, 8, 24 or 32
 * bits, no masks), read straight from the bytes as written down in the format, to cross-check
 * the fast row readers. Only asked about files that BmpImage has accepted.
 */
class PlainBmpReference
{
public:
    static std::optional<PlainBmpReference> of(std::span<const std::uint8_t> file)
    {
        static constexpr std::array<std::uint32_t, 5> windowsHeaders { 40, 52, 56, 108, 124 };
        PlainBmpReference bmp(file);
        const std::uint32_t headerSize = bmp.u32(14);
        const bool plain = std::find(windowsHeaders.begin(), windowsHeaders.end(), headerSize)
                != windowsHeaders.end()
            && bmp.u32(30) == 0 && (bmp.m_bits == 8 || bmp.m_bits == 24 || bmp.m_bits == 32);
        if (!plain)
            return std::nullopt;
        bmp.m_paletteOffset = 14 + std::size_t(headerSize);
        return bmp;
    }

    std::int32_t pixel(int x, int y) const
    {
        const std::size_t row = m_topDown ? std::size_t(y) : std::size_t(m_height - 1 - y);
        const std::size_t at = m_pixelOffset + row * m_stride + std::size_t(x) * (m_bits / 8);
        if (m_bits == 8)
            return bgr(m_paletteOffset + 4 * std::size_t(m_file[at]));
        return bgr(at);
    }

private:
    explicit PlainBmpReference(std::span<const std::uint8_t> file)
        : m_file(file)
    {
        const auto height = std::int32_t(u32(22));
        m_topDown = height < 0;
        m_height = height < 0 ? -std::int64_t(height) : height;
        m_bits = u32(28) & 0xFFFF;
        m_stride = (std::size_t(u32(18)) * m_bits + 31) / 32 * 4;
        m_pixelOffset = u32(10);
    }

    std::uint32_t u32(std::size_t at) const
    {
        return std::uint32_t(m_file[at]) | std::uint32_t(m_file[at + 1]) << 8
            | std::uint32_t(m_file[at + 2]) << 16 | std::uint32_t(m_file[at + 3]) << 24;
    }
    /** Blue, green, red bytes as a colour value. */
    std::int32_t bgr(std::size_t at) const
    {
        return std::int32_t(m_file[at + 2] | m_file[at + 1] << 8 | m_file[at] << 16);
    }

    std::span<const std::uint8_t> m_file;
    bool m_topDown = false;
    std::int64_t m_height = 0;
    std::uint32_t m_bits = 0;
    std::size_t m_stride = 0;
    std::size_t m_pixelOffset = 0;
    std::size_t m_paletteOffset = 0;
};

bool isColour(std::int32_t value)
{
    return value >= 0 && value <= LargestColour;
}

void checkRowsOutside(const mapvet::BmpImage &image, std::vector<std::int32_t> &row)
{
    for (const int y : { -1, image.height() }) {
        image.readRow(y, row);
        for (const std::int32_t value : row)
            require(value == Outside, "a row outside the bitmap reads as -1");
    }
    for (const auto &[x, y] : { std::pair(-1, 0), std::pair(image.width(), 0), std::pair(0, -1),
             std::pair(0, image.height()) })
        require(image.pixel(x, y) == Outside, "a pixel outside the bitmap reads as -1");
}

// The row is what the check reads; pixel() and the reference must agree with it on the edges
// and the diagonal.
void checkRow(const mapvet::BmpImage &image, int y, std::span<const std::int32_t> row,
    const std::optional<PlainBmpReference> &reference)
{
    for (const std::int32_t value : row)
        require(isColour(value), "a pixel inside the bitmap has a 24-bit colour");
    const int last = image.width() - 1;
    for (const int x : { 0, last, y % image.width() }) {
        require(image.pixel(x, y) == row[std::size_t(x)], "pixel() agrees with readRow()");
        require(!reference || reference->pixel(x, y) == row[std::size_t(x)],
            "readRow() agrees with the plain reading of the bytes");
    }
}

void checkImage(const mapvet::BmpImage &image, std::span<const std::uint8_t> file)
{
    const auto reference = PlainBmpReference::of(file);
    require(image.width() > 0 && image.height() > 0, "a loaded bitmap has pixels");
    require(image.width() <= LargestSide && image.height() <= LargestSide,
        "no side beyond 65536 pixels");
    std::vector<std::int32_t> row(std::size_t(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        image.readRow(y, row);
        checkRow(image, y, row, reference);
    }
    checkRowsOutside(image, row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::span file(data, size);
    const auto path = mapvet::fuzz::ScratchFolder::instance().write("map.bmp", file);
    try {
        checkImage(mapvet::BmpImage::load(path), file);
    } catch (const mapvet::BitmapError &error) {
        require(std::string(error.what()).starts_with("Cannot load "), "a refusal names the file");
    }
    return 0;
}
