#pragma once
// A handle to a Java class of the running JVM: static calls with boxed arguments, and native
// methods that let Java call back into the program.
//
//     std::string error;
//     auto host = JavaClass::Find("aa.b.c.a", error);           // null when missing, see error
//     JavaArg args[] = {int32_t{3}, std::string("start")};
//     JavaResult r = host->CallStatic("eventLevel", args, JavaType::Void);
//
// Every call runs on the calling thread (attached to the JVM on first use) and catches any Java
// exception: it is cleared and reported in the result, never left pending.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Host/JavaValue.h"

namespace Platform {

class JavaClass {
public:
    /// Receives the texts a native method was called with (a Java null arrives as empty text).
    /// Runs on the Java thread that made the call.
    using TextHandler = std::function<void(const std::vector<std::string>& texts)>;
    /// Native methods registered through RegisterTextMethod in the whole process, at most.
    static constexpr int kMaxTextMethods = 8;

    ~JavaClass();
    JavaClass(const JavaClass&) = delete;
    JavaClass& operator=(const JavaClass&) = delete;

    /// Finds the class named `name` ("aa.b.c.a" or "aa/b/c/a") in the running JVM. Null, with
    /// `error` saying why (no JVM, no such class), otherwise.
    static std::shared_ptr<JavaClass> Find(std::string_view name, std::string& error);

    /// The dotted class name.
    const std::string& Name() const { return m_Name; }

    /// Calls the static method `method` whose parameter types are those of `args` and whose
    /// declared result type is `result`. A missing method, a Java exception or a dead JVM answer
    /// ok false with the reason. Every call is traced as "host.call" (method, args, and error
    /// when it failed).
    JavaResult CallStatic(std::string_view method, std::span<const JavaArg> args, JavaType result) const;
    JavaResult CallStatic(std::string_view method, std::initializer_list<JavaArg> args, JavaType result) const {
        return CallStatic(method, std::span<const JavaArg>(args.begin(), args.size()), result);
    }

    /// Binds the class's `static native void method(String, ...)` with `textCount` (1 to 3) String
    /// parameters to `handler`. Registering the same class and method again replaces the handler.
    /// False with `error` when the class has no such native method or every slot is taken.
    bool RegisterTextMethod(std::string_view method, int textCount, TextHandler handler, std::string& error);

private:
    JavaResult Call(std::string_view method, std::span<const JavaArg> args, JavaType result) const;
    JavaClass(std::string name, void* globalRef) : m_Name(std::move(name)), m_Class(globalRef) {}

    std::string m_Name;
    /// The class's JNI global reference (a jclass).
    void* m_Class = nullptr;
};

/// Writes the trace event "host.call" (method, args, and `error` when not empty): for every
/// static call, and for calls that failed before reaching a class.
void TraceHostCall(std::string_view method, std::span<const JavaArg> args, std::string_view error);

}  // namespace Platform
