/*
 * Adds the ".mat" loader to a ResourceManager: the bytes are parsed as JSON, and the values read
 * go straight into the members of a new Material.
 */
#include "Platform/Scene/Material.h"

#include "Platform/Scene/Prefab.h"

namespace Platform {

void RegisterMaterialLoader(ResourceManager& resources) {
    resources.RegisterLoader("mat", [](const std::string& name, std::string bytes, std::string& error) -> std::shared_ptr<Asset> {
        // With exceptions off, a syntax error comes back as a discarded value, so this is tested
        // before any key is read.
        auto json = Json::parse(bytes, nullptr, false);
        if (json.is_discarded() || !json.is_object()) {
            error = "malformed material (expected a JSON object)";
            return nullptr;
        }
        auto material = std::make_shared<Material>(name);
        // The chain stops at the first bad property, whose message is the one reported.
        if (!PrefabJson::Read(json, "color", material->color, error) ||
            !PrefabJson::Read(json, "texture", material->texture, error) ||
            !PrefabJson::Read(json, "metallic", material->metallic, error) ||
            !PrefabJson::Read(json, "smoothness", material->smoothness, error)) {
            return nullptr;
        }
        return material;
    });
}

}  // namespace Platform
