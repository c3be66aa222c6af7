#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mapvet::test {

class TestFolder;

/** Colour values of the test maps (red + 256 × green + 65536 × blue). */
constexpr std::int32_t rgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

// Terrain colours and the groups Standard definitions give them.
constexpr std::int32_t TerrainWater = rgb(0, 0, 200);
constexpr std::int32_t TerrainLand = rgb(0, 200, 0);
constexpr std::int32_t TerrainRock = rgb(100, 100, 100);
constexpr std::int32_t TerrainOther = rgb(200, 200, 200);
// Altitude colours and their types.
constexpr std::int32_t AltitudeWater = rgb(0, 0, 255);
constexpr std::int32_t AltitudeLand = rgb(0, 255, 0);
constexpr std::int32_t AltitudeMountain = rgb(128, 128, 128);
constexpr std::int32_t AltitudeReserved = rgb(0, 153, 0);
/** Defined in neither file. */
constexpr std::int32_t Undefined = rgb(255, 0, 0);

/** A map of width × height colour values, row 0 first. */
struct MapPixels
{
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> pixels;

    MapPixels(int w, int h, std::int32_t fill)
        : width(w)
        , height(h)
        , pixels(std::size_t(w) * h, fill)
    {
    }
    std::int32_t &at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

/**
 * A temporary folder with a terrain and an altitude bitmap (24-bit) and the two definition
 * files. Standard definitions: water, land, rock, other in Terrain.xml (codes 24, 88, 152,
 * 216); water, land, mountain in Altitude.xml. The reserved colour is not defined.
 */
class MapFixture
{
public:
    MapFixture();
    ~MapFixture();

    const std::filesystem::path &dir() const;
    std::filesystem::path terrainPath() const { return dir() / "terrain.bmp"; }
    std::filesystem::path altitudePath() const { return dir() / "altitude.bmp"; }

    void writeTerrain(const MapPixels &map) const { writeBitmap(terrainPath(), map); }
    void writeAltitude(const MapPixels &map) const { writeBitmap(altitudePath(), map); }
    /** Both bitmaps filled with clean land, width × height. */
    void writeCleanMaps(int width, int height) const;

    /** Replaces Altitude.xml by Standard altitude elements plus extra ones. */
    void writeAltitudeDefinitions(const std::string &extraElements = {}) const;
    void writeTerrainDefinitions(const std::string &extraElements = {}) const;
    void writeFile(const std::string &name, const std::string &content) const;

    static void writeBitmap(const std::filesystem::path &path, const MapPixels &map);
    /** An Altitude element: type at position 1, red, green, blue at 3, 4, 5. */
    static std::string altitudeElement(const std::string &type, std::int32_t colour);
    /** A Terrain element: red, green, blue at 3, 4, 5, code at 6. */
    static std::string terrainElement(const std::string &code, std::int32_t colour);

private:
    // Held apart so that the window tests, which have a testing namespace of their own, need
    // not see GoogleTest's.
    std::unique_ptr<TestFolder> m_dir;
};

} // namespace mapvet::test
