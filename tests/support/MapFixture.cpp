/*
 * Sets up the folder of a map test: the constructor makes a TestFolder and writes Altitude.xml and
 * Terrain.xml with the standard entries. Bitmaps are written only on request, from MapPixels
 * through writeBmp. Colour values hold red in the low byte, then green, then blue, and the
 * elements spell them out as r, g and b attributes. writeFile throws when a file cannot be
 * written, so a test stops before running on a partial fixture.
 */
#include "MapFixture.h"

#include "TestFolder.h"
#include "bitmap/BmpWriter.h"

#include <stdexcept>

namespace mapvet::test {

namespace {

std::string component(std::int32_t colour, int shift)
{
    // Shift 0 gives red, 8 green and 16 blue: rgb(100, 100, 100) = 6579300, and each component is
    // 100.
    return std::to_string((colour >> shift) & 0xFF);
}

std::string colourAttributes(std::int32_t colour)
{
    return " r=\"" + component(colour, 0) + "\" g=\"" + component(colour, 8) + "\" b=\""
        + component(colour, 16) + "\"";
}

} // namespace

MapFixture::MapFixture()
    : m_dir(std::make_unique<TestFolder>())
{
    writeAltitudeDefinitions();
    writeTerrainDefinitions();
}

MapFixture::~MapFixture() = default;

const std::filesystem::path &MapFixture::dir() const
{
    return m_dir->path();
}

void MapFixture::writeCleanMaps(int width, int height) const
{
    writeTerrain(MapPixels(width, height, TerrainLand));
    writeAltitude(MapPixels(width, height, AltitudeLand));
}

void MapFixture::writeAltitudeDefinitions(const std::string &extraElements) const
{
    // Extra elements follow the standard ones inside the same root element.
    writeFile("Altitude.xml",
        "<?xml version=\"1.0\"?>\n<Altitudes>\n" + altitudeElement("Water", AltitudeWater)
            + altitudeElement("land", AltitudeLand) + altitudeElement("mountain", AltitudeMountain)
            + extraElements + "</Altitudes>\n");
}

void MapFixture::writeTerrainDefinitions(const std::string &extraElements) const
{
    writeFile("Terrain.xml",
        "<?xml version=\"1.0\"?>\n<Terrains>\n" + terrainElement("24", TerrainWater)
            + terrainElement("88", TerrainLand) + terrainElement("152", TerrainRock)
            + terrainElement("216", TerrainOther) + extraElements + "</Terrains>\n");
}

void MapFixture::writeFile(const std::string &name, const std::string &content) const
{
    if (!writeFileBytes(*m_dir / name, content))
        throw std::runtime_error("cannot write test file " + name);
}

void MapFixture::writeBitmap(const std::filesystem::path &path, const MapPixels &map)
{
    std::vector<std::uint32_t> words;
    words.reserve(map.pixels.size());
    // Red and blue are swapped and alpha is set opaque: TerrainWater, 0x00C80000, becomes the word
    // 0xFF0000C8.
    for (const std::int32_t colour : map.pixels) {
        const auto value = std::uint32_t(colour);
        words.push_back(
            0xFF000000u | (value & 0xFFu) << 16 | (value & 0xFF00u) | (value >> 16 & 0xFFu));
    }
    // Rows are packed without padding, so each stride is width × 4 bytes, row 0 first.
    const BmpPixelRows rows { BmpPixelRows::Layout::Argb32, map.width, map.height,
        reinterpret_cast<const std::uint8_t *>(words.data()), std::ptrdiff_t(map.width) * 4 };
    writeBmp(rows, { 24 }, path);
}

std::string MapFixture::altitudeElement(const std::string &type, std::int32_t colour)
{
    // Every element has id "1", and every altitude element has z "0".
    return "  <Altitude id=\"1\" type=\"" + type + "\" z=\"0\"" + colourAttributes(colour) + "/>\n";
}

std::string MapFixture::terrainElement(const std::string &code, std::int32_t colour)
{
    return "  <Terrain id=\"1\" name=\"t\" tile=\"0\"" + colourAttributes(colour) + " code=\""
        + code + "\"/>\n";
}

} // namespace mapvet::test
