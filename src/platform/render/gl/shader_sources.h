#pragma once
// The renderer's GLSL, without version lines (ShaderProgram::build adds them).
//   mesh     lit shapes: sun, hemisphere ambient, specular by shininess, emission, shadow map, fog
//   depth    the shadow pass: depth only
//   sky      a full-screen gradient from the camera's rays, with the sun's glow
//   quad     shapes, glyphs and particles cut from quads (see quad_batch.h); two vertex stages:
//            the interface in window pixels, particles in the world

namespace stuntline::gl::shaders {

extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kQuadScreenVertex;
extern const char* const kQuadWorldVertex;
extern const char* const kQuadFragment;

} // namespace stuntline::gl::shaders
