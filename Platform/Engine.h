#pragma once
// The engine: owns the scene and every manager, and runs the frame.
//
// One frame (single thread):
//   1. Input        hooks feed the pointer and keys (window, script or bot); screen size;
//                   then the UI event system handles the pointer (presses, drags, clicks)
//   2. HostMessages hooks deliver host messages queued since the last frame
//   3. Physics      the physics world runs its fixed steps of scaled time, then the hooks
//   4. Update       procedure, entities, screens, sounds, then the event pool dispatch;
//                   then every component's Update, then the LateUpdate hooks
//   5. Routines     finished asset loads complete, then timed routines resume
//   6. Tweens       hooks advance tweens by scaled time
//   7. Render       hooks draw, then end-of-frame waits resume
// Destroys requested during a phase are carried out at its end.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Config.h"
#include "Platform/DataTableManager.h"
#include "Platform/EntityManager.h"
#include "Platform/EventPool.h"
#include "Platform/Input.h"
#include "Platform/Procedure.h"
#include "Platform/Random.h"
#include "Platform/Resource.h"
#include "Platform/Routine.h"
#include "Platform/Scene.h"
#include "Platform/SettingStore.h"
#include "Platform/Time.h"
#include "Platform/UIManager.h"

namespace Platform {

class SoundManager;
class TweenManager;
class PhysicsWorld;
class AudioDevice;
class EventSystem;

enum class FramePhase { Input, HostMessages, Physics, LateUpdate, Tweens, Render };

struct EngineDef {
    /// Folder that holds "Assets/..."; empty: the folder found by DefaultAssetRoot().
    std::string assetRoot;
    ResourceMode resourceMode = ResourceMode::Editor;
    /// The settings database file; empty keeps settings in memory only.
    std::string settingsPath;
    uint64_t seed = 1;
    int screenWidth = 540;
    int screenHeight = 960;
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

    /// The running engine, or null.
    static Engine* Current();
    /// The asset folder next to the executable, or the source tree's.
    static std::string DefaultAssetRoot();

    /// Runs one frame of `unscaledDelta` real seconds.
    void Frame(float unscaledDelta);
    /// Adds work to a phase of every frame; hooks run in the order added.
    void AddFrameHook(FramePhase phase, std::function<void(float deltaTime)> hook);

    Time& time() { return m_Time; }
    Random& random() { return m_Random; }
    Input& input() { return m_Input; }
    Scene& scene() { return *m_Scene; }
    RoutineScheduler& Routines() { return *m_Routines; }
    /// The tweens, advanced in the tween phase by scaled time.
    TweenManager& Tweens() { return *m_Tweens; }
    /// The physics world, stepped in the physics phase by scaled time.
    PhysicsWorld& Physics() { return *m_Physics; }
    ResourceManager& Resource() { return *m_Resource; }
    EventPool& Event() { return m_Event; }
    ConfigManager& Config() { return *m_Config; }
    DataTableManager& DataTable() { return m_DataTable; }
    SettingStore& Setting() { return m_Setting; }
    EntityManager& Entity() { return *m_Entity; }
    UIManager& UI() { return *m_UI; }
    SoundManager& Sound() { return *m_Sound; }
    AudioDevice& Audio() { return *m_AudioDevice; }
    ProcedureManager& Procedure() { return m_Procedure; }

    /// Asks the main loop to stop after this frame.
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

private:
    void RunHooks(FramePhase phase, float dt);

    Time m_Time;
    Random m_Random;
    Input m_Input;
    std::unique_ptr<Scene> m_Scene;
    std::unique_ptr<RoutineScheduler> m_Routines;
    std::unique_ptr<TweenManager> m_Tweens;
    std::unique_ptr<PhysicsWorld> m_Physics;
    std::unique_ptr<ResourceManager> m_Resource;
    EventPool m_Event;
    std::unique_ptr<ConfigManager> m_Config;
    DataTableManager m_DataTable;
    SettingStore m_Setting;
    std::shared_ptr<AudioDevice> m_AudioDevice;
    std::unique_ptr<EntityManager> m_Entity;
    std::unique_ptr<UIManager> m_UI;
    std::unique_ptr<EventSystem> m_EventSystem;
    std::unique_ptr<SoundManager> m_Sound;
    ProcedureManager m_Procedure;
    std::vector<std::pair<FramePhase, std::function<void(float)>>> m_Hooks;
    bool m_QuitRequested = false;
    Engine* m_Previous = nullptr;
};

}  // namespace Platform
