// The JNI layer against a real JVM: static calls of every argument and result type, Java
// exceptions, missing classes and methods, native methods called from Java threads, texts
// beyond ASCII.

#include <thread>

#include <gtest/gtest.h>

#include "Platform/Host/HostActivity.h"
#include "Platform/Host/HostMessageQueue.h"

#include "JavaStandIn.h"
#include "Trace.h"

using namespace Platform;

namespace {

// Shared ground for the tests that call into Java: a running JVM, and a lookup that turns a
// missing class into a test failure carrying the layer's own error text.
class JavaClassTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest leave out the test body, so no test goes on to call
    // Java without a JVM.
    void SetUp() override { ASSERT_TRUE(StartStandInJvm()); }

    // EXPECT reports and carries on, so a failed lookup still returns null. Callers must ASSERT
    // the pointer before they use it.
    std::shared_ptr<JavaClass> Find(const char* name) {
        std::string error;
        auto found = JavaClass::Find(name, error);
        EXPECT_TRUE(found) << error;
        return found;
    }
};

template <class T>
T ValueOf(const JavaResult& result) {
    // std::get_if matches the held type exactly and converts nothing: a result holding an int64_t
    // gives null when asked for int32_t. After a failed check the function answers T{} instead of
    // reading through null, so the test can go on to its next line.
    EXPECT_TRUE(result.ok) << result.error;
    const T* value = std::get_if<T>(&result.value);
    EXPECT_TRUE(value) << "the result holds another type";
    return value ? *value : T{};
}

TEST_F(JavaClassTest, EveryArgumentAndResultTypeCrossesWithItsValue) {
    auto integer = Find("java.lang.Integer");
    auto longs = Find("java.lang.Long");
    auto floats = Find("java.lang.Float");
    auto booleans = Find("java.lang.Boolean");
    auto strings = Find("java.lang.String");
    ASSERT_TRUE(integer && longs && floats && booleans && strings);

    // The lowest int uses the sign bit alone, so a lost sign or a narrower type on the way would
    // show.
    EXPECT_EQ(ValueOf<int32_t>(integer->CallStatic("parseInt", {std::string("-2147483648")}, JavaType::Int)), INT32_MIN);
    // This is 2^53 + 1, the first whole number a double cannot hold; a detour through double would
    // come back as 9007199254740992.
    EXPECT_EQ(ValueOf<int64_t>(longs->CallStatic("parseLong", {std::string("9007199254740993")}, JavaType::Long)),
              9007199254740993LL);
    // Exact equality is meant: both sides round 3.69 to the same nearest float, and the crossing
    // must not change a bit.
    EXPECT_EQ(ValueOf<float>(floats->CallStatic("parseFloat", {std::string("3.69")}, JavaType::Float)), 3.69f);
    EXPECT_TRUE(ValueOf<bool>(booleans->CallStatic("parseBoolean", {std::string("TRUE")}, JavaType::Bool)));
    // Java's parseBoolean ignores case and answers false for other words instead of throwing, so
    // this is a real false and not a failed call.
    EXPECT_FALSE(ValueOf<bool>(booleans->CallStatic("parseBoolean", {std::string("no")}, JavaType::Bool)));

    using Text = std::optional<std::string>;
    // valueOf has many overloads, and the C++ type of the argument picks one: int32_t reaches
    // valueOf(int), int64_t valueOf(long), float valueOf(float).
    EXPECT_EQ(ValueOf<Text>(strings->CallStatic("valueOf", {int32_t{-7}}, JavaType::Text)), "-7");
    // 2^40 has only zeros in its low 32 bits, so an argument cut to an int would print "0".
    EXPECT_EQ(ValueOf<Text>(strings->CallStatic("valueOf", {int64_t{1} << 40}, JavaType::Text)), "1099511627776");
    EXPECT_EQ(ValueOf<Text>(strings->CallStatic("valueOf", {0.5f}, JavaType::Text)), "0.5");
    // A Java null text is no text at all, not an empty one.
    auto system = Find("java.lang.System");
    ASSERT_TRUE(system);
    EXPECT_EQ(ValueOf<Text>(system->CallStatic("getProperty", {std::string("zolvex.no.such.property")}, JavaType::Text)),
              std::nullopt);
}

