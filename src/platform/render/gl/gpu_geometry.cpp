/*
 * Moves triangles from CPU vectors into GL buffers and issues the indexed draws. A GpuMesh holds
 * one mesh that changes only when it is uploaded again: the shape upload converts to MeshData and
 * hands over to the other upload, which creates the GL objects on first use and refills them
 * afterwards. A QuadStream creates its objects at the first non-empty batch, refills both buffers
 * at each such draw, then issues one call per run the caller accepts. In both classes a zero vao_
 * means nothing has been created yet.
 */
#include "platform/render/gl/gpu_geometry.h"

#include "platform/render/gl/gl_api.h"
#include "platform/render/gl/quad_batch.h"
#include "platform/render/gl/shape_mesh.h"
#include "platform/render/mesh_data.h"

#include <cstdint>

#include <glm/common.hpp>

namespace stuntline::gl {

namespace {
// With a buffer bound, GL reads these pointer arguments as byte offsets into that buffer.
const void* at(size_t offset) { return reinterpret_cast<const void*>(offset); }
} // namespace

GpuMesh::~GpuMesh() {
    if (vao_) DeleteVertexArrays(1, &vao_);
    if (vbo_) DeleteBuffers(1, &vbo_);
    if (ibo_) DeleteBuffers(1, &ibo_);
}

void GpuMesh::upload(const ShapeMesh& shape) {
    MeshData mesh;
    mesh.vertices.reserve(shape.vertices.size());
    for (const ShapeVertex& v : shape.vertices) {
        // The face's plane: the two axes the normal leans on least.
        glm::vec3 a = glm::abs(v.normal);
        // Ties go to x, then y. A normal of (0, 1, 0) fails the x test and passes the y test, so
        // the face is mapped by (x, z).
        glm::vec2 uv = a.x >= a.y && a.x >= a.z ? glm::vec2(v.position.z, v.position.y)
                       : a.y >= a.z             ? glm::vec2(v.position.x, v.position.z)
                                                : glm::vec2(v.position.x, v.position.y);
        // Adding a half turns positions of -0.5..0.5 into 0..1, which relies on a shape of unit
        // size centred on its origin.
        mesh.vertices.push_back(MeshVertex{v.position, v.normal, uv + 0.5f, glm::vec4(1.0f)});
    }
    mesh.indices.assign(shape.indices.begin(), shape.indices.end());
    upload(mesh);
}

void GpuMesh::upload(const MeshData& mesh) {
    if (!vao_) {
        GenVertexArrays(1, &vao_);
        GenBuffers(1, &vbo_);
        GenBuffers(1, &ibo_);
    }
    // The vertex array records the index buffer binding, so it has to be bound before ibo_ is.
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(),
               GL_STATIC_DRAW);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
    // Each attribute pointer captures the buffer bound to GL_ARRAY_BUFFER at the call, so vbo_
    // must still be bound here.
    const GLsizei stride = sizeof(MeshVertex);
    EnableVertexAttribArray(0);
    VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, position)));
    EnableVertexAttribArray(1);
    VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, normal)));
    EnableVertexAttribArray(2);
    VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, uv)));
    EnableVertexAttribArray(3);
    VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, color)));
    // Unbinding keeps a later index buffer binding elsewhere from replacing this mesh's own.
    BindVertexArray(0);
    // Counts indices, not triangles: 36 indices make 12 triangles.
    indexCount_ = int(mesh.indices.size());
}

void GpuMesh::draw() const {
    if (!vao_) return;
    BindVertexArray(vao_);
    DrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

QuadStream::~QuadStream() {
    if (vao_) DeleteVertexArrays(1, &vao_);
    if (vbo_) DeleteBuffers(1, &vbo_);
    if (ibo_) DeleteBuffers(1, &ibo_);
}

void QuadStream::draw(const QuadBatch& batch, const std::function<bool(const QuadRun&)>& prepare) {
    if (batch.empty()) return;
    // The layout is recorded once and stays valid, because later frames refill the same buffers
    // instead of creating new ones.
    if (!vao_) {
        GenVertexArrays(1, &vao_);
        GenBuffers(1, &vbo_);
        GenBuffers(1, &ibo_);
        BindVertexArray(vao_);
        BindBuffer(GL_ARRAY_BUFFER, vbo_);
        BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const GLsizei stride = sizeof(QuadVertex);
        EnableVertexAttribArray(0);
        VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, position)));
        EnableVertexAttribArray(1);
        VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, local)));
        EnableVertexAttribArray(2);
        VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, color)));
        EnableVertexAttribArray(3);
        VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, shape)));
    }
    BindVertexArray(vao_);
    BindBuffer(GL_ARRAY_BUFFER, vbo_);
    BufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.vertices().size() * sizeof(QuadVertex)), batch.vertices().data(),
               GL_STREAM_DRAW);
    BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(batch.indices().size() * sizeof(uint32_t)), batch.indices().data(),
               GL_STREAM_DRAW);
    for (const QuadRun& run : batch.runs()) {
        if (!prepare(run)) continue;
        // The callback runs the caller's code between draws, so the binding is set again and not
        // assumed.
        BindVertexArray(vao_);
        // The offset is in bytes: a run starting at index 6 begins at byte 24.
        DrawElements(GL_TRIANGLES, GLsizei(run.indexCount), GL_UNSIGNED_INT, at(run.firstIndex * sizeof(uint32_t)));
    }
}

} // namespace stuntline::gl
