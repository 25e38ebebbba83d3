/*
 * Follows a run frame by frame and turns it into race records, then into JSON. The late-update
 * hook drives a small cycle: the menu, where purchases gather; a race, where deaths, boosts,
 * shields and the finish are picked up from flags that change between frames; the results; and the
 * menu again, where the coins are read and the record is closed. `m_Racing` and `m_AtResults` tell
 * these stages apart and are never both true. The writer works on a copy of the records and may
 * run at any stage, so a run stopped in mid-race still reports that race.
 */
#include "App/BalanceReport.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/MoveManager.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "Platform/Core/Engine.h"
#include "Platform/Motion/PathManager.h"
#include "Platform/Scene/GameObject.h"

namespace App {

namespace {
constexpr int kBlockLevels = 5;  // the summary groups the races by blocks of this many levels

/// The index of the waypoint nearest to `p`.
int NearestWaypoint(const std::vector<Platform::Transform*>& points, const Platform::Vector3& p) {
    // An empty list also gives 0, so the caller must have made sure there are points before using
    // the result as an index.
    int best = 0;
    float bestDistance = 1e30f;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        float d = Platform::Math::Distance(points[i]->position(), p);
        // The strict comparison keeps the lower index when two waypoints are equally near.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}
}  // namespace

BalanceReport::BalanceReport(Platform::Engine& engine) : m_Engine(engine) {
    NotePurchases();  // what the save owns already was not bought in this run
    m_Pending.clear();
    m_Engine.AddFrameHook(Platform::FramePhase::LateUpdate, [this](float) { OnFrame(); });
}

// The order of the steps matters: an ended race is closed first, a running one is watched next,
// and only a frame with neither may start a race or look for purchases.
void BalanceReport::OnFrame() {
    auto* menu = dynamic_cast<Zolvex::ProcedureMenu*>(m_Engine.Procedure().CurrentProcedure());
    Zolvex::MapLogic* map = menu ? menu->_map.Get() : nullptr;
    // The coins are read only when the menu is back with no game on, because the reward is taken
    // on the results screen, after the race itself has ended.
    if (m_AtResults && menu && !Zolvex::GameExtension::IsGame) {
        m_Current.coinsAfter = Zolvex::GameData::Instance().Money;
        m_Races.push_back(m_Current);
        m_AtResults = false;
        NotePurchases();
        m_Pending.clear();  // the owned parts now include the reward's state
    }
    if (m_Racing) {
        // Watching comes before the test for the end, so a death or finish that shows up in the
        // race's last frame still enters the record.
        WatchRace();
        if (!menu || Zolvex::GameExtension::GameOver) {
            m_Racing = false;
            m_AtResults = true;
        }
        return;
    }
    // While the results are up nothing is noted, so what the reward changes in the owned items
    // does not count as a purchase.
    if (m_AtResults) return;
    if (menu && Zolvex::GameExtension::IsGame && map && menu->_playerCarMove.Get()) {
        BeginRace(*map);
        return;
    }
    NotePurchases();
}

// Compares the owned flags in the game data with the copy from the last look; a flag that went
// from false to true becomes a pending purchase. The arrays in `m_Owned` must be at least as long
// as those of the game data, since both are read with the same index.
void BalanceReport::NotePurchases() {
    const Zolvex::GameData& data = Zolvex::GameData::Instance();
    auto note = [this](const auto& now, auto& before, const char* kind) {
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] && !before[i]) m_Pending.push_back({kind, static_cast<int>(i)});
            // The copy follows the flag both ways, so each change to owned is noted once and not
            // again on the next frame.
            before[i] = now[i];
        }
    };
    note(data.PlayerCar, m_Owned.cars, "car");
    note(data.PlayerCar_T, m_Owned.parts, "part");
    note(data.PlayerCar_M, m_Owned.paints, "paint");
}

