// The on-screen log console (LogView under "CanvasLog"), its line layout, and the toasts.

#include <filesystem>
#include <string>
#include <vector>

#include <SDL2/SDL_ttf.h>
#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/LogView/LogView.h"
#include "vxAdCompent/Scripts/LogView/LogViewText.h"
#include "vxAdCompent/Scripts/Tools/VxTimer.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "ServicesWorld.h"

using Vx::LogView;
using Vx::VxUtils;

namespace {

const std::string kSource = std::string(ZOLVEX_SOURCE_DIR) + "/";
const char* kLogViewTemplate = "Assets/vxAdCompent/LogView/LogView.prefab";

// Parsed afresh at each call, so a test may edit its copy without affecting the others.
Platform::Json ShippedLogView() { return Platform::Json::parse(ReadFileBytes(kSource + kLogViewTemplate)); }

/// A services world on a screen of the given size with the shipped console template (or
/// `logView` in its place) and the game's main canvas, launched in the editor.
struct ConsoleWorld {
    // The order matters: component types are registered before any prefab is built, and the
    // template, screen size and main canvas are in place before the launch. Tests that must change
    // a setting before the launch cannot use this type, since the constructor already launches and
    // steps once.
    explicit ConsoleWorld(int width = 1080, int height = 1920, std::optional<Platform::Json> logView = std::nullopt,
                          bool mainCanvas = true) {
        Platform::RegisterBuiltinComponents();
        std::filesystem::create_directories(world.dir.File("Assets/vxAdCompent/LogView"));
        WriteFileBytes(world.dir.File(kLogViewTemplate), (logView ? *logView : ShippedLogView()).dump());
        world.engine->Input().SetScreenSize(width, height);
        if (mainCanvas) {
            std::string error;
            Platform::Json json = Platform::Json::parse(ReadFileBytes(kSource + "Assets/GameMain/Entities/Canvas.prefab"));
            auto made = Platform::Prefab::Instantiate(json, nullptr, "Assets/GameMain/Entities/Canvas.prefab", error);
            EXPECT_TRUE(made) << error;
            made->SetName("Canvas");
        }
        world.Launch();
        world.Step();
    }
    // Looked up anew at each call, so a console that has been destroyed or not yet made gives null
    // instead of a stale pointer.
    LogView* View() {
        Platform::GameObject* console = VxUtils::logOutView.Get();
        return console ? console->GetComponent<LogView>() : nullptr;
    }
    /// Clicks the console's button `name` as a tap would, then ends the frame.
    void Click(const std::string& name) {
        // A failed ASSERT leaves this method only; the calling test goes on.
        ASSERT_NE(View(), nullptr);
        Platform::Transform* button = View()->transform().Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(world.engine->Events().Click(button->gameObject()));
        world.Step();
    }
    /// The texts of the "logview.entry" events, in order.
    std::vector<std::string> EntryEvents() const {
        std::vector<std::string> out;
        for (const TraceEvent& e : world.trace.Named("logview.entry")) out.push_back(e.value("text", ""));
        return out;
    }

    // Declared before `world`, so it is built first and destroyed last and is there for the
    // engine's messages during the launch.
    Platform::LogCapture console;
    ServicesWorld world;
};

}  // namespace

