// The race loop spine: launch to menu, spawning, the main screen, race start and end, and the
// return to a fresh menu at the next level.

#include <filesystem>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Entity/EntityLogic/AICarMove.h"
#include "GameMain/Scripts/Entity/EntityLogic/CameraLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/CarChild.h"
#include "GameMain/Scripts/Entity/EntityLogic/MapLogic.h"
#include "GameMain/Scripts/Entity/EntityLogic/PlayerCarMove.h"
#include "GameMain/Scripts/Procedure/ProcedureChangeScene.h"
#include "GameMain/Scripts/Procedure/ProcedureMain.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/Procedure/ProcedurePreload.h"
#include "GameMain/Scripts/UI/LoadingUIPanel.h"
#include "GameMain/Scripts/UI/MainUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"

#include "GameWorld.h"

using namespace Zolvex;

namespace {

bool AllLoaded(const ProcedureMenu& menu) {
    if (menu.m_LoadedFlag.size() != 8) return false;  // track, player car, its camera rig, five rivals
    for (auto& [name, loaded] : menu.m_LoadedFlag) {
        if (!loaded) return false;
    }
    return true;
}

/// Runs a fresh world to the main menu of its first race.
void RunToMainMenu(GameWorld& world) {
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
}

}  // namespace

TEST(RaceLoop, LaunchReachesTheMenuAndSpawnsTheRaceInOrder) {
    GameWorld world;
    RunToMainMenu(world);
    world.Step();  // the open-screen event reaches the procedure a frame later

    std::vector<std::string> procedures;
    for (auto& e : world.trace.Named("procedure.enter")) procedures.push_back(e["name"]);
    EXPECT_EQ(procedures,
              (std::vector<std::string>{"ProcedureLaunch", "ProcedurePreload", "ProcedureChangeScene", "ProcedureMenu"}));

    // Track, player car, five rivals, then the camera rig the player car asks for.
    auto shows = world.trace.Named("entity.show");
    ASSERT_EQ(shows.size(), 8u);
    EXPECT_EQ(shows[0]["id"], -1);
    EXPECT_EQ(shows[0]["type"], 30001);
    EXPECT_EQ(shows[0]["logic"], "MapLogic");
    EXPECT_EQ(shows[1]["id"], -2);
    EXPECT_EQ(shows[1]["type"], 10001);
    EXPECT_EQ(shows[1]["group"], "PlayerCar");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(shows[2 + i]["id"], -3 - i);
        EXPECT_EQ(shows[2 + i]["logic"], "AICarMove");
        int type = shows[2 + i]["type"];
        EXPECT_GE(type, 10001);
        EXPECT_LE(type, 10007);
    }
    EXPECT_EQ(shows[7]["id"], -8);
    EXPECT_EQ(shows[7]["logic"], "CameraLogic");
    auto attach = world.trace.Named("entity.attach");
    ASSERT_EQ(attach.size(), 1u);
    EXPECT_EQ(attach[0]["owner"], -2);

    auto* menu = world.Current<ProcedureMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(AllLoaded(*menu));
    EXPECT_EQ(menu->indexAI, 5);
    ASSERT_TRUE(menu->_map);
    ASSERT_TRUE(menu->_playerCarMove);
    EXPECT_TRUE(menu->CameraRoot);
    EXPECT_TRUE(menu->m_MainUIPanel);
    // Cars stand on their track's start markers.
    MapLogic& map = *menu->_map;
    EXPECT_EQ(menu->_playerCarMove->transform().position(), map.PlayerCarSartPos);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(menu->_AICarMoves[i]->transform().position(), map.AiCarSartPos[i]);
    // The camera rig is bound to the player car.
    EXPECT_TRUE(menu->_playerCarMove->M_CameraLogic);
    EXPECT_EQ(menu->_playerCarMove->M_CameraLogic->transform().parent(), &menu->_playerCarMove->transform());
    // The main menu's opening saved the progress (after the fixture's stored privacy consent).
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::LoadingUIPanel));
    ASSERT_EQ(world.trace.Named("save").size(), 2u);
    EXPECT_EQ(world.trace.Named("save")[1]["keys"], 40 + 1);  // the progress and the consent
}

