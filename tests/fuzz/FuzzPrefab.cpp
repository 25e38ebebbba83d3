// Templates (".prefab"): any JSON builds a tree that is then destroyed, or fails with an error.
#include <cassert>

#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"

#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::Engine& engine = Fuzz::TheEngine();
    const Platform::Json json = Platform::Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    std::string error;
    auto root = Platform::Prefab::Instantiate(json, nullptr, "Assets/Fuzz.prefab", error);
    if (root) {
        engine.Frame(1.f / 60.f);
        Platform::GameObject::DestroyImmediate(root.get());
    } else {
        assert(!error.empty());
    }
    return 0;
}
