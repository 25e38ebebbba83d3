/*
 * Turns a JSON template into live objects in two passes. Build walks the tree depth first,
 * creating objects and their components, and queues a record that pairs a component with its JSON.
 * Instantiate then runs Deserialize over that queue, so a property may refer to an object that
 * appears later in the template. Error text grows from the inside out: a reader names the
 * property, and its caller puts the object path and component type in front. The root stays
 * inactive and unparented until both passes succeed, so a failure needs one DestroyImmediate on
 * the root.
 */
#include "Platform/Scene/Prefab.h"

#include <string>
#include <vector>

#include "Platform/Core/Resource.h"

namespace Platform {

// A function-local static is constructed on first use, so types can be registered from static
// initialisers in other source files whatever order those run in.
std::map<std::string, ComponentRegistry::Factory>& ComponentRegistry::Factories() {
    static std::map<std::string, Factory> factories;
    return factories;
}

void ComponentRegistry::Register(const std::string& typeName, Factory factory) { Factories()[typeName] = std::move(factory); }

std::shared_ptr<Component> ComponentRegistry::Create(const std::string& typeName) {
    auto it = Factories().find(typeName);
    return it == Factories().end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& typeName) { return Factories().count(typeName) > 0; }

namespace PrefabJson {

namespace {
// Returns false so that a reader can report and leave in one statement. Key "layer" with "an
// integer" gives "property 'layer' must be an integer".
bool Fail(std::string& error, const char* key, const char* expected) {
    error = std::string("property '") + key + "' must be " + expected;
    return false;
}

// N is both the exact array length and an index into kShapes, so it has to stay between 2 and 4
// unless that table grows.
template <int N, class V>
bool ReadVector(const Json& props, const char* key, V& out, std::string& error) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    static const char* kShapes[] = {"", "", "an array of 2 numbers", "an array of 3 numbers", "an array of 4 numbers"};
    if (!it->is_array() || it->size() != N) return Fail(error, key, kShapes[N]);
    // Filled separately and copied to out at the end, so [1, 2, "x"] fails on its third element
    // without leaving out half changed.
    V v;
    for (int i = 0; i < N; ++i) {
        if (!(*it)[i].is_number()) return Fail(error, key, kShapes[N]);
        v[i] = (*it)[i].template get<float>();
    }
    out = v;
    return true;
}
}  // namespace

bool Read(const Json& props, const char* key, float& out, std::string& error) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    // Accepts whole numbers too, so 2 and 2.0 both work for a float property.
    if (!it->is_number()) return Fail(error, key, "a number");
    out = it->get<float>();
    return true;
}

bool Read(const Json& props, const char* key, int& out, std::string& error) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    // Stricter than the float reader: 3 passes, but 3.0 is stored as floating point by the parser
    // and is refused rather than rounded.
    if (!it->is_number_integer()) return Fail(error, key, "an integer");
    out = it->get<int>();
    return true;
}

bool Read(const Json& props, const char* key, bool& out, std::string& error) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    if (!it->is_boolean()) return Fail(error, key, "true or false");
    out = it->get<bool>();
    return true;
}

bool Read(const Json& props, const char* key, std::string& out, std::string& error) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    if (!it->is_string()) return Fail(error, key, "a string");
    out = it->get<std::string>();
    return true;
}

bool Read(const Json& props, const char* key, Vector2& out, std::string& error) { return ReadVector<2>(props, key, out, error); }

bool ReadObject(const Json& props, const char* key, PrefabContext& context, GameObject*& out, std::string& error) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    if (!it->is_string()) return Fail(error, key, "an object path");
    // The path starts at the template root, not at the object holding the property. The tree has
    // to be complete by now, which is why this belongs in Deserialize and not in Build.
    Transform* target = context.Resolve(it->get<std::string>());
    if (!target) {
        error = std::string("property '") + key + "': no object at path '" + it->get<std::string>() + "'";
        return false;
    }
    out = &target->gameObject();
    return true;
}

