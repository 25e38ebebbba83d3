#pragma once
// The mesh of an object, as data: the renderer draws it and a mesh collider without a mesh of
// its own collides with it. Templates give it inline ("vertices", "triangles", ...) or as a
// primitive ("primitive": "box" | "sphere" | "cylinder" | "plane"); see PrefabJson::ReadMesh.

#include <memory>

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Mesh.h"

namespace Platform {

class MeshFilter : public Component {
public:
    MeshFilter();

    /// The mesh (never null; empty until one is set).
    const std::shared_ptr<const Mesh>& mesh() const { return m_Mesh; }
    /// Replaces the mesh. A null or invalid mesh is refused with a warning naming the object
    /// and what was wrong; the old mesh stays. Answers whether the mesh was taken.
    bool SetMesh(std::shared_ptr<const Mesh> mesh);

    /// Reads the mesh properties; a bad mesh fails naming the property.
    bool Deserialize(const Json& properties, PrefabContext& context, std::string& error) override;

private:
    std::shared_ptr<const Mesh> m_Mesh;
};

}  // namespace Platform