TEST(LogView, StartUpLinesShowInOrderOnShowAndClearLeavesNothingOld) {
    ConsoleWorld w;
    // Copied before another line is logged, so the expected list begins with the launch's lines
    // alone.
    std::vector<std::string> startUp = VxUtils::logArray;
    ASSERT_GE(startUp.size(), 3u) << "the launch logs its start-up lines before the services are initialised";
    EXPECT_EQ(VxUtils::logOutView.Get(), nullptr) << "no console while the switch is off";

    VxUtils::is_show_log_view = true;
    // The console is made when a line is logged with the switch on. It receives the lines held
    // since the launch first, then this one.
    VxUtils::showLog("控制台打开后的第一行");
    std::vector<std::string> expected = startUp;
    expected.push_back("控制台打开后的第一行");
    ASSERT_NE(w.View(), nullptr);
    // Lines wait in pendingLogs while the list is hidden and become objects in logItems when it is
    // shown, so the two checks together prove that nothing was drawn early.
    EXPECT_EQ(w.View()->pendingLogs, std::deque<std::string>(expected.begin(), expected.end())) << "the list starts hidden";
    EXPECT_TRUE(w.View()->logItems.empty());

    w.Click("BtnShow");
    // No entry existed before this click, so the whole event history must equal the held lines, in
    // order and without repeats.
    EXPECT_EQ(w.EntryEvents(), expected);
    EXPECT_EQ(w.View()->logItems.size(), expected.size());
    EXPECT_TRUE(w.View()->pendingLogs.empty());
    VxUtils::showLog("列表显示时的一行");
    EXPECT_EQ(w.View()->logItems.size(), expected.size() + 1) << "a line while the list is shown is an entry at once";

    // Clear, then show: nothing old, only what came after.
    w.Click("BtnHide");
    // Held as pending while entries from before still exist, so the clear has to empty both
    // containers.
    VxUtils::showLog("隐藏时的一行");
    w.Click("BtnClear");
    w.world.Step();
    EXPECT_TRUE(w.View()->logItems.empty());
    EXPECT_TRUE(w.View()->pendingLogs.empty());
    // The trace keeps the events of the first showing too, so only growth from this count would
    // reveal an old line returning.
    size_t before = w.EntryEvents().size();
    w.Click("BtnShow");
    EXPECT_EQ(w.EntryEvents().size(), before) << "the line held before the clear is gone";
    VxUtils::showLog("清空后的一行");
    ASSERT_EQ(w.View()->EntryTexts(), std::vector<std::string>{"清空后的一行"});
    EXPECT_EQ(Platform::GameObject::Find("CanvasLog")->transform().childCount(), 1) << "one console";
}

TEST(LogView, TheConsoleCanvasDrawsAboveEverythingAndTheHeightFollowsTheScreen) {
    struct Case {
        int width, height;
        float consoleHeight;
    };
    // Heights are in canvas units, not pixels: 540 x 960 gives the same 1000 as 1080 x 1920, while
    // the landscape screen gives 600.
    for (Case c : {Case{1080, 1920, 1000.f}, Case{1920, 1080, 600.f}, Case{540, 960, 1000.f}}) {
        ConsoleWorld w(c.width, c.height);
        VxUtils::is_show_log_view = true;
        VxUtils::showLog("x");
        ASSERT_NE(w.View(), nullptr);
        Platform::GameObject* canvasLog = Platform::GameObject::Find("CanvasLog");
        ASSERT_NE(canvasLog, nullptr);
        EXPECT_EQ(&w.View()->transform().parent()->gameObject(), canvasLog);
        auto* canvas = canvasLog->GetComponent<Platform::Canvas>();
        ASSERT_NE(canvas, nullptr);
        // 32767 is the largest signed 16-bit number.
        EXPECT_EQ(canvas->SortingOrderInEffect(), 32767);
        // Without a raycaster on its canvas the console's buttons would receive no taps.
        EXPECT_TRUE(canvasLog->GetComponent<Platform::GraphicRaycaster>());
        auto* rect = w.View()->gameObject().GetComponent<Platform::RectTransform>();
        EXPECT_FLOAT_EQ(rect->rect().height, c.consoleHeight) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(rect->rect().width, canvasLog->GetComponent<Platform::RectTransform>()->rect().width - 40.f)
            << "the template's width: the canvas less 40";

        // A destroyed console is made again by the next line.
        Platform::GameObject::Destroy(&w.View()->gameObject());
        // Destruction takes hold at the end of the frame, so the reference is checked after a
        // step.
        w.world.Step();
        EXPECT_EQ(VxUtils::logOutView.Get(), nullptr);
        VxUtils::showLog("y");
        ASSERT_NE(w.View(), nullptr);
        // The new console holds "y" alone: the start-up lines went to the first console and are
        // not replayed.
        EXPECT_EQ(w.View()->pendingLogs, std::deque<std::string>{"y"});
    }
}

