#pragma once
// Geometry on the GPU: a shape's or a game-built mesh's static triangles, and a stream of quads re-filled every frame.
// Both need the GL context current for their whole life.

#include <cstddef>
#include <functional>

namespace stuntline {
struct MeshData;
}

namespace stuntline::gl {

struct ShapeMesh;
class QuadBatch;
struct QuadRun;

class GpuMesh {
public:
    GpuMesh() = default;
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    // A shape's corners get a white colour and each face's own 0..1 texture coordinates.
    void upload(const ShapeMesh& mesh);
    void upload(const MeshData& mesh);
    // Binds and draws every triangle.
    void draw() const;
    int triangles() const { return indexCount_ / 3; }

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    int indexCount_ = 0;
};

class QuadStream {
public:
    QuadStream() = default;
    ~QuadStream();
    QuadStream(const QuadStream&) = delete;
    QuadStream& operator=(const QuadStream&) = delete;

    // Uploads the batch and draws it a run at a time, after `prepare` has made the run's shader
    // current and set what else it needs (a run it cannot draw, `prepare` false, is left out);
    // nothing for an empty batch.
    void draw(const QuadBatch& batch, const std::function<bool(const QuadRun&)>& prepare);

private:
    unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
};

} // namespace stuntline::gl
