// Feeds one bitmap file to every reader the program has and requires the same pixels from
// each: BmpImage's pixel() and readRow(), read into memory and as needed, its palette indices
// through its palette, the picture the errors window loads, and the file that picture saves,
// read back. A file the check refuses must be refused by the picture with the same message.

#include "FuzzSupport.h"

#include "bitmap/BmpImage.h"
#include "viewer/BitmapPicture.h"
#include "viewer/BmpPicture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace {

using mapvet::BitmapPicture;
using mapvet::BmpImage;
using mapvet::PixelStorage;
using mapvet::fuzz::require;

// A BitmapError becomes nullopt with its message in refusal; on success refusal is left as the
// caller passed it, so two empty refusals compare equal.
std::optional<BmpImage> loadBitmap(
    const QString &path, QString &refusal, PixelStorage storage = PixelStorage::InMemory)
{
    try {
        return BmpImage::load(path, storage);
    } catch (const mapvet::BitmapError &error) {
        refusal = QString::fromStdString(error.what());
        return std::nullopt;
    }
}

// Called only for bitmaps of 8 bits or fewer per pixel; row holds what readRow gave for line y,
// and indices is sized to the width and reused for every row.
void checkPaletteRow(const BmpImage &bitmap, const QImage &picture, int y,
    std::span<const std::int32_t> row, std::vector<std::uint8_t> &indices)
{
    const auto palette = bitmap.palette();
    require(!palette.empty(), "a palette bitmap has a palette");
    require(picture.colorCount() == int(palette.size()), "the picture holds the file's palette");
    bitmap.readIndexRow(y, indices);
    // An Indexed8 scan line holds one byte per pixel, so x indexes it directly.
    const uchar *pictureIndices = picture.constScanLine(y);
    for (std::size_t x = 0; x < row.size(); ++x) {
        require(indices[x] < palette.size(), "every index has a palette colour");
        require(palette[indices[x]] == row[x], "the palette colour of the index is the pixel");
        require(pictureIndices[x] == indices[x], "the picture keeps the file's indices");
    }
}

void checkSamePixels(const BmpImage &bitmap, const QImage &picture)
{
    require(picture.size() == QSize(bitmap.width(), bitmap.height()), "the picture's size");
    // 1, 4 and 8 bits per pixel count as palette files; 16, 24 and 32 bits must give RGB32.
    const bool indexed = bitmap.pixelFormat().bitsPerPixel <= 8;
    require(picture.format() == (indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32),
        "a palette file gives an Indexed8 picture, any other an RGB32 one");
    std::vector<std::int32_t> row(std::size_t(bitmap.width()));
    std::vector<std::uint8_t> indices(row.size());
    for (int y = 0; y < bitmap.height(); ++y) {
        bitmap.readRow(y, row);
        for (int x = 0; x < bitmap.width(); ++x) {
            const std::int32_t value = row[std::size_t(x)];
            require(bitmap.pixel(x, y) == value, "pixel() agrees with readRow()");
            // rgbOfColourValue turns the check's colour value into the QRgb that QImage::pixel
            // gives, so both readers are compared in one form.
            require(picture.pixel(x, y) == mapvet::rgbOfColourValue(value),
                "the picture shows what the check reads");
        }
        if (indexed)
            checkPaletteRow(bitmap, picture, y, row, indices);
    }
}

// The check reads its bitmaps as needed: the same refusal, else the same rows.
void checkReadAsNeeded(
    const QString &path, const std::optional<BmpImage> &inMemory, const QString &inMemoryRefusal)
{
    QString refusal;
    const auto bitmap = loadBitmap(path, refusal, PixelStorage::ReadAsNeeded);
    // Both loads must fail together with the same text, or succeed together with both refusals
    // still empty.
    require(bitmap.has_value() == inMemory.has_value() && refusal == inMemoryRefusal,
        "reading as needed refuses what reading into memory refuses, with the same message");
    if (!bitmap)
        return;
    std::vector<std::int32_t> row(std::size_t(bitmap->width()));
    std::vector<std::int32_t> expected(row.size());
    for (int y = 0; y < bitmap->height(); ++y) {
        bitmap->readRow(y, row);
        // inMemory holds a bitmap here, since the require above made both results agree.
        inMemory->readRow(y, expected);
        require(row == expected, "rows read as needed are the rows read into memory");
    }
}

// 16-bit files are saved as 5-5-5 or 5-6-5, which hold other channel widths only roughly.
void checkSavedFile(const BmpImage &bitmap, const BitmapPicture &picture)
{
    const QString path = mapvet::fuzz::ScratchFolder::instance().path() + "/saved.bmp";
    QString error;
    require(picture.save(path, error), "a loaded picture can be saved");
    QString refusal;
    const auto saved = loadBitmap(path, refusal);
    // The saved file must load, or the dereferences below would be invalid; require aborts first.
    require(saved.has_value(), "the check reads the saved picture");
    require(saved->pixelFormat() == bitmap.pixelFormat(), "the picture is saved in its format");
    // The pixel format is still compared for 16-bit files; only their pixels are skipped.
    if (bitmap.pixelFormat().bitsPerPixel != 16)
        checkSamePixels(*saved, picture.image());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = mapvet::fuzz::ScratchFolder::instance().write(
        QStringLiteral("map.bmp"), std::span(data, size));
    QString refusal;
    // The in-memory load is the reference: the as-needed read and the picture are each judged
    // against its result and refusal.
    const auto bitmap = loadBitmap(path, refusal);
    checkReadAsNeeded(path, bitmap, refusal);
    BitmapPicture picture;
    QString error;
    const bool loaded = picture.load(path, error);
    // With the check refusing, only the refusal can be compared, so the run ends here.
    if (!bitmap) {
        require(!loaded && error == refusal,
            "the picture refuses what the check refuses, with the same message");
        return 0;
    }
    require(loaded, "the picture loads what the check reads");
    checkSamePixels(*bitmap, picture.image());
    // The saved file is compared with the picture as loaded, so this comes after the picture's own
    // pixels are checked.
    checkSavedFile(*bitmap, picture);
    return 0;
}