TEST(LogView, EntriesStackTopDownWrapToTheCanvasAndScrollToTheNewest) {
    ConsoleWorld w;
    VxUtils::is_show_log_view = true;
    VxUtils::showLog("短行");
    // Shown before the loop, so each of the following lines becomes an entry at once and the
    // scroll position has to follow it.
    w.Click("BtnShow");
    std::string longLine(300, 'x');
    for (int i = 0; i < 30; ++i) VxUtils::showLog(i == 10 ? longLine : "第" + std::to_string(i) + "行");
    LogView& view = *w.View();
    w.world.Step();
    // Running sum of the heights so far. Y grows upwards, so each entry lies at minus this sum:
    // the first at 0, the second at minus the first one's height. A gap or an overlap would break
    // the equality.
    float top = 0.f;
    for (const auto& item : view.logItems) {
        auto* rect = item.Get()->GetComponent<Platform::RectTransform>();
        EXPECT_FLOAT_EQ(rect->anchoredPosition().y, -top);
        EXPECT_FLOAT_EQ(rect->rect().width, 1000.f) << "the canvas's 1080 less 80";
        top += rect->rect().height;
    }
    auto* content = view.content.Get();
    // The content is exactly as tall as its entries together; a larger value would leave blank
    // space to scroll through, a smaller one would cut entries off.
    EXPECT_FLOAT_EQ(content->rect().height, top);
    // The loop's last 30 entries end the list, and the long line at i = 10 has 19 after it (11 to
    // 29), so it is the 20th from the end however many start-up lines come first.
    size_t longIndex = view.logItems.size() - 20;
    std::string wrapped = view.EntryTexts()[longIndex];
    EXPECT_EQ(wrapped.substr(0, 10), "xxxxxxxxxx");
    EXPECT_GT(std::count(wrapped.begin(), wrapped.end(), '\n'), 0) << "300 letters wrap";
    auto* longRect = view.logItems[longIndex].Get()->GetComponent<Platform::RectTransform>();
    auto* shortRect = view.logItems[0].Get()->GetComponent<Platform::RectTransform>();
    // Text that wrapped but kept a single-line height would overlap the entry below it.
    EXPECT_GT(longRect->rect().height, 2.f * shortRect->rect().height) << "taller by its lines";
    // The newest entry's bottom sits on the viewport's bottom.
    Platform::Canvas::ForceUpdateCanvases();
    // The content's parent is the viewport. Both rectangles are read in world space after the
    // forced update, so the scroll offset is included in the comparison.
    Platform::Rect viewport = view.content.Get()->parentRect()->worldRect();
    Platform::Rect newest = view.logItems.back().Get()->GetComponent<Platform::RectTransform>()->worldRect();
    EXPECT_NEAR(newest.yMin(), viewport.yMin(), 0.5f);
}