TEST(RaceLoop, MainScreenWaitsForTheLoadingBarAndEveryEntity) {
    GameWorld world;
    ASSERT_TRUE(world.RunUntil([&] { return world.Current<ProcedureMenu>() != nullptr; }, 60));
    auto* menu = world.Current<ProcedureMenu>();
    // Everything is in long before the one-second bar is full; the main screen still waits.
    ASSERT_TRUE(world.RunUntil([&] { return AllLoaded(*menu); }, 30));
    long long loadedAt = world.engine->Time().FrameCount();
    world.Step(30);
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::MainUIPanel));
    RunToMainMenu(world);
    EXPECT_GE(world.engine->Time().FrameCount() - loadedAt, 30);

    // LoadOver with one rival still missing does nothing.
    auto* loading = UIExtension::GetUIForm(UIFormId::MainUIPanel);
    menu->m_LoadedFlag["AiCar3"] = false;
    size_t opens = world.trace.Named("ui.open").size();
    menu->LoadOver(loading);
    world.Step(2);
    EXPECT_EQ(world.trace.Named("ui.open").size(), opens);
}

TEST(RaceLoop, TapStartsOneRaceAndTheHudKeepsFurtherTapsOffTheMenu) {
    GameWorld world;
    RunToMainMenu(world);
    auto* menu = world.Current<ProcedureMenu>();
    auto& input = world.engine->Input();

    world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        // A tap on every fifth frame, for the whole test.
        if (world.engine->Time().FrameCount() % 5 == 0)
            input.PointerDown({270.f, 400.f});
        else
            input.PointerUp();
    });
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GameUIPanel); }, 30));
    EXPECT_TRUE(GameExtension::IsGame);
    world.Step(60);
    EXPECT_EQ(menu->_map->Int_Car, 6);             // one registration per car, once
    EXPECT_FALSE(menu->m_MainUIPanel->Visible());  // paused under the race HUD
    EXPECT_TRUE(menu->m_GameUIPanel);
    EXPECT_TRUE(world.trace.Named("ui.open").back()["id"] == 103);
}

// Between the start and the race screen's arrival the menu is still on top: a second tap must
// not start the race again, and a garage click must not open the garage under the race.
TEST(RaceLoop, OnceARaceStartedTheMenuTakesNoFurtherTaps) {
    GameWorld world;
    RunToMainMenu(world);
    auto* menu = world.Current<ProcedureMenu>();
    auto& input = world.engine->Input();
    long long startFrame = world.engine->Time().FrameCount() + 1;
    world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        long long frame = world.engine->Time().FrameCount();
        if (frame == startFrame + 1) input.PointerUp();  // lifted and pressed again in the next frame
        if (frame == startFrame || frame == startFrame + 1) input.PointerDown({270.f, 400.f});
    });
    world.Step();
    ASSERT_TRUE(GameExtension::IsGame);
    world.Step();
    ASSERT_FALSE(menu->m_GameUIPanel);  // the race screen is still loading
    menu->m_MainUIPanel->OpenGarage();
    world.Step(30);
    EXPECT_EQ(world.trace.Named("race.start").size(), 1u);
    EXPECT_EQ(menu->_map->Int_Car, 6);
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::GarageUIPanel));
    EXPECT_TRUE(UIExtension::HasUIForm(UIFormId::GameUIPanel));
}

TEST(RaceLoop, FinishedRaceGoesThroughResultsToTheNextLevel) {
    GameWorld world;
    RunToMainMenu(world);
    auto* menu = world.Current<ProcedureMenu>();
    GameExtension::IsGame = true;
    menu->StartGame();
    world.Step(5);

    GameExtension::GameOver = true;
    ASSERT_TRUE(world.RunUntil([&] { return world.Current<ProcedureMain>() != nullptr; }, 5));
    // The race stays on screen under the results.
    EXPECT_EQ(world.engine->Entity().GetAllLoadedEntities().size(), 8u);
    ASSERT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GameOverUIPanel); }, 5));
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::MainUIPanel));
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::GameUIPanel));

    world.Current<ProcedureMain>()->aaaa();
    EXPECT_EQ(GameData::Instance().Gamepass, 2);
    ASSERT_TRUE(world.RunUntil([&] { return world.Current<ProcedureMenu>() != nullptr; }, 5));
    EXPECT_FALSE(GameExtension::GameOver);
    EXPECT_EQ(menu->indexAI, 0);
    RunToMainMenu(world);

    // A fresh race at level 2 with new ids; the old entities are gone.
    auto shows = world.trace.Named("entity.show");
    ASSERT_EQ(shows.size(), 16u);
    EXPECT_EQ(shows[8]["id"], -9);
    EXPECT_EQ(shows[8]["type"], 30002);
    EXPECT_EQ(world.trace.Named("entity.hide").size(), 8u);
    EXPECT_EQ(world.engine->Entity().GetAllLoadedEntities().size(), 8u);
    EXPECT_EQ(Platform::SettingStore().Load(world.DbPath()), true);
    Platform::SettingStore saved;
    saved.Load(world.DbPath());
    EXPECT_EQ(saved.GetInt("Gamepass", 0), 2);
}

