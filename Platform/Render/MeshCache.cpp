#include "Platform/Render/MeshCache.h"

#include <algorithm>
#include <cstddef>

#include "Platform/Scene/Mesh.h"

namespace Platform {

uint8_t ColorByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

void SetMeshVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
}

MeshCache::~MeshCache() { Clear(); }

GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->empty()) return nullptr;
    auto [it, added] = m_Entries.try_emplace(mesh.get());
    Entry& entry = it->second;
    // The caller holds the mesh, so an entry whose mesh died is one whose address was reused.
    if (!added && entry.source.expired()) {
        Release(entry.gpu);
        added = true;
    }
    if (added) {
        entry.source = mesh;
        Describe(*mesh, entry.gpu);
    }
    return &entry.gpu;
}

void MeshCache::Sweep() {
    for (auto it = m_Entries.begin(); it != m_Entries.end();) {
        if (it->second.source.expired()) {
            Release(it->second.gpu);
            it = m_Entries.erase(it);
        } else {
            ++it;
        }
    }
}

void MeshCache::Clear() {
    for (auto& [key, entry] : m_Entries) Release(entry.gpu);
    m_Entries.clear();
}

void MeshCache::Release(GpuMesh& gpu) {
    if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
    if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
    if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
    gpu = GpuMesh{};
}

void MeshCache::Describe(const Mesh& mesh, GpuMesh& gpu) {
    Vector3 lo(0.f), hi(0.f);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    gpu.boundsCentre = (lo + hi) * 0.5f;
    gpu.boundsExtent = (hi - lo) * 0.5f;
    gpu.translucentVertices = false;
    for (const Vector4& c : mesh.colors) gpu.translucentVertices = gpu.translucentVertices || ColorByte(c.a) < 255;
    gpu.indexCount = static_cast<GLsizei>(mesh.triangles.size());
}

void MeshCache::Upload(GpuMesh& gpu, const Mesh& mesh) {
    if (gpu.vao) return;
    const size_t count = mesh.vertices.size();
    const bool hasColors = mesh.colors.size() == count, hasUV = mesh.uv.size() == count;
    m_Vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vector3& p = mesh.vertices[i];
        MeshVertex& v = m_Vertices[i];
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        const Vector4 c = hasColors ? mesh.colors[i] : Vector4(1.f);
        for (int k = 0; k < 4; ++k) v.color[k] = ColorByte(c[k]);
        const Vector2 uv = hasUV ? mesh.uv[i] : Vector2(0.f);
        v.uv[0] = uv.x, v.uv[1] = uv.y;
    }

    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ibo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(MeshVertex)), m_Vertices.data(), GL_STATIC_DRAW);
    SetMeshVertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    if (count <= 0xffff) {
        m_ShortIndices.assign(mesh.triangles.begin(), mesh.triangles.end());
        gpu.indexType = GL_UNSIGNED_SHORT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_ShortIndices.size() * sizeof(uint16_t)),
                     m_ShortIndices.data(), GL_STATIC_DRAW);
    } else {
        gpu.indexType = GL_UNSIGNED_INT;
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.triangles.size() * sizeof(int)), mesh.triangles.data(),
                     GL_STATIC_DRAW);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace Platform
