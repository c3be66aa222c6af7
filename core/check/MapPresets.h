#pragma once

#include <array>

namespace mapvet {

/** A map-size preset: the item text and the four coordinate texts it fills in. */
struct MapPreset
{
    const char *text;
    const char *x1;
    const char *y1;
    const char *x2;
    const char *y2;
};

/** The sizes of the game's map files; the far corner is one less than the size. */
inline constexpr std::array<MapPreset, 6> MapPresets { {
    { "map0.mul - Mondain's Legacy - 7168x4096", "0", "0", "7167", "4095" },
    { "map0.mul - Felucca+Trammel - 6144x4096", "0", "0", "6143", "4095" },
    { "map1.mul - Kingdom Reborn - 7168x4096", "0", "0", "7167", "4095" },
    { "map2.mul - Ilshenar - 2304x1600", "0", "0", "2303", "1599" },
    { "map3.mul - Malas - 2560x2048", "0", "0", "2559", "2047" },
    { "map4.mul - Tokuno - 1448x1448", "0", "0", "1447", "1447" },
} };

} // namespace mapvet
