#pragma once
// The textures of the world, made by the game's own code from noise and simple shapes the first
// time a level is built, and kept in the data folder (texture_cache.h) so later launches read them
// back instead of making them again. Each says how a mesh maps it.

#include "platform/render/texture_image.h"

namespace stuntline {

class DataFolder;
class Log;

struct WorldTextures {
    TextureRef road;     // u 0..1 across the road (kerbs, edge lines, centre dashes), v 1 per 8 m along
    TextureRef concrete; // v 1 per 4 m both ways
    TextureRef chevrons; // u 0..1 across a ramp, v 1 per chevron row, pointing up +v
    TextureRef barrier;  // u 1 per 4 m along a wall, v 0..1 from its foot to its top
    TextureRef checker;  // 4 x 4 squares per repeat
    TextureRef banner;   // u 0..1 along the finish beam, v 0..1 up: "FINISH" between checkered ends
    TextureRef crate;    // one face 0..1: planks, a hazard border and "TNT"
    TextureRef ground;   // grey detail, v 1 per 8 m; the ground's corner colours tint it
    TextureRef water;    // ripples and glints, 1 per 12 m
    TextureRef metal;    // brushed steel, 1 per 2 m
};

// Made (or read back from `cache`) on the first call of the launch; the same after. Without a
// data folder (tests) they are only made. Errors reading or writing the cache are logged.
const WorldTextures& worldTextures(DataFolder* cache, Log* log);

// The same textures by name and size only, without pixels: for a session that draws nothing
// (world_drawing.h), which so neither makes them nor reads the cache.
const WorldTextures& worldTextureSizes();

} // namespace stuntline
