/*
 * Sets which host the services talk to and, for Android, brings up the Java side. Editor and Other
 * need just the setting. Android follows a fixed chain: start the JVM, set the host, find the
 * bridge class, hand it to the call helper, connect the messages. A JVM that does not start ends
 * the chain with false, while later failures are printed to stderr and still return true.
 */
#include "App/HostSelection.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Host/HostMessageQueue.h"
#include "Platform/Host/JavaClass.h"
#include "Platform/Host/JavaVm.h"
#include "vxAdCompent/Scripts/Tools/AndroidJavaClassHelper.h"
#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"

namespace App {

namespace {
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as unset and gives the fallback.
    return value && *value ? std::string(value) : fallback;
}
}  // namespace

std::string HostClassPath() { return EnvOr("ZOLVEX_HOST_CLASSPATH", ZOLVEX_HOST_STANDIN_CLASSES); }

std::string HostConfigPath() { return EnvOr("ZOLVEX_HOST_CONFIG", std::string(ZOLVEX_SOURCE_DIR) + "/Host/local_config.json"); }

bool SelectHost(HostKind host, std::string& error) {
    switch (host) {
        case HostKind::Editor:
            Vx::PlatUtils::SetHost(Vx::VxHost::Editor);
            return true;
        case HostKind::Other:
            Vx::PlatUtils::SetHost(Vx::VxHost::Other);
            return true;
        case HostKind::Android:
            break;
    }
    Platform::JavaVmDef def{.classPath = {HostClassPath()},
                            // The device ends the application on "gameExit"; so does the stand-in here.
                            .properties = {"zolvex.host.config=" + HostConfigPath(), "zolvex.host.exit=true"}};
    if (!Platform::JavaVm::Start(def, error)) {
        error = "--host android needs a Java runtime for the host stand-in: " + error;
        return false;
    }
    // Set only after the JVM is up, so a failed start leaves the previous host setting alone.
    Vx::PlatUtils::SetHost(Vx::VxHost::Android);
    std::string warning;
    std::shared_ptr<Platform::JavaClass> bridge = Platform::JavaClass::Find(Vx::VxConstant::JniClassName, warning);
    if (!bridge) {
        std::fprintf(stderr, "zolvex: %s on the class path '%s'; every host call will fail\n", warning.c_str(),
                     def.classPath[0].c_str());
        // Leaves before ConnectJava, so without the class no host messages are bound either.
        return true;
    }
    Vx::AndroidJavaClassHelper::SetInstance(std::move(bridge));  // the handle the host calls use
    if (!Platform::HostMessageQueue::ConnectJava(warning))
        std::fprintf(stderr, "zolvex: host messages cannot reach the game: %s\n", warning.c_str());
    return true;
}

}  // namespace App
