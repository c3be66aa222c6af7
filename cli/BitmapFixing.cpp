#include "BitmapFixing.h"
#include "TextTable.h"

#include "check/ReportCatalog.h"
#include "definitions/Definitions.h"
#include "files/FileAccess.h"
#include "files/ReplacingFileSet.h"
#include "repair/NearestRepair.h"

#include <cstdio>
#include <stdexcept>

namespace mapvet {

namespace {

/**
 * Loads the definitions for the copies without a word: the check of the copies loads them
 * again and reports their messages and counts then.
 */
class QuietDefinitionsHost final : public DefinitionsHost
{
public:
    explicit QuietDefinitionsHost(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
    }
    std::filesystem::path definitionsFolder() override { return m_folder; }
    void showMessage(const Message &) override { }

private:
    std::filesystem::path m_folder;
};

/** Refuses a copy's name that is an input of the check, before anything is written. */
void refuseInputAt(const CheckRequest &request, const std::filesystem::path &copy)
{
    if (const auto input = inputAt(request, copy))
        throw std::runtime_error("--fixed-out would replace the " + std::string(input->role) + ' '
            + shownPath(input->path) + " with the repaired " + pathText(copy.filename())
            + "; an input of the check is never written over, choose another folder");
}

/** Writes one copy into target's new file and adds what it replaced to copies. */
void fixBitmap(const char *bitmap, const std::filesystem::path &source, ReplacingFile &target,
    const NearestRepair &repair, FixedCopies &copies)
{
    for (NearestFix &fix : writeNearestCopy(source, target, repair))
        copies.colours.push_back({ bitmap, fix.replaced, std::move(fix.name), fix.distance });
}

std::string colourCell(std::int32_t colour)
{
    std::string cell;
    appendColourComponents(cell, colour);
    return cell;
}

} // namespace

FixedCopies writeFixedCopies(const CheckRequest &request)
{
    FixedCopies copies;
    copies.terrainPath = request.fixedOut / "terrain.bmp";
    copies.altitudePath = request.fixedOut / "altitude.bmp";
    refuseInputAt(request, copies.terrainPath);
    refuseInputAt(request, copies.altitudePath);

    QuietDefinitionsHost host(request.definitionsFolder);
    DefinitionTables tables;
    LoadDefinitions(host, tables);
    const RunDefinitions defined = runDefinitions(tables);
    if (const int error = makeFolders(request.fixedOut); error != 0)
        throwFileError(MessageKind::CannotCreateFolder, request.fixedOut, error);

    // Both copies are written before either takes its name: a failure leaves the old pair.
    ReplacingFile terrain(copies.terrainPath);
    ReplacingFile altitude(copies.altitudePath);
    const double distance = *request.fixNearest;
    fixBitmap("terrain", request.terrainPath, terrain,
        { defined.terrain(), defined.terrainIndex(), distance, false }, copies);
    fixBitmap("altitude", request.altitudePath, altitude,
        { defined.altitude(), defined.altitudeIndex(), distance, true }, copies);
    commitTogether({ &terrain, &altitude });
    return copies;
}

std::string fixedColoursTable(const std::vector<FixedColour> &colours)
{
    std::vector<TableCells> lines { { "bitmap", "colour", "replaced by", "distance", "pixels" } };
    for (const FixedColour &fixed : colours) {
        char distance[32];
        std::snprintf(distance, sizeof distance, "%.2f", fixed.distance);
        lines.push_back({ fixed.bitmap, colourCell(fixed.replaced.from),
            colourCell(fixed.replaced.to) + ' ' + fixed.name, distance,
            std::to_string(fixed.replaced.pixels) });
    }
    return textTable(lines, { false, false, false, true, true });
}

} // namespace mapvet