TEST(RaceLoop, GarageCarChangeReplacesThePlayerCarAtTheStart) {
    GameWorld world;
    RunToMainMenu(world);
    auto* menu = world.Current<ProcedureMenu>();
    Platform::Vector3 start = menu->_map->PlayerCarSartPos;

    menu->OnUpdateCar(3);
    EXPECT_FALSE(menu->_playerCarMove);
    ASSERT_TRUE(world.RunUntil([&] { return static_cast<bool>(menu->_playerCarMove); }, 10));
    EXPECT_EQ(menu->_playerCarMove->TraceTypeId(), 10004);
    EXPECT_EQ(menu->_playerCarMove->transform().position(), start);
    // The old car went with its camera rig; the new car asks for its own.
    auto hides = world.trace.Named("entity.hide");
    ASSERT_EQ(hides.size(), 2u);
    EXPECT_EQ(hides[0]["id"], -8);
    EXPECT_EQ(hides[1]["id"], -2);
    ASSERT_TRUE(world.RunUntil([&] { return static_cast<bool>(menu->_playerCarMove->M_CameraLogic); }, 10));
}

TEST(RaceLoop, SavedLevelPicksTheTrack) {
    TempDir data;
    {
        Platform::SettingStore store;
        store.Load(data.File("zolvex.db"));
        store.SetInt("Gamepass", 59);
        store.Save();
    }
    GameWorld world(GameWorldDef{.dataDir = data.Path().string()});
    RunToMainMenu(world);
    EXPECT_EQ(world.trace.Named("entity.show")[0]["type"], 30029);
}

TEST(RaceLoop, LevelsCycleThroughTheThirtyTracks) {
    struct Case {
        int level;
        int type;
    };
    for (Case c : {Case{1, 30001},
                   {29, 30029},
                   {30, 30030},
                   {31, 30001},
                   {59, 30029},
                   {60, 30030},
                   {61, 30001},
                   {90, 30030},
                   {100, 30010}}) {
        EXPECT_EQ(MapTypeForLevel(c.level), c.type) << "level " << c.level;
    }
}

TEST(RaceLoop, SameSeedGivesTheSameRivals) {
    auto rivals = [](uint64_t seed) {
        GameWorld world(GameWorldDef{.seed = seed});
        RunToMainMenu(world);
        std::vector<int> types;
        for (auto& e : world.trace.Named("entity.show")) types.push_back(e["type"]);
        return types;
    };
    EXPECT_EQ(rivals(7), rivals(7));
}

TEST(RaceLoop, BadTableLineIsNamedAndThePreloadKeepsWaiting) {
    TempDir assets;
    std::filesystem::copy(std::string(ZOLVEX_SOURCE_DIR) + "/Assets", assets.File("Assets"),
                          std::filesystem::copy_options::recursive);
    std::string table = assets.File("Assets/GameMain/DataTables/CarDate.txt");
    std::string text = ReadFileBytes(table);
    size_t row = text.find("\t10003\t");
    ASSERT_NE(row, std::string::npos);
    size_t price = text.find('\t', text.find('\t', row + 7) + 1) + 1;  // the CarPrice column
    text.insert(price, "x");
    WriteFileBytes(table, text);

    Platform::LogCapture log;
    GameWorld world(GameWorldDef{.assetRoot = assets.Path().string()});
    world.Step(120);
    EXPECT_NE(world.Current<ProcedurePreload>(), nullptr);
    EXPECT_TRUE(log.Contains({"CarDate", "line", "column 4"}));
    auto flags = world.Current<ProcedurePreload>()->LoadedFlags();
    EXPECT_FALSE(flags.at("Assets/GameMain/DataTables/CarDate.txt"));
    EXPECT_TRUE(flags.at("Assets/GameMain/DataTables/Entity.txt"));
}

TEST(RaceLoop, DamagedSaveIsKeptAsideAndTheGameStartsFresh) {
    TempDir data;
    std::string db = data.File("zolvex.db");
    WriteFileBytes(db, "this is not a database, it is a scratched disk");
    Platform::LogCapture log;
    GameWorld world(GameWorldDef{.dataDir = data.Path().string()});
    RunToMainMenu(world);
    EXPECT_TRUE(log.Contains("zolvex.db"));
    EXPECT_EQ(GameData::Instance().Gamepass, 1);
    EXPECT_EQ(GameData::Instance().Nitrogen, 2);
    int aside = 0;
    for (auto& entry : std::filesystem::directory_iterator(data.Path())) {
        if (entry.path().filename().string().find("damaged") != std::string::npos) {
            ++aside;
            EXPECT_EQ(ReadFileBytes(entry.path().string()), "this is not a database, it is a scratched disk");
        }
    }
    EXPECT_EQ(aside, 1);
}

