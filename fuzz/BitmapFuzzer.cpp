// Loads the input as a bitmap file the way the check does, from a file in memory, then reads
// every row and samples single pixels, so both the rows read straight from the mapped file and
// the decoded RLE rows are walked to their ends.

#include "FuzzSupport.h"

#include "bitmap/BmpImage.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using mapvet::fuzz::require;

constexpr std::int32_t Outside = -1;
constexpr std::int32_t LargestColour = 0xFFFFFF;
constexpr qint64 LargestSide = 65536;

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
    for (const auto &[x, y] : { std::pair(-1, 0), std::pair(image.width(), 0),
             std::pair(0, -1), std::pair(0, image.height()) })
        require(image.pixel(x, y) == Outside, "a pixel outside the bitmap reads as -1");
}

// The row is what the check reads; pixel() must agree with it on the edges and the diagonal.
void checkRow(const mapvet::BmpImage &image, int y, std::span<const std::int32_t> row)
{
    for (const std::int32_t value : row)
        require(isColour(value), "a pixel inside the bitmap has a 24-bit colour");
    const int last = image.width() - 1;
    for (const int x : { 0, last, y % image.width() })
        require(image.pixel(x, y) == row[std::size_t(x)], "pixel() agrees with readRow()");
}

void checkImage(const mapvet::BmpImage &image)
{
    require(image.width() > 0 && image.height() > 0, "a loaded bitmap has pixels");
    require(image.width() <= LargestSide && image.height() <= LargestSide,
        "no side beyond 65536 pixels");
    std::vector<std::int32_t> row(std::size_t(image.width()));
    for (int y = 0; y < image.height(); ++y) {
        image.readRow(y, row);
        checkRow(image, y, row);
    }
    checkRowsOutside(image, row);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = mapvet::fuzz::ScratchFolder::instance().write(
        QStringLiteral("map.bmp"), std::span(data, size));
    try {
        checkImage(mapvet::BmpImage::load(path));
    } catch (const mapvet::BitmapError &error) {
        require(std::string(error.what()).starts_with("Cannot load "), "a refusal names the file");
    }
    return 0;
}
