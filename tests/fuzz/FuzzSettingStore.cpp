// The settings database opened from arbitrary bytes: the store loads what reads or starts afresh,
// and a value set after that is saved and read back.
#include <cassert>
#include <filesystem>

#include "Platform/Framework/SettingStore.h"

#include "tests/fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path dir = Fuzz::ScratchDir() / "settings";
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "settings.db").string();
    { std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size)); }
    {
        Platform::SettingStore store;
        if (!store.Load(path)) return 0;
        store.GetInt("Level", 1);
        store.GetString("Name", "");
        store.GetBool("Music", true);
        store.SetInt("FuzzProbe", 7);
        if (!store.Save()) return 0;
    }
    Platform::SettingStore again;
    if (again.Load(path)) assert(again.GetInt("FuzzProbe", 0) == 7);
    return 0;
}
