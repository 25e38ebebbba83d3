#pragma once
// Triangle meshes: the data a mesh filter holds, a mesh collider collides with and the renderer
// will draw. Vertices are in the object's local space; triangles are index triples into them,
// wound clockwise seen from the front (the left-handed convention of the engine).

#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Math.h"
#include "Platform/Scene/Component.h"

namespace Platform {

struct Mesh {
    std::vector<Vector3> vertices;
    /// Index triples into `vertices`.
    std::vector<int> triangles;
    /// One per vertex, or empty.
    std::vector<Vector3> normals;
    /// One per vertex, or empty.
    std::vector<Vector2> uv;
    /// One per vertex (r, g, b, a in 0..1), or empty.
    std::vector<Vector4> colors;
    /// The same shape with fewer triangles, for drawing it small on screen, or null. Spheres and
    /// cylinders of 12 segments or more keep one of half their segments; code that edits a
    /// mesh's vertices after building it drops it.
    std::shared_ptr<const Mesh> coarse;

    bool empty() const { return triangles.empty(); }
    int triangleCount() const { return static_cast<int>(triangles.size() / 3); }

    /// Checks the mesh: triangles in whole triples, every index naming a vertex, every per-vertex
    /// list empty or as long as `vertices`, no non-finite coordinate. On a fault sets `error`
    /// naming the property ("triangles", "normals", ...) and returns false.
    bool Validate(std::string& error) const;
    /// Replaces the normals with the area-weighted average of the faces around each vertex.
    void RecalculateNormals();

    /// An axis-aligned box centred on the origin (24 vertices, flat faces).
    static Mesh Box(const Vector3& size);
    /// A UV sphere centred on the origin: `segments` around (at least 3), half as many rings.
    static Mesh Sphere(float radius, int segments = 16);
    /// A capped cylinder along y, centred on the origin, `segments` around (at least 3).
    static Mesh Cylinder(float radius, float height, int segments = 16);
    /// A flat square in the xz plane facing +y, centred on the origin, split into
    /// `subdivisions` × `subdivisions` cells (at least 1).
    static Mesh Plane(const Vector2& size, int subdivisions = 1);

private:
    static Mesh SphereOnly(float radius, int segments);
    static Mesh CylinderOnly(float radius, float height, int segments);
};

namespace PrefabJson {
/// Reads a mesh from template properties: either "vertices" ([[x,y,z],...] or a flat list of
/// numbers), "triangles" ([i,...]) and the optional "normals", "uv" and "colors" in the same two
/// shapes; or "primitive" ("box" with "size" [x,y,z]; "sphere" with "radius" and "segments";
/// "cylinder" with "radius", "height" and "segments"; "plane" with "size" [x,z] and
/// "subdivisions"). Leaves `out` unchanged and answers true when none of these keys is present
/// (`found` false). A malformed or inconsistent mesh sets `error` naming the property.
bool ReadMesh(const Json& props, Mesh& out, bool& found, std::string& error);
}  // namespace PrefabJson

}  // namespace Platform
