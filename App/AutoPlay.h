#pragma once
// The autoplay bot: plays as a person would through the input the game reads. At the main
// menu it first visits the garage when its coins buy something there, buys it, then taps;
// racing, it holds to accelerate and drags toward the line its `LanePlanner` picks, lifts the
// finger when the planner asks to coast and taps nitro when it says so; at the results it
// takes the reward and goes on to the next level.

#include <cstdint>

#include "App/CommandLine.h"
#include "App/LanePlanner.h"
#include "Platform/Core/Random.h"

namespace Platform {
class Engine;
}

namespace Zolvex {
class GarageUIPanel;
class MapLogic;
class PlayerCarMove;
class ProcedureMain;
class ProcedureMenu;
}  // namespace Zolvex

namespace App {

class AutoPlay {
public:
    /// Hooks the bot into the engine's input phase; `seed` drives its own choices, `driving` how
    /// it races, and with `shop` false it never enters the garage.
    AutoPlay(Platform::Engine& engine, uint64_t seed, BotDriving driving = BotDriving::Plan, bool shop = true);

    /// Races whose results the bot has taken so far.
    int RacesCompleted() const { return m_RacesCompleted; }
    /// Wall-clock seconds spent in the bot's own per-frame work so far.
    double BusySeconds() const { return m_BusySeconds; }

private:
    void OnInput();
    void Decide();
    /// Counts the race of the results on screen once.
    void CountRace();
    /// While a native interstitial ad is up: nothing else, then its close button; false without one.
    bool CloseInterstitial();
    /// While the privacy consent panel is up: nothing else, then its accept button; false without one.
    bool AcceptPrivacy();
    /// The results screen: after a moment, takes the reward (doubled or plain).
    void Results(Zolvex::ProcedureMain& main);
    /// The main menu before a race: the garage when there is something to buy, then the tap that starts the race.
    void Menu(Zolvex::ProcedureMenu& menu);
    /// One step in the garage: select the part to buy, buy the selected part, or close.
    void Shop(Zolvex::GarageUIPanel& garage);
    /// One frame of the race: the finger down, dragged toward the planned line, or lifted.
    void Race(Zolvex::PlayerCarMove& car);
    /// The line of a bot that does not plan: the centre (hold) or a random place it keeps for 1 to 3 s.
    LaneChoice Wander(const Zolvex::PlayerCarMove& car);
    /// Taps the race screen's nitro button.
    void TapNitro();
    /// Writes a `bot.progress` trace line with every car's progress, once a second of game time.
    void TraceProgress(Zolvex::MapLogic& map);

    Platform::Engine& m_Engine;
    Platform::Random m_Random;
    LanePlanner m_Planner;
    BotDriving m_Driving;
    bool m_Shop;
    float m_WanderLane = 0.f;
    double m_WanderUntil = 0.0;  // game time the random bot picks its next place
    double m_StateSince = 0.0;   // real time the current screen (or garage step) began
    double m_NextProgress = 0.0;
    int m_RacesCompleted = 0;
    double m_BusySeconds = 0.0;
    bool m_AtResults = false;
    bool m_Counted = false;   // the race of these results is counted
    double m_AdSince = -1.0;  // when the open interstitial ad was first seen; -1 none
    double m_PrivacySince = -1.0;  // when the privacy panel was first seen; -1 none
    bool m_TriedDouble = false;
    bool m_Shopped = false;   // the garage was considered at this main menu
    bool m_Selected = false;  // a part to buy is selected in the garage
    bool m_Bought = false;    // this garage visit bought its part
    bool m_WasDead = false;
};

}  // namespace App
