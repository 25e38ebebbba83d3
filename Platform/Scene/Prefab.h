#pragma once
// Templates: JSON trees of objects with their components and properties.
//
//   { "name": "Car01", "tag": "Untagged", "layer": 0, "active": true,
//     "position": [0, 0, 0], "euler": [0, 90, 0], "scale": [1, 1, 1],
//     "components": [ { "type": "BoxCollider", "size": [2, 1, 4] } ],
//     "children": [ { "name": "Body", ... } ] }
//
// Every key but "name" is optional. References between objects of one template are paths
// relative to the template's root ("Body/Wheels"; "" is the root itself). Components are
// created by type name through the component registry.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Scene/GameObject.h"

namespace Platform {

class ResourceManager;

/// Creates components by their template type name.
class ComponentRegistry {
public:
    using Factory = std::function<std::shared_ptr<Component>()>;

    /// Registers a type name; a later registration of the same name replaces the earlier one.
    static void Register(const std::string& typeName, Factory factory);
    template <class T>
    static void Register(const std::string& typeName) {
        Register(typeName, [] { return std::make_shared<T>(); });
    }
    /// A new component of that type, or null for an unknown name.
    static std::shared_ptr<Component> Create(const std::string& typeName);
    static bool Has(const std::string& typeName);

private:
    static std::map<std::string, Factory>& Factories();
};

/// What a component sees while it reads its properties.
class PrefabContext {
public:
    PrefabContext(Transform& root, std::string assetName) : m_Root(root), m_AssetName(std::move(assetName)) {}

    Transform& Root() const { return m_Root; }
    const std::string& AssetName() const { return m_AssetName; }
    /// The object at a path relative to the template root, or null.
    Transform* Resolve(const std::string& path) const { return path.empty() ? &m_Root : m_Root.Find(path); }

private:
    Transform& m_Root;
    std::string m_AssetName;
};

namespace PrefabJson {
/// Typed property readers for Deserialize: absent keys leave `out` unchanged and succeed;
/// a present key of the wrong shape sets `error` naming the key and returns false.
bool Read(const Json& props, const char* key, float& out, std::string& error);
bool Read(const Json& props, const char* key, int& out, std::string& error);
bool Read(const Json& props, const char* key, bool& out, std::string& error);
bool Read(const Json& props, const char* key, std::string& out, std::string& error);
bool Read(const Json& props, const char* key, Vector2& out, std::string& error);
bool Read(const Json& props, const char* key, Vector3& out, std::string& error);
bool Read(const Json& props, const char* key, Vector4& out, std::string& error);

/// Reads a path relative to the template root (empty: the root) naming an object of the
/// template; absent keys leave `out` unchanged; a path to nothing sets `error`.
bool ReadObject(const Json& props, const char* key, PrefabContext& context, GameObject*& out, std::string& error);
/// Reads an array of such paths, appending the objects to `out`.
bool ReadObjects(const Json& props, const char* key, PrefabContext& context, std::vector<GameObject*>& out, std::string& error);

/// Reads a path to an object that must carry a T; `what` names T in the error.
template <class T>
bool ReadReference(const Json& props, const char* key, PrefabContext& context, const char* what, T*& out, std::string& error) {
    GameObject* object = nullptr;
    if (!ReadObject(props, key, context, object, error)) return false;
    if (!object) return true;
    T* component = object->template GetComponent<T>();
    if (!component) {
        error = std::string("property '") + key + "': object '" + object->name() + "' has no " + what;
        return false;
    }
    out = component;
    return true;
}
}  // namespace PrefabJson

class Prefab {
public:
    /// Levels of children below a template's root at most; a deeper template is refused with an
    /// error naming it, so no walk of the tree (building, waking, layout, drawing) runs out of stack.
    static constexpr int kMaxDepth = 256;

    /// Builds the template's object tree under `parent` (null: the scene's top level) and
    /// returns its root, named after the template with "(Clone)" appended. Components wake
    /// once the whole tree and every property is in place. On bad data (unknown component,
    /// wrong property, malformed node) nothing is left behind: returns null and sets `error`
    /// naming the object path and what was wrong.
    static std::shared_ptr<GameObject> Instantiate(const Json& prefab, Transform* parent, const std::string& assetName,
                                                   std::string& error);
    /// Instantiate on the template file `assetName` built into the application, read through
    /// `resources` in any resource mode; null with `error` when it cannot be read, is not JSON or
    /// does not build.
    static std::shared_ptr<GameObject> InstantiateApplicationFile(const ResourceManager& resources, const std::string& assetName,
                                                                  Transform* parent, std::string& error);
};

}  // namespace Platform
