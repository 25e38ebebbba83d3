/*
 * Wraps JNI so that callers use C++ values and get failures as text instead of pending Java
 * exceptions. Calls into Java, static or on an object, meet in JavaClass::Invoke, which finds the
 * method by name and signature, converts the arguments and checks for a thrown exception. Calls
 * from Java arrive at a trampoline, which passes its slot number to Dispatch to run the handler
 * stored there by RegisterTextMethod. Wrappers hold global references, which outlive the local
 * frame they were made in.
 */
#include "Platform/Host/JavaClass.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "Platform/Core/Trace.h"
#include "Platform/Host/JniInternal.h"

namespace Platform {

namespace {

// Native methods: JNI needs a distinct C function per registered method, so a fixed set of
// trampolines per text count forwards to the handler registered in its slot.
struct Slot {
    // Class, method and signature of the bound native; an empty key marks a free slot.
    std::string key;
    JavaClass::TextHandler handler;
};

// Guards g_Slots, since Java may call a native method on one thread while another registers one.
std::mutex g_SlotMutex;
std::array<Slot, JavaClass::kMaxTextMethods> g_Slots;

void Dispatch(size_t slot, JNIEnv* env, std::initializer_list<jstring> texts) {
    JavaClass::TextHandler handler;
    {
        std::lock_guard lock(g_SlotMutex);
        // Copied under the lock and run outside it. A handler may therefore register methods
        // itself without deadlock, and replacing it during a call does not destroy the one that is
        // running.
        handler = g_Slots[slot].handler;
    }
    if (!handler) return;
    std::vector<std::string> values;
    for (jstring text : texts) values.push_back(Jni::ToUtf8(env, text));
    try {
        handler(values);
    } catch (...) {
        // Nothing may unwind into the JVM; the handler's failure stays on this side.
    }
}

// JNI hands a native method no user data, so the slot number is built into the function as a
// template argument.
template <size_t S>
void JNICALL NativeText1(JNIEnv* env, jclass, jstring a) {
    Dispatch(S, env, {a});
}
template <size_t S>
void JNICALL NativeText2(JNIEnv* env, jclass, jstring a, jstring b) {
    Dispatch(S, env, {a, b});
}
template <size_t S>
void JNICALL NativeText3(JNIEnv* env, jclass, jstring a, jstring b, jstring c) {
    Dispatch(S, env, {a, b, c});
}

// Builds one row per slot and one column per text count: slot 2 with three texts is row 2, column
// 2, which is NativeText3<2>.
template <size_t... S>
std::array<std::array<void*, 3>, sizeof...(S)> MakeTrampolines(std::index_sequence<S...>) {
    return {std::array<void*, 3>{reinterpret_cast<void*>(&NativeText1<S>), reinterpret_cast<void*>(&NativeText2<S>),
                                 reinterpret_cast<void*>(&NativeText3<S>)}...};
}

// Sized by the same constant as g_Slots, so a slot index is valid in both.
const auto g_Trampolines = MakeTrampolines(std::make_index_sequence<JavaClass::kMaxTextMethods>());

// Local references made by a call from native code live until the thread returns to Java,
// which the main thread never does: every call opens and closes a frame of its own.
class LocalFrame {
public:
    LocalFrame(JNIEnv* env, jint capacity) : m_Env(env), m_Open(env->PushLocalFrame(capacity) == 0) {}
    ~LocalFrame() {
        // Popping after a failed push would close a frame that belongs to the caller.
        if (m_Open) m_Env->PopLocalFrame(nullptr);
    }
    bool IsOpen() const { return m_Open; }

private:
    JNIEnv* m_Env;
    bool m_Open;
};

}  // namespace

// Without a JVM there is nothing left to release the reference to, so the step is skipped.
JavaClass::~JavaClass() {
    if (JNIEnv* env = Jni::Env()) env->DeleteGlobalRef(static_cast<jobject>(m_Class));
}

std::shared_ptr<JavaClass> JavaClass::Find(std::string_view name, std::string& error) {
    JNIEnv* env = Jni::Env();
    std::string dotted(name);
    // Slashes become dots for messages and for m_Name, so "aa/b/C" and "aa.b.C" lead to the same
    // slot keys later.
    for (char& c : dotted)
        if (c == '/') c = '.';
    if (!env) {
        error = "no JVM runs in this process (class " + dotted + ")";
        return nullptr;
    }
    LocalFrame frame(env, 4);
    jclass local = env->FindClass(Jni::BinaryName(name).c_str());
    if (!local) {
        error = "class " + dotted + " not found (" + Jni::TakeException(env) + ")";
        return nullptr;
    }
    // The local reference ends with the frame and is valid on this thread only; the global one
    // lasts until the destructor and works on any thread.
    jobject global = env->NewGlobalRef(local);
    if (!global) {
        error = "class " + dotted + " found but no global reference could be made";
        return nullptr;
    }
    return std::shared_ptr<JavaClass>(new JavaClass(std::move(dotted), global));
}

// Same as Call, but also traced. The trace gets the error text, which is empty on success.
JavaResult JavaClass::CallStatic(std::string_view method, std::span<const JavaArg> args, JavaType result) const {
    JavaResult out = Call(method, args, result);
    TraceHostCall(method, args, out.error);
    return out;
}

void TraceHostCall(std::string_view method, std::span<const JavaArg> args, std::string_view error) {
    // Checked first so that no argument JSON is built while tracing is off.
    if (!Trace::IsOpen()) return;
    Trace::Fields fields = {{"method", std::string(method)}, {"args", JavaArgsJson(args)}};
    if (!error.empty()) fields["error"] = std::string(error);
    Trace::Emit("host.call", fields);
}

JavaResult JavaClass::Call(std::string_view method, std::span<const JavaArg> args, JavaType result) const {
    std::string signature = JavaSignature(args, result);
    return Invoke(m_Class, nullptr, m_Name + "." + std::string(method), std::string(method), signature, args, result, nullptr);
}

std::shared_ptr<JavaObject> JavaClass::GetStaticObjectField(std::string_view field, std::string_view fieldClass,
                                                            std::string& error) const {
    std::string what = m_Name + "." + std::string(field);
    JNIEnv* env = Jni::Env();
    if (!env) {
        error = "no JVM runs in this process (" + what + ")";
        return nullptr;
    }
    LocalFrame frame(env, 4);
    std::string descriptor = "L" + Jni::BinaryName(fieldClass) + ";";
    // JNI matches the declared type exactly: for a field declared as aa.b.c.Activity the
    // descriptor is "Laa/b/c/Activity;", and naming a base class or subclass instead finds
    // nothing.
    jfieldID id = env->GetStaticFieldID(static_cast<jclass>(m_Class), std::string(field).c_str(), descriptor.c_str());
    if (!id) {
        error = "no static field " + what + " of type " + std::string(fieldClass) + " (" + Jni::TakeException(env) + ")";
        return nullptr;
    }
    jobject value = env->GetStaticObjectField(static_cast<jclass>(m_Class), id);
    if (!value) {
        error = "the static field " + what + " holds null";
        return nullptr;
    }
    return JavaObject::Adopt(env, value, std::string(fieldClass));
}

JavaObject::~JavaObject() {
    if (JNIEnv* env = Jni::Env()) env->DeleteGlobalRef(static_cast<jobject>(m_Object));
}

// Makes a global reference and leaves the local one to the caller's frame. That frame must still
// be open here, or the local reference is already dead.
std::shared_ptr<JavaObject> JavaObject::Adopt(void* jniEnv, void* localRef, std::string className) {
    auto* env = static_cast<JNIEnv*>(jniEnv);
    jobject global = env->NewGlobalRef(static_cast<jobject>(localRef));
    if (!global) return nullptr;
    return std::shared_ptr<JavaObject>(new JavaObject(std::move(className), global));
}

JavaResult JavaObject::Call(std::string_view method, std::span<const JavaArg> args, JavaType result) const {
    std::string signature = JavaSignature(args, result);
    JavaResult out = JavaClass::Invoke(nullptr, m_Object, m_Name + "." + std::string(method), std::string(method), signature,
                                       args, result, nullptr);
    TraceHostCall(method, args, out.error);
    return out;
}

std::shared_ptr<JavaObject> JavaObject::CallObject(std::string_view method, std::initializer_list<JavaArg> argList,
                                                   std::string_view resultClass, std::string& error) const {
    std::span<const JavaArg> args(argList.begin(), argList.size());
    // Built by hand because JavaType has no value for a particular class. With no arguments and
    // java.lang.Object as the result, it is "()Ljava/lang/Object;".
    std::string signature = "(";
    for (const JavaArg& arg : args) signature += JavaDescriptor(arg);
    signature += ")L" + Jni::BinaryName(resultClass) + ";";
    std::shared_ptr<JavaObject> answer;
    JavaResult out = JavaClass::Invoke(nullptr, m_Object, m_Name + "." + std::string(method), std::string(method), signature,
                                       args, JavaType::Void, &answer);
    TraceHostCall(method, args, out.error);
    if (!out.ok)
        error = out.error;
    else if (!answer)
        error = m_Name + "." + std::string(method) + " answered null";
    return answer;
}

// A non-null `object` selects an instance call and `cls` is ignored; otherwise `cls` must be the
// class for a static call. `ok` turns true only at the very end, so every early return reports
// failure.
JavaResult JavaClass::Invoke(void* cls, void* object, const std::string& what, const std::string& method,
                             const std::string& signature, std::span<const JavaArg> args, JavaType result,
                             std::shared_ptr<JavaObject>* objectResult) {
    JavaResult out;
    JNIEnv* env = Jni::Env();
    if (!env) {
        out.error = "no JVM runs in this process (" + what + signature + ")";
        return out;
    }
    // Each text argument needs a local reference; the extra 8 leave room for the class, the result
    // and an exception.
    LocalFrame frame(env, static_cast<jint>(args.size()) + 8);
    if (!frame.IsOpen()) {
        out.error = "no room for local references (" + what + signature + "): " + Jni::TakeException(env);
        return out;
    }
    auto target = static_cast<jobject>(object);
    // The object's runtime class is used, so methods are found whatever class name the wrapper
    // carries.
    auto owner = object ? env->GetObjectClass(target) : static_cast<jclass>(cls);
    jmethodID id = object ? env->GetMethodID(owner, method.c_str(), signature.c_str())
                          : env->GetStaticMethodID(owner, method.c_str(), signature.c_str());
    if (!id) {
        out.error =
            std::string(object ? "no method " : "no static method ") + what + signature + " (" + Jni::TakeException(env) + ")";
        return out;
    }
    // jvalue is a union and JNI does not check which member was set, so each one has to match the
    // type in the signature.
    std::vector<jvalue> values(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaArg& arg = args[i];
        if (const auto* text = std::get_if<std::string>(&arg)) {
            values[i].l = Jni::FromUtf8(env, *text);
            if (!values[i].l) {
                out.error = "cannot make a Java string for argument " + std::to_string(i + 1) + " of " + what + signature + " (" +
                            Jni::TakeException(env) + ")";
                return out;
            }
        } else if (const auto* i32 = std::get_if<int32_t>(&arg)) {
            values[i].i = *i32;
        } else if (const auto* i64 = std::get_if<int64_t>(&arg)) {
            values[i].j = *i64;
        } else {
            // Float is the last case; an argument of any further type added to JavaArg would make
            // std::get throw here.
            values[i].f = std::get<float>(arg);
        }
    }
    const jvalue* a = values.data();
    // One call path for instance and static methods: `call` picks the JNI function of each kind.
    auto call = [&](auto instanceCall, auto staticCall) {
        return object ? (env->*instanceCall)(target, id, a) : (env->*staticCall)(owner, id, a);
    };
    if (objectResult) {
        jobject answer = call(&JNIEnv::CallObjectMethodA, &JNIEnv::CallStaticObjectMethodA);
        // After an exception the returned reference means nothing, and most JNI functions may not
        // be called while one is pending, so the check comes first.
        if (!env->ExceptionCheck() && answer) *objectResult = JavaObject::Adopt(env, answer, "java.lang.Object");
    } else {
        switch (result) {
            case JavaType::Void:
                call(&JNIEnv::CallVoidMethodA, &JNIEnv::CallStaticVoidMethodA);
                break;
            case JavaType::Text: {
                auto text = static_cast<jstring>(call(&JNIEnv::CallObjectMethodA, &JNIEnv::CallStaticObjectMethodA));
                // A null Java string becomes an empty optional, which keeps it apart from "" and
                // from the no-value state.
                if (!env->ExceptionCheck()) out.value = text ? std::optional<std::string>(Jni::ToUtf8(env, text)) : std::nullopt;
                break;
            }
            case JavaType::Int:
                // Numbers are stored without a check, as that needs no further JNI call; if the
                // method threw, the value is discarded below.
                out.value = static_cast<int32_t>(call(&JNIEnv::CallIntMethodA, &JNIEnv::CallStaticIntMethodA));
                break;
            case JavaType::Long:
                out.value = static_cast<int64_t>(call(&JNIEnv::CallLongMethodA, &JNIEnv::CallStaticLongMethodA));
                break;
            case JavaType::Bool:
                out.value = call(&JNIEnv::CallBooleanMethodA, &JNIEnv::CallStaticBooleanMethodA) == JNI_TRUE;
                break;
            case JavaType::Float:
                out.value = static_cast<float>(call(&JNIEnv::CallFloatMethodA, &JNIEnv::CallStaticFloatMethodA));
                break;
        }
    }
    // One check serves every kind of call above. A throw clears whatever value or object was
    // stored, so a failed result never carries one.
    if (std::string thrown = Jni::TakeException(env); !thrown.empty()) {
        out.value = std::monostate{};
        if (objectResult) objectResult->reset();
        out.error = what + signature + " threw " + thrown;
        return out;
    }
    out.ok = true;
    return out;
}

bool JavaClass::RegisterTextMethod(std::string_view method, int textCount, TextHandler handler, std::string& error) {
    if (textCount < 1 || textCount > 3) {
        error = "native text methods take 1 to 3 texts, not " + std::to_string(textCount);
        return false;
    }
    // Two texts, for example, give "(Ljava/lang/String;Ljava/lang/String;)V".
    std::string signature = "(";
    for (int i = 0; i < textCount; ++i) signature += "Ljava/lang/String;";
    signature += ")V";
    // The signature is part of the key, so overloads with different text counts take separate
    // slots.
    std::string key = m_Name + "." + std::string(method) + signature;
    JNIEnv* env = Jni::Env();
    if (!env) {
        error = "no JVM runs in this process (native " + key + ")";
        return false;
    }
    size_t slot = g_Slots.size();
    bool fresh = false;
    {
        std::lock_guard lock(g_SlotMutex);
        auto keyed = [](std::string_view k) { return [k](const Slot& s) { return s.key == k; }; };
        // Registering the same method again reuses its slot and replaces the handler, so it does
        // not use up another one.
        auto it = std::find_if(g_Slots.begin(), g_Slots.end(), keyed(key));
        if (it == g_Slots.end()) {
            it = std::find_if(g_Slots.begin(), g_Slots.end(), keyed(""));
            if (it != g_Slots.end()) {
                fresh = true;
                it->key = key;
            }
        }
        slot = static_cast<size_t>(it - g_Slots.begin());
        // Both searches ended at end(), which gives an index equal to the array's size.
        if (slot == g_Slots.size()) {
            error = "every one of the " + std::to_string(kMaxTextMethods) + " native method slots is taken (native " + key + ")";
            return false;
        }
        // Stored before the method is bound, because Java may call it as soon as RegisterNatives
        // succeeds.
        g_Slots[slot].handler = std::move(handler);
    }
    // A string_view need not end in a zero byte, which JNI requires; this copy lives until the
    // binding is done.
    std::string name(method);
    JNINativeMethod native{const_cast<char*>(name.c_str()), const_cast<char*>(signature.c_str()),
                           g_Trampolines[slot][static_cast<size_t>(textCount - 1)]};
    if (env->RegisterNatives(static_cast<jclass>(m_Class), &native, 1) != JNI_OK) {
        error = "cannot bind native " + key + " (" + Jni::TakeException(env) + ")";
        std::lock_guard lock(g_SlotMutex);
        // A slot claimed by this call is freed. One from an earlier binding keeps its key, so no
        // other method receives a trampoline that Java may still call; without a handler, such
        // calls do nothing.
        if (fresh)
            g_Slots[slot] = Slot{};
        else
            g_Slots[slot].handler = nullptr;
        return false;
    }
    return true;
}

}  // namespace Platform
