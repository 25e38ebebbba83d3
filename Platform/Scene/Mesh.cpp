/*
 * Builds triangle meshes from formulas or from template JSON, and checks them. ReadMesh takes one
 * of two paths: a "primitive" goes to ReadPrimitive, which checks its numbers and calls a builder,
 * while raw lists go through ReadVectors and then Validate. The builders append points with
 * AddVertex and pass the indices on to AddTriangle or AddQuad. ReadMesh fills a local mesh and
 * moves it out only at the end, so a failure leaves the caller's mesh as it was.
 */
#include "Platform/Scene/Mesh.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Platform/Scene/Prefab.h"

namespace Platform {

namespace {

constexpr float kPi = 3.14159265358979f;

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Adds a triangle wound so that cross(b - a, c - a) points along the front face.
void AddTriangle(Mesh& m, int a, int b, int c) {
    m.triangles.push_back(a);
    m.triangles.push_back(b);
    m.triangles.push_back(c);
}

// Adds a quad a-b-c-d (in order around it, front seen with cross(b - a, c - a) outward).
void AddQuad(Mesh& m, int a, int b, int c, int d) {
    AddTriangle(m, a, b, c);
    AddTriangle(m, a, c, d);
}

// Grows the three lists together, so they keep the equal length that Validate asks for, and
// returns the new point's index for use in triangles.
int AddVertex(Mesh& m, const Vector3& p, const Vector3& n, const Vector2& uv) {
    m.vertices.push_back(p);
    m.normals.push_back(n);
    m.uv.push_back(uv);
    return static_cast<int>(m.vertices.size()) - 1;
}

// The result is false in every case, so a caller can set the message and leave in one statement,
// or end an || chain with it.
bool Fail(std::string& error, const std::string& key, const std::string& what) {
    error = "property '" + key + "' " + what;
    return false;
}

// Reads a list of N-component vectors given as [[...],...] or as a flat list of numbers.
template <int N, class V>
bool ReadVectors(const Json& props, const char* key, std::vector<V>& out, std::string& error) {
    auto it = props.find(key);
    // A missing key is no error: `out` keeps what it held, which for ReadMesh is an empty list.
    if (it == props.end()) return true;
    // Indexed by N, so the first two slots are padding and an N above 4 would need a new entry.
    static const char* kShape[] = {"", "", "a list of [u, v] pairs or a flat list of numbers",
                                   "a list of [x, y, z] triples or a flat list of numbers",
                                   "a list of [r, g, b, a] quadruples or a flat list of numbers"};
    if (!it->is_array()) return Fail(error, key, std::string("must be ") + kShape[N]);
    std::vector<V> values;
    // The first entry decides the form of the whole list. With N = 3, [[0,0,0],[1,0,0]] and
    // [0,0,0,1,0,0] both give two vectors. A list that mixes the forms fails in either branch, and
    // an empty one takes the flat branch and gives no vectors.
    if (!it->empty() && it->front().is_array()) {
        values.reserve(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& e = (*it)[i];
            if (!e.is_array() || e.size() != N)
                return Fail(error, key, "entry " + std::to_string(i) + " must have " + std::to_string(N) + " numbers");
            V v;
            for (int k = 0; k < N; ++k) {
                if (!e[k].is_number())
                    return Fail(error, key, "entry " + std::to_string(i) + " must have " + std::to_string(N) + " numbers");
                v[k] = e[k].template get<float>();
            }
            values.push_back(v);
        }
    } else {
        // Checked first so that (*it)[i + k] below can't run past the end: 7 numbers with N = 3
        // leave a remainder of 1 and are refused.
        if (it->size() % N != 0) return Fail(error, key, "must hold a multiple of " + std::to_string(N) + " numbers");
        values.reserve(it->size() / N);
        for (size_t i = 0; i < it->size(); i += N) {
            V v;
            for (int k = 0; k < N; ++k) {
                if (!(*it)[i + k].is_number()) return Fail(error, key, std::string("must be ") + kShape[N]);
                v[k] = (*it)[i + k].template get<float>();
            }
            values.push_back(v);
        }
    }
    out = std::move(values);
    return true;
}

bool ReadPrimitive(const Json& props, const std::string& kind, Mesh& out, std::string& error) {
    // A box is handled before the shared properties because its "size" has three numbers, while a
    // plane's has two.
    if (kind == "box") {
        Vector3 size(1.f);
        if (!PrefabJson::Read(props, "size", size, error)) return false;
        if (size.x < 0.f || size.y < 0.f || size.z < 0.f) return Fail(error, "size", "must not be negative");
        out = Mesh::Box(size);
        return true;
    }
    // These four are read and range-checked for every kind but the box, even where the shape
    // doesn't use them: a plane with "segments": 2 fails.
    float radius = 0.5f, height = 2.f;
    int segments = 16, subdivisions = 1;
    if (!PrefabJson::Read(props, "radius", radius, error) || !PrefabJson::Read(props, "height", height, error) ||
        !PrefabJson::Read(props, "segments", segments, error) || !PrefabJson::Read(props, "subdivisions", subdivisions, error)) {
        return false;
    }
    if (radius < 0.f) return Fail(error, "radius", "must not be negative");
    if (height < 0.f) return Fail(error, "height", "must not be negative");
    // The lower bound matches the clamp in the builders. The upper one bounds the mesh: 256
    // segments give a sphere 128 rings and 257 * 129 = 33153 vertices.
    if (segments < 3 || segments > 256) return Fail(error, "segments", "must be 3..256");
    if (subdivisions < 1 || subdivisions > 256) return Fail(error, "subdivisions", "must be 1..256");
    if (kind == "sphere") {
        out = Mesh::Sphere(radius, segments);
    } else if (kind == "cylinder") {
        out = Mesh::Cylinder(radius, height, segments);
    } else if (kind == "plane") {
        Vector2 size(10.f);
        if (!PrefabJson::Read(props, "size", size, error)) return false;
        if (size.x < 0.f || size.y < 0.f) return Fail(error, "size", "must not be negative");
        out = Mesh::Plane(size, subdivisions);
    } else {
        return Fail(error, "primitive", "must be \"box\", \"sphere\", \"cylinder\" or \"plane\" (was \"" + kind + "\")");
    }
    return true;
}

}  // namespace

// Stops at the first fault. An entirely empty mesh passes, and so do points without triangles.
// RecalculateNormals relies on the index range checked here.
bool Mesh::Validate(std::string& error) const {
    if (triangles.size() % 3 != 0) return Fail(error, "triangles", "must hold whole index triples");
    int count = static_cast<int>(vertices.size());
    for (size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || triangles[i] >= count) {
            return Fail(error, "triangles",
                        "entry " + std::to_string(i) + " (" + std::to_string(triangles[i]) + ") is not a vertex index (0.." +
                            std::to_string(count - 1) + ")");
        }
    }
    for (size_t i = 0; i < vertices.size(); ++i) {
        if (!Finite(vertices[i])) return Fail(error, "vertices", "entry " + std::to_string(i) + " is not finite");
    }
    // Fail runs only when the list is neither empty nor of matching length, so `error` is
    // untouched for a good list.
    auto sameLength = [&](size_t n, const char* key) {
        return n == 0 || n == vertices.size() ||
               Fail(error, key,
                    "must have one entry per vertex (" + std::to_string(vertices.size()) + "), has " + std::to_string(n));
    };
    return sameLength(normals.size(), "normals") && sameLength(uv.size(), "uv") && sameLength(colors.size(), "colors");
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), Vector3(0.f));
    // Indices are used unchecked, so they must already be in range. The t + 2 test skips an
    // incomplete triple at the end.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        // Left unnormalized on purpose of the weighting: its length is twice the triangle's area,
        // so larger faces count for more in the sum. Legs of 2 and 1 at a right angle give length
        // 2 for an area of 1.
        Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    for (auto& n : normals) {
        float len = glm::length(n);
        // A vertex that no triangle uses, or whose faces cancel out, has a sum near zero; it gets
        // the up vector instead of a division by zero.
        n = len > 1e-12f ? n / len : Math::kUp;
    }
}

