/*
 * Locates the JVM library, loads it at run time and creates the process's single JVM, or joins one
 * that already exists. Start does this under a lock and publishes the JVM pointer as its last step
 * but one, followed by the class path. Jni::Env reads that pointer without the lock and hands each
 * thread its own environment, so it answers null until a Start has succeeded. A failed Start
 * leaves both values untouched, and a later one may try again.
 */
#include "Platform/Host/JavaVm.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <dlfcn.h>

#include "Platform/Host/JniInternal.h"

namespace Platform {

namespace {

using CreateVmFn = jint (*)(JavaVM**, void**, void*);
using CreatedVmsFn = jint (*)(JavaVM**, jsize, jsize*);

// Keeps two threads from both creating a JVM, and guards g_ClassPath.
std::mutex g_StartMutex;
// Read without the lock: handles released during the process's exit still reach the JVM.
std::atomic<JavaVM*> g_Vm = nullptr;
std::string g_ClassPath;

std::string Join(const std::vector<std::string>& parts, char separator) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

bool IsFile(const std::filesystem::path& path) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path answer false instead of throwing.
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

namespace Jni {

JavaVM* Vm() { return g_Vm.load(); }

// A JNIEnv belongs to one thread, so callers ask here on the thread that uses it rather than
// passing a kept one to another thread.
JNIEnv* Env() {
    JavaVM* vm = Vm();
    if (!vm) return nullptr;
    void* env = nullptr;
    jint status = vm->GetEnv(&env, JNI_VERSION_1_8);
    if (status == JNI_EDETACHED) {
        // Daemon threads never keep the JVM from ending with the process.
        if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) return nullptr;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

}  // namespace Jni

std::string JavaVm::FindLibrary(std::string& error) {
    const std::filesystem::path server = std::filesystem::path("lib") / "server" / "libjvm.so";
    // A JAVA_HOME that is set decides alone: when it lacks the library the search fails instead of
    // falling back. An empty value counts as unset.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) {
        std::filesystem::path candidate = std::filesystem::path(home) / server;
        if (IsFile(candidate)) return candidate.string();
        error = "JAVA_HOME is '" + std::string(home) + "' but it has no " + server.string() +
                " (point JAVA_HOME at a Java runtime or unset it to use the system's)";
        return {};
    }
    // The Debian default, then the installed OpenJDKs, newest first ("java-21-..." before "java-17-...").
    std::vector<std::pair<int, std::filesystem::path>> homes = {{INT_MAX, "/usr/lib/jvm/default-java"}};
    // If the folder cannot be opened, the iterator equals the end and the loop is skipped, leaving
    // just the default entry.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/jvm", ec)) {
        std::string name = entry.path().filename().string();
        // The number is read after the five characters of "java-" up to the first non-digit:
        // "java-17-openjdk-amd64" gives 17, "java-1.17.0-openjdk-amd64" gives 1 and so sorts
        // behind it.
        if (name.starts_with("java-") && name.find("-openjdk") != std::string::npos)
            homes.emplace_back(std::atoi(name.c_str() + 5), entry.path());
    }
    // INT_MAX keeps the default folder in front.
    std::stable_sort(homes.begin(), homes.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [version, home] : homes) {
        if (IsFile(home / server)) return (home / server).string();
    }
    error =
        "no Java runtime found: JAVA_HOME is not set and neither /usr/lib/jvm/default-java nor "
        "/usr/lib/jvm/java-*-openjdk-* has " +
        server.string() + " (install openjdk-17-jdk-headless or set JAVA_HOME)";
    return {};
}

bool JavaVm::Start(const JavaVmDef& def, std::string& error) {
    std::string classPath = Join(def.classPath, ':');
    std::lock_guard lock(g_StartMutex);
    if (g_Vm) {
        // An empty class path makes no demand and joins whatever runs; otherwise the joined texts
        // must be identical, order of entries included.
        if (classPath == g_ClassPath || classPath.empty()) return true;
        error = "a JVM already runs in this process with the class path '" + g_ClassPath + "' (asked for '" + classPath +
                "'; JNI allows one JVM per process)";
        return false;
    }
    std::string library = def.library.empty() ? FindLibrary(error) : def.library;
    if (library.empty()) return false;
    // Kept loaded for the life of the process: the JVM cannot be unloaded.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) {
        const char* why = dlerror();
        error = "cannot load the JVM library '" + library + "': " + (why ? why : "unknown error");
        return false;
    }
    auto created = reinterpret_cast<CreatedVmsFn>(dlsym(handle, "JNI_GetCreatedJavaVMs"));
    auto create = reinterpret_cast<CreateVmFn>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!created || !create) {
        error = "the library '" + library + "' has no JNI entry points (JNI_CreateJavaVM)";
        return false;
    }
    JavaVM* existing = nullptr;
    jsize count = 0;
    // A JVM may exist that this function did not create, for instance when Java itself loaded the
    // program. It is adopted, since a second cannot be created, and the properties in def are not
    // applied to it.
    if (created(&existing, 1, &count) == JNI_OK && count > 0) {
        g_Vm = existing;
        g_ClassPath = classPath;
        return true;
    }

    std::vector<std::string> texts = {"-Djava.class.path=" + classPath,
                                      // The JVM leaves SIGINT, SIGTERM and SIGQUIT to the program.
                                      "-Xrs"};
    for (const std::string& property : def.properties) texts.push_back("-D" + property);
    std::vector<JavaVMOption> options(texts.size());
    // Each option points into the characters of a string in texts, so texts must be complete
    // before this loop and stay unchanged until create returns.
    for (size_t i = 0; i < texts.size(); ++i) options[i] = JavaVMOption{const_cast<char*>(texts[i].c_str()), nullptr};
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the JVM does not know makes the start fail instead of being ignored.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    // The creating thread comes out attached, so Env later finds its environment through GetEnv
    // and env is not kept.
    jint status = create(&vm, &env, &args);
    if (status != JNI_OK) {
        error = "the JVM from '" + library + "' did not start (JNI error " + std::to_string(status) + ")";
        return false;
    }
    g_Vm = vm;
    g_ClassPath = classPath;
    return true;
}

bool JavaVm::IsRunning() { return Jni::Vm() != nullptr; }

std::string JavaVm::ClassPath() {
    std::lock_guard lock(g_StartMutex);
    return g_ClassPath;
}

}  // namespace Platform