void BalanceReport::BeginRace(Zolvex::MapLogic& map) {
    // A last look before the pending list is handed over: something bought since the previous
    // frame still belongs to this race.
    NotePurchases();
    const Zolvex::GameData& data = Zolvex::GameData::Instance();
    m_Current = Race{};
    m_Current.level = data.Gamepass;
    m_Current.track = map.TraceTypeId();
    m_Current.car = data.NowCar;
    m_Current.coinsBefore = data.Money;
    m_Current.purchases = std::move(m_Pending);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly before it
    // collects for the next race.
    m_Pending.clear();
    MeasureTrack(map, m_Current.trackLength, m_Current.longestUnchecked);
    m_StartTime = m_Engine.Time().GameTime();
    m_Cars.clear();
    // The cars are copied into a list of their own, so that an index means the same car for the
    // whole race. With the ranking rival A, player, rival B the list becomes player, A, B,
    // numbered 0, 1, 2.
    for (const Platform::Ref<Zolvex::MoveManager>& car : map.Car_Ranking) m_Cars.push_back(car);
    // The player is car 0 of the report whatever slot it took.
    std::stable_partition(m_Cars.begin(), m_Cars.end(), [](const Platform::Ref<Zolvex::MoveManager>& car) {
        const Zolvex::MoveManager* c = car.Get();
        return c && !c->IsAI;
    });
    // Sized after the list is filled, because the watch reads one flag per car by the same index.
    m_WasDead.assign(m_Cars.size(), false);
    m_WasBoosting = m_WasShielded = false;
    m_Racing = true;
}

void BalanceReport::WatchRace() {
    for (size_t i = 0; i < m_Cars.size(); ++i) {
        const Zolvex::MoveManager* car = m_Cars[i].Get();
        if (!car) continue;
        // A death counts on the frame the flag rises. The sequence alive, dead, dead, alive, dead
        // gives two deaths, each with the waypoint the car was heading for.
        if (car->IsDie && !m_WasDead[i]) m_Current.deaths.push_back({static_cast<int>(i), car->NextWaypoint()});
        m_WasDead[i] = car->IsDie;
    }
    auto* player = m_Cars.empty() ? nullptr : dynamic_cast<Zolvex::PlayerCarMove*>(m_Cars[0].Get());
    if (!player) return;
    if (player->IsSpeedUp && !m_WasBoosting) ++m_Current.nitro;
    if (player->IsBoolPoZhuang && !m_WasShielded) ++m_Current.shields;
    m_WasBoosting = player->IsSpeedUp;
    m_WasShielded = player->IsBoolPoZhuang;
    // Time and rank are taken on the first frame the player is done and then stay fixed, even if
    // the race goes on for the rivals.
    if (player->isGameOver && !m_Current.finished) {
        m_Current.finished = true;
        m_Current.time = m_Engine.Time().GameTime() - m_StartTime;
        m_Current.rank = player->Car_Ranking;
    }
}

// Lays the waypoints out along one line by summing the distances between neighbours, then looks
// for the widest gap between marks on that line. With a length of 1000 and checkpoints at 300 and
// 700 the gaps are 300, 400 and 300, so the result is 400. Without checkpoints it equals the
// length; with fewer than two waypoints both results are 0.
void BalanceReport::MeasureTrack(const Zolvex::MapLogic& map, float& length, float& longestUnchecked) {
    length = longestUnchecked = 0.f;
    if (!map._pathManager) return;
    std::vector<Platform::Transform*> points = map._pathManager->GetPathPoints();
    if (points.size() < 2) return;
    std::vector<float> arc(points.size(), 0.f);
    for (size_t i = 1; i < points.size(); ++i)
        arc[i] = arc[i - 1] + Platform::Math::Distance(points[i - 1]->position(), points[i]->position());
    length = arc.back();
    std::vector<float> marks{0.f, length};
    if (const Platform::Transform* checkpoints = map.transform().Find("Checkpoints")) {
        for (const auto& child : checkpoints->Children()) {
            // A checkpoint is moved to its nearest waypoint, so the gaps are only as fine as the
            // waypoint spacing.
            if (child->CompareTag("Desurgence")) marks.push_back(arc[NearestWaypoint(points, child->transform().position())]);
        }
    }
    // The children may come in any order along the track; the gaps make sense only between sorted
    // marks.
    std::sort(marks.begin(), marks.end());
    for (size_t i = 1; i < marks.size(); ++i) longestUnchecked = std::max(longestUnchecked, marks[i] - marks[i - 1]);
}