Mesh Mesh::Box(const Vector3& size) {
    Mesh m;
    Vector3 h = size * 0.5f;
    // Each face: outward normal n, and two in-plane axes u, v with cross(u, v) = n.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    // Each face gets four vertices of its own, because a corner shared by three faces needs three
    // different normals.
    for (const auto& f : faces) {
        Vector3 n = f[0], u = f[1], v = f[2];
        // Works on a cube from -1 to 1 and scales by the half size. For size (2, 4, 6), h is (1,
        // 2, 3), and corner(-1, -1) of the first face is (1, -1, -1) * h = (1, -2, -3). Going
        // round in u, then v, makes the quad face along n; swapping a row's u and v would turn
        // that face inward.
        auto corner = [&](float su, float sv) { return (n + u * su + v * sv) * h; };
        int a = AddVertex(m, corner(-1, -1), n, {0, 0});
        int b = AddVertex(m, corner(1, -1), n, {1, 0});
        int c = AddVertex(m, corner(1, 1), n, {1, 1});
        int d = AddVertex(m, corner(-1, 1), n, {0, 1});
        AddQuad(m, a, b, c, d);
    }
    return m;
}

namespace {

// The fewest segments a primitive keeps a coarser copy for, and how much coarser it is.
constexpr int kCoarseFromSegments = 12;
// The smallest case, 12, halves to 6, still above the builders' minimum of 3.
constexpr int kCoarseDivisor = 2;

}  // namespace

