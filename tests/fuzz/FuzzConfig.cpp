// The game's configuration text (DefaultConfig.txt) and its typed getters.
#include <cassert>

#include "Platform/Framework/Config.h"

#include "tests/fuzz/FuzzEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Platform::Engine& engine = Fuzz::TheEngine();
    Platform::ConfigManager config(engine.Resource(), engine.Event());
    std::string error;
    const std::string text = Fuzz::Text(data, size);
    if (!config.ParseData(text, "Fuzz.txt", &error)) {
        assert(!error.empty());
        return 0;
    }
    // Every name the text could have given, read with each getter.
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find_first_of("\r\n\t", start);
        if (end == std::string::npos) end = text.size();
        const std::string name = text.substr(start, end - start);
        config.GetString(name);
        config.GetInt(name);
        config.GetFloat(name);
        config.GetBool(name);
        start = end + 1;
    }
    return 0;
}
