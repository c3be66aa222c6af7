#pragma once

#include "bitmap/BmpImage.h"
#include "support/PathText.h"

#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace mapvet::test {

/** A Format_Indexed8 picture of size filled with index 0, holding the given palette. */
inline QImage palettePicture(QSize size, const QList<QRgb> &palette)
{
    QImage image(size, QImage::Format_Indexed8);
    image.setColorTable(palette);
    image.fill(0);
    return image;
}

/** A Format_RGB32 picture of size filled with colour. */
inline QImage colourPicture(QSize size, QRgb colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

/** Saves image with Qt's own BMP writer into dir under name and returns its path. */
inline QString bitmapFile(const QTemporaryDir &dir, const QString &name, const QImage &image)
{
    const QString path = dir.filePath(name);
    return image.save(path, "BMP") ? path : QString();
}

/** The pixel format of the BMP file at path, 0 bits when unreadable. */
inline BmpPixelFormat filePixelFormat(const QString &path)
{
    try {
        return BmpImage::load(pathFromText(path)).pixelFormat();
    } catch (const BitmapError &) {
        return {};
    }
}

/** The colour value 0x00BBGGRR of an RGB colour. */
constexpr std::int32_t colourValueOf(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

} // namespace mapvet::test