TEST(LogView, ALongSessionKeepsTheNewestLinesWithANoteOfTheRest) {
    ConsoleWorld w;
    VxUtils::is_show_log_view = true;
    VxUtils::showLog("0");
    // The reference stays usable through the test because the console itself is never destroyed
    // here, only its entries.
    LogView& view = *w.View();
    // Hidden: the waiting lines are bounded too.
    for (size_t i = 1; i < LogView::kMaxEntries + 30; ++i) VxUtils::showLog(std::to_string(i));
    size_t startUp = 0;  // the start-up lines went first
    EXPECT_EQ(view.pendingLogs.size(), LogView::kMaxEntries);
    EXPECT_EQ(view.pendingLogs.back(), std::to_string(LogView::kMaxEntries + 29));
    // "0" to kMaxEntries + 29 are kMaxEntries + 30 lines, so at least 30 are dropped, and more for
    // the start-up lines ahead of them. The exact count is read back because the number of
    // start-up lines is not fixed here.
    startUp = view.droppedCount();
    EXPECT_GE(startUp, 30u);

    w.Click("BtnShow");
    // The list is already full, so each of these 50 lines pushes out one older entry and the
    // dropped count grows by exactly 50, carrying on from the lines dropped while hidden.
    for (size_t i = 0; i < 50; ++i) VxUtils::showLog("shown " + std::to_string(i));
    // Dropped entries leave the hierarchy when the frame ends; without this step the child count
    // below would still include them.
    w.world.Step();
    EXPECT_EQ(view.logItems.size(), LogView::kMaxEntries);
    EXPECT_EQ(view.EntryTexts().back(), "shown 49");
    EXPECT_EQ(view.droppedCount(), startUp + 50);
    EXPECT_EQ(view.NoteText(), "已省略较早的 " + std::to_string(startUp + 50) + " 条日志");
    EXPECT_EQ(view.content.Get()->transform().childCount(), static_cast<int>(LogView::kMaxEntries) + 2)
        << "the entries, the note and the entry template; the dropped entries are destroyed";
    // The note is on top, the oldest kept entry right below it.
    auto* firstRect = view.logItems.front().Get()->GetComponent<Platform::RectTransform>();
    // Without a note the first entry sits at y = 0, so a negative position shows that room was
    // made for the note above it.
    EXPECT_LT(firstRect->anchoredPosition().y, 0.f);

    w.Click("BtnClear");
    w.world.Step();
    // Clearing also restarts the dropped count; otherwise the note would return with lines that
    // the user had already cleared.
    EXPECT_EQ(view.droppedCount(), 0u);
    EXPECT_EQ(view.NoteText(), "");
    // The one child left is the entry template, which must survive a clear because later entries
    // are made from it.
    EXPECT_EQ(view.content.Get()->transform().childCount(), 1);
}

TEST(LogView, ABadTemplateIsNamedOnTheEngineConsoleAndNothingBreaks) {
    // Index 1 in the template's component list is the LogView: removing it in `noComponent` gives
    // the "carries no LogView" report. A reordered prefab would make these edits hit another
    // component.
    auto without = [](const char* field) {
        Platform::Json t = ShippedLogView();
        t["components"][1].erase(field);
        return t;
    };
    // Unlike a missing field, a path that resolves to no object makes the template itself fail to
    // build, so no console appears at all.
    auto pointingNowhere = [] {
        Platform::Json t = ShippedLogView();
        t["components"][1]["textItem"] = "ScrollView/NoSuchItem";
        return t;
    };
    auto noComponent = [] {
        Platform::Json t = ShippedLogView();
        t["components"].erase(1);
        return t;
    };
    // The cases fall into three grades. Without `textItem` or `content` the console exists but
    // takes no lines; without a button it works as usual; a template that cannot be built, or has
    // no LogView at its root, gives no console.
    struct Case {
        const char* what;
        Platform::Json logView;
        bool made;        // a console exists afterwards
        bool keepsLines;  // it takes lines
        std::vector<std::string> fragments;
    };
    std::vector<Case> cases = {
        {"no textItem", without("textItem"), true, false, {"日志控制台模板缺少字段，不显示日志", "#missing=textItem"}},
        {"no content", without("content"), true, false, {"#missing=content"}},
        {"no BtnClear", without("BtnClear"), true, true, {"日志控制台模板缺少字段", "#missing=BtnClear"}},
        {"a path to nothing", pointingNowhere(), false, false, {"日志控制台未创建", "NoSuchItem"}},
        {"no LogView at the root", noComponent(), false, false, {"日志控制台未创建", "carries no LogView"}},
    };
    for (Case& c : cases) {
        ConsoleWorld w(1080, 1920, c.logView);
        // Counted before the switch goes on, so a working console must hold these start-up lines
        // plus "a" and "b": held + 2.
        size_t held = VxUtils::logArray.size();
        VxUtils::is_show_log_view = true;
        VxUtils::showLog("a");
        VxUtils::showLog("b");
        w.world.Step();
        for (const std::string& fragment : c.fragments) EXPECT_TRUE(w.console.Contains(fragment)) << c.what << ": " << fragment;
        EXPECT_EQ(w.View() != nullptr, c.made) << c.what;
        if (!w.View()) continue;
        // A console that cannot draw keeps nothing pending, so lines do not pile up for a list
        // that will never show them.
        EXPECT_EQ(w.View()->pendingLogs.size(), c.keepsLines ? held + 2 : 0u) << c.what;
        // BtnShow is present in all the cases that reach this point, so the click also proves that
        // an incomplete template still handles taps.
        w.Click("BtnShow");
        EXPECT_EQ(w.View()->logItems.empty(), !c.keepsLines) << c.what;
    }
    // A template that does not build is reported once, not at every line.
    ConsoleWorld w(1080, 1920, pointingNowhere());
    VxUtils::is_show_log_view = true;
    for (int i = 0; i < 5; ++i) VxUtils::showLog("line");
    size_t reports = 0;
    // Adds one for each message containing the fragment. Five lines are logged and each could try
    // the template again, so a count of 1 shows that the failure is remembered.
    for (const auto& e : w.console.Entries()) reports += e.message.find("日志控制台未创建") != std::string::npos;
    EXPECT_EQ(reports, 1u);
}

