#pragma once
// The place around a course: ground under and around it (grass, sand by the water, rock on steep
// and high ground, from noise so it never visibly repeats), hills that rise away from the road
// into mountains, and scenery placed from the level's own data (trees, rocks, containers, water
// barriers, flags, light towers), so each level looks like a place of its own. Only looks: no
// colliders, and nothing stands on the road. The ground lies at the top of the course's drop
// volume, so a car that leaves the road fails as it reaches it. Where the engine draws nothing
// (world_drawing.h) the ground's objects hold empty meshes.

namespace stuntline {

class SceneObject;
struct LevelLayout;
struct WorldTextures;

void buildGroundAndScenery(SceneObject& root, const LevelLayout& layout, const WorldTextures& textures);

} // namespace stuntline
