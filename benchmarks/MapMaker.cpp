/*
 * Writes pairs of 24-bit BMP maps, terrain.bmp and altitude.bmp, with Terrain.xml and Altitude.xml
 * definitions, as inputs for examples and benchmarks. Colours travel as one integer, red +
 * 256·green + 65536·blue, from the generators through writeBitmap into RGB888 pixels and through
 * colourAttributes or appendComponents into XML. Each make… function pairs one pixel generator
 * with one set of definitions. The generators depend only on (x, y), so every run writes the same
 * files. Any file that cannot be written throws std::runtime_error, which names the path.
 */
#include "MapMaker.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace mapvet::bench {

namespace {

// Components must lie in 0…255 so that the masks used elsewhere give them back, for example rgb(0,
// 160, 0) = 40960.
constexpr std::int32_t rgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

/** One terrain colour: its name, the group code and the colour. */
struct TerrainKind
{
    const char *name;
    const char *code;
    std::int32_t colour;
};

/** One altitude colour: its type (as the files write it, any case) and the colour. */
struct AltitudeKind
{
    const char *type;
    int z;
    std::int32_t colour;
};

QByteArray colourAttributes(std::int32_t colour)
{
    // The leading space lets the result follow the previous attribute directly. 40960 unpacks to
    // R="0" G="160" B="0".
    return QStringLiteral(R"( R="%1" G="%2" B="%3")")
        .arg(colour & 0xFF)
        .arg((colour >> 8) & 0xFF)
        .arg((colour >> 16) & 0xFF)
        .toLatin1();
}

QByteArray terrainXml(const std::vector<TerrainKind> &kinds)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Terrains>\r\n"
                     "  <!-- Id, Name, TileId, R, G, B, Group (24 water, 88 land, 152 rock, 216 "
                     "other) -->\r\n";
    int id = 0;
    for (const TerrainKind &kind : kinds) {
        // Ids count from 0 in list order. TileId is id·4+3 in four zero-padded hex digits, so id 2
        // gives 0x000b.
        xml += QStringLiteral(R"(  <Terrain Id="%1" Name="%2" TileId="0x%3")")
                   .arg(id)
                   .arg(QLatin1String(kind.name))
                   .arg(id * 4 + 3, 4, 16, QLatin1Char('0'))
                   .toLatin1();
        xml += colourAttributes(kind.colour) + " Group=\"" + kind.code + "\" />\r\n";
        ++id;
    }
    return xml + "</Terrains>\r\n";
}

QByteArray altitudeXml(const std::vector<AltitudeKind> &kinds)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<Altitudes>\r\n"
                     "  <!-- Id, Type, Z, R, G, B, Comment -->\r\n";
    int id = 0;
    for (const AltitudeKind &kind : kinds) {
        xml += QStringLiteral(R"(  <Altitude Id="%1" Type="%2" Z="%3")")
                   .arg(id++)
                   .arg(QLatin1String(kind.type))
                   .arg(kind.z)
                   .toLatin1();
        xml += colourAttributes(kind.colour) + " Comment=\"\" />\r\n";
    }
    return xml + "</Altitudes>\r\n";
}

void writeDefinitions(const QString &folder, const std::vector<TerrainKind> &terrain,
    const std::vector<AltitudeKind> &altitude)
{
    // mkpath creates any missing parent folders, so the writes that follow do not fail for lack of
    // a folder.
    QDir().mkpath(folder);
    writeTextFile(QDir(folder).filePath(QStringLiteral("Terrain.xml")), terrainXml(terrain));
    writeTextFile(QDir(folder).filePath(QStringLiteral("Altitude.xml")), altitudeXml(altitude));
}