bool BalanceReport::Write(const std::string& path, std::string& error) const {
    using Json = nlohmann::ordered_json;
    std::vector<Race> races = m_Races;
    // A race still running or waiting at its results is added as it stands; its `coinsAfter` is
    // then still 0.
    if (m_Racing || m_AtResults) races.push_back(m_Current);

    Json records = Json::array();
    struct Block {
        int races = 0, wins = 0, rankSum = 0;
    };
    std::map<int, Block> blocks;
    std::map<int, std::pair<int, int>> rivalDeathsByTrack;  // deaths, races
    Json purchases = Json::array();
    int rivalDeaths = 0, worstSpot = 0;
    for (size_t r = 0; r < races.size(); ++r) {
        const Race& race = races[r];
        Json bought = Json::array();
        for (const Purchase& p : race.purchases) {
            bought.push_back({{"kind", p.kind}, {"index", p.index}});
            // The purchases of record r were made before that race, so r is also the number of
            // races already driven: an item bought before the third race gets 2.
            purchases.push_back({{"kind", p.kind}, {"index", p.index}, {"afterRaces", static_cast<int>(r)}});
        }
        std::map<int, std::vector<int>> byCar;
        std::map<std::pair<int, int>, int> spots;
        int raceRivalDeaths = 0;
        for (const Death& d : race.deaths) {
            byCar[d.car].push_back(d.waypoint);
            // Counts deaths of one car at one waypoint within one race. Deaths of car 0 at
            // waypoint 12 twice and of car 2 at 12 once give 2, not 3.
            worstSpot = std::max(worstSpot, ++spots[{d.car, d.waypoint}]);
            if (d.car != 0) ++raceRivalDeaths;
        }
        Json deaths = Json::array();
        for (const auto& [car, waypoints] : byCar)
            deaths.push_back(
                {{"car", car == 0 ? std::string("player") : "rival" + std::to_string(car)}, {"waypoints", waypoints}});
        int spot = 0;
        for (const auto& [key, count] : spots) spot = std::max(spot, count);
        records.push_back({{"race", static_cast<int>(r) + 1},
                           {"level", race.level},
                           {"track", race.track},
                           {"car", race.car},
                           {"finished", race.finished},
                           {"rank", race.rank},
                           {"time", race.time},
                           {"coinsBefore", race.coinsBefore},
                           {"coinsAfter", race.coinsAfter},
                           {"purchases", bought},
                           {"nitro", race.nitro},
                           {"shields", race.shields},
                           {"deaths", deaths},
                           {"rivalDeaths", raceRivalDeaths},
                           {"worstSpot", spot},
                           {"trackLength", race.trackLength},
                           {"longestUnchecked", race.longestUnchecked}});
        rivalDeaths += raceRivalDeaths;
        auto& track = rivalDeathsByTrack[race.track];
        track.first += raceRivalDeaths;
        ++track.second;
        // Unfinished races have no rank, so they stay out of the blocks, though their rival deaths
        // are already counted above.
        if (!race.finished) continue;
        // Levels start at 1: levels 1 to 5 fall in block 0 and level 6 in block 1, which is
        // labelled "6-10" further down.
        Block& block = blocks[(race.level - 1) / kBlockLevels];
        ++block.races;
        block.wins += race.rank == 1;
        block.rankSum += race.rank;
    }
    Json blockList = Json::array();
    // A block exists only once a finished race was added to it, so the divisions below never meet
    // a zero count. The same holds for the tracks, which count every race.
    for (const auto& [index, block] : blocks) {
        int first = index * kBlockLevels + 1;
        blockList.push_back({{"levels", std::to_string(first) + "-" + std::to_string(first + kBlockLevels - 1)},
                             {"races", block.races},
                             {"wins", block.wins},
                             {"winRate", static_cast<double>(block.wins) / block.races},
                             {"meanRank", static_cast<double>(block.rankSum) / block.races}});
    }
    Json byTrack = Json::object();
    for (const auto& [track, counts] : rivalDeathsByTrack)
        byTrack[std::to_string(track)] = static_cast<double>(counts.first) / counts.second;
    Json summary = {{"races", static_cast<int>(races.size())},
                    {"blocks", blockList},
                    {"purchases", purchases},
                    {"rivalDeathsPerRace", races.empty() ? 0.0 : static_cast<double>(rivalDeaths) / races.size()},
                    {"rivalDeathsPerRaceByTrack", byTrack},
                    {"worstSpot", worstSpot}};
    Json report = {{"races", records}, {"summary", summary}};

    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << report.dump(1) << "\n";
    // A file that could not be opened leaves the stream failed, so this one test covers that case
    // as well as a failed write.
    if (!out) {
        error = "cannot write the report '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace App