Mesh Mesh::Sphere(float radius, int segments) {
    Mesh m = SphereOnly(radius, segments);
    // Built with SphereOnly, so the copy has no coarser copy itself and the chain is one step
    // long. 16 segments keep a copy of 8; 11 keep none.
    if (segments >= kCoarseFromSegments) m.coarse = std::make_shared<const Mesh>(SphereOnly(radius, segments / kCoarseDivisor));
    return m;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    Mesh m = CylinderOnly(radius, height, segments);
    if (segments >= kCoarseFromSegments) {
        m.coarse = std::make_shared<const Mesh>(CylinderOnly(radius, height, segments / kCoarseDivisor));
    }
    return m;
}

Mesh Mesh::SphereOnly(float radius, int segments) {
    Mesh m;
    segments = std::max(segments, 3);
    // At least two rings are needed: with one, both pole tests below would skip their triangle and
    // the sphere would have no faces.
    int rings = std::max(segments / 2, 2);
    for (int r = 0; r <= rings; ++r) {
        float theta = kPi * static_cast<float>(r) / static_cast<float>(rings);  // 0 at the top
        // Runs one past the last segment: the closing column repeats the first one's positions but
        // has u = 1 instead of 0, so the texture doesn't run backwards across the last strip.
        for (int s = 0; s <= segments; ++s) {
            float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 n(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
            AddVertex(m, n * radius, n, {static_cast<float>(s) / segments, 1.f - static_cast<float>(r) / rings});
        }
    }
    int row = segments + 1;
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            // a and b lie on ring r, d and c below them on the next. With 16 segments a row is 17
            // long, so r = 1, s = 2 gives a = 19, b = 20, c = 37, d = 36.
            int a = r * row + s, b = a + 1, c = a + row + 1, d = a + row;
            // At the top ring a and b meet in the pole, and at the bottom ring c and d do, so the
            // triangle using both would have no area. 16 segments and 8 rings leave 2 * 16 * 7 =
            // 224 triangles.
            if (r > 0) AddTriangle(m, a, b, d);
            if (r < rings - 1) AddTriangle(m, b, c, d);
        }
    }
    return m;
}

