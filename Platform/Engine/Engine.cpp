/*
 * Builds the parts of a running engine, drives them one frame at a time and takes them down again.
 * The constructor makes itself the current engine, then creates the plain services first and
 * afterwards the managers that keep working with them. Each frame passes through input, physics,
 * game logic, components, loading, routines, tweens and rendering, with hooks between the stages.
 * Destroyed scene objects are flushed at many points in the frame, so a later stage does not meet
 * what an earlier one destroyed. The destructor first closes the game's content while the engine
 * is still current, and only then frees the parts.
 */
#include "Platform/Core/Engine.h"

#include <cassert>
#include <filesystem>

#include <unistd.h>

#include "Platform/Audio/AudioClip.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Audio/NullAudioDevice.h"
#include "Platform/Core/Log.h"
#include "Platform/Core/Trace.h"
#include "Platform/Framework/ApplicationPauseEventArgs.h"
#include "Platform/Framework/Config.h"
#include "Platform/Framework/DataTableManager.h"
#include "Platform/Framework/EntityManager.h"
#include "Platform/Framework/EventPool.h"
#include "Platform/Framework/Procedure.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Framework/SoundManager.h"
#include "Platform/Framework/UIManager.h"
#include "Platform/Http/HttpClient.h"
#include "Platform/Motion/TweenManager.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Platform/Scene/Material.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/Texture.h"
#include "Platform/UI/EventSystem.h"

namespace fs = std::filesystem;

namespace Platform {

// Tries three places in order: the environment variable, the folders above the executable, then
// the source directory fixed at build time. For /opt/game/bin/app it tests /opt/game/bin,
// /opt/game, /opt and / for an Assets/GameMain folder, and the nearest match wins.
std::string Engine::DefaultAssetRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv("ZOLVEX_ASSET_ROOT"); env && *env) return env;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_directory(dir / "Assets" / "GameMain", ec)) return dir.string();
            // The parent of the root path is the root itself, so the empty test alone would never
            // end this loop.
            if (dir == dir.root_path()) break;
        }
    }
    return ZOLVEX_SOURCE_DIR;
}

Engine::Engine(const EngineDef& def) : m_Random(def.seed) {
    assert(!s_Current && "one engine runs at a time");
    // Set before any part is built, so code run by their constructors can already find the current
    // engine.
    s_Current = this;
    // Events emitted before the first frame (the game's boot among them) carry this engine's
    // frame 0 and time 0, not the clock of an engine that ran before it in the process.
    Trace::SetClock(m_Time.FrameCount(), m_Time.GameTime());
    m_Event = std::make_unique<EventPool>();
    m_DataTable = std::make_unique<DataTableManager>();
    m_Setting = std::make_unique<SettingStore>();
    m_Procedure = std::make_unique<ProcedureManager>();
    m_Input.SetScreenSize(def.screenWidth, def.screenHeight);
    m_Scene = std::make_unique<Platform::Scene>();
    m_Routines = std::make_unique<RoutineScheduler>(m_Time);
    m_Http = std::make_unique<HttpClient>();
    m_Tweens = std::make_unique<TweenManager>();
    m_Physics = std::make_unique<PhysicsWorld>();
    // Must exist before the loaders are registered and before the config, entity, UI and sound
    // managers below, which are all constructed from it.
    m_Resource =
        std::make_unique<ResourceManager>(def.assetRoot.empty() ? DefaultAssetRoot() : def.assetRoot, def.resourceMode, m_Time);
    RegisterAudioLoaders(*m_Resource);
    RegisterMaterialLoader(*m_Resource);
    RegisterTextureLoader(*m_Resource);
    m_Config = std::make_unique<ConfigManager>(*m_Resource, *m_Event);
    if (!def.settingsPath.empty()) m_Setting->Load(def.settingsPath);
    if (def.audioDevice) {
        m_AudioDevice = def.audioDevice;
    } else {
        auto device = std::make_shared<NullAudioDevice>();
        device->SetRecording(def.recordAudio);
        m_AudioDevice = device;
    }
    m_Entity = std::make_unique<EntityManager>(*m_Resource, *m_Event);
    m_UI = std::make_unique<UIManager>(*m_Resource, *m_Event);
    m_EventSystem = std::make_unique<EventSystem>(m_Input);
    m_Sound = std::make_unique<SoundManager>(*m_Resource, m_Time);
}