TEST(LogView, WithoutAFacadeOrATemplateLinesAreDropped) {
    // Clears static state left by earlier tests, so no facade exists while the first line is
    // logged.
    VxUtils::ResetForTests();
    VxUtils::is_show_log_view = true;
    VxUtils::showLog("before the services object");
    EXPECT_EQ(VxUtils::logOutView.Get(), nullptr);

    ConsoleWorld w;
    // Emptied after the launch, so the facade is present and the empty template path is the only
    // reason for having no console.
    VxUtils::instance.Get()->logViewPrefab.clear();
    VxUtils::is_show_log_view = true;
    VxUtils::showLog("no template");
    EXPECT_EQ(VxUtils::logOutView.Get(), nullptr);
    // The canvas is not created either, so no empty top-level canvas is left in the scene.
    EXPECT_EQ(Platform::GameObject::Find("CanvasLog"), nullptr);
}

TEST(LogView, TheRunsOwnSwitchShowsEveryStartUpLineWhateverTheConfigurationSays) {
    Platform::RegisterBuiltinComponents();
    // A plain ServicesWorld, since the run's switch has to be set between construction and launch,
    // and ConsoleWorld launches in its constructor.
    ServicesWorld world;
    std::filesystem::create_directories(world.dir.File("Assets/vxAdCompent/LogView"));
    WriteFileBytes(world.dir.File(kLogViewTemplate), ShippedLogView().dump());
    VxUtils::logViewForRun = true;
    world.Launch();
    world.Step();
    // The ordinary switch stays off, so the console found below owes its existence to the run's
    // own switch.
    EXPECT_FALSE(VxUtils::is_show_log_view);
    Platform::GameObject* console = VxUtils::logOutView.Get();
    ASSERT_NE(console, nullptr);
    std::deque<std::string> pending = console->GetComponent<LogView>()->pendingLogs;
    ASSERT_FALSE(pending.empty());
    EXPECT_EQ(pending.front(), "Vx广告组件， 版本：" + VxUtils::version + " init") << "the line before the facade existed";
    // Equal counts mean that no start-up line was lost, or delivered twice, when the console took
    // over the lines logged before it existed.
    EXPECT_EQ(pending.size(), world.trace.VxMessages().size()) << "every services line, in order";
}

// ---- Line layout ----

