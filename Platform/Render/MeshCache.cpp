/*
 * Turns shared meshes into flat-shaded GL vertex data and remembers what was worked out for each.
 * Get finds or makes an entry by the mesh's address and measures a new one there and then; Upload
 * expands the indexed triangles into separate vertices later, when a caller needs buffers. Each
 * entry watches its mesh through a weak pointer, which lets Get spot a reused address and Sweep
 * drop dead entries. The free functions fix the vertex format that MeshBatch fills and uploads as
 * well.
 */
#include "Platform/Render/MeshCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "Platform/Scene/Mesh.h"

namespace Platform {

// Adding a half before the cast rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128.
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
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 3, GL_BYTE, GL_TRUE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
}

Vector3 FaceCross(const MeshVertex* v) {
    const Vector3 a(v[0].position[0], v[0].position[1], v[0].position[2]);
    const Vector3 b(v[1].position[0], v[1].position[1], v[1].position[2]);
    const Vector3 c(v[2].position[0], v[2].position[1], v[2].position[2]);
    return glm::cross(b - a, c - a);
}

void SetFaceNormal(MeshVertex* v) { SetFaceNormal(v, FaceCross(v)); }

void SetFaceNormal(MeshVertex* v, Vector3 n) {
    const float len = glm::length(n);
    n = len > 0.f && std::isfinite(len) ? n / len : Vector3(0.f);
    int8_t bytes[3];
    // Scaled by 127, so 1 and -1 map to 127 and -127, and -128 is not used.
    for (int k = 0; k < 3; ++k) bytes[k] = static_cast<int8_t>(std::lround(std::clamp(n[k], -1.f, 1.f) * 127.f));
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 3; ++k) v[i].normal[k] = bytes[k];
        v[i].normal[3] = 0;
    }
}

MeshCache::~MeshCache() { Clear(); }

GpuMesh* MeshCache::Get(const std::shared_ptr<const Mesh>& mesh) {
    if (!mesh || mesh->empty()) return nullptr;
    // A known entry is left as it is, so its buffers survive; just a new or reused address is
    // measured below.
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
    // Zeroed handles keep a second release from deleting anything and let Upload build the buffers
    // anew.
    gpu = GpuMesh{};
}

void MeshCache::Describe(const Mesh& mesh, GpuMesh& gpu) {
    Vector3 lo(0.f), hi(0.f);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vector3& p = mesh.vertices[i];
        // Bounds start from the first vertex, so the origin does not count unless the mesh reaches
        // it: x from 2 to 6 gives centre 4 and extent 2.
        lo = i == 0 ? p : glm::min(lo, p);
        hi = i == 0 ? p : glm::max(hi, p);
    }
    gpu.boundsCentre = (lo + hi) * 0.5f;
    gpu.boundsExtent = (hi - lo) * 0.5f;
    gpu.translucentVertices = false;
    // Alpha is judged as the byte that will be drawn: 0.999 rounds to 255 and counts as opaque.
    for (const Vector4& c : mesh.colors) gpu.translucentVertices = gpu.translucentVertices || ColorByte(c.a) < 255;
    gpu.vertexCount = static_cast<GLsizei>(mesh.triangles.size() / 3 * 3);
}

void MeshCache::Upload(GpuMesh& gpu, const Mesh& mesh) {
    if (gpu.vao) return;
    const size_t count = mesh.vertices.size();
    const bool hasColors = mesh.colors.size() == count, hasUV = mesh.uv.size() == count;
    const size_t corners = mesh.triangles.size() / 3 * 3;
    // Scratch space shared by the uploads; GL has its own copy after glBufferData.
    m_Vertices.resize(corners);
    for (size_t i = 0; i < corners; ++i) {
        const size_t index = static_cast<size_t>(mesh.triangles[i]);
        const Vector3& p = mesh.vertices[index];
        MeshVertex& v = m_Vertices[i];
        v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
        const Vector4 c = hasColors ? mesh.colors[index] : Vector4(1.f);
        for (int k = 0; k < 4; ++k) v.color[k] = ColorByte(c[k]);
        const Vector2 uv = hasUV ? mesh.uv[index] : Vector2(0.f);
        v.uv[0] = uv.x, v.uv[1] = uv.y;
    }
    // Normals come from the finished positions, so this has to follow the loop above.
    for (size_t t = 0; t < corners; t += 3) SetFaceNormal(&m_Vertices[t]);

    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners * sizeof(MeshVertex)), m_Vertices.data(), GL_STATIC_DRAW);
    SetMeshVertexLayout();
    // Leaves no vertex array bound, so a caller about to draw has to bind gpu.vao itself.
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

}  // namespace Platform
