#pragma once

#include "bitmap/BmpFileBytes.h"
#include "text/Message.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace mapvet {

class ReplacingFile;

/** A bitmap cannot be repaired as asked; the message names the file (when known) and why. */
class RepairError : public MessageError
{
public:
    using MessageError::MessageError;
};

/** A rectangle of pixels, both corners included, row 0 at the top. */
struct PixelArea
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool isEmpty() const { return right < left || bottom < top; }
    bool operator==(const PixelArea &) const = default;
};

/** A colour replaced in a bitmap by another, on so many pixels. */
struct ReplacedColour
{
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int64_t pixels = 0;

    bool operator==(const ReplacedColour &) const = default;
};

/** The colour that replaces a colour of the bitmap, or nothing to leave it; asked once a colour. */
using ColourChoice = std::function<std::optional<std::int32_t>(std::int32_t colour)>;

/**
 * Replaces, in the bytes of a whole BMP file, the pixels of area (the whole bitmap when none)
 * whose colour choose replaces. Every other byte stays as it is: headers, padding, the palette
 * and the unused bits of a pixel. A palette bitmap's pixels take the index of the new colour;
 * a colour missing from the palette is added when the palette has fewer entries than its pixels
 * can index and the bytes before the pixel data have room for one more entry (the colour count
 * in the header grows by one); nothing is moved. Pixels with colour masks take the new colour
 * only when their channels can hold it exactly.
 * Returns the replaced colours by ascending colour value, each with its pixels (none listed for
 * colours no pixel had). Throws RepairError for a file it cannot read exactly, an RLE-compressed
 * file, or a new colour the format cannot hold; the bytes may then be partly changed.
 */
std::vector<ReplacedColour> replaceColours(
    std::string &file, const ColourChoice &choose, std::optional<PixelArea> area = std::nullopt);

/** A bitmap file's bytes with colours replaced, and what was replaced. */
struct RepairedBitmap
{
    BmpFileBytes bytes;
    std::vector<ReplacedColour> replaced;

    std::span<std::uint8_t> file() const
    {
        return { static_cast<std::uint8_t *>(bytes.data()), bytes.size() };
    }
};

/**
 * Reads the BMP file source and replaces colours as replaceColours does, in memory. Throws
 * RepairError("Cannot read <source>: <reason>" or "Cannot repair <source>: <reason>").
 */
RepairedBitmap repairBitmap(const std::filesystem::path &source, const ColourChoice &choose,
    std::optional<PixelArea> area = std::nullopt);

/** Writes a bitmap's bytes into target's new file and closes it, for the caller to commit. */
void writeBitmapBytes(ReplacingFile &target, const BmpFileBytes &bytes);

/**
 * Reads the BMP file source, replaces colours as replaceColours does and writes the result to
 * target through a ReplacingFile, so that target is replaced whole or not at all. Throws
 * RepairError("Cannot repair <source>: <reason>") or FileError for the target.
 */
std::vector<ReplacedColour> writeRepairedCopy(const std::filesystem::path &source,
    const std::filesystem::path &target, const ColourChoice &choose,
    std::optional<PixelArea> area = std::nullopt);

/**
 * The same into target's new file, written and closed but not renamed: the caller commits it,
 * alone or together with others (see commitTogether).
 */
std::vector<ReplacedColour> writeRepairedCopy(const std::filesystem::path &source,
    ReplacingFile &target, const ColourChoice &choose,
    std::optional<PixelArea> area = std::nullopt);

/** The same colour choice for one colour: from becomes to, every other colour stays. */
ColourChoice replacingOne(std::int32_t from, std::int32_t to);

} // namespace mapvet
