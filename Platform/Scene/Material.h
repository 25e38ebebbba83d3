#pragma once
// A material asset (".mat", JSON): colour, optional texture and surface values.
//   { "name": "Paint01", "color": [1, 0, 0, 1], "texture": "Assets/...png", "metallic": 0.3, "smoothness": 0.6 }

#include <string>

#include "Platform/Core/Math.h"
#include "Platform/Core/Resource.h"

namespace Platform {

class Material : public Asset {
public:
    using Asset::Asset;

    Vector4 color{1.f, 1.f, 1.f, 1.f};
    std::string texture;
    float metallic = 0.f;
    float smoothness = 0.5f;
};

/// Registers the ".mat" loader: malformed JSON or a property of the wrong shape fails the load,
/// naming the property.
void RegisterMaterialLoader(ResourceManager& resources);

}  // namespace Platform