// Objects are appended as they resolve, so a bad third path leaves the first two in out. Existing
// contents of out are kept.
bool ReadObjects(const Json& props, const char* key, PrefabContext& context, std::vector<GameObject*>& out, std::string& error) {
    auto it = props.find(key);
    if (it == props.end()) return true;
    if (!it->is_array()) return Fail(error, key, "an array of object paths");
    for (const Json& item : *it) {
        // An item that is not a string takes the same route as a path to nothing, so both end in
        // the one error below.
        Transform* target = item.is_string() ? context.Resolve(item.get<std::string>()) : nullptr;
        if (!target) {
            // dump writes the item as JSON, which already puts quotes around a string and can also
            // show a number or an object, so no quotes are added here.
            error = std::string("property '") + key + "': no object at path " + item.dump();
            return false;
        }
        out.push_back(&target->gameObject());
    }
    return true;
}
bool Read(const Json& props, const char* key, Vector3& out, std::string& error) { return ReadVector<3>(props, key, out, error); }
bool Read(const Json& props, const char* key, Vector4& out, std::string& error) { return ReadVector<4>(props, key, out, error); }

}  // namespace PrefabJson

namespace {

// Work left over for the second pass. Both pointers are borrowed: the component belongs to its
// object, and properties points into the caller's JSON, which must stay unchanged until
// Instantiate returns.
struct PendingComponent {
    Component* component;
    const Json* properties;
    std::string path;
};

// What Build carries down the tree: the template's name for errors and the nesting depth.
struct BuildScope {
    const std::string& assetName;
    int depth = 0;
};

/// The start of a long object path, for error lines.
std::string ShortPath(const std::string& path) {
    constexpr size_t kShown = 80;
    // A path of 200 characters is cut to its first 80 plus the dots; one of exactly 80 is shown
    // whole.
    return path.size() <= kShown ? path : path.substr(0, kShown) + "...";
}

// Adds one object and, by recursion, everything below it. A false return passes straight up with
// error as the failing level wrote it; cleanup is left to Instantiate. Components are queued
// parent before child, in template order.
bool Build(const Json& node, Transform* parent, const std::string& path, BuildScope scope, std::shared_ptr<GameObject>& out,
           std::vector<PendingComponent>& pending, std::string& error) {
    auto where = [&path]() { return path.empty() ? std::string("the root object") : "object '" + path + "'"; };
    if (!node.is_object()) {
        error = where() + " is not a JSON object";
        return false;
    }
    std::string name = "GameObject";
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vector3 position(0.f), euler(0.f), scale(1.f);
    Vector4 quaternion(0.f, 0.f, 0.f, 1.f);
    // The presence of "rotation" decides, not its value: when a node has both "rotation" and
    // "euler", the quaternion wins.
    bool hasQuaternion = node.contains("rotation");
    // Reading stops at the first bad key, so error describes that one. These fields are read
    // before the object is created, so a mistake here leaves no object for this node.
    if (!PrefabJson::Read(node, "name", name, error) || !PrefabJson::Read(node, "tag", tag, error) ||
        !PrefabJson::Read(node, "layer", layer, error) || !PrefabJson::Read(node, "active", active, error) ||
        !PrefabJson::Read(node, "position", position, error) || !PrefabJson::Read(node, "euler", euler, error) ||
        !PrefabJson::Read(node, "rotation", quaternion, error) || !PrefabJson::Read(node, "scale", scale, error)) {
        error = where() + ": " + error;
        return false;
    }
    auto object = GameObject::Create(name, parent);
    // Handed out before the later steps that can fail, so Instantiate can destroy a partly built
    // root.
    out = object;
    // The root is built inactive so no component wakes before every property is set.
    if (!parent || path.empty())
        object->SetActive(false);
    else
        object->SetActive(active);
    Transform& t = object->transform();
    object->SetTag(tag);
    object->SetLayer(layer);
    t.SetLocalPosition(position);
    // The template stores x, y, z, w while this constructor takes w first, so [0, 0, 0, 1] becomes
    // Quaternion(1, 0, 0, 0), which is no rotation.
    t.SetLocalRotation(hasQuaternion ? Quaternion(quaternion.w, quaternion.x, quaternion.y, quaternion.z) : Math::Euler(euler));
    t.SetLocalScale(scale);

    if (auto components = node.find("components"); components != node.end()) {
        if (!components->is_array()) {
            error = where() + ": 'components' must be an array";
            return false;
        }
        for (const Json& c : *components) {
            std::string type;
            // The order of the tests matters: indexing a const JSON object with a missing key is
            // undefined, so contains must come before c["type"].
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                error = where() + ": a component without a \"type\"";
                return false;
            }
            type = c["type"].get<std::string>();
            auto component = ComponentRegistry::Create(type);
            if (!component) {
                error = where() + ": unknown component '" + type + "'";
                return false;
            }
            bool enabled = true;
            // Read here for every component type, so Deserialize implementations need not handle
            // "enabled". It is applied before AddComponent, which therefore receives the component
            // with its final flag.
            if (!PrefabJson::Read(c, "enabled", enabled, error)) {
                error = where() + ", component '" + type + "': " + error;
                return false;
            }
            component->SetEnabled(enabled);
            Component* raw = object->AddComponent(std::move(component));
            // The address of c stays valid because it refers to an element of the template itself,
            // not to a copy.
            pending.push_back({raw, &c, path});
        }
    }
    if (auto children = node.find("children"); children != node.end()) {
        if (!children->is_array()) {
            error = where() + ": 'children' must be an array";
            return false;
        }
        // The root is at depth 0, so objects may exist at depth 256 but may not have children. An
        // empty "children" array is still accepted there.
        if (!children->empty() && scope.depth >= Prefab::kMaxDepth) {
            error = "template '" + scope.assetName + "' nests objects more than " + std::to_string(Prefab::kMaxDepth) +
                    " levels deep (under '" + ShortPath(path) + "')";
            return false;
        }
        for (const Json& child : *children) {
            // The name is looked up early because the path is needed before the child is built. A
            // missing or wrongly typed name falls back to the default; the child's own Build then
            // reports the wrong type under that path.
            std::string childName = child.is_object() && child.contains("name") && child["name"].is_string()
                                        ? child["name"].get<std::string>()
                                        : "GameObject";
            std::shared_ptr<GameObject> built;
            BuildScope childScope{.assetName = scope.assetName, .depth = scope.depth + 1};
            // The root's name is left out of paths: a child of the root is "Body" and its child
            // "Body/Wheels", the same form that PrefabContext::Resolve takes.
            if (!Build(child, &t, path.empty() ? childName : path + "/" + childName, childScope, built, pending, error))
                return false;
        }
    }
    return true;
}

}  // namespace

