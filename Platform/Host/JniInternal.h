#pragma once
// What the host subsystem's sources share about the running JVM. Only Platform/Host's .cpp files
// include this header (it needs jni.h, found by the build).

#include <string>

#include <jni.h>

namespace Platform::Jni {

/// The running JVM, or null.
JavaVM* Vm();
/// The calling thread's JNI environment, attaching the thread as a daemon on first use; null when
/// no JVM runs or the thread cannot attach.
JNIEnv* Env();

/// Text of a Java string (UTF-16 turned into UTF-8); empty for null.
std::string ToUtf8(JNIEnv* env, jstring text);
/// A new local Java string holding the UTF-8 text (invalid bytes become U+FFFD); null when out of memory.
jstring FromUtf8(JNIEnv* env, std::string_view text);
/// When an exception is pending: clears it and answers its text ("java.lang.X: message"); else empty.
std::string TakeException(JNIEnv* env);

/// "aa.b.c.a" -> "aa/b/c/a".
std::string BinaryName(std::string_view dottedName);

}  // namespace Platform::Jni
