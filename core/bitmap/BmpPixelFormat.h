#pragma once

namespace mapvet {

/** How a BMP file stores its pixels, as far as writing a picture back needs to know. */
struct BmpPixelFormat
{
    /** 1, 2, 4, 8, 16, 24 or 32; 0 for no file. */
    int bitsPerPixel = 0;
    /** 16-bit pixels with 6 bits of green (5-6-5) instead of 5-5-5. */
    bool green6 = false;

    friend bool operator==(const BmpPixelFormat &, const BmpPixelFormat &) = default;
};

} // namespace mapvet