// The demo pair: a sea in the west, a coast, grassland with a road, a lake and a mountain
// block in the east, and a few deliberate faults (see examples/README.md).
namespace demo {

constexpr int Width = 320;
constexpr int Height = 240;

constexpr std::int32_t DeepWater = rgb(0, 0, 128);
constexpr std::int32_t Shallows = rgb(0, 64, 192);
constexpr std::int32_t Sand = rgb(224, 208, 128);
constexpr std::int32_t Grass = rgb(0, 160, 0);
constexpr std::int32_t Road = rgb(200, 200, 200);
constexpr std::int32_t Rock = rgb(128, 128, 128);
constexpr std::int32_t UndefinedTerrain = rgb(255, 0, 255);
// Stray shades an editor's smoothing leaves: undefined, but a step away from a defined colour.
constexpr std::int32_t StrayGrass = rgb(0, 158, 2);
constexpr std::int32_t StraySand = rgb(222, 208, 130);

constexpr std::int32_t Sea = rgb(0, 0, 255);
constexpr std::int32_t Lowland = rgb(160, 128, 64);
constexpr std::int32_t Flat = rgb(255, 255, 255);
constexpr std::int32_t Mountain = rgb(96, 96, 96);
constexpr std::int32_t WrongZ = rgb(0, 153, 0);
constexpr std::int32_t UndefinedAltitude = rgb(255, 128, 0);
constexpr std::int32_t StrayLowland = rgb(160, 130, 66);

bool inside(int x, int y, int left, int top, int width, int height)
{
    // The rectangle is half-open: left and top are inside, left+width and top+height are not.
    return x >= left && x < left + width && y >= top && y < top + height;
}

bool isRoad(int x, int y)
{
    return inside(x, y, 96, 120, 144, 2);
}
bool isLake(int x, int y)
{
    return inside(x, y, 150, 150, 6, 5);
}
bool isMountain(int x, int y)
{
    return inside(x, y, 240, 40, 24, 25);
}

std::int32_t terrain(int x, int y)
{
    // The order of the tests matters. Fault pixels come first so that they override the bands and
    // areas below, and the road is tested before the lake and the mountain.
    if (inside(x, y, 150, 60, 3, 2) || (x == 300 && y == 200))
        return UndefinedTerrain;
    if (inside(x, y, 180, 180, 4, 2))
        return StrayGrass;
    if (x == 92 && y >= 10 && y < 13)
        return StraySand;
    // The western bands by column: 0…79 deep water, 80…89 shallows and 90…95 sand.
    if (x < 80)
        return DeepWater;
    if (x < 90)
        return Shallows;
    if (x < 96)
        return Sand;
    if (isRoad(x, y))
        return Road;
    if (isLake(x, y))
        return DeepWater;
    if (isMountain(x, y))
        return Rock;
    return Grass;
}

std::int32_t altitude(int x, int y)
{
    // The faults come first here too. The sea ends at column 90, so the sand columns 90…95 lie
    // over lowland.
    if (inside(x, y, 200, 30, 4, 1))
        return UndefinedAltitude;
    if ((x == 120 && y >= 100 && y < 105) || (x == 300 && y == 200))
        return WrongZ;
    if (inside(x, y, 220, 200, 2, 2))
        return StrayLowland;
    if (x < 90)
        return Sea;
    if (isRoad(x, y))
        return Flat;
    if (isMountain(x, y))
        return Mountain;
    return Lowland; // the lake too: a lake painted over land that was never lowered
}

} // namespace demo

