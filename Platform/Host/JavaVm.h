#pragma once
// The process's Java virtual machine, started in process through JNI.
//
// The JVM library (libjvm.so) is loaded at run time, so the program runs on machines without a
// Java runtime and only a run that asks for the JVM needs one. JNI allows one JVM per process:
// the first Start creates it and it lives until the process ends; later Starts reuse it.

#include <string>
#include <vector>

namespace Platform {

struct JavaVmDef {
    /// Folders and jar files searched for classes, joined with ':'.
    std::vector<std::string> classPath;
    /// System properties, "name=value" (each passed as -Dname=value).
    std::vector<std::string> properties;
    /// The JVM library; empty: the one FindJavaVmLibrary finds.
    std::string library;
};

class JavaVm {
public:
    /// Starts the JVM (or joins the one already running in the process). False with `error`
    /// saying what is missing (no JVM library, the library without JNI, a failed start).
    /// A JVM started earlier keeps its class path; a different one asked later is reported in `error`
    /// and the call answers false.
    static bool Start(const JavaVmDef& def, std::string& error);
    /// True once a JVM runs in this process.
    static bool IsRunning();
    /// The class path the running JVM was started with (empty when none runs).
    static std::string ClassPath();

    /// The JVM library: $JAVA_HOME/lib/server/libjvm.so when JAVA_HOME is set, else the first of
    /// the Debian JDK folders that has one (/usr/lib/jvm/default-java, then java-*-openjdk-*).
    /// Empty, with `error` naming the places looked at, when there is none.
    static std::string FindLibrary(std::string& error);
};

}  // namespace Platform
