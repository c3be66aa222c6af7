#pragma once

#include "bitmap/BmpPixelFormat.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace mapvet {

/**
 * A picture loaded from a BMP file through BmpImage, so that it shows exactly the pixels the
 * check reads; its pixels are set as colour values (0x00BBGGRR) and it is saved back in the
 * pixel format of the file it came from. A palette picture is held as Format_Indexed8 with
 * the file's palette and takes the nearest colour of that palette; any other as Format_RGB32.
 */
class BitmapPicture
{
    Q_DECLARE_TR_FUNCTIONS(mapvet::BitmapPicture)

public:
    /**
     * Replaces the picture by the BMP file at path. On failure the picture is empty and
     * error is the reason BmpImage gives: "Cannot load <path>: <reason>".
     */
    bool load(const QString &path, QString &error);

    /**
     * Writes the picture at its own size as a BMP file under exactly path, replacing a file
     * of that name (never writing through a link) only once the whole picture is written. On
     * failure error names path and the reason.
     */
    bool save(const QString &path, QString &error) const;

    /** Sets the pixel at column x, row y; a position outside the picture changes nothing. */
    void setPixel(int x, int y, std::int32_t colourValue);

    const QImage &image() const { return m_image; }
    QSize size() const { return m_image.size(); }
    bool isNull() const { return m_image.isNull(); }
    /** The pixel format of the file the picture was loaded from; 0 bits when empty. */
    BmpPixelFormat fileFormat() const { return m_fileFormat; }

private:
    int paletteIndexOf(QRgb colour);

    QImage m_image;
    BmpPixelFormat m_fileFormat;
    /** Nearest palette entries already looked up: a run paints in very few colours. */
    std::vector<std::pair<QRgb, int>> m_paletteIndices;
};

} // namespace mapvet