TEST_F(JavaClassTest, TextsBeyondAsciiArriveAsTheSameCharacters) {
    auto pattern = Find("java.util.regex.Pattern");
    auto integer = Find("java.lang.Integer");
    ASSERT_TRUE(pattern && integer);
    // Java reads the Arabic-Indic digits as digits: it got the characters, not their bytes.
    EXPECT_EQ(ValueOf<int32_t>(integer->CallStatic("parseInt", {std::string("\u0664\u0662")}, JavaType::Int)), 42);
    // JNI's own string calls use a modified UTF-8, which writes characters above U+FFFF as two
    // surrogates and a NUL as two bytes. The car (F0 9F 9A 97, U+1F697) and the embedded NUL
    // therefore fail if plain UTF-8 is handed to them. The length 6 keeps "in" behind the NUL,
    // where a string built from the pointer alone would stop after three characters.
    for (std::string text :
         {std::string("测试模式拉取配置成功"), std::string("car \xF0\x9F\x9A\x97 race"), std::string("nul\0in", 6)}) {
        // Pattern.quote puts \Q and \E around a text and leaves the text itself alone as long as
        // it holds no \E, so one call checks both directions.
        auto quoted = ValueOf<std::optional<std::string>>(pattern->CallStatic("quote", {text}, JavaType::Text));
        EXPECT_EQ(quoted, "\\Q" + text + "\\E");
    }
    // Bytes that are not UTF-8 become replacement characters rather than breaking the call.
    auto quoted = ValueOf<std::optional<std::string>>(pattern->CallStatic("quote",
                                                                          {std::string("a\xFF"
                                                                                       "b")},
                                                                          JavaType::Text));
    // EF BF BD is U+FFFD in UTF-8: one bad byte gives one replacement, and its neighbours a and b
    // survive. The literals are split before the b because a hex escape would otherwise take it as
    // a further digit.
    EXPECT_EQ(quoted,
              "\\Qa\xEF\xBF\xBD"
              "b\\E");
}

TEST_F(JavaClassTest, FailuresAreReportedAndLeaveNoPendingException) {
    auto integer = Find("java.lang.Integer");
    ASSERT_TRUE(integer);
    struct Case {
        const char* what;
        JavaResult result;
        const char* fragment;
    };
    // The calls run from top to bottom while the table is built, before any check. Each one after
    // the first therefore also depends on the failure before it having been cleared.
    Case cases[] = {
        {"thrown", integer->CallStatic("parseInt", {std::string("x")}, JavaType::Int), "NumberFormatException"},
        {"no method", integer->CallStatic("noSuchMethod", {}, JavaType::Void), "NoSuchMethodError"},
        // The types of the arguments choose the method: there is no parseInt(long).
        {"wrong argument type", integer->CallStatic("parseInt", {int64_t{5}}, JavaType::Int), "parseInt(J)I"},
        {"wrong result type", integer->CallStatic("parseInt", {std::string("5")}, JavaType::Long),
         "parseInt(Ljava/lang/String;)J"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok) << c.what;
        EXPECT_NE(c.result.error.find(c.fragment), std::string::npos) << c.what << ": " << c.result.error;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(c.result.value)) << c.what;
    }
    // The next call works: nothing was left pending.
    EXPECT_EQ(ValueOf<int32_t>(integer->CallStatic("parseInt", {std::string("12")}, JavaType::Int)), 12);

    std::string error;
    EXPECT_FALSE(JavaClass::Find("aa.b.c.NoSuchClass", error));
    EXPECT_NE(error.find("aa.b.c.NoSuchClass not found"), std::string::npos) << error;
    EXPECT_TRUE(JavaClass::Find("aa/b/c/a", error)) << "slashed names work too: " << error;
}

TEST_F(JavaClassTest, CallsFromAnotherThreadAttachIt) {
    auto integer = Find("java.lang.Integer");
    ASSERT_TRUE(integer);
    JavaResult result;
    // A JNI environment belongs to one thread, so a new thread has none until it is attached to
    // the JVM. The join comes before `result` is read, which is why it needs no lock.
    std::thread([&] { result = integer->CallStatic("parseInt", {std::string("77")}, JavaType::Int); }).join();
    EXPECT_EQ(ValueOf<int32_t>(result), 77);
}

TEST_F(JavaClassTest, EveryCallIsTracedWithItsArgumentsAndAnyError) {
    auto integer = Find("java.lang.Integer");
    ASSERT_TRUE(integer);
    std::vector<TraceEvent> events;
    {
        // The events are copied out inside this block, while the recorder still exists.
        TraceRecorder trace;
        // Java's parseInt(String, int) takes the base as its second argument. The next call
        // throws, and must still leave an event.
        integer->CallStatic("parseInt", {std::string("3"), int32_t{10}}, JavaType::Int);
        integer->CallStatic("parseInt", {std::string("z")}, JavaType::Int);
        events = trace.Events();
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "host.call");
    EXPECT_EQ(events[0]["method"], "parseInt");
    // Comparing as JSON keeps the types apart: "3" has to stay a text and 10 a number.
    EXPECT_EQ(events[0]["args"], TraceEvent::parse(R"(["3", 10])"));
    EXPECT_FALSE(events[0].contains("error"));
    EXPECT_NE(events[1].value("error", "").find("NumberFormatException"), std::string::npos) << events[1];
}

