#pragma once
// The renderer's GLSL programs, without version lines (ShaderProgram::build adds them).
//   mesh       lit shapes: sun, hemisphere ambient, specular by shininess, emission, shadow map,
//              fog; defines SHADOWS (0, 1, 2), TEXTURED and PIXEL_LIGHTING
//   depth      the shadow pass: depth only
//   sky        a full-screen gradient from the camera's rays, with the sun's glow, the clouds and
//              the far ranges: drawn into the sky map once
//   sky view   the sky map read along the camera's rays
//   present    a picture over the whole target (the world scaled up to the window)
//   interface  shapes and glyphs cut from quads in window pixels (see quad_batch.h); QUAD_MODE
//   particle   the same quads in the world

#include "platform/render/gl/shader.h"

namespace stuntline::gl::shaders {

extern const ProgramSource kMesh;
extern const ProgramSource kDepth;
extern const ProgramSource kSky;
extern const ProgramSource kSkyView;
extern const ProgramSource kPresent;
extern const ProgramSource kInterfaceQuad;
extern const ProgramSource kParticleQuad;

} // namespace stuntline::gl::shaders