TEST(RaceLoop, GarageDressingReachesThePlayerCar) {
    GameWorld world;
    RunToMainMenu(world);
    world.Step();
    auto* menu = world.Current<ProcedureMenu>();
    CarChild* body = menu->_playerCarMove->carChild;
    ASSERT_NE(body, nullptr);
    menu->OnUpdateCar_T(3);
    for (Platform::GameObject* group : body->Cat_T) {
        for (int i = 0; i < 10; ++i) EXPECT_EQ(group->transform().GetChild(i)->gameObject().activeSelf(), i == 3);
    }
    menu->OnUpdateCar_M(2);
    world.Step(2);
    ASSERT_FALSE(body->Carrenderers.empty());
    for (Platform::MeshRenderer* renderer : body->Carrenderers)
        EXPECT_EQ(renderer->material(), "Assets/GameMain/Material/100003.mat");
}

TEST(RaceLoop, PressOnAWidgetNeverStartsARace) {
    GameWorld world;
    RunToMainMenu(world);
    // A full-screen widget over the main menu, as a button of any screen would be.
    auto overlay = Platform::GameObject::Create("Overlay");
    overlay->AddComponent<Platform::Canvas>();
    auto button = Platform::GameObject::Create("Button", &overlay->transform());
    auto* rect = button->AddComponent<Platform::RectTransform>();
    rect->SetAnchorMin({0.f, 0.f});
    rect->SetAnchorMax({1.f, 1.f});
    button->AddComponent<Platform::Image>();
    bool pressed = true;
    world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        if (pressed)
            world.engine->Input().PointerDown({270.f, 400.f});
        else
            world.engine->Input().PointerUp();
        pressed = !pressed;
    });
    world.Step(20);
    EXPECT_FALSE(GameExtension::IsGame);
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::GameUIPanel));
    Platform::GameObject::Destroy(overlay.get());
    world.Step(4);
    EXPECT_TRUE(GameExtension::IsGame);
}

// A popup's back button closes the popup in the frame its release lands: neither that frame's
// press nor its release may reach the menu beneath as a tap on empty ground, whether both fall
// in one frame or each in its own.
TEST(RaceLoop, ClosingAPopupWithItsBackButtonStartsNoRace) {
    struct Case {
        const char* opener;
        UIFormId popup;
        const char* back;
        bool oneFrame;
    };
    for (Case c : {Case{"SigninButton", UIFormId::SigninUIPanel, "BackButton", true},
                   Case{"SettingButton", UIFormId::SettingUIPanel, "BackButton", true},
                   Case{"AddGetButton", UIFormId::AddGetUIPanel, "ReturnButton", true},
                   Case{"SigninButton", UIFormId::SigninUIPanel, "BackButton", false},
                   Case{"SettingButton", UIFormId::SettingUIPanel, "BackButton", false},
                   Case{"AddGetButton", UIFormId::AddGetUIPanel, "ReturnButton", false}}) {
        SCOPED_TRACE(std::string(c.opener) + (c.oneFrame ? ", press and release in one frame" : ", in two frames"));
        GameWorld world;
        RunToMainMenu(world);
        auto* menu = UIExtension::GetUIForm(UIFormId::MainUIPanel);
        world.engine->Events().Click(menu->transform().Find(c.opener)->gameObject());
        ASSERT_TRUE(world.RunUntil([&] { return UIExtension::HasUIForm(c.popup); }, 5));
        world.Step(30);  // faded in
        Platform::Transform* back = UIExtension::GetUIForm(c.popup)->transform().Find(c.back);
        ASSERT_NE(back, nullptr);
        Platform::Vector2 at = back->gameObject().GetComponent<Platform::RectTransform>()->worldRect().center();
        auto& input = world.engine->Input();
        int frame = 0;
        world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
            if (frame == 0) input.PointerDown(at);
            if (frame == (c.oneFrame ? 0 : 1)) input.PointerUp();
            ++frame;
        });
        world.Step(10);
        EXPECT_FALSE(UIExtension::HasUIForm(c.popup));
        EXPECT_TRUE(menu->Visible());
        EXPECT_FALSE(GameExtension::IsGame);
        EXPECT_TRUE(world.trace.Named("race.start").empty());
    }
    // A tap on open ground still starts the race with press and release in one frame.
    GameWorld world;
    RunToMainMenu(world);
    bool tapped = false;
    world.engine->AddFrameHook(Platform::FramePhase::Input, [&](float) {
        if (tapped) return;
        world.engine->Input().PointerDown({270.f, 400.f});
        world.engine->Input().PointerUp();
        tapped = true;
    });
    world.Step();
    EXPECT_TRUE(GameExtension::IsGame);
}
