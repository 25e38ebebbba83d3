#pragma once
// The engine: owns the scene and every manager, and runs the frame.
//
// Declared here, at the bottom of the engine layer, so every subsystem can reach the running
// engine and its parts (Engine::Current() and the accessors below) without including the
// subsystems above it: the parts are only named here. Platform/Engine builds the engine and
// runs its frame; a subsystem below it uses only these inline accessors.
//
// Engine::Current() is the one way to the running engine, and only the engine sets it: from the
// start of its construction (the parts are built in an order where each reaches only those
// built before it) until the game and every object have been taken down at its destruction.
// While it is set, every accessor below answers a live part; the parts themselves go after it
// is cleared, so a part's destructor sees no engine at all.
//
// One frame (single thread):
//   1. Input        hooks feed the pointer and keys (window, script or bot); screen size;
//                   then the UI event system handles the pointer (presses, drags, clicks)
//   2. HostMessages hooks deliver host messages queued since the last frame
//   3. Physics      the physics world runs its fixed steps of scaled time, then the hooks
//   4. Update       procedure, entities, screens, sounds, then the event pool dispatch;
//                   then every component's Update, then the LateUpdate hooks
//   5. Routines     finished asset loads and HTTP transfers complete, then timed routines resume
//   6. Tweens       hooks advance tweens by scaled time
//   7. Render       hooks draw, then end-of-frame waits resume
// Destroys requested during a phase are carried out at its end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Core/Input.h"
#include "Platform/Core/Random.h"
#include "Platform/Core/Resource.h"
#include "Platform/Core/Time.h"

namespace Platform {

class AudioDevice;
class ConfigManager;
class DataTableManager;
class EntityManager;
class EventPool;
class EventSystem;
class HttpClient;
class PhysicsWorld;
class ProcedureManager;
class RoutineScheduler;
class Scene;
class SettingStore;
class SoundManager;
class TweenManager;
class UIManager;

enum class FramePhase { Input, HostMessages, Physics, LateUpdate, Tweens, Render };

struct EngineDef {
    /// Folder that holds "Assets/..."; empty: the folder found by DefaultAssetRoot().
    std::string assetRoot;
    ResourceMode resourceMode = ResourceMode::Editor;
    /// The settings database file; empty keeps settings in memory only.
    std::string settingsPath;
    uint64_t seed = 1;
    int screenWidth = Input::kDefaultScreenWidth;
    int screenHeight = Input::kDefaultScreenHeight;
    /// The audio device; null: a device that plays nothing.
    std::shared_ptr<AudioDevice> audioDevice;
    /// With the default device: keep a record of every request (tests read it; long runs leave it off).
    bool recordAudio = false;
};

class Engine {
public:
    explicit Engine(const EngineDef& def);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine, or null. While it is set, every part accessor answers a live part.
    static Engine* Current() { return s_Current; }
    /// The screen size in pixels: the running engine's, or the default portrait 540x960.
    static Vector2 ScreenSize() {
        if (!s_Current) return {float(Platform::Input::kDefaultScreenWidth), float(Platform::Input::kDefaultScreenHeight)};
        return {float(s_Current->m_Input.ScreenWidth()), float(s_Current->m_Input.ScreenHeight())};
    }
    /// The asset folder next to the executable, or the source tree's.
    static std::string DefaultAssetRoot();

    /// Runs one frame of `unscaledDelta` real seconds.
    void Frame(float unscaledDelta);
    /// Adds work to a phase of every frame; hooks run in the order added.
    void AddFrameHook(FramePhase phase, std::function<void(float deltaTime)> hook);

    Platform::Time& Time() { return m_Time; }
    Platform::Random& Random() { return m_Random; }
    Platform::Input& Input() { return m_Input; }
    Platform::Scene& Scene() { return *m_Scene; }
    RoutineScheduler& Routines() { return *m_Routines; }
    /// The HTTP client, moved on once a frame just before the timed routines resume.
    HttpClient& Http() { return *m_Http; }
    /// The tweens, advanced in the tween phase by scaled time.
    TweenManager& Tweens() { return *m_Tweens; }
    /// The physics world, stepped in the physics phase by scaled time.
    PhysicsWorld& Physics() { return *m_Physics; }
    ResourceManager& Resource() { return *m_Resource; }
    EventPool& Event() { return *m_Event; }
    ConfigManager& Config() { return *m_Config; }
    DataTableManager& DataTable() { return *m_DataTable; }
    SettingStore& Setting() { return *m_Setting; }
    EntityManager& Entity() { return *m_Entity; }
    UIManager& UI() { return *m_UI; }
    SoundManager& Sound() { return *m_Sound; }
    AudioDevice& Audio() { return *m_AudioDevice; }
    ProcedureManager& Procedure() { return *m_Procedure; }
    /// The UI event system (pointer hit tests, selection, clicks).
    EventSystem& Events() { return *m_EventSystem; }

    /// Asks the main loop to stop after this frame.
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

    /// Whether the application is in the background (a minimised window, a phone application
    /// switched away). Frames still run; what must not advance there listens for the reports.
    bool InBackground() const { return m_InBackground; }
    /// Reports going to (true) or returning from (false) the background. A change is traced as
    /// "app.background" and delivered at once on the event pool as an ApplicationPauseEventArgs
    /// (Platform/Framework/ApplicationPauseEventArgs.h); a report that changes nothing is ignored.
    void SetInBackground(bool inBackground);

private:
    void RunHooks(FramePhase phase, float dt);

    Platform::Time m_Time;
    Platform::Random m_Random;
    Platform::Input m_Input;
    std::unique_ptr<Platform::Scene> m_Scene;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::unique_ptr<HttpClient> m_Http;
    std::unique_ptr<TweenManager> m_Tweens;
    std::unique_ptr<PhysicsWorld> m_Physics;
    std::unique_ptr<ResourceManager> m_Resource;
    std::unique_ptr<EventPool> m_Event;
    std::unique_ptr<ConfigManager> m_Config;
    std::unique_ptr<DataTableManager> m_DataTable;
    std::unique_ptr<SettingStore> m_Setting;
    std::shared_ptr<AudioDevice> m_AudioDevice;
    std::unique_ptr<EntityManager> m_Entity;
    std::unique_ptr<UIManager> m_UI;
    std::unique_ptr<EventSystem> m_EventSystem;
    std::unique_ptr<SoundManager> m_Sound;
    std::unique_ptr<ProcedureManager> m_Procedure;
    std::vector<std::pair<FramePhase, std::function<void(float)>>> m_Hooks;
    bool m_QuitRequested = false;
    bool m_InBackground = false;
    inline static Engine* s_Current = nullptr;
};

}  // namespace Platform
