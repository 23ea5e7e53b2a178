#pragma once
// Whether the world an engine builds is ever drawn: a window's renderer draws it, the null
// renderer of headless runs and tests does not, nor an engine given no renderer. Where nothing is
// drawn the look is left unmade (textures by name and size only, the ground without its mesh);
// the objects that carry it are built all the same, so what a run does, dumps and logs is the
// same either way. Asked when a level is built, after the app has provided its renderer.

namespace stuntline {

class Engine;

bool drawsWorld(const Engine& engine);

} // namespace stuntline
