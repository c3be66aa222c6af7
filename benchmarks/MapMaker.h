#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace mapvet::bench {

/** The colour value of a pixel (red + 256 × green + 65536 × blue) at column x, row y. */
using PixelFunction = std::function<std::int32_t(int x, int y)>;

/** Writes a 24-bit BMP of width × height; throws std::runtime_error naming the file. */
void writeBitmap(const QString &path, int width, int height, const PixelFunction &pixel);
/** Writes a text file; throws std::runtime_error naming the file. */
void writeTextFile(const QString &path, const QByteArray &content);

/** The small demo pair with its definitions, as committed in examples/. */
void makeExamples(const QString &folder);

/**
 * A clean map of the largest preset size (7168 × 4096) in folder: terrain.bmp, altitude.bmp,
 * the definitions in definitions/, and an empty-definitions folder nothing/ under which every
 * pixel is critical.
 */
void makeLargeMaps(const QString &folder);

/**
 * The largest preset's map with colours stray from its definitions, in folder: terrain.bmp
 * with count distinct undefined shades (a few pixels each) over the clean map, its clean
 * altitude.bmp, and definitions/ with count terrain and count altitude colours (the map's
 * own among them).
 */
void makeStrayMaps(const QString &folder, int count);

/**
 * A map of the largest preset size whose two bitmaps are random 24-bit colours (one distinct
 * colour pair at nearly every pixel, like a photograph) in folder, with the large map's few
 * definitions in definitions/: nearly every pixel is critical, each with a pair of its own.
 */
void makeRandomMaps(const QString &folder);

/**
 * A 256 × 256 map in folder whose every pixel is a colour pair of its own (65,536 pairs), under
 * altitude types of nameBytes bytes each: terrain colour x (all land) over altitude colour y,
 * half of the altitude colours defined, each with a long type name of its own (unmatched
 * lines), the other half undefined (critical lines, nearest to the long-named ones). Gives the
 * longest summary a map of its size can give.
 */
void makeLongNames(const QString &folder, int nameBytes = 1024);

/**
 * A 1024 × 1024 map of random colours in folder and, in definitions/, both files with entries
 * elements each (one colour value in 16 defined).
 */
void makeManyDefinitions(const QString &folder, int entries = 1000000);

} // namespace mapvet::bench
