// Cost of the settings store's hot paths: a save point writing the 40 progress keys, and reads.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "Platform/Framework/SettingStore.h"

namespace {

// Times setting and saving 40 keys, and reading one back, on a store whose file sits in a new
// temporary directory, declared before the store so that it is removed only after the store is
// gone.
struct ScratchFile {
    ScratchFile() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zolvex-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~ScratchFile() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string Path() const { return (dir / "settings.db").string(); }
    std::filesystem::path dir;
};

void BM_SaveFortyChangedKeys(benchmark::State& state) {
    ScratchFile file;
    Platform::SettingStore store;
    store.Load(file.Path());
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 11; ++i) store.SetInt("Value" + std::to_string(i), round);
        // Each flag flips every round, as Flag0 is false in round 1 and true in round 2, so no key
        // keeps its old value between saves.
        for (int i = 0; i < 29; ++i) store.SetBool("Flag" + std::to_string(i), (round + i) % 2 == 0);
        benchmark::DoNotOptimize(store.Save());
    }
}
BENCHMARK(BM_SaveFortyChangedKeys)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state) {
    ScratchFile file;
    Platform::SettingStore store;
    store.Load(file.Path());
    // Key17 is present before timing starts, so the read finds 17 and not the default of -1.
    for (int i = 0; i < 40; ++i) store.SetInt("Key" + std::to_string(i), i);
    for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("Key17", -1));
}
BENCHMARK(BM_GetInt);

}  // namespace
