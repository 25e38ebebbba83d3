// The engine: the order of one frame, deferred destroys per phase, and its own set-up.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Audio/AudioDevice.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Framework/EventPool.h"
#include "Platform/Framework/Procedure.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Motion/TweenManager.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Scene.h"
#include "Platform/UI/EventSystem.h"

#include "EngineWorld.h"

using namespace Platform;

namespace {

using Journal = std::vector<std::string>;
// Shared by the probes and lambdas below, which only append, so the order of the strings is the
// order of the calls. It lives as long as the process, not one test, which is why a test that
// reads it clears it before building its world.
Journal g_Journal;

struct FrameEvent : GameEvent<FrameEvent> {};

class ProcedureProbe : public Procedure {
public:
    void OnUpdate(float, float) override { g_Journal.push_back("procedure"); }
};

class EntityProbe : public EntityLogic {
public:
    void OnUpdate(float, float) override { g_Journal.push_back("entity"); }
};

class ScreenProbe : public UIFormLogic {
public:
    void OnUpdate(float, float) override { g_Journal.push_back("screen"); }
};

// The label keeps two probes apart in one journal: the host's writes "component.Update" while the
// doomed object's writes "victim.OnDestroy".
class UpdateProbe : public Component {
public:
    explicit UpdateProbe(std::string label) : m_Label(std::move(label)) {}
    void Update() override { g_Journal.push_back(m_Label + ".Update"); }
    void OnDestroy() override { g_Journal.push_back(m_Label + ".OnDestroy"); }
    bool WantsUpdate() const override { return true; }

private:
    std::string m_Label;
};

// Reaches every part of the running engine when it is destroyed.
class ShutdownProbe : public Component {
public:
    // The return values are dropped on purpose, because the point is that each call can still be
    // made. The success line is pushed after the last call, so it shows up only if all of them
    // returned. Without a current engine the probe writes "no engine", which makes the comparison
    // in the shutdown test fail with a readable reason.
    void OnDestroy() override {
        Engine* engine = Engine::Current();
        if (!engine) {
            g_Journal.push_back("no engine");
            return;
        }
        engine->Scene().ObjectCount();
        engine->Routines().Count();
        engine->Tweens().Count();
        engine->Physics().ColliderCount();
        engine->Sound().PlayingCount();
        engine->Audio().IsPlaying(0);
        engine->Events().currentSelectedGameObject();
        engine->Entity().HasEntityGroup("none");
        engine->UI().HasUIGroup("none");
        g_Journal.push_back("every part reached");
    }
};

// The body stops at co_await and the engine runs the rest later, so the string marks the moment of
// resumption and not the start of the routine.
Routine ResumeNextFrame() {
    co_await NextFrame{};
    g_Journal.push_back("routine");
}

Routine ResumeAtEndOfFrame() {
    co_await WaitForEndOfFrame{};
    g_Journal.push_back("endOfFrame");
}

}  // namespace

// A first frame brings the entity, the form and the procedure to life, then one of each kind of
// work is queued and a single second frame is journaled. A change to the engine's phase order has
// to be matched in the expected list here.
TEST(Engine, OneFrameRunsItsPhasesInOrder) {
    g_Journal.clear();
    EngineWorld w;
    Engine& engine = w.engine;
    ComponentRegistry::Register<ScreenProbe>("ScreenProbe");
    w.WriteAsset("Assets/Car.prefab", R"({ "name": "Car" })");
    w.WriteAsset("Assets/Hud.prefab", R"({ "name": "Hud", "components": [ { "type": "ScreenProbe" } ] })");
    w.WriteAsset("Assets/Note.txt", "note");
    engine.Entity().AddEntityGroup("Cars");
    engine.Entity().ShowEntity(1, LogicTypeOf<EntityProbe>(), "Assets/Car.prefab", "Cars", 0, nullptr);
    engine.UI().AddUIGroup("Default");
    engine.UI().OpenUIForm("Assets/Hud.prefab", "Default", 0, false);
    engine.Procedure().Initialize({std::make_shared<ProcedureProbe>()});
    engine.Procedure().StartProcedure<ProcedureProbe>();
    // The entity and the form finish loading in this frame. Without it they would still be loading
    // in the measured frame, and "entity" and "screen" would be missing from its journal.
    w.Step();
    ASSERT_TRUE(engine.Entity().HasEntity(1));

    // The hooks are registered in an order unlike the one they run in, render first and physics
    // last, so the journal shows that the phase decides and not the registration. Only the first
    // element names std::pair; the bare braces after it convert to the type deduced from that one.
    for (auto [phase, name] : {std::pair{FramePhase::Render, "render"},
                               {FramePhase::Input, "input"},
                               {FramePhase::Tweens, "tweens"},
                               {FramePhase::LateUpdate, "late"},
                               {FramePhase::HostMessages, "hostMessages"},
                               {FramePhase::Physics, "physics"}}) {
        engine.AddFrameHook(phase, [name = std::string(name)](float) { g_Journal.push_back(name); });
    }
    auto host = GameObject::Create("Host");
    host->AddComponent<UpdateProbe>("component");
    Ref<GameObject> victim = GameObject::Create("Victim")->SelfRef();
    victim->AddComponent<UpdateProbe>("victim");
    // The destroy is requested inside the physics phase and carried out before the procedure runs,
    // so the journal has "victim.OnDestroy" right after "physics". There is no "victim.Update",
    // since the object is gone by the time components update.
    engine.AddFrameHook(FramePhase::Physics, [victim](float) { GameObject::Destroy(victim.Get()); });
    engine.Event().Subscribe(FrameEvent::EventId(), [](Object*, const GameEventArgs&) { g_Journal.push_back("event"); });
    // Fired before the frame, so it waits in the queue and arrives between the screen's update and
    // the components' update.
    engine.Event().Fire(nullptr, std::make_shared<FrameEvent>());
    LoadAssetCallbacks callbacks;
    callbacks.success = [](const std::string&, const std::shared_ptr<Asset>&, float, const UserData&) {
        g_Journal.push_back("load");
    };
    engine.Resource().LoadAsset("Assets/Note.txt", 0, callbacks);
    host->GetComponent<UpdateProbe>()->StartRoutine(ResumeNextFrame());
    host->GetComponent<UpdateProbe>()->StartRoutine(ResumeAtEndOfFrame());
    // Drops what the warm-up frame and the set-up wrote, leaving exactly one frame to compare.
    g_Journal.clear();

    w.Step();
    EXPECT_EQ(g_Journal, (Journal{"input", "hostMessages", "physics", "victim.OnDestroy", "procedure", "entity", "screen",
                                  "event", "component.Update", "late", "load", "routine", "tweens", "render", "endOfFrame"}));
    g_Journal.clear();
}

