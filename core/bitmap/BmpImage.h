#pragma once

#include "bitmap/BmpPixelFormat.h"
#include "text/Message.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>

namespace mapvet {

/** A bitmap file could not be read exactly; the message names the file and the reason. */
class BitmapError : public MessageError
{
public:
    using MessageError::MessageError;
};

/** Where a loaded bitmap keeps the bytes of its pixel rows. */
enum class PixelStorage {
    /**
     * Read into memory at load: any row at any time, and another program changing the file
     * afterwards changes nothing.
     */
    InMemory,
    /**
     * Read from the file, which stays open, as the rows are asked for: a few hundred kilobytes
     * at a time, ahead in the direction of rising y, through one buffer that is used again and
     * again. For one pass over the rows in order (the check): it needs little memory and none
     * of it fresh. A file cut short meanwhile makes the row reads throw BitmapError. RLE files
     * are decoded at load all the same.
     */
    ReadAsNeeded,
};

/**
 * Read-only pixel access to a BMP file for the check. Uncompressed files (1, 2, 4 and 8-bit
 * palette, 16-bit, 24-bit, 32-bit, with or without colour masks) are read straight from the
 * file's bytes; RLE files are decoded once at load.
 * Anything that cannot be read exactly is refused at load, before any large allocation.
 * Colours come as colour values: red + 256 × green + 65536 × blue.
 * An image that reads as needed is for one thread, and a row's bytes stay valid until another
 * row of that image is read.
 */
class BmpImage
{
public:
    /**
     * Throws BitmapError("Cannot load <path>: <reason>") for anything it cannot read exactly.
     */
    static BmpImage load(
        const std::filesystem::path &path, PixelStorage storage = PixelStorage::InMemory);

    BmpImage(BmpImage &&) noexcept;
    BmpImage &operator=(BmpImage &&) noexcept;
    ~BmpImage();

    int width() const;
    int height() const;

    /**
     * True when rows are read straight from the file's bytes (every uncompressed variant);
     * false when the pixels were decoded into memory at load (RLE).
     */
    bool isDirect() const;

    /**
     * The colour value at column x, row y (row 0 at the top), or -1 outside the bitmap.
     * This and the other row reads throw BitmapError when an image that reads as needed finds
     * its file cut short.
     */
    std::int32_t pixel(int x, int y) const;

    /**
     * Fills out (width() values) with the colour values of row y, 0 <= y < height(); a row
     * outside the bitmap reads as -1 throughout. The scan's hot path: one format switch per row.
     */
    void readRow(int y, std::span<std::int32_t> out) const;

    /**
     * The stored bytes of row y (blue, green, red for each pixel) when the file holds
     * uncompressed 24-bit pixels, else null; 0 <= y < height(). Lets the scan read the pixels
     * in place instead of converting the row.
     */
    const std::uint8_t *bgr24Row(int y) const;

    /** How the file stores its pixels; an RLE file counts as its palette's depth. */
    BmpPixelFormat pixelFormat() const;

    /** The colour values of the palette of a bitmap of 8 bits per pixel or fewer, else empty. */
    std::span<const std::int32_t> palette() const;

    /**
     * Fills out (width() values) with the palette indices of row y of a palette bitmap, each
     * below palette().size(), so that palette()[index] is what readRow() gives. A row outside
     * the bitmap, or a bitmap without a palette, reads as zeros.
     */
    void readIndexRow(int y, std::span<std::uint8_t> out) const;

private:
    class Data;
    explicit BmpImage(std::unique_ptr<Data> data);
    std::unique_ptr<Data> d;
};

} // namespace mapvet
