/*
 * Repairs a bitmap by letting repairBitmap ask, for each colour, for a replacement: the nearest
 * defined colour within the repair's distance, found through its index. Each choice is kept by the
 * colour it replaces, so each replaced colour repairBitmap reports gets the chosen name and
 * distance. writeNearestCopy writes the repaired bytes into target.
 */
#include "repair/NearestRepair.h"

#include "repair/ColourSuggestions.h"

#include <unordered_map>

namespace mapvet {

NearestRepaired repairNearest(const std::filesystem::path &source, const NearestRepair &repair)
{
    std::unordered_map<std::int32_t, ColourSuggestion> chosen;
    const ColourChoice choose = [&](std::int32_t colour) -> std::optional<std::int32_t> {
        const auto nearest = nearestReplacement(
            repair.colours, colour, repair.maxDistance, repair.altitude, &repair.index);
        if (!nearest)
            return std::nullopt;
        // emplace keeps the first choice if a colour is asked about again.
        chosen.emplace(colour, *nearest);
        return nearest->colour;
    };
    RepairedBitmap repaired = repairBitmap(source, choose);
    NearestRepaired result { std::move(repaired.bytes), {} };
    for (const ReplacedColour &replaced : repaired.replaced) {
        // at throws std::out_of_range for a replaced colour that never passed through choose.
        const ColourSuggestion &to = chosen.at(replaced.from);
        result.fixes.push_back({ replaced, to.name, to.distance });
    }
    return result;
}

std::vector<NearestFix> writeNearestCopy(
    const std::filesystem::path &source, ReplacingFile &target, const NearestRepair &repair)
{
    NearestRepaired repaired = repairNearest(source, repair);
    writeBitmapBytes(target, repaired.bytes);
    return std::move(repaired.fixes);
}

} // namespace mapvet
