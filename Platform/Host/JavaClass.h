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

class JavaObject;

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

    /// The object in the class's static field `field`, declared of class `fieldClass`
    /// ("aa.b.c.Activity"). Null, with `error` saying why, when there is no such field or it holds null.
    std::shared_ptr<JavaObject> GetStaticObjectField(std::string_view field, std::string_view fieldClass,
                                                     std::string& error) const;

private:
    friend class JavaObject;
    JavaClass(std::string name, void* globalRef) : m_Name(std::move(name)), m_Class(globalRef) {}
    JavaResult Call(std::string_view method, std::span<const JavaArg> args, JavaType result) const;
    /// One call of a static method of `cls`, or of a method of `object` looked up on its own class.
    /// With `objectResult` the method answers an object, kept there.
    static JavaResult Invoke(void* cls, void* object, const std::string& what, const std::string& method,
                             const std::string& signature, std::span<const JavaArg> args, JavaType result,
                             std::shared_ptr<JavaObject>* objectResult);

    std::string m_Name;
    /// The class's JNI global reference (a jclass).
    void* m_Class = nullptr;
};

/// An object of the running JVM, held by a global reference. Its methods are looked up on its own
/// class, so a method of a subclass is found whatever type the object was declared as.
class JavaObject {
public:
    ~JavaObject();
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    /// Calls the object's method, as JavaClass::CallStatic calls a static one (traced the same way).
    JavaResult Call(std::string_view method, std::span<const JavaArg> args, JavaType result) const;
    JavaResult Call(std::string_view method, std::initializer_list<JavaArg> args, JavaType result) const {
        return Call(method, std::span<const JavaArg>(args.begin(), args.size()), result);
    }
    /// Calls the object's method declared to answer an object of class `resultClass`
    /// ("java.lang.Object"). Null, with `error`, on a failure or a Java null.
    std::shared_ptr<JavaObject> CallObject(std::string_view method, std::initializer_list<JavaArg> args,
                                           std::string_view resultClass, std::string& error) const;

private:
    friend class JavaClass;
    JavaObject(std::string name, void* globalRef) : m_Name(std::move(name)), m_Object(globalRef) {}
    /// A global reference to the local reference `localRef` (a jobject of `env`, a JNIEnv*).
    static std::shared_ptr<JavaObject> Adopt(void* env, void* localRef, std::string className);

    /// The declared class, for messages.
    std::string m_Name;
    /// The object's JNI global reference (a jobject).
    void* m_Object = nullptr;
};

/// Writes the trace event "host.call" (method, args, and `error` when not empty): for every
/// static call, and for calls that failed before reaching a class.
void TraceHostCall(std::string_view method, std::span<const JavaArg> args, std::string_view error);

}  // namespace Platform