// The large clean map: twelve kinds of terrain in smooth bands, each over its own altitude
// colour of the matching type, so that every run of pixels is a few dozen long.
namespace large {

constexpr int Width = 7168;
constexpr int Height = 4096;

const std::vector<TerrainKind> Terrain { { "Deep water", "24", rgb(0, 0, 96) },
    { "Water", "24", rgb(0, 0, 160) }, { "Shallows", "24", rgb(0, 96, 192) },
    { "Sand", "88", rgb(224, 208, 128) }, { "Grass", "88", rgb(0, 160, 0) },
    { "Forest", "88", rgb(0, 96, 0) }, { "Dirt", "88", rgb(128, 96, 64) },
    { "Jungle", "88", rgb(32, 128, 32) }, { "Rock", "152", rgb(128, 128, 128) },
    { "High rock", "152", rgb(160, 160, 160) }, { "Snow", "216", rgb(255, 255, 255) },
    { "Lava", "216", rgb(255, 64, 0) } };
const std::vector<AltitudeKind> Altitude { { "Water", -20, rgb(0, 0, 128) },
    { "Water", -10, rgb(0, 0, 192) }, { "Water", -5, rgb(0, 0, 255) },
    { "Land", 0, rgb(96, 64, 32) }, { "Land", 5, rgb(128, 96, 48) },
    { "Land", 10, rgb(160, 128, 64) }, { "Land", 15, rgb(192, 160, 80) },
    { "Land", 20, rgb(208, 176, 96) }, { "Rock", 40, rgb(96, 96, 96) },
    { "Rock", 60, rgb(128, 128, 128) }, { "Other", 80, rgb(224, 224, 224) },
    { "Other", 90, rgb(240, 240, 240) } };

int kindAt(int x, int y)
{
    // Each term is bounded, so field lies within ±(1 + 1 + 0.5 + 0.15) = ±2.65. The slow terms
    // give long runs, and the last term adds a small ripple.
    const double field = std::sin(x / 173.0) + std::cos(y / 97.0) + 0.5 * std::sin((x + y) / 53.0)
        + 0.15 * std::sin(x / 5.3 + y / 7.1);
    // Maps −2.65…2.65 linearly onto 0…12, truncating: a field of 0 gives 6. Only the very top
    // value reaches 12, which the clamp turns into 11.
    const int kind = static_cast<int>((field + 2.65) / 5.3 * 12.0);
    return std::clamp(kind, 0, 11);
}

/** The stray shades: count distinct colours none of the definitions of makeStrayMaps has. */
std::int32_t strayColour(int i)
{
    // Green is always 5, which no Terrain or Altitude colour has, and red stays at or below 202.
    // The colours stay distinct while 7 + i/200 ≤ 255, that is for i ≤ 49,799; i = 205 gives
    // rgb(8, 5, 8).
    return rgb(3 + i % 200, 5, 7 + i / 200);
}

/** Defined colours that no pixel has, filling the definitions up to count entries. */
std::int32_t spareColour(int i)
{
    // Red 250 differs from every stray red and from every large Terrain or Altitude red, so these
    // entries match no pixel.
    return rgb(250, 3 + i % 200, 240 - i / 200);
}

} // namespace large

/** A fixed pseudo-random 24-bit colour for each (x, y, stream): the same maps on every run. */
std::int32_t randomColour(int x, int y, std::uint64_t stream)
{
    // y goes into the high half and x into the low half, so every pixel has its own key before the
    // stream is mixed in. The two multiply-and-xorshift rounds then spread each input bit over the
    // whole word, and the low 24 bits form the colour.
    std::uint64_t h = (std::uint64_t(std::uint32_t(y)) << 32 | std::uint32_t(x)) ^ stream;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    return std::int32_t(h & 0xFFFFFF);
}

void writeRandomBitmaps(const QString &folder, int width, int height)
{
    QDir().mkpath(folder);
    // The two streams differ, so the altitude map is not a copy of the terrain map.
    writeBitmap(QDir(folder).filePath(QStringLiteral("terrain.bmp")), width, height,
        [](int x, int y) { return randomColour(x, y, 0x7E77A1); });
    writeBitmap(QDir(folder).filePath(QStringLiteral("altitude.bmp")), width, height,
        [](int x, int y) { return randomColour(x, y, 0xA171D0); });
}

void appendNumber(QByteArray &out, long value)
{
    out += QByteArray::number(qlonglong(value));
}

void appendComponents(QByteArray &out, std::int32_t colour)
{
    // Closes the quote of the attribute before it and leaves the last quote open for the caller to
    // close.
    out += "\" d=\"";
    appendNumber(out, colour & 0xFF);
    out += "\" e=\"";
    appendNumber(out, (colour >> 8) & 0xFF);
    out += "\" f=\"";
    appendNumber(out, (colour >> 16) & 0xFF);
}