// Two frames run at scale 1, two at 0.5 and one at 0, each 1/60 s long. Game time is therefore (2
// + 2 * 0.5 + 0) / 60 = 3/60 s, while real time and the frame count take in all five frames, the
// standstill included.
TEST(Engine, TimeAdvancesByScaledAndRealSeconds) {
    EngineWorld w;
    Time& time = w.engine.Time();
    w.Step(2);
    time.SetTimeScale(0.5f);
    w.Step(2);
    time.SetTimeScale(-3.f);  // taken as a standstill
    EXPECT_EQ(time.TimeScale(), 0.f);
    w.Step();
    EXPECT_EQ(time.FrameCount(), 5);
    EXPECT_EQ(time.DeltaTime(), 0.f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 1.f / 60.f);
    EXPECT_NEAR(time.GameTime(), 3.0 / 60.0, 1e-6);
    EXPECT_NEAR(time.RealTime(), 5.0 / 60.0, 1e-6);
}

TEST(Engine, DefaultDefinitionKeepsSettingsInMemoryAndIsCurrentWhileItRuns) {
    // Also requires that the tests run before this one in the same process have left no engine
    // behind.
    EXPECT_EQ(Engine::Current(), nullptr);
    {
        Engine engine(EngineDef{});
        EXPECT_EQ(Engine::Current(), &engine);
        engine.Setting().SetInt("Money", 120);
        EXPECT_EQ(engine.Setting().GetInt("Money"), 120);
        // An empty path means that no file stands behind the settings, yet the value set above can
        // be read back.
        EXPECT_TRUE(engine.Setting().Path().empty());
        EXPECT_FALSE(engine.Resource().AssetRoot().empty());
        engine.Frame(1.f / 60.f);
    }
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(Engine, ObjectsTakenDownAtShutdownStillReachEveryPart) {
    g_Journal.clear();
    {
        // The inner scope destroys the engine before the journal is read. One probe sits on an
        // object kept across scene loads and one on a plain object, so both kinds of teardown have
        // to happen while Engine::Current() still answers, giving two equal lines.
        EngineWorld w;
        auto kept = GameObject::Create("Kept");
        kept->AddComponent<ShutdownProbe>();
        GameObject::DontDestroyOnLoad(kept.get());
        GameObject::Create("Plain")->AddComponent<ShutdownProbe>();
        w.Step();
    }
    EXPECT_EQ(g_Journal, (Journal{"every part reached", "every part reached"}));
    EXPECT_EQ(Engine::Current(), nullptr);
}

TEST(Engine, SameSeedGivesTheSameRandomSequence) {
    std::vector<int> first, second;
    for (auto* out : {&first, &second}) {
        // A fresh world for each pass, gone before the next one starts, because two engines may
        // not exist together. Both get seed 99, so the 32 draws have to match one by one.
        EngineWorld w(ResourceMode::Editor, 99);
        for (int i = 0; i < 32; ++i) out->push_back(w.engine.Random().Range(0, 1000));
    }
    EXPECT_EQ(first, second);
}

TEST(EngineDeathTest, OnlyOneEngineRunsAtATime) {
    // The "threadsafe" style starts the test binary anew for the child process instead of only
    // forking, which matters when threads may already be running. The expected text is matched
    // against what the child writes to stderr.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Engine first(EngineDef{});
            Engine second(EngineDef{});
        },
        "one engine runs at a time");
}
