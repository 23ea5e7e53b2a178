#pragma once
// What a course looks like, built from its layout when the level template is copied: the road's
// asphalt with kerbs and lines, ramps and kickers with chevrons, walls as striped barriers, rails
// as posts and beams, the checkered finish gate with its banner, the start and finish lines, and
// pillars under the road. Solids of one look near each other are merged into one mesh, so a
// course costs a few dozen draws. Only looks: the course's colliders are its boxes' own objects.

namespace stuntline {

class DataFolder;
class Log;
class SceneObject;
struct LevelLayout;
struct WorldTextures;

// Adds the course's drawn objects under `root` (the level's root, at the world's origin).
void buildCourseArt(SceneObject& root, const LevelLayout& layout, const WorldTextures& textures);

} // namespace stuntline
