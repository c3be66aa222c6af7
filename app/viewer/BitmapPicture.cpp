/*
 * Holds a BMP file as a QImage for editing. load reads it through BmpImage and pictureOf, setPixel
 * writes colour values into it, and save writes it back through writeBmp in the format it was
 * loaded with. For palette pictures, the nearest palette entry for each painted colour is cached.
 * Each load clears that cache, since it belongs to one palette.
 */
#include "viewer/BitmapPicture.h"

#include "bitmap/BmpImage.h"
#include "bitmap/BmpWriter.h"
#include "colour/ColourValue.h"
#include "files/ReplacingFile.h"
#include "services/MessageText.h"
#include "support/PathText.h"
#include "viewer/BmpPicture.h"

#include <QDir>

#include <algorithm>
#include <limits>

namespace mapvet {

namespace {

ColourComponents componentsOf(QRgb colour)
{
    return { qRed(colour), qGreen(colour), qBlue(colour) };
}

// Scans the palette linearly by squared RGB distance; on a tie the lower index wins, and an empty
// palette gives 0.
int nearestPaletteIndex(const QImage &image, QRgb colour)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < image.colorCount(); ++i) {
        const int distance
            = squaredColourDistance(componentsOf(image.color(i)), componentsOf(colour));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

bool BitmapPicture::load(const QString &path, QString &error)
{
    // Cleared first so that any failure leaves an empty picture with no stale palette lookups.
    m_paletteIndices.clear();
    m_image = QImage();
    m_fileFormat = {};
    try {
        // The picture takes the rows in order, so they need not be read into memory first.
        const BmpImage bitmap = BmpImage::load(pathFromText(path), PixelStorage::ReadAsNeeded);
        m_image = pictureOf(bitmap);
        m_fileFormat = bitmap.pixelFormat();
    } catch (const BitmapError &failure) {
        error = messageText(failure.message());
        return false;
    }
    // A null image without an exception means no memory could be had for the picture.
    if (!m_image.isNull())
        return true;
    m_fileFormat = {};
    error = tr("Cannot load %1: not enough memory for the picture")
                .arg(QDir::toNativeSeparators(path));
    return false;
}

bool BitmapPicture::save(const QString &path, QString &error) const
{
    if (m_image.isNull()) {
        error = tr("Cannot save %1: there is no picture").arg(path);
        return false;
    }
    try {
        const QList<QRgb> palette = m_image.colorTable();
        writeBmp(pixelRowsOf(m_image, palette), m_fileFormat, pathFromText(path));
        return true;
    } catch (const FileError &failure) {
        error = messageText(failure.message());
    }
    return false;
}

void BitmapPicture::setPixel(int x, int y, std::int32_t colourValue)
{
    if (!m_image.valid(x, y))
        return;
    const QRgb colour = rgbOfColourValue(colourValue);
    // An indexed picture stores a palette index, so a colour not in the palette comes out as its
    // nearest entry.
    if (m_image.format() == QImage::Format_Indexed8)
        m_image.scanLine(y)[x] = static_cast<uchar>(paletteIndexOf(colour));
    else
        reinterpret_cast<QRgb *>(m_image.scanLine(y))[x] = colour;
}

int BitmapPicture::paletteIndexOf(QRgb colour)
{
    const auto known = std::find_if(m_paletteIndices.begin(), m_paletteIndices.end(),
        [colour](const auto &entry) { return entry.first == colour; });
    if (known != m_paletteIndices.end())
        return known->second;
    const int index = nearestPaletteIndex(m_image, colour);
    m_paletteIndices.emplace_back(colour, index);
    return index;
}

} // namespace mapvet
