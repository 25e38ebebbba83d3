/*
 * Gathers the triangles of many meshes into one vertex array on the CPU and draws them with a
 * single call. Add moves and colours each vertex once into m_Moved, then copies the corners of the
 * triangles that may face the viewer to the end of m_Vertices. m_VertexCount, not the vector's
 * size, tells how much is filled, so Clear just resets it. Draw makes the GL objects on its first
 * non-empty call and keeps the batch's contents until Clear.
 */
#include "Platform/Render/MeshBatch.h"

#include <algorithm>

#include "Platform/Scene/Mesh.h"

namespace Platform {

MeshBatch::~MeshBatch() {
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
}

void MeshBatch::Clear() { m_VertexCount = 0; }

void MeshBatch::Add(const Mesh& mesh, const glm::mat4& toSpace, const Vector4& color, const Vector4& viewer, bool mirroredView) {
    const size_t count = mesh.vertices.size();
    if (m_Moved.size() < count) m_Moved.resize(count);
    const bool ownColors = mesh.colors.size() == count;
    uint8_t flat[4];
    for (int k = 0; k < 4; ++k) flat[k] = ColorByte(color[k]);
    const glm::vec3 c0(toSpace[0]), c1(toSpace[1]), c2(toSpace[2]), c3(toSpace[3]);
    for (size_t i = 0; i < count; ++i) {
        MeshVertex& out = m_Moved[i];
        const Vector3& p = mesh.vertices[i];
        const glm::vec3 q = c0 * p.x + c1 * p.y + c2 * p.z + c3;
        out.position[0] = q.x, out.position[1] = q.y, out.position[2] = q.z;
        if (ownColors) {
            const Vector4 c = color * mesh.colors[i];
            for (int k = 0; k < 4; ++k) out.color[k] = ColorByte(c[k]);
        } else {
            for (int k = 0; k < 4; ++k) out.color[k] = flat[k];
        }
        out.uv[0] = out.uv[1] = 0.f;
    }
    const bool mirrored = glm::determinant(glm::mat3(toSpace)) < 0.f;
    // Leftover indices that make no whole triangle are ignored: 8 indices give 6 corners.
    const size_t corners = mesh.triangles.size() / 3 * 3;
    const size_t base = m_VertexCount;
    m_VertexCount += corners;
    // Room is made for all the triangles before any is dropped, and before out is taken, because
    // growing the vector can move its storage.
    if (m_Vertices.size() < m_VertexCount) m_Vertices.resize(std::max(m_VertexCount, m_Vertices.size() * 2));
    MeshVertex* out = m_Vertices.data() + base;
    const Vector3 toward(viewer);
    const bool fromPoint = viewer.w > 0.5f;
    const float frontSign = mirroredView ? -1.f : 1.f;
    for (size_t t = 0; t < corners; t += 3) {
        out[0] = m_Moved[static_cast<size_t>(mesh.triangles[t])];
        out[1] = m_Moved[static_cast<size_t>(mesh.triangles[t + (mirrored ? 2 : 1)])];
        out[2] = m_Moved[static_cast<size_t>(mesh.triangles[t + (mirrored ? 1 : 2)])];
        // Faces turned clearly away from the viewer would be culled by GL after their vertices were
        // shaded; dropping them here saves that work. Faces seen nearly edge on are left to GL.
        const Vector3 normal = FaceCross(out);
        const Vector3 sight = fromPoint ? toward - Vector3(out[0].position[0], out[0].position[1], out[0].position[2]) : toward;
        const float facing = frontSign * glm::dot(normal, sight);
        // Scaling by both lengths compares cosines without dividing. A triangle without area has 0
        // on both sides and is kept. A dropped one leaves out where it is, so the next triangle
        // overwrites it.
        if (facing < -kBackFaceCosine * glm::length(normal) * glm::length(sight)) continue;
        SetFaceNormal(out, normal);
        out += 3;
    }
    // Gives back the room of the dropped triangles.
    m_VertexCount = static_cast<size_t>(out - m_Vertices.data());
}

void MeshBatch::Draw() {
    if (Empty()) return;
    if (!m_Vao) {
        glGenVertexArrays(1, &m_Vao);
        glGenBuffers(1, &m_Vbo);
        glBindVertexArray(m_Vao);
        glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
        SetMeshVertexLayout();
    }
    glBindVertexArray(m_Vao);
    // Fresh storage each time: the rasteriser may still be reading the last batch.
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_VertexCount * sizeof(MeshVertex)), m_Vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_VertexCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace Platform
