#pragma once
// What the renderer keeps per mesh: its local bounds, worked out once, and GL buffers, made the
// first time the mesh is drawn on its own (meshes drawn in a batch never need them). Meshes are
// immutable and shared, so a mesh is known by the identity of its shared object; the cache holds
// it weakly, and Sweep forgets meshes nobody holds any more.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>

#include "Platform/Core/Math.h"

namespace Platform {

struct Mesh;

/// The vertex layout of drawn meshes: position at attribute 0, RGBA colour (normalised bytes) at
/// 1, uv at 2, the normal of the vertex's triangle (normalised signed bytes) at 3. Drawn meshes
/// are flat: each triangle has three vertices of its own, all carrying its face normal.
struct MeshVertex {
    float position[3];
    uint8_t color[4];
    float uv[2];
    int8_t normal[4];
};
/// Points attributes 0-3 of the bound vertex array at MeshVertex records in the bound array buffer.
void SetMeshVertexLayout();
/// A colour component as a normalised byte (clamped to 0..1).
uint8_t ColorByte(float v);
/// Sets the normal of the three vertices `v[0..2]` to their triangle's (unit, as signed bytes;
/// zero for a triangle without area).
void SetFaceNormal(MeshVertex* v);
/// The same, given the triangle's FaceCross.
void SetFaceNormal(MeshVertex* v, Vector3 cross);
/// The cross product of the edges from `v[0]` to `v[1]` and to `v[2]`: the triangle's normal times
/// twice its area.
Vector3 FaceCross(const MeshVertex* v);

/// A known mesh: its local bounds and, once Upload made them, one vertex array of MeshVertex
/// records (three a triangle) drawn in order.
struct GpuMesh {
    GLuint vao = 0;
    GLuint vbo = 0;
    /// Vertices drawn: three a triangle.
    GLsizei vertexCount = 0;
    Vector3 boundsCentre{0.f};
    Vector3 boundsExtent{0.f};
    /// Some vertex colour has alpha below 1 (the mesh then draws with the translucent ones).
    bool translucentVertices = false;
};

class MeshCache {
public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    /// What is known of `mesh` (its bounds at once); null for a null or empty mesh. The answer
    /// stays valid until the next Sweep or Clear.
    GpuMesh* Get(const std::shared_ptr<const Mesh>& mesh);
    /// Makes the GL buffers of `gpu` from `mesh` (the mesh it was got for) unless it has them.
    void Upload(GpuMesh& gpu, const Mesh& mesh);
    /// Forgets the meshes that died, freeing their buffers.
    void Sweep();
    /// Forgets every mesh.
    void Clear();
    /// Meshes currently known.
    size_t Size() const { return m_Entries.size(); }

private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        GpuMesh gpu;
    };
    static void Describe(const Mesh& mesh, GpuMesh& gpu);
    static void Release(GpuMesh& gpu);

    std::unordered_map<const Mesh*, Entry> m_Entries;
    std::vector<MeshVertex> m_Vertices;
};

}  // namespace Platform