TEST(LogViewText, LinesBreakAtSpacesOrTheWidthKeepTheirOwnEndsAndAreCut) {
    using Vx::LayoutLogText;
    using Vx::LogViewTextDef;
    // The width of 200 sets the counts used below: nine CJK characters take 189 and a tenth would
    // need 210; eighteen 'x' take 198 and a nineteenth would need 209.
    LogViewTextDef def{.fontSize = 20.f, .width = 200.f, .glyphSlack = 1.f, .maxLines = 4};
    struct Case {
        std::string text;
        std::string laidOut;
        int lines;
        bool truncated;
    };
    // At size 20 with 1 unit of slack: a CJK character is 21 wide (9 to a line), 'x' 11 (18).
    for (const Case& c : std::vector<Case>{
             {"", "", 1, false},
             {"短", "短", 1, false},
             {std::string(18, 'x'), std::string(18, 'x'), 1, false},
             {std::string(19, 'x'), std::string(18, 'x') + "\nx", 2, false},
             {"一二三四五六七八九十", "一二三四五六七八九\n十", 2, false},
             {"xxxxx xxxxx xxxxx xxxxx", "xxxxx xxxxx xxxxx \nxxxxx", 2, false},
             {"a\nb", "a\nb", 2, false},
             {"a\n", "a\n", 2, false},
             {"a\nb\nc\nd\n", "a\nb\nc\nd", 4, false},
             {"a\nb\nc\nd\ne", "a\nb\nc\nd…", 4, true},
             {std::string(100, 'x'),
              std::string(18, 'x') + "\n" + std::string(18, 'x') + "\n" + std::string(18, 'x') + "\n" + std::string(16, 'x') +
                  "…",
              4, true},
             {"\xff\xfe ok", "\xff\xfe ok", 1, false},
         }) {
        // In the spaced case the break comes after the third space, which stays on the first line.
        // A trailing newline opens another line while the limit allows it ("a\n" has 2), but after
        // the fourth line it is dropped without counting as a cut. Bytes that are not valid UTF-8
        // pass through unchanged.
        Vx::LogViewLayout layout = LayoutLogText(c.text, def);
        EXPECT_EQ(layout.text, c.laidOut) << c.text;
        EXPECT_EQ(layout.lines, c.lines) << c.text;
        // Cut text ends in an ellipsis that must fit as well. In the 100-letter case the last line
        // keeps 16 letters: 176 plus a full-width 21 is 197, whereas 17 letters would come to 208.
        EXPECT_EQ(layout.truncated, c.truncated) << c.text;
    }
}

TEST(LogViewText, EveryLineFitsItsWidthInTheBundledFont) {
    // The renderer breaks a line only when the font's own measure exceeds the width: a line
    // measured here must fit in the bundled font at the sizes a console draws.
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    // CJK text, JSON, broad letters and punctuation are mixed so that a glyph drawn wider than the
    // layout assumes shows up as a line that is too long.
    std::string sample =
        "本地配置文件：{\"ad_location_configs\":[{\"location\":0,\"banner\":true}],\"banner_refresh_time\":30,"
        "\"WWWWMMMM@@@@%%%%mmmmwwww\"} 服务器包含字段: first_show_ad_time，返回值: 0 #location=999999 "
        "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789 !\"#$%&'()*+,-./:;<=>?[\\]^_`{|}~ "
        "×·°—…→，。！？（）【】";
    for (int pixelSize : {13, 20, 26, 31, 52}) {
        TTF_Font* font = TTF_OpenFont((kSource + "Assets/GameMain/Fonts/SIMHEI.TTF").c_str(), pixelSize);
        ASSERT_NE(font, nullptr) << TTF_GetError();
        // The font size equals the pixel size, so layout units and the font's pixels agree and 500
        // means the same in both. A limit of 100 lines keeps the text from being cut, so the whole
        // sample gets measured.
        Vx::LogViewTextDef def{.fontSize = static_cast<float>(pixelSize), .width = 500.f, .glyphSlack = 1.f, .maxLines = 100};
        Vx::LogViewLayout layout = Vx::LayoutLogText(sample + sample, def);
        EXPECT_GT(layout.lines, 3);
        size_t start = 0;
        // Walks the lines between newlines. `<=` admits an empty last line, for which substr at
        // the very end is still valid; the loop is left by the break once no newline remains.
        while (start <= layout.text.size()) {
            size_t end = layout.text.find('\n', start);
            std::string line = layout.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            int width = 0, height = 0;
            ASSERT_EQ(TTF_SizeUTF8(font, line.c_str(), &width, &height), 0);
            EXPECT_LE(width, 500) << pixelSize << ": " << line;
            // Entries are spaced by 1.2 times the font size, so taller glyphs would run into the
            // next line; the extra pixel allows for rounding.
            EXPECT_LE(height, 1.2f * pixelSize + 1.f) << "the console's line height";
            if (end == std::string::npos) break;
            start = end + 1;
        }
        TTF_CloseFont(font);
    }
}

