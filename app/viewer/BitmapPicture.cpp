#include "viewer/BitmapPicture.h"

#include <QFile>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <limits>

namespace mapvet {

namespace {

QImage toHeldFormat(QImage image)
{
    switch (image.format()) {
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return image;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return image.convertToFormat(QImage::Format_Indexed8);
    default:
        return image.convertToFormat(QImage::Format_RGB32);
    }
}

int squaredDistance(QRgb a, QRgb b)
{
    const int red = qRed(a) - qRed(b);
    const int green = qGreen(a) - qGreen(b);
    const int blue = qBlue(a) - qBlue(b);
    return red * red + green * green + blue * blue;
}

int nearestPaletteIndex(const QImage &image, QRgb colour)
{
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int i = 0; i < image.colorCount(); ++i) {
        const int distance = squaredDistance(image.color(i), colour);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

QRgb rgbOfColourValue(std::int32_t colourValue)
{
    const auto value = static_cast<std::uint32_t>(colourValue);
    return qRgb(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
        static_cast<int>((value >> 16) & 0xFFu));
}

bool BitmapPicture::load(const QString &path, QString &error)
{
    m_paletteIndices.clear();
    QString reason;
    if (read(path, reason))
        return true;
    m_image = QImage();
    m_fileFormat = {};
    error = QStringLiteral("Cannot load %1: %2").arg(path, reason);
    return false;
}

bool BitmapPicture::read(const QString &path, QString &reason)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return false;
    }
    m_fileFormat = bmpPixelFormat(file.peek(BmpHeaderPeekSize));
    if (m_fileFormat.bitsPerPixel == 0) {
        reason = QStringLiteral("not a BMP file");
        return false;
    }
    QImageReader reader(&file, "bmp");
    QImage image;
    if (!reader.read(&image)) {
        reason = reader.errorString();
        return false;
    }
    m_image = toHeldFormat(std::move(image));
    if (m_image.isNull()) {
        reason = QStringLiteral("not enough memory for the picture");
        return false;
    }
    return true;
}

bool BitmapPicture::save(const QString &path, QString &error) const
{
    QSaveFile file(path);
    QString reason;
    if (m_image.isNull())
        reason = QStringLiteral("there is no picture");
    else if (!file.open(QIODevice::WriteOnly) || !writeBmp(m_image, m_fileFormat, file)
        || !file.commit())
        reason = file.errorString();
    if (reason.isEmpty())
        return true;
    error = QStringLiteral("Cannot save %1: %2").arg(path, reason);
    return false;
}

void BitmapPicture::setPixel(int x, int y, std::int32_t colourValue)
{
    if (!m_image.valid(x, y))
        return;
    const QRgb colour = rgbOfColourValue(colourValue);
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