/** The colour of definition entry i: every 16th colour value, spread over all 24 bits. */
std::int32_t entryColour(int i)
{
    // Entry 0 gives 5 and entry 1 gives 21. The mask wraps after 2^24 / 16 = 1,048,576 entries, so
    // colours stay distinct below that count.
    return (std::int32_t(i) * 16 + 5) & 0xFFFFFF;
}

} // namespace

void writeBitmap(const QString &path, int width, int height, const PixelFunction &pixel)
{
    // RGB888 stores the red, green and blue bytes in that order, so the low byte of a colour
    // becomes red.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::int32_t colour = pixel(x, y);
            line[3 * x] = uchar(colour & 0xFF);
            line[3 * x + 1] = uchar((colour >> 8) & 0xFF);
            line[3 * x + 2] = uchar((colour >> 16) & 0xFF);
        }
    }
    if (!image.save(path, "BMP"))
        throw std::runtime_error("Cannot write " + path.toStdString());
}

void writeTextFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A short write counts as a failure, and Truncate replaces any earlier content.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(content) != content.size())
        throw std::runtime_error(
            "Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

void makeExamples(const QString &folder)
{
    using namespace demo;
    QDir().mkpath(folder);
    writeBitmap(QDir(folder).filePath(QStringLiteral("terrain.bmp")), Width, Height, terrain);
    writeBitmap(QDir(folder).filePath(QStringLiteral("altitude.bmp")), Width, Height, altitude);
    // UndefinedTerrain, StrayGrass, StraySand, UndefinedAltitude and StrayLowland are left out of
    // the definitions, so the pixels painted with them match no entry.
    writeDefinitions(folder,
        { { "Deep water", "24", DeepWater }, { "Shallows", "24", Shallows }, { "Sand", "88", Sand },
            { "Grass", "88", Grass }, { "Road", "216", Road }, { "Rock", "152", Rock } },
        { { "Water", -5, Sea }, { "Land", 0, Lowland }, { "Other", 0, Flat },
            { "Mountain", 40, Mountain }, { "Land", 35, WrongZ } });
}

void makeRandomMaps(const QString &folder)
{
    writeRandomBitmaps(folder, large::Width, large::Height);
    // The definitions go into a "definitions" subfolder beside the two bitmaps.
    writeDefinitions(
        QDir(folder).filePath(QStringLiteral("definitions")), large::Terrain, large::Altitude);
}

void makeManyDefinitions(const QString &folder, int entries)
{
    writeRandomBitmaps(folder, 1024, 1024);
    // The terrain group follows i % 4, while the altitude type follows (i / 4) % 4, so the type
    // changes only every four entries.
    static const char *const codes[] = { "24", "88", "152", "216" };
    static const char *const types[] = { "water", "land", "rock", "other" };
    // Short attribute names keep a million entries below the 64 MB a file may have.
    QByteArray terrain = "<Terrains>\n";
    QByteArray altitude = "<Altitudes>\n";
    // Reserves roughly one entry's length per entry, so that a million appends do not keep
    // regrowing the buffers.
    terrain.reserve(qsizetype(entries) * 56);
    altitude.reserve(qsizetype(entries) * 56);
    for (int i = 0; i < entries; ++i) {
        // Entry i of both files gets the same colour, entryColour(i).
        terrain += "<Terrain a=\"\" b=\"\" c=\"";
        appendComponents(terrain, entryColour(i));
        terrain += "\" g=\"";
        terrain += codes[i % 4];
        terrain += "\"/>\n";
        altitude += "<Altitude a=\"\" b=\"";
        altitude += types[(i / 4) % 4];
        altitude += "\" c=\"";
        appendComponents(altitude, entryColour(i));
        altitude += "\"/>\n";
    }
    const QString definitions = QDir(folder).filePath(QStringLiteral("definitions"));
    QDir().mkpath(definitions);
    writeTextFile(
        QDir(definitions).filePath(QStringLiteral("Terrain.xml")), terrain + "</Terrains>\n");
    writeTextFile(
        QDir(definitions).filePath(QStringLiteral("Altitude.xml")), altitude + "</Altitudes>\n");
}

void makeLongNames(const QString &folder, int nameBytes)
{
    constexpr int Side = 256;
    // Distinct colours far from one another in red and green; odd rows' altitude colours are
    // the undefined neighbours of even rows' defined ones.
    const auto terrainColour = [](int x) { return rgb(x, 255 - x, 17); };
    const auto altitudeColour = [](int y) { return rgb(y, 40, 255 - y); };
    QDir().mkpath(folder);
    writeBitmap(QDir(folder).filePath(QStringLiteral("terrain.bmp")), Side, Side,
        [&](int x, int) { return terrainColour(x); });
    writeBitmap(QDir(folder).filePath(QStringLiteral("altitude.bmp")), Side, Side,
        [&](int, int y) { return altitudeColour(y); });
    std::vector<TerrainKind> terrain;
    for (int x = 0; x < Side; ++x)
        terrain.push_back({ "Land", "88", terrainColour(x) });
    // AltitudeKind only points at its type text, so these arrays hold the names until
    // writeDefinitions has used them.
    std::vector<QByteArray> types;
    std::vector<AltitudeKind> altitude;
    for (int y = 0; y < Side; y += 2) {
        // Only even rows are defined, with Z equal to the row. Each name is the row number padded
        // with 'a' to nameBytes, so row 4 with 8 bytes gives "4aaaaaaa".
        types.push_back(QByteArray::number(y).leftJustified(nameBytes, 'a'));
        altitude.push_back({ types.back().constData(), y, altitudeColour(y) });
    }
    writeDefinitions(QDir(folder).filePath(QStringLiteral("definitions")), terrain, altitude);
}

void makeLargeMaps(const QString &folder)
{
    using namespace large;
    QDir().mkpath(folder);
    writeBitmap(QDir(folder).filePath(QStringLiteral("terrain.bmp")), Width, Height,
        [](int x, int y) { return Terrain[std::size_t(kindAt(x, y))].colour; });
    writeBitmap(QDir(folder).filePath(QStringLiteral("altitude.bmp")), Width, Height,
        [](int x, int y) { return Altitude[std::size_t(kindAt(x, y))].colour; });
    writeDefinitions(QDir(folder).filePath(QStringLiteral("definitions")), Terrain, Altitude);
    // Writes a second set of definitions with no entries at all.
    writeDefinitions(QDir(folder).filePath(QStringLiteral("nothing")), {}, {});
}

void makeStrayMaps(const QString &folder, int count)
{
    using namespace large;
    QDir().mkpath(folder);
    // Stray colour i takes a run of four pixels: slot i of the rows 32, 96, 160 and so on,
    // whose slots are eight pixels wide.
    writeBitmap(
        QDir(folder).filePath(QStringLiteral("terrain.bmp")), Width, Height, [count](int x, int y) {
            // There are 896 slots of 8 pixels per 64-row band. For example, y = 96 and x = 17 give
            // i = 1·896 + 2 = 898, and since 96 % 64 = 32 and 17 % 8 = 1, that pixel takes
            // strayColour(898).
            const int i = (y / 64) * (Width / 8) + x / 8;
            if (y % 64 == 32 && x % 8 < 4 && i < count)
                return strayColour(i);
            return Terrain[std::size_t(kindAt(x, y))].colour;
        });
    writeBitmap(QDir(folder).filePath(QStringLiteral("altitude.bmp")), Width, Height,
        [](int x, int y) { return Altitude[std::size_t(kindAt(x, y))].colour; });
    std::vector<TerrainKind> terrain = Terrain;
    std::vector<AltitudeKind> altitude = Altitude;
    // Both lists are padded with spare colours up to count entries; with count at most 12 nothing
    // is added.
    for (int i = 0; int(terrain.size()) < count; ++i)
        terrain.push_back({ "Spare", "216", spareColour(i) });
    for (int i = 0; int(altitude.size()) < count; ++i)
        altitude.push_back({ "Other", 99, spareColour(i) });
    writeDefinitions(QDir(folder).filePath(QStringLiteral("definitions")), terrain, altitude);
}

} // namespace mapvet::bench