// ---- Toasts ----

TEST(Toast, ABlackBarInTheMiddleOfTheMainCanvasForThreeSeconds) {
    struct Case {
        int width, height;
        float barWidth;
    };
    // In landscape the bar takes 0.7 of the canvas width (0.7 x 1920 = 1344); in portrait it spans
    // the full 1080.
    for (Case c : {Case{1920, 1080, 1344.f}, Case{1080, 1920, 1080.f}}) {
        ConsoleWorld w(c.width, c.height);
        VxUtils::showMsg("奖励已发放");
        VxUtils::showMsg("第二条");
        Platform::GameObject* canvas = Platform::GameObject::Find("Canvas");
        ASSERT_NE(canvas, nullptr);
        std::vector<Platform::GameObject*> bars;
        // Children come in drawing order, so the first bar collected is the older toast and the
        // last one lies on top.
        for (const auto& child : canvas->transform().Children())
            if (child->name() == "VxMsg") bars.push_back(child.get());
        ASSERT_EQ(bars.size(), 2u) << "toasts do not queue";
        EXPECT_EQ(bars.back(), &canvas->transform().GetChild(canvas->transform().childCount() - 1)->gameObject())
            << "the newer on top";
        Platform::GameObject& bar = *bars.front();
        auto* rect = bar.GetComponent<Platform::RectTransform>();
        EXPECT_FLOAT_EQ(rect->rect().width, c.barWidth) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(rect->rect().height, 80.f);
        EXPECT_EQ(rect->localPosition(), Platform::Vector2(0.f));
        EXPECT_EQ(bar.GetComponent<Platform::Image>()->color(), Platform::Vector4(0.f, 0.f, 0.f, 1.f));
        auto* text = bar.transform().GetChild(0)->gameObject().GetComponent<Platform::Text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->text(), "奖励已发放");
        EXPECT_EQ(text->fontSize(), 45);
        EXPECT_EQ(text->color(), Platform::Vector4(1.f));
        EXPECT_EQ(text->alignment(), Platform::TextAnchor::MiddleCenter);
        EXPECT_EQ(text->font(), "Assets/GameMain/Fonts/SIMHEI.TTF");
        EXPECT_FLOAT_EQ(text->rectTransform()->rect().height, 60.f);

        // Taken while the bar is alive: once the toast expires `bar` dangles, but the reference
        // reads as null.
        Platform::Ref<Platform::GameObject> kept = bar.SelfRef();
        // The two steps bracket the three seconds from both sides: 170 / 60 is just short of them
        // and 185 / 60 just past.
        w.world.Step(170);  // 2.83 s
        EXPECT_TRUE(kept.Get() && !kept.Get()->IsDestroyed());
        w.world.Step(15);  // 3.08 s
        EXPECT_EQ(kept.Get(), nullptr);
    }
}

TEST(Toast, NothingWithoutTheMainCanvasOrInAdsOffMode) {
    {
        ConsoleWorld w(1080, 1920, std::nullopt, false);
        VxUtils::showMsg("x");
        EXPECT_TRUE(w.world.trace.Logged("场景中没有主画布 Canvas，提示未显示 #msg=x"));
        EXPECT_EQ(Platform::GameObject::Find("VxMsg"), nullptr);
    }
    ConsoleWorld w;
    VxUtils::openAd = false;
    // Taken after the launch, so timers that were already running do not matter; an unchanged
    // count shows that the suppressed toast left none behind.
    size_t timers = Vx::VxTimer::Count();
    VxUtils::showMsg("x");
    EXPECT_EQ(Platform::GameObject::Find("VxMsg"), nullptr);
    EXPECT_EQ(Vx::VxTimer::Count(), timers);
}
