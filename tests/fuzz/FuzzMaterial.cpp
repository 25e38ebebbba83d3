// Materials (".mat") read through the asset loader.
#include <cassert>

#include "Platform/Core/Resource.h"

#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::Engine& engine = Fuzz::TheEngine();
    // WriteScratch opens the file without making its parent folder, so the folder has to exist
    // first; on later inputs this call finds it and changes nothing.
    std::filesystem::create_directories(Fuzz::ScratchDir() / "Assets");
    Fuzz::WriteScratch("Assets/Fuzz.mat", data, size);
    std::string error;
    const auto asset = engine.Resource().LoadAssetNow("Assets/Fuzz.mat", &error);
    assert(asset || !error.empty());
    engine.Resource().UnloadUnusedAssets();
    return 0;
}
