#pragma once

#include "repair/ColourReplacement.h"
#include "repair/DefinedColours.h"

#include <filesystem>
#include <string>
#include <vector>

namespace mapvet {

/** An undefined colour replaced by its nearest defined colour, on so many pixels. */
struct NearestFix
{
    ReplacedColour replaced;
    /** The name of the defined colour put in its place. */
    std::string name;
    double distance = 0;
};

/** Which bitmap is repaired, by whose defined colours. */
struct NearestRepair
{
    const DefinedColours &colours;
    const NearestColourIndex &index;
    double maxDistance = 0;
    bool altitude = false;
};

/** A bitmap file's bytes with its undefined colours repaired, and what was replaced. */
struct NearestRepaired
{
    BmpFileBytes bytes;
    std::vector<NearestFix> fixes;
};

/**
 * Reads the BMP file source and replaces every undefined colour at most maxDistance from a
 * defined colour by the nearest one (see nearestReplacement), in memory; every other byte
 * stays. The fixes come by ascending colour value. Throws RepairError as repairBitmap does.
 */
NearestRepaired repairNearest(const std::filesystem::path &source, const NearestRepair &repair);

/** The same, written into target's new file and left for the caller to commit. */
std::vector<NearestFix> writeNearestCopy(
    const std::filesystem::path &source, ReplacingFile &target, const NearestRepair &repair);

} // namespace mapvet
