#pragma once
// The autoplay bot: plays as a person would through the input the game reads. At the main
// menu it taps; racing, it holds to accelerate, drags to steer around the explosive
// obstacles and zones ahead, and spends nitro on clear road; at the results it takes the
// reward and goes on to the next level.

#include <cstdint>
#include <vector>

#include "Platform/Math.h"
#include "Platform/Random.h"

namespace Platform {
class Engine;
}

namespace Zolvex {
class MapLogic;
class PlayerCarMove;
}  // namespace Zolvex

namespace App {

class AutoPlay {
public:
    /// Hooks the bot into the engine's input phase; `seed` drives its own choices.
    AutoPlay(Platform::Engine& engine, uint64_t seed);

    /// Races whose results the bot has taken so far.
    int RacesCompleted() const { return m_RacesCompleted; }

private:
    struct Hazard {
        int first, last;  // the waypoints nearest to its ends along the road
        float offset;     // lateral offset of its middle from the path
        float halfWidth;  // half its extent across the road
    };
    void OnInput();
    void Race(Zolvex::PlayerCarMove& car);
    void ReadHazards(Zolvex::MapLogic& map);
    float ChooseLane(const Zolvex::PlayerCarMove& car) const;

    Platform::Engine& m_Engine;
    Platform::Random m_Random;
    const Zolvex::MapLogic* m_HazardsOf = nullptr;
    std::vector<Hazard> m_Hazards;
    double m_StateSince = 0.0;
    int m_State = 0;
    int m_RacesCompleted = 0;
    float m_LaneBias = 0.f;
};

}  // namespace App
