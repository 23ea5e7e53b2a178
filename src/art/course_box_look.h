#pragma once
// How one box of a course is drawn when the level template builds it: the solids the course art
// merges draw nothing of their own; crates, coins, nitro canisters and water get their models; any
// other kind, and every box of a course drawn without art, is a plain shape in its kind's colour.

namespace stuntline {

class SceneObject;
struct Box;
struct WorldTextures;

// Adds the look of `box` to `object`, the box's own object under the level's `root`. A trigger
// casts no shadow. Without art (`withArt` false) every kind is a plain shape.
void addCourseBoxLook(SceneObject& object, SceneObject& root, const Box& box, bool trigger, bool withArt);
// The world's textures for the level under `root`, kept in its engine's data folder; by name and
// size only where its engine draws nothing (world_drawing.h).
const WorldTextures& worldTexturesFor(SceneObject& root);

} // namespace stuntline