TEST_F(JavaClassTest, NativeMethodsPostHostMessagesFromJavaThreads) {
    std::string error;
    ASSERT_TRUE(HostMessageQueue::ConnectJava(error)) << error;
    // The queue is reached through static calls and outlives a single test, so messages left from
    // earlier would upset the count below.
    HostMessageQueue::Clear();
    StandInControl standIn;
    EXPECT_TRUE(standIn.SendMessageFromThread("VxUtils", "rewardVideoAdCallBack", R"({"code":1,"msg":"好"})"));
    EXPECT_TRUE(standIn.SendMessageFromThread("VxUtils", "onShowCallBack", ""));
    // Both messages must have arrived by now, in the order they were sent. Taking them empties the
    // queue, as the second TakeAll below checks.
    std::vector<HostMessage> taken = HostMessageQueue::TakeAll();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].object, "VxUtils");
    EXPECT_EQ(taken[0].operation, "rewardVideoAdCallBack");
    EXPECT_EQ(taken[0].text, R"({"code":1,"msg":"好"})");
    EXPECT_EQ(taken[1].operation, "onShowCallBack");
    EXPECT_TRUE(HostMessageQueue::TakeAll().empty());

    // Binding again replaces the handler instead of taking another slot.
    for (int i = 0; i < JavaClass::kMaxTextMethods + 1; ++i) ASSERT_TRUE(HostMessageQueue::ConnectJava(error)) << error;

    auto standInClass = JavaClass::Find("aa.b.c.StandIn", error);
    ASSERT_TRUE(standInClass);
    EXPECT_FALSE(standInClass->RegisterTextMethod(
        "reset", 1, [](const auto&) {}, error));
    EXPECT_NE(error.find("StandIn.reset"), std::string::npos) << error;
}

TEST_F(JavaClassTest, ObjectsFromStaticFieldsAnswerTheirOwnMethods) {
    std::string error;
    auto activity = HostActivity::Current(error);
    ASSERT_TRUE(activity) << error;
    // getSystemService is declared to answer an Object; the answer's own class has vibrate(long).
    auto vibrator = activity->CallObject("getSystemService", {std::string("vibrator")}, "java.lang.Object", error);
    ASSERT_TRUE(vibrator) << error;
    // Arguments are not widened as Java source would allow: int64_t finds vibrate(long), while the
    // int32_t below asks for a vibrate(int) that does not exist.
    EXPECT_TRUE(vibrator->Call("vibrate", {int64_t{40}}, JavaType::Void).ok);
    JavaResult wrong = vibrator->Call("vibrate", {int32_t{40}}, JavaType::Void);
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.error.find("vibrate(I)V"), std::string::npos) << wrong.error;

    // A null answer counts as a failure with a message of its own, so a caller never gets an
    // object that wraps null.
    EXPECT_FALSE(activity->CallObject("getSystemService", {std::string("camera")}, "java.lang.Object", error));
    EXPECT_NE(error.find("answered null"), std::string::npos) << error;
    auto bridge = Find(HostActivity::kHolderClass);
    ASSERT_TRUE(bridge);
    EXPECT_FALSE(bridge->GetStaticObjectField("noSuchField", HostActivity::kClass, error));
    EXPECT_NE(error.find("no static field aa.b.c.GameBridge.noSuchField"), std::string::npos) << error;
}

TEST(JavaVmTest, FindsTheLibraryThroughJavaHomeAndSaysWhenItIsWrong) {
    const char* saved = std::getenv("JAVA_HOME");
    // Copied at once, because changing the environment may invalidate the pointer getenv gave.
    std::string savedValue = saved ? saved : "";
    std::string error;
    // A JAVA_HOME that is set but wrong is an error naming that path; the search does not quietly
    // move on to the default place, which is tried below with the variable unset.
    setenv("JAVA_HOME", "/nonexistent-jdk", 1);
    EXPECT_EQ(JavaVm::FindLibrary(error), "");
    EXPECT_NE(error.find("/nonexistent-jdk"), std::string::npos) << error;
    unsetenv("JAVA_HOME");
    error.clear();
    std::string found = JavaVm::FindLibrary(error);
    // Restored before the ASSERT, which leaves the function on failure and would let later tests
    // run without the variable. If it was unset at the start it stays unset.
    if (saved) setenv("JAVA_HOME", savedValue.c_str(), 1);
    ASSERT_NE(found, "") << "the Debian JDK path has no JVM: " << error;
    EXPECT_TRUE(found.ends_with("/lib/server/libjvm.so")) << found;
}

}  // namespace
