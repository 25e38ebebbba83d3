#pragma once
// The balance report: watches every race of a run and writes one JSON file with a record per
// race (level, track, car, rank, race time, coins before and after, purchases, nitro and
// shields spent, every car's deaths with the waypoint of each) and a summary (win rate and mean
// rank per block of five levels, the race after which each purchase was made, rival deaths per
// race). The sweep of the balance test and the curves in docs/DESIGN.md are read from it.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "Platform/Core/Object.h"

namespace Platform {
class Engine;
}

namespace Zolvex {
class MapLogic;
class MoveManager;
}  // namespace Zolvex

namespace App {

class BalanceReport {
public:
    /// Watches the races through a late-update hook of `engine`.
    explicit BalanceReport(Platform::Engine& engine);

    /// Writes the report to `path`; false, with `error` naming the file, when it cannot be written.
    bool Write(const std::string& path, std::string& error) const;
    /// Races whose results were taken so far.
    int RacesRecorded() const { return static_cast<int>(m_Races.size()); }

private:
    struct Death {
        int car;  // 0: the player, 1..5: the rivals in the order they joined the race
        int waypoint;
    };
    struct Purchase {
        std::string kind;  // "car", "part" or "paint"
        int index;
    };
    struct Race {
        int level = 0, track = 0, car = 0, rank = 0;
        double time = 0.0;
        int coinsBefore = 0, coinsAfter = 0;
        std::vector<Purchase> purchases;  // made at the menu before this race
        int nitro = 0, shields = 0;
        std::vector<Death> deaths;
        float trackLength = 0.f, longestUnchecked = 0.f;
        bool finished = false;
    };
    struct Owned {
        std::array<bool, 7> cars{};
        std::array<bool, 10> parts{};
        std::array<bool, 12> paints{};
    };

    void OnFrame();
    void BeginRace(Zolvex::MapLogic& map);
    void WatchRace();
    /// Adds what was bought since the last look to the purchases waiting for the next race.
    void NotePurchases();
    /// The track's path length and its longest stretch between two checkpoints (the start and the finish count).
    static void MeasureTrack(const Zolvex::MapLogic& map, float& length, float& longestUnchecked);

    Platform::Engine& m_Engine;
    std::vector<Race> m_Races;
    Race m_Current;
    bool m_Racing = false;     // a race is on and not yet recorded
    bool m_AtResults = false;  // the current race ended; its coins after come at the next menu
    double m_StartTime = 0.0;
    std::vector<Platform::Ref<Zolvex::MoveManager>> m_Cars;
    std::vector<bool> m_WasDead;
    bool m_WasBoosting = false, m_WasShielded = false;
    Owned m_Owned;
    std::vector<Purchase> m_Pending;
};

}  // namespace App