std::shared_ptr<GameObject> Prefab::Instantiate(const Json& prefab, Transform* parent, const std::string& assetName,
                                                std::string& error) {
    std::vector<PendingComponent> pending;
    std::shared_ptr<GameObject> root;
    // Build detached from any parent first, so a half-built tree is never seen under it.
    if (!Build(prefab, nullptr, "", BuildScope{.assetName = assetName}, root, pending, error)) {
        // root is still null when the root node itself was malformed, since Build then failed
        // before creating anything.
        if (root) GameObject::DestroyImmediate(root.get());
        return nullptr;
    }
    PrefabContext context(root->transform(), assetName);
    // Components deserialize in queue order, so one that reaches another through a path can rely
    // on it existing but not on its properties having been read.
    for (auto& p : pending) {
        std::string e;
        if (!p.component->Deserialize(*p.properties, context, e)) {
            // Needs no check, because Build queued this component after confirming that "type" is
            // a string.
            std::string type = (*p.properties)["type"].get<std::string>();
            error = (p.path.empty() ? std::string("the root object") : "object '" + p.path + "'") + ", component '" + type +
                    "': " + e;
            GameObject::DestroyImmediate(root.get());
            return nullptr;
        }
    }
    root->SetName(root->name() + "(Clone)");
    bool active = true;
    std::string ignored;
    // Build forced the root inactive, so the template's own setting is fetched again. Build
    // already accepted this key, so the read cannot fail and its error is dropped.
    PrefabJson::Read(prefab, "active", active, ignored);
    // Parenting comes before activation, so components that wake in SetActive already see their
    // final place in the hierarchy.
    if (parent) root->transform().SetParent(parent, false);
    root->SetActive(active);
    return root;
}

std::shared_ptr<GameObject> Prefab::InstantiateApplicationFile(const ResourceManager& resources, const std::string& assetName,
                                                               Transform* parent, std::string& error) {
    std::string text, path;
    if (!resources.ReadApplicationFile(assetName, text, path, error)) return nullptr;
    // The last argument turns parse exceptions off; malformed text yields a discarded value,
    // tested next.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        error = path + " is not JSON";
        return nullptr;
    }
    return Instantiate(json, parent, assetName, error);
}

}  // namespace Platform
