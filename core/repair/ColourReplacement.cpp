/*
 * Replaces colours in the pixels of an uncompressed BMP file held in memory, and can write the
 * result through a ReplacingFile. replaceIn reads the layout and checks palette indices first. It
 * then walks the clipped area row by row, asking the choice once per colour and rewriting each
 * replaced pixel through BmpPixelWriter. The wrappers above it read the file and turn
 * BmpFormatError into RepairError, adding the source path. Writing the bytes is kept apart from
 * committing them, so the path overload is the only one here that commits.
 */
#include "repair/ColourReplacement.h"

#include "bitmap/BmpFileBytes.h"
#include "bitmap/BmpPixelWriter.h"
#include "files/FileAccess.h"
#include "files/ReplacingFile.h"

#include <algorithm>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>

namespace mapvet {

namespace {

// Marked noreturn so a refusal can end any branch; every refusal in this file leaves as
// RepairError.
[[noreturn]] void refuse(Message reason)
{
    throw RepairError(std::move(reason));
}

/** What happens to one colour of the bitmap. */
struct Choice
{
    // Asked of choose once, when the colour is first met; empty leaves the colour as it is.
    std::optional<std::int32_t> to;
    // The writer's code for to, found on the first pixel actually written, so a colour that no
    // pixel takes is never encoded.
    std::optional<std::uint32_t> code;
    // Pixels rewritten; it stays 0 for a colour whose choice keeps it.
    std::int64_t pixels = 0;
};

// Clamps area to the bitmap and may leave it empty: area {-5, 2, 100, 3} on a 10 by 4 bitmap gives
// {0, 2, 9, 3}, and a left of 12 gives right 9 below left, which replaceIn turns into zero
// columns.
PixelArea clipped(std::optional<PixelArea> area, const BmpLayout &layout)
{
    const PixelArea whole { 0, 0, layout.width - 1, layout.height - 1 };
    if (!area)
        return whole;
    return { std::max(area->left, 0), std::max(area->top, 0), std::min(area->right, whole.right),
        std::min(area->bottom, whole.bottom) };
}

/** Refuses indices without a colour: they would take the colour of an entry added later. */
void checkPaletteIndices(
    const BmpLayout &layout, const BmpRowDecoder &decoder, const std::uint8_t *pixels)
{
    // Checks every stored row, not just the area, before any byte is written, so this refusal
    // leaves the file unchanged.
    for (int y = 0; y < layout.height; ++y) {
        const std::uint8_t *row = pixels + std::int64_t(y) * layout.rowStride;
        if (const auto index = decoder.indexBeyondPalette(row, layout.width))
            refuse(paletteIndexReason(
                *index, layout.paletteCount, layout.topDown ? y : layout.height - 1 - y));
    }
}

std::vector<ReplacedColour> replaceIn(
    std::span<std::uint8_t> file, const ColourChoice &choose, std::optional<PixelArea> area)
{
    const BmpLayout layout = readBmpLayout(file);
    if (layout.encoding != BmpEncoding::Uncompressed)
        refuse({ MessageKind::RleNotRepairable, {}, {} });
    const BmpRowDecoder decoder(layout, file);
    std::uint8_t *pixels = file.data() + layout.pixelOffset;
    if (isIndexed(decoder.format()))
        checkPaletteIndices(layout, decoder, pixels);
    BmpPixelWriter writer(layout, file, decoder.format());

    std::unordered_map<std::int32_t, Choice> choices;
    const PixelArea rows = clipped(area, layout);
    // Sized to the clipped width and never negative; a zero width skips every row.
    std::vector<std::int32_t> colours(std::size_t(std::max(rows.right - rows.left + 1, 0)));
    for (int y = rows.top; y <= rows.bottom && !colours.empty(); ++y) {
        // Area rows count from the top, and a bottom-up bitmap stores them reversed: with height
        // 4, y 0 is stored row 3.
        std::uint8_t *row
            = pixels + std::int64_t(layout.topDown ? y : layout.height - 1 - y) * layout.rowStride;
        decoder.convert(row, rows.left, colours);
        // Maps come in runs of equal pixels: the last colour's choice serves until it changes.
        std::int32_t lastColour = colours.front() + 1;
        Choice *choice = nullptr;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            if (colours[i] != lastColour) {
                lastColour = colours[i];
                // try_emplace asks choose only for a colour not met before, in this row or an
                // earlier one.
                auto [it, added] = choices.try_emplace(lastColour);
                if (added)
                    it->second.to = choose(lastColour);
                // A choice that keeps the colour, or names the same colour, writes nothing and
                // counts nothing.
                choice = it->second.to && *it->second.to != lastColour ? &it->second : nullptr;
            }
            if (!choice)
                continue;
            if (!choice->code)
                choice->code = writer.codeOf(*choice->to);
            // Offset by rows.left because colours starts at the area's left edge.
            writer.write(row, rows.left + int(i), *choice->code);
            ++choice->pixels;
        }
    }

