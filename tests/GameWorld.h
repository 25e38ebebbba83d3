#pragma once
// A headless game world for tests: an engine at a fixed frame time and seed, the game booted
// on it, its save database in a scratch folder, and a trace recorder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameLauncher.h"
#include "GameMain/Scripts/Entity/EntityExtension.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Sound/SoundExtension.h"
#include "Platform/Core/Engine.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "TempDir.h"
#include "Trace.h"

struct GameWorldDef {
    std::string assetRoot;  // empty: the project's assets
    std::string dataDir;    // empty: a scratch folder of the world's own
    uint64_t seed = 1;
    bool boot = true;
    bool ads = true;  // false: the services' ads-off mode (no interstitial ever holds the game still)
    // Privacy consent is stored before the boot, as after a first launch the player accepted,
    // so the consent panel stays away; true boots with none (the panel opens over the menu).
    bool firstLaunch = false;
    Vx::VxHost host = Vx::VxHost::Editor;  // Android: a JVM with the host stand-in must be running
    bool recordAudio = true;               // false: the null audio device keeps no list of the requests
};

class GameWorld {
public:
    explicit GameWorld(GameWorldDef def = {}) {
        Zolvex::GameLauncher::ResetStatics();  // a test is a fresh launch
        Vx::VxUtils::openAd = def.ads;
        Vx::PlatUtils::SetHost(def.host);
        std::string dataDir = def.dataDir.empty() ? m_Temp.Path().string() : def.dataDir;
        m_DbPath = dataDir + "/zolvex.db";
        Platform::EngineDef engineDef;
        engineDef.assetRoot = def.assetRoot;
        engineDef.settingsPath = m_DbPath;
        engineDef.seed = def.seed;
        engineDef.recordAudio = def.recordAudio;
        engine = std::make_unique<Platform::Engine>(engineDef);
        if (!def.firstLaunch && Vx::VXLocalStorage::getIntItem(Vx::VxConstant::ST_KEY_PRIVACY_PANEL, -1) <= 0)
            Vx::VXLocalStorage::setIntItem(Vx::VxConstant::ST_KEY_PRIVACY_PANEL, 1);
        if (def.boot) Zolvex::GameLauncher::Boot(*engine);
    }
    ~GameWorld() {
        Zolvex::GameLauncher::Shutdown(*engine);
        engine.reset();
        Zolvex::GameLauncher::ResetStatics();  // a test is a fresh launch
    }

    /// Runs `frames` frames of 1/60 s.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine->Frame(1.f / 60.f);
    }
    /// Steps until `done` holds (checked after each frame); false if `maxFrames` pass first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            Step();
            if (done()) return true;
        }
        return false;
    }
    /// The current procedure, as a T (null when another one is current).
    template <class T>
    T* Current() const {
        return dynamic_cast<T*>(engine->Procedure().CurrentProcedure());
    }
    const std::string& DbPath() const { return m_DbPath; }

    TraceRecorder trace;  // before the engine, so it sees the first events
    std::unique_ptr<Platform::Engine> engine;

private:
    TempDir m_Temp;
    std::string m_DbPath;
};
