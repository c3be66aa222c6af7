#pragma once

#include "CheckRequest.h"

#include "repair/ColourReplacement.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mapvet {

/** One colour replaced in one copy, with its distance to the colour put in its place. */
struct FixedColour
{
    const char *bitmap = "";
    ReplacedColour replaced;
    std::string name;
    double distance = 0;
};

/** What --fix-nearest wrote: the two copies and the colours replaced in them. */
struct FixedCopies
{
    std::filesystem::path terrainPath;
    std::filesystem::path altitudePath;
    std::vector<FixedColour> colours;
};

/**
 * Writes terrain.bmp and altitude.bmp into the request's fixedOut folder: copies of its
 * bitmaps in which every undefined colour at most fixNearest from a defined colour of that
 * bitmap's definitions is the nearest one. Throws std::runtime_error with a message naming the
 * file or folder. A folder where a copy would replace an input of the check (either bitmap or
 * definitions file, by any name or link) is refused before anything is written; the two copies
 * take their names together or not at all.
 */
FixedCopies writeFixedCopies(const CheckRequest &request);

/**
 * The replaced colours as a text table under a heading line: bitmap, colour, the colour put
 * in its place with its name, the distance in R, G, B and the pixels.
 */
std::string fixedColoursTable(const std::vector<FixedColour> &colours);

} // namespace mapvet