    std::vector<ReplacedColour> replaced;
    // Colours met but never replaced are left out; the map's order is unspecified, hence the sort
    // by source colour.
    for (const auto &[from, choice] : choices) {
        if (choice.pixels > 0)
            replaced.push_back({ from, *choice.to, choice.pixels });
    }
    std::sort(replaced.begin(), replaced.end(),
        [](const ReplacedColour &a, const ReplacedColour &b) { return a.from < b.from; });
    return replaced;
}

/** replaceIn with the bitmap's own faults given as RepairError. */
std::vector<ReplacedColour> replaceInBitmap(
    std::span<std::uint8_t> file, const ColourChoice &choose, std::optional<PixelArea> area)
{
    try {
        return replaceIn(file, choose, area);
    } catch (const BmpFormatError &error) {
        // Keeps the format error's own message; repairBitmap adds the path.
        throw RepairError(error.message());
    }
}

} // namespace

std::vector<ReplacedColour> replaceColours(
    std::string &file, const ColourChoice &choose, std::optional<PixelArea> area)
{
    // Works on the string's own bytes, so a refusal after writing has begun leaves them partly
    // changed.
    auto *data = reinterpret_cast<std::uint8_t *>(file.data());
    return replaceInBitmap(std::span(data, std::size_t(file.size())), choose, area);
}

RepairedBitmap repairBitmap(
    const std::filesystem::path &source, const ColourChoice &choose, std::optional<PixelArea> area)
{
    RepairedBitmap repaired;
    // Separate try blocks tell a failed read as CannotRead, and a failed replacement (format
    // errors included, already turned into RepairError) as CannotRepair.
    try {
        repaired.bytes = readWholeBmpFile(source);
    } catch (const BmpFormatError &error) {
        throw RepairError(
            messageBecause(MessageKind::CannotRead, { shownPath(source) }, error.message()));
    }
    try {
        repaired.replaced = replaceInBitmap(repaired.file(), choose, area);
    } catch (const RepairError &error) {
        throw RepairError(
            messageBecause(MessageKind::CannotRepair, { shownPath(source) }, error.message()));
    }
    return repaired;
}

void writeBitmapBytes(ReplacingFile &target, const BmpFileBytes &bytes)
{
    // Opens, writes and closes only; committing is left to the caller.
    target.open();
    target.write(std::string_view(static_cast<const char *>(bytes.data()), bytes.size()));
    target.close();
}

std::vector<ReplacedColour> writeRepairedCopy(const std::filesystem::path &source,
    ReplacingFile &target, const ColourChoice &choose, std::optional<PixelArea> area)
{
    RepairedBitmap repaired = repairBitmap(source, choose, area);
    writeBitmapBytes(target, repaired.bytes);
    return std::move(repaired.replaced);
}

std::vector<ReplacedColour> writeRepairedCopy(const std::filesystem::path &source,
    const std::filesystem::path &target, const ColourChoice &choose, std::optional<PixelArea> area)
{
    ReplacingFile out(target);
    std::vector<ReplacedColour> replaced = writeRepairedCopy(source, out, choose, area);
    // Reached only when repair and writing returned without throwing.
    out.commit();
    return replaced;
}

ColourChoice replacingOne(std::int32_t from, std::int32_t to)
{
    // Captures by value, so the choice outlives the call that made it.
    return [from, to](std::int32_t colour) -> std::optional<std::int32_t> {
        if (colour == from)
            return to;
        return std::nullopt;
    };
}

} // namespace mapvet
