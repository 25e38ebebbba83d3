#pragma once
// Many small untextured meshes drawn as one: each frame their vertices are moved into a shared
// space on the CPU, their colours baked in, each triangle given three vertices of its own with its
// face normal (the lit shader lights per vertex), and the lot goes to GL in one stream buffer and
// one draw call. A car is dozens of boxes and cylinders and the scenery hundreds of primitives;
// drawn one by one, the per-draw cost of a software rasteriser outweighs their pixels. The
// batch is rebuilt from what is visible every frame, so it follows moving parts and objects
// switched on and off with no bookkeeping.

#include <cstdint>
#include <vector>

#include <epoxy/gl.h>

#include "Platform/Core/Math.h"
#include "Platform/Render/MeshCache.h"

namespace Platform {

struct Mesh;

class MeshBatch {
public:
    /// Meshes with more vertices than this are drawn from their own buffers.
    static constexpr size_t kMaxMeshVertices = 4096;
    /// A triangle is left out when the cosine between its face and the way to the viewer is
    /// below minus this.
    static constexpr float kBackFaceCosine = 1e-3f;

    MeshBatch() = default;
    ~MeshBatch();
    MeshBatch(const MeshBatch&) = delete;
    MeshBatch& operator=(const MeshBatch&) = delete;

    /// Empties the batch.
    void Clear();
    bool Empty() const { return m_VertexCount == 0; }
    /// Triangles added since the last Clear.
    size_t TriangleCount() const { return m_VertexCount / 3; }
    /// Adds `mesh` moved by `toSpace`, each vertex coloured `color` × its own colour. Triangles
    /// keep their facing on screen when `toSpace` mirrors (their winding is reversed then).
    /// Triangles facing away from `viewer` are left out: a point of the shared space (w 1) or a
    /// direction toward the viewer in it (w 0), seen through a view that mirrors or not.
    void Add(const Mesh& mesh, const glm::mat4& toSpace, const Vector4& color, const Vector4& viewer, bool mirroredView);
    /// Uploads and draws what was added as triangles, with the caller's program and uniforms in
    /// place (positions are in the space given to Add); leaves the batch's vertex array bound.
    void Draw();

private:
    GLuint m_Vao = 0;
    GLuint m_Vbo = 0;
    // Filled up to the count; the vectors only grow, so refilling them each frame writes
    // nothing twice and allocates nothing once they are big enough. `m_Moved` holds one mesh's
    // vertices moved and coloured, before they are dealt out to its triangles.
    std::vector<MeshVertex> m_Vertices;
    std::vector<MeshVertex> m_Moved;
    size_t m_VertexCount = 0;
};

}  // namespace Platform
