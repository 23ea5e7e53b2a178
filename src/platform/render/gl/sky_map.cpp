#include "platform/render/gl/sky_map.h"

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/shader.h"

#include <glm/vec3.hpp>

namespace stuntline::gl {

namespace {

// Each face as the sky program sees it: the direction at its centre, and the directions its
// texture coordinates s and t grow along (the cube map's own face layout).
struct Face {
    GLenum target;
    glm::vec3 forward, right, up;
};
const Face kFaces[6] = {
    {GL_TEXTURE_CUBE_MAP_POSITIVE_X, {1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_X, {-1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Y, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, {0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
    {GL_TEXTURE_CUBE_MAP_POSITIVE_Z, {0, 0, 1}, {1, 0, 0}, {0, -1, 0}},
    {GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, {0, 0, -1}, {-1, 0, 0}, {0, -1, 0}},
};

} // namespace

SkyMap::~SkyMap() { release(); }

void SkyMap::release() {
    if (texture_) DeleteTextures(1, &texture_);
    texture_ = 0;
    size_ = 0;
    facesDone_ = 0;
}

bool SkyMap::bakeNextFace(const ShaderProgram& bake, int size) {
    if (failed_) return false;
    if (facesDone_ == 6) return true;
    if (size <= 0) {
        failed_ = true;
        return false;
    }
    if (!texture_ || size != size_) {
        release();
        GenTextures(1, &texture_);
        BindTexture(GL_TEXTURE_CUBE_MAP, texture_);
        for (const Face& f : kFaces) TexImage2D(f.target, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // No mipmaps: a texel covers several pixels at any field of view, and one level spares the
        // rasteriser the level of detail.
        TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
        BindTexture(GL_TEXTURE_CUBE_MAP, 0);
        // Filtering across the faces' edges; OpenGL ES 3 always does it and has no such switch.
        if (!isEs()) Enable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
        size_ = size;
    }
    unsigned fbo = 0, vao = 0;
    GenFramebuffers(1, &fbo);
    GenVertexArrays(1, &vao);
    BindFramebuffer(GL_FRAMEBUFFER, fbo);
    Viewport(0, 0, size_, size_);
    Disable(GL_DEPTH_TEST);
    Disable(GL_CULL_FACE);
    Disable(GL_BLEND);
    BindVertexArray(vao);
    const Face& f = kFaces[facesDone_];
    FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, f.target, texture_, 0);
    bool ok = CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        Uniform2f(bake.location("uTanHalfFov"), 1.0f, 1.0f);
        Uniform3f(bake.location("uRight"), f.right.x, f.right.y, f.right.z);
        Uniform3f(bake.location("uUp"), f.up.x, f.up.y, f.up.z);
        Uniform3f(bake.location("uForward"), f.forward.x, f.forward.y, f.forward.z);
        DrawArrays(GL_TRIANGLES, 0, 3);
        ++facesDone_;
    }
    BindVertexArray(0);
    BindFramebuffer(GL_FRAMEBUFFER, 0);
    DeleteFramebuffers(1, &fbo);
    DeleteVertexArrays(1, &vao);
    if (!ok) {
        release();
        failed_ = true;
    }
    return ok;
}

} // namespace stuntline::gl
