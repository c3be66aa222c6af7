#include "MapFixture.h"

#include <QFile>
#include <QImage>

#include <stdexcept>

namespace mapvet::test {

namespace {

std::string component(std::int32_t colour, int shift)
{
    return std::to_string((colour >> shift) & 0xFF);
}

std::string colourAttributes(std::int32_t colour)
{
    return " r=\"" + component(colour, 0) + "\" g=\"" + component(colour, 8) + "\" b=\""
        + component(colour, 16) + "\"";
}

} // namespace

MapFixture::MapFixture()
{
    writeAltitudeDefinitions();
    writeTerrainDefinitions();
}

void MapFixture::writeCleanMaps(int width, int height) const
{
    writeTerrain(MapPixels(width, height, TerrainLand));
    writeAltitude(MapPixels(width, height, AltitudeLand));
}

void MapFixture::writeAltitudeDefinitions(const std::string &extraElements) const
{
    writeFile(QStringLiteral("Altitude.xml"),
        "<?xml version=\"1.0\"?>\n<Altitudes>\n" + altitudeElement("Water", AltitudeWater)
            + altitudeElement("land", AltitudeLand) + altitudeElement("mountain", AltitudeMountain)
            + extraElements + "</Altitudes>\n");
}

void MapFixture::writeTerrainDefinitions(const std::string &extraElements) const
{
    writeFile(QStringLiteral("Terrain.xml"),
        "<?xml version=\"1.0\"?>\n<Terrains>\n" + terrainElement("24", TerrainWater)
            + terrainElement("88", TerrainLand) + terrainElement("152", TerrainRock)
            + terrainElement("216", TerrainOther) + extraElements + "</Terrains>\n");
}

void MapFixture::writeFile(const QString &name, const std::string &content) const
{
    QFile file(m_dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content.data(), qint64(content.size())) != qint64(content.size()))
        throw std::runtime_error("cannot write test file " + name.toStdString());
}

void MapFixture::writeBitmap(const QString &path, const MapPixels &map)
{
    QImage image(map.width, map.height, QImage::Format_RGB32);
    for (int y = 0; y < map.height; ++y) {
        for (int x = 0; x < map.width; ++x) {
            const std::int32_t colour = map.pixels[std::size_t(y) * map.width + x];
            image.setPixel(x, y, qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        }
    }
    if (!image.save(path, "BMP"))
        throw std::runtime_error("cannot write test bitmap " + path.toStdString());
}

std::string MapFixture::altitudeElement(const std::string &type, std::int32_t colour)
{
    return "  <Altitude id=\"1\" type=\"" + type + "\" z=\"0\"" + colourAttributes(colour) + "/>\n";
}

std::string MapFixture::terrainElement(const std::string &code, std::int32_t colour)
{
    return "  <Terrain id=\"1\" name=\"t\" tile=\"0\"" + colourAttributes(colour) + " code=\""
        + code + "\"/>\n";
}

} // namespace mapvet::test
