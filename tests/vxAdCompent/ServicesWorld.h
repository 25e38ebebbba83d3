#pragma once
// A headless engine for the services suites: assets and the preferences database in a scratch
// folder, the services' class-wide state fresh, the scene holding the services' holder object
// "VxUtilsPar" as the game's scene does, and a trace recorder.
//
//   ServicesWorld world({.config = R"({"other":{"qm_app_id":"a"},"test":{"k":1}})"});
//   world.Launch();   // VxUtils::LaunchAdCompent()

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Core/Engine.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VxSettings.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "AwaitOutside.h"
#include "LocalHttpServer.h"
#include "TempDir.h"
#include "Trace.h"

/// The trace recorder, with queries over the services' "vx.log" lines.
class ServicesTrace : public TraceRecorder {
public:
    /// The messages of the "vx.log" events, in order.
    std::vector<std::string> VxMessages() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : Named("vx.log")) out.push_back(e.value("message", ""));
        return out;
    }
    /// Whether some "vx.log" message equals `message`.
    bool Logged(const std::string& message) const {
        for (const std::string& m : VxMessages()) {
            if (m == message) return true;
        }
        return false;
    }
    /// Index of the first "vx.log" message equal to `message`, or -1.
    int IndexOf(const std::string& message) const {
        std::vector<std::string> all = VxMessages();
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == message) return static_cast<int>(i);
        }
        return -1;
    }
};

struct ServicesWorldDef {
    /// Text of the resource "VxConfig/configs"; none: the configuration the game ships.
    std::optional<std::string> config;
    /// Write no configuration resource at all.
    bool noConfigFile = false;
    /// Text of the deployment settings "Assets/VxConfig/settings.json"; none: the shipped file.
    std::optional<std::string> settings;
    Vx::VxHost host = Vx::VxHost::Editor;
    bool openAd = true;
    /// Put the holder "VxUtilsPar" into the scene.
    bool holder = true;
    /// The analytics service's base URL; none: a loopback port nothing listens on, so a log-in
    /// outside the editor fails at once and no service on the machine is reached.
    std::optional<std::string> analyticsUrl;
};

class ServicesWorld {
public:
    explicit ServicesWorld(ServicesWorldDef def = {}) : m_Def(std::move(def)) { Start(); }
    ~ServicesWorld() {
        engine.reset();
        Vx::VxUtils::ResetForTests();
    }

    /// Ends the engine and starts a new one on the same folder: the application launched again.
    void Relaunch() {
        engine.reset();
        Start();
    }

    /// VxUtils::LaunchAdCompent().
    void Launch() { Vx::VxUtils::LaunchAdCompent(); }
    /// Launch(), then frames until the server-init event (outside the editor it follows the
    /// analytics log-in, a request of its own); false when it never came (see StepUntil).
    bool LaunchAndWaitForInit() {
        Launch();
        return StepUntil([] { return Vx::VxUtils::commonIsInit; });
    }

    /// Runs frames of `dt` seconds, with a short real pause between them, until `done` holds;
    /// false when the steps ran out first (AwaitOutside).
    bool StepUntil(const std::function<bool()>& done, float dt = 1.f / 60.f) {
        return AwaitOutside(done, [&] { engine->Frame(dt); });
    }

    /// Runs `frames` frames of `dt` seconds.
    void Step(int frames = 1, float dt = 1.f / 60.f) {
        for (int i = 0; i < frames; ++i) engine->Frame(dt);
    }

    /// Reports background or foreground in the input phase of the next frame, as the window and
    /// the input script do.
    void ReportBackground(bool inBackground) { m_PendingBackground = inBackground; }

    /// Puts another copy of the holder into the scene (a later scene bringing its own).
    Platform::GameObject* AddHolder() {
        std::string error;
        std::shared_ptr<Platform::GameObject> holder =
            Platform::Prefab::Instantiate(m_HolderTemplate, nullptr, "Assets/vxAdCompent/VxUtilsPar.prefab", error);
        EXPECT_TRUE(holder) << error;
        if (!holder) return nullptr;
        holder->SetName("VxUtilsPar");
        return holder.get();
    }

    const std::string& DbPath() const { return m_DbPath; }

    ServicesTrace trace;
    TempDir dir;
    std::unique_ptr<Platform::Engine> engine;

private:
    void Start() {
        Vx::VxUtils::ResetForTests();
        Vx::VxUtils::RegisterComponents();
        Vx::PlatUtils::SetHost(m_Def.host);
        Vx::VxUtils::openAd = m_Def.openAd;
        Vx::VxSettings::SetAnalyticsUrl(m_Def.analyticsUrl.value_or("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/"));
        std::string source = std::string(ZOLVEX_SOURCE_DIR) + "/Assets/";
        if (!m_Def.noConfigFile) {
            std::filesystem::create_directories(dir.Path() / "Assets/VxConfig");
            WriteFileBytes(dir.File("Assets/VxConfig/configs.json"),
                           m_Def.config ? *m_Def.config : ReadFileBytes(source + "VxConfig/configs.json"));
        }
        std::filesystem::create_directories(dir.Path() / "Assets/VxConfig");
        WriteFileBytes(dir.File("Assets/VxConfig/settings.json"),
                       m_Def.settings ? *m_Def.settings : ReadFileBytes(source + "VxConfig/settings.json"));
        m_HolderTemplate = nlohmann::ordered_json::parse(ReadFileBytes(source + "vxAdCompent/VxUtilsPar.prefab"), nullptr, false);
        m_DbPath = dir.File("zolvex.db");
        Platform::EngineDef def;
        def.assetRoot = dir.Path().string();
        def.settingsPath = m_DbPath;
        engine = std::make_unique<Platform::Engine>(def);
        engine->AddFrameHook(Platform::FramePhase::Input, [this](float) {
            if (m_PendingBackground) engine->SetInBackground(*m_PendingBackground);
            m_PendingBackground.reset();
        });
        if (m_Def.holder) AddHolder();
    }

    ServicesWorldDef m_Def;
    nlohmann::ordered_json m_HolderTemplate;
    std::optional<bool> m_PendingBackground;
    std::string m_DbPath;
};
