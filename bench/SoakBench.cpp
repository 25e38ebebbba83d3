// A long autoplay session in one process: the bot races level after level, headless and with
// the ads off (no interstitial pauses it), and after each race the resident memory and the
// objects under the screens' root are printed. Tracks repeat after 30 levels, so from the
// thirty-first race on both must stay flat; the slope of memory over those races is reported.
//
// ZOLVEX_SOAK_RACES sets the number of races (default 40; the full soak is 200).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "App/AutoPlay.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Scene/GameObject.h"

#include "../tests/GameWorld.h"

namespace {

constexpr int kTracks = 30;

/// Resident memory of this process in megabytes, from /proc/self/statm; -1 when unreadable.
double ResidentMegabytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1.0;
    long size = 0, resident = 0;
    int read = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    if (read != 2) return -1.0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int CountObjects(const Platform::Transform& t) {
    int n = 1;
    for (int i = 0; i < t.childCount(); ++i) n += CountObjects(*t.GetChild(i));
    return n;
}

/// Least-squares slope of `y` over its index.
double Slope(const std::vector<double>& y) {
    if (y.size() < 2) return 0.0;
    double n = static_cast<double>(y.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (size_t i = 0; i < y.size(); ++i) {
        double x = static_cast<double>(i);
        sx += x;
        sy += y[i];
        sxx += x * x;
        sxy += x * y[i];
    }
    return (n * sxy - sx * sy) / (n * sxx - sx * sx);
}

int SoakRaces() {
    const char* text = std::getenv("ZOLVEX_SOAK_RACES");
    if (!text || !*text) return 40;
    char* end = nullptr;
    long races = std::strtol(text, &end, 10);
    if (*end != '\0' || races < 1 || races > 100000) {
        std::fprintf(stderr, "soak: ZOLVEX_SOAK_RACES '%s' is not a number of races from 1 to 100000; running 40\n", text);
        return 40;
    }
    return static_cast<int>(races);
}

void BM_SoakRaces(benchmark::State& state) {
    Platform::Log::SetConsoleEnabled(false);
    const int races = SoakRaces();
    for (auto _ : state) {
        GameWorld world(GameWorldDef{.seed = 5, .ads = false, .recordAudio = false});
        // The test world's recorder keeps every trace line in memory; a soak measures the game alone.
        Platform::Trace::SetListener(nullptr);
        App::AutoPlay bot(*world.engine, 5);
        std::vector<double> resident, objects;
        std::printf("soak: race level rss_mb ui_objects\n");
        for (int race = 1; race <= races; ++race) {
            bool done = world.RunUntil(
                [&] {
                    return bot.RacesCompleted() >= race && world.Current<Zolvex::ProcedureMenu>() &&
                           Zolvex::UIExtension::HasUIForm(Zolvex::UIFormId::MainUIPanel);
                },
                60 * 600);
            if (!done) {
                state.SkipWithError(("race " + std::to_string(race) + " did not finish in ten minutes of game time").c_str());
                return;
            }
            resident.push_back(ResidentMegabytes());
            objects.push_back(CountObjects(world.engine->UI().Root()));
            std::printf("soak: %4d %5d %8.1f %6.0f\n", race, Zolvex::GameData::Instance().Gamepass - 1, resident.back(),
                        objects.back());
        }
        std::vector<double> late(resident.begin() + std::min<size_t>(kTracks, resident.size()), resident.end());
        std::vector<double> lateObjects(objects.begin() + std::min<size_t>(kTracks, objects.size()), objects.end());
        double slope = Slope(late);
        std::printf("soak: %d races; after the %dth track: %zu races, memory slope %.3f MB per race, UI objects %.0f to %.0f\n",
                    races, kTracks, late.size(), slope, lateObjects.empty() ? 0.0 : lateObjects.front(),
                    lateObjects.empty() ? 0.0 : lateObjects.back());
        state.counters["races"] = races;
        state.counters["rss_mb_last"] = resident.back();
        state.counters["slope_mb_per_race_after_30"] = slope;
        state.counters["ui_objects_last"] = objects.back();
    }
}
BENCHMARK(BM_SoakRaces)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
