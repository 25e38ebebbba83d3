#pragma once
// The JVM of a test program, with the Java stand-in of the host on its class path. The JVM
// library is found the way `zolvex --host android` finds it (Platform::JavaVm::FindLibrary);
// JNI allows one JVM per process, so every test of a program shares the first one started.
// Without a JVM or without the compiled stand-in the test fails, saying which is missing.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Host/JavaClass.h"
#include "Platform/Host/JavaVm.h"

#include "AwaitOutside.h"

inline testing::AssertionResult StartStandInJvm() {
    std::string error;
    if (!Platform::JavaVm::Start(Platform::JavaVmDef{.classPath = {ZOLVEX_HOST_STANDIN_CLASSES}}, error))
        return testing::AssertionFailure() << "the host tests need a JVM: " << error;
    if (!Platform::JavaClass::Find("aa.b.c.StandIn", error))
        return testing::AssertionFailure() << error << " (the build compiles Host/ into " ZOLVEX_HOST_STANDIN_CLASSES
                                           << " when it finds javac)";
    return testing::AssertionSuccess();
}

/// Steps `world`'s frames until `done` holds (a result that the stand-in sends from a thread of
/// its own arrives after some frames); false when the steps ran out first (AwaitOutside).
template <class World>
bool StepUntil(World& world, const std::function<bool()>& done) {
    return AwaitOutside(done, [&] { world.Step(); });
}

/// The stand-in's controls (aa.b.c.StandIn): its record of host calls, asked failures, messages.
class StandInControl {
public:
    StandInControl() {
        std::string error;
        m_Class = Platform::JavaClass::Find("aa.b.c.StandIn", error);
        EXPECT_TRUE(m_Class) << error;
    }
    /// Forgets the recorded calls and the asked failures.
    void Reset() { Call("reset", {}, Platform::JavaType::Void); }
    /// Every host call since the last Reset: [{"method", "args", "types"}...].
    nlohmann::json Calls() {
        auto result = Call("callLog", {}, Platform::JavaType::Text);
        auto* text = std::get_if<std::optional<std::string>>(&result.value);
        if (!text || !*text) return nlohmann::json::array();
        return nlohmann::json::parse(**text, nullptr, false);
    }
    /// Makes every later call of `method` throw.
    void FailWith(const std::string& method, const std::string& message) {
        Call("failWith", {method, message}, Platform::JavaType::Void);
    }
    void SetVideoResult(const std::string& result) { Call("setVideoResult", {result}, Platform::JavaType::Void); }
    /// Sends a host message from a Java thread of its own; true when the game received it.
    bool SendMessageFromThread(const std::string& object, const std::string& operation, const std::string& text) {
        auto result = Call("sendMessageFromThread", {object, operation, text}, Platform::JavaType::Bool);
        return result.ok && std::get<bool>(result.value);
    }
    /// Sets a system property of the JVM (the stand-in reads zolvex.host.config on every call).
    void SetProperty(const std::string& name, const std::string& value) {
        std::string error;
        auto system = Platform::JavaClass::Find("java.lang.System", error);
        ASSERT_TRUE(system) << error;
        auto result = system->CallStatic("setProperty", {name, value}, Platform::JavaType::Text);
        EXPECT_TRUE(result.ok) << result.error;
    }

private:
    Platform::JavaResult Call(const std::string& method, std::initializer_list<Platform::JavaArg> args, Platform::JavaType type) {
        if (!m_Class) return {};
        Platform::JavaResult result = m_Class->CallStatic(method, args, type);
        EXPECT_TRUE(result.ok) << result.error;
        return result;
    }

    std::shared_ptr<Platform::JavaClass> m_Class;
};
