#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>

namespace mapvet {

/** A bitmap file could not be read exactly; the message names the file and the reason. */
class BitmapError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/**
 * Read-only pixel access to a BMP file for the check. Uncompressed 24- and 32-bit and 8-bit
 * palette files are read straight from the mapped file; other variants are decoded once.
 * Colours come as colour values: red + 256 × green + 65536 × blue.
 */
class BmpImage
{
public:
    /** Throws BitmapError("Cannot load <path>: <reason>") for anything it cannot read exactly. */
    static BmpImage load(const QString &path);

    BmpImage(BmpImage &&) noexcept;
    BmpImage &operator=(BmpImage &&) noexcept;
    ~BmpImage();

    int width() const;
    int height() const;

    /** The colour value at column x, row y (row 0 at the top), or -1 outside the bitmap. */
    std::int32_t pixel(int x, int y) const;

    /** Fills out (width() values) with the colour values of row y, 0 <= y < height(). */
    void readRow(int y, std::span<std::int32_t> out) const;

private:
    class Data;
    explicit BmpImage(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

} // namespace mapvet