Engine::~Engine() {
    // The game takes its leave with every part in place: procedure, screens and entities close,
    // tweens end quietly, then every object goes.
    m_Procedure->Shutdown();
    m_UI->Shutdown();
    m_Entity->Shutdown();
    m_Hooks.clear();
    m_Tweens->KillAll();
    m_Scene->Clear(true);
    m_Event->Clear();
    // Cleared only after the shutdown calls, so closing code can still reach the engine through
    // it.
    s_Current = nullptr;
    // Then the parts, with no engine running.
    m_Sound.reset();
    // The sound, UI and entity managers were built on the resource manager, which is absent from
    // this list and therefore outlives them.
    m_EventSystem.reset();
    m_UI.reset();
    m_Entity.reset();
    m_Tweens.reset();
    m_Routines.reset();
    m_Http.reset();
    m_Scene.reset();
    m_Physics.reset();
}

void Engine::SetInBackground(bool inBackground) {
    if (m_InBackground == inBackground) return;
    // Stored before the event fires, so a handler that asks the engine already sees the new state.
    m_InBackground = inBackground;
    Trace::Emit("app.background", {{"background", inBackground}});
    m_Event->FireNow(nullptr, ApplicationPauseEventArgs(inBackground));
}

void Engine::AddFrameHook(FramePhase phase, std::function<void(float)> hook) { m_Hooks.emplace_back(phase, std::move(hook)); }

// Hooks of one phase run in the order they were added. The flush follows even when no hook
// matched, so every phase ends with destroyed objects removed.
void Engine::RunHooks(FramePhase phase, float dt) {
    for (size_t i = 0; i < m_Hooks.size(); ++i) {
        if (m_Hooks[i].first == phase) m_Hooks[i].second(dt);
    }
    m_Scene->FlushDestroyed();
}

void Engine::Frame(float unscaledDelta) {
    m_Time.BeginFrame(unscaledDelta);
    // Done right after the time advances, so whatever is traced during this frame carries its own
    // number and time.
    Trace::SetClock(m_Time.FrameCount(), m_Time.GameTime());
    // Physics, the audio device and tweens get only the engine's delta; the procedure, entities,
    // UI and sound also get the unscaled one, for work that should ignore time scaling.
    float dt = m_Time.DeltaTime();
    float real = m_Time.UnscaledDeltaTime();

    m_Input.BeginFrame();
    RunHooks(FramePhase::Input, dt);
    m_EventSystem->Process();
    m_Scene->FlushDestroyed();
    RunHooks(FramePhase::HostMessages, dt);
    m_Physics->Simulate(dt);
    RunHooks(FramePhase::Physics, dt);

    m_Procedure->Update(dt, real);
    m_Entity->Update(dt, real);
    m_UI->Update(dt, real);
    m_Sound->Update(dt, real);
    m_AudioDevice->Update(dt);
    m_Event->Update();
    m_Scene->FlushDestroyed();
    m_Scene->UpdateComponents();
    m_Scene->FlushDestroyed();
    RunHooks(FramePhase::LateUpdate, dt);

    // Loads and requests advance before the routines step, so a routine waiting on one can go on
    // in the same frame it completes.
    m_Resource->Update();
    m_Http->Update();
    m_Scene->FlushDestroyed();
    m_Routines->Step(Routine::Pass::Update);
    m_Scene->FlushDestroyed();

    // Tweens move after components and routines but before the render hooks, so what is drawn has
    // this frame's tweened values.
    m_Tweens->Update(dt);
    RunHooks(FramePhase::Tweens, dt);
    RunHooks(FramePhase::Render, dt);
    m_Routines->Step(Routine::Pass::EndOfFrame);
    m_Scene->FlushDestroyed();
}

}  // namespace Platform