Mesh Mesh::CylinderOnly(float radius, float height, int segments) {
    Mesh m;
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        Vector3 n(std::cos(phi), 0.f, std::sin(phi));
        float u = static_cast<float>(s) / segments;
        // Bottom then top for each step, so even indices are bottom points and odd ones top; the
        // side quads below depend on this order.
        AddVertex(m, n * radius + Vector3(0, -h, 0), n, {u, 0});
        AddVertex(m, n * radius + Vector3(0, h, 0), n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // For s = 1 this is 2, 3, 5, 4: up this edge, across the top, and down the next edge.
        int a = 2 * s, b = a + 1, c = a + 3, d = a + 2;
        AddQuad(m, a, b, c, d);
    }
    // The caps don't reuse the side's rim points, whose normals point outward rather than along y.
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap == 0 ? -h : h;
        Vector3 n(0, cap == 0 ? -1.f : 1.f, 0);
        int centre = AddVertex(m, {0, y, 0}, n, {0.5f, 0.5f});
        // Taken after the centre is added, so rim point s has index first + s.
        int first = static_cast<int>(m.vertices.size());
        for (int s = 0; s < segments; ++s) {
            float phi = 2.f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            Vector3 p(std::cos(phi) * radius, y, std::sin(phi) * radius);
            AddVertex(m, p, n, {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        for (int s = 0; s < segments; ++s) {
            // The cap's rim has no repeated closing point, so the last step wraps: with 16
            // segments, s = 15 joins first + 15 to first.
            int a = first + s, b = first + (s + 1) % segments;
            // The two caps face opposite ways, so the rim order is reversed for the top one; the
            // same order would turn it inward.
            if (cap == 0)
                AddTriangle(m, centre, a, b);
            else
                AddTriangle(m, centre, b, a);
        }
    }
    return m;
}

Mesh Mesh::Plane(const Vector2& size, int subdivisions) {
    Mesh m;
    subdivisions = std::max(subdivisions, 1);
    int row = subdivisions + 1;
    for (int z = 0; z <= subdivisions; ++z) {
        for (int x = 0; x <= subdivisions; ++x) {
            float u = static_cast<float>(x) / subdivisions, v = static_cast<float>(z) / subdivisions;
            // size.y is the extent along z. Subtracting 0.5 centres the grid: a size of 10 runs
            // from -5 to 5.
            AddVertex(m, {(u - 0.5f) * size.x, 0.f, (v - 0.5f) * size.y}, Math::kUp, {u, v});
        }
    }
    for (int z = 0; z < subdivisions; ++z) {
        for (int x = 0; x < subdivisions; ++x) {
            int a = z * row + x;
            // Going along z before x makes the cell face +y. With 2 subdivisions a row has 3
            // points, and cell x = 1, z = 1 gives 4, 7, 8, 5.
            AddQuad(m, a, a + row, a + row + 1, a + 1);
        }
    }
    return m;
}

namespace PrefabJson {

bool ReadMesh(const Json& props, Mesh& out, bool& found, std::string& error) {
    found = false;
    Mesh mesh;
    if (auto it = props.find("primitive"); it != props.end()) {
        if (!it->is_string()) return Fail(error, "primitive", "must be a string");
        if (props.contains("vertices") || props.contains("triangles")) {
            return Fail(error, "primitive", "cannot be combined with \"vertices\" or \"triangles\"");
        }
        if (!ReadPrimitive(props, it->get<std::string>(), mesh, error)) return false;
    } else {
        bool any = false;
        // One key is enough to count as a mesh, so a non-empty "uv" on its own is read and then
        // refused by Validate for having no vertices to match.
        for (const char* key : {"vertices", "triangles", "normals", "uv", "colors"}) any = any || props.contains(key);
        if (!any) return true;
        if (!ReadVectors<3>(props, "vertices", mesh.vertices, error) || !ReadVectors<3>(props, "normals", mesh.normals, error) ||
            !ReadVectors<2>(props, "uv", mesh.uv, error) || !ReadVectors<4>(props, "colors", mesh.colors, error)) {
            return false;
        }
        if (auto t = props.find("triangles"); t != props.end()) {
            if (!t->is_array()) return Fail(error, "triangles", "must be a list of vertex indices");
            mesh.triangles.reserve(t->size());
            for (size_t i = 0; i < t->size(); ++i) {
                // Only JSON integers pass; 1.0 is a floating-point number and is refused, not
                // rounded.
                if (!(*t)[i].is_number_integer())
                    return Fail(error, "triangles", "entry " + std::to_string(i) + " must be an integer");
                mesh.triangles.push_back((*t)[i].get<int>());
            }
        }
        // Done after all the lists are read, since indices and lengths are checked against the
        // final vertex count. Normals left out stay empty; they are not computed here.
        if (!mesh.Validate(error)) return false;
    }
    found = true;
    out = std::move(mesh);
    return true;
}

}  // namespace PrefabJson

}  // namespace Platform
