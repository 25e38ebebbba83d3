// Privacy consent: the panel's views and buttons, the policy pictures downloaded from a local
// server, the company texts, the stored consent with its close handlers, and the widget.

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/Panels/PrivacyPanel.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "LocalHttpServer.h"
#include "PngFile.h"
#include "ServicesWorld.h"

using Vx::VxUtils;

namespace {

const std::string kSource = std::string(ZOLVEX_SOURCE_DIR) + "/";
// The tests read and write this key directly: 1 is consent given, while 0 or no entry makes the
// panel ask.
constexpr const char* kConsentKey = "st_key_privacy_panel";

/// The picture server: "NAME_INDEX.png" answers a 100 × (10 × index) PNG once the test lets that
/// index go (Release), so the test decides the order the pictures arrive in; names in `missing`
/// answer 404 and names in `notPng` answer 200 with text. Held answers go with the server.
struct PictureServer {
    // The two name sets are copied into the handler and never change, so it reads them without the
    // lock. The requested and released lists and the closing flag are shared with the test's
    // thread and are touched only under the mutex.
    PictureServer(std::set<std::string> missing = {}, std::set<std::string> notPng = {}) {
        server.http.Get(R"(/img/(\w+)_(\d+)\.png)", [missing, notPng, this](const httplib::Request& req, httplib::Response& res) {
            // Joins the parts again without the extension: "/img/p_3.png" gives the name "p_3",
            // the form used in the two sets, and the index 3.
            std::string name = req.matches[1].str() + "_" + req.matches[2].str();
            int index = std::stoi(req.matches[2].str());
            {
                std::unique_lock lock(mutex);
                // Recorded before the wait, so the test can see a request while its answer is
                // still held. WaitForPictures depends on this.
                requested.push_back(name);
                // Waiting gives up the lock, so several requests can be held here side by side. An
                // index that was released earlier passes straight through, because released is
                // never cleared.
                wake.wait(lock, [&] { return closing || released.count(index) > 0; });
            }
            if (missing.count(name)) {
                res.status = 404;
                res.set_content("no such picture", "text/plain");
            } else if (notPng.count(name)) {
                // Status and content type both claim a picture, so only decoding the bytes can
                // show that it is none.
                res.set_content("<html>not a picture</html>", "image/png");
            } else {
                // The height carries the index: picture 3 is 100 × 30. A picture in the wrong slot
                // therefore shows up as a wrong height.
                res.set_content(EncodePng(100, 10 * index), "image/png");
            }
        });
        server.Start();
    }
    ~PictureServer() {
        {
            std::lock_guard lock(mutex);
            // Wakes the handlers still held in the wait whatever their index, so they can return
            // before the server is stopped.
            closing = true;
            wake.notify_all();
        }
        server.Stop();  // the handlers use the members below the server
    }
    std::string Base() const { return server.Url("/img/"); }
    std::vector<std::string> Requested() {
        // Returns a copy, because a handler thread may append while the test is still comparing.
        std::lock_guard lock(mutex);
        return requested;
    }
    /// Lets the answer for the picture of that index go.
    void Release(int index) {
        std::lock_guard lock(mutex);
        released.insert(index);
        // All handlers wait on one condition variable for different indices, so each must wake and
        // look. Those whose index is not yet released go back to waiting.
        wake.notify_all();
    }

    LocalHttpServer server;
    std::mutex mutex;
    std::condition_variable wake;
    // Holds names in order of arrival, which need not be the order of the pictures, so tests use
    // its size or sort a copy.
    std::vector<std::string> requested;
    // Holds indices without the picture's name, so p_3 and h_3 would be let go together.
    std::set<int> released;
    bool closing = false;
};

/// The shipped settings with the pictures' base URL replaced.
std::string SettingsWithPictures(const std::string& base) {
    Platform::Json settings = Platform::Json::parse(ReadFileBytes(kSource + "Assets/VxConfig/settings.json"));
    settings["privacy_image_url"] = base;
    return settings.dump();
}

/// The shipped "test" configuration with `change` applied to it.
std::string ConfigWith(const std::function<void(Platform::Json&)>& change) {
    Platform::Json config = Platform::Json::parse(ReadFileBytes(kSource + "Assets/VxConfig/configs.json"));
    change(config["test"]);
    return config.dump();
}

// The defaults give a portrait screen, and a test names just the fields it changes. A screen wider
// than it is high makes the panel ask for the landscape pictures.
struct PrivacyWorldDef {
    int width = 1080, height = 1920;
    std::optional<std::string> config;  // none: the shipped one
    std::string pictures;               // the pictures' base URL
    bool templates = true;              // copy the shipped privacy templates
};

/// A launched facade in the editor with the shipped privacy templates, the game's main canvas
/// "Canvas" and the pictures served from `pictures`.
struct PrivacyWorld {
    explicit PrivacyWorld(PrivacyWorldDef def) : world({.config = def.config, .settings = SettingsWithPictures(def.pictures)}) {
        Platform::RegisterBuiltinComponents();
        if (def.templates) {
            // The recursive copy creates the Panels folder itself but not its parent, so the
            // parent has to exist first. The templates land in the world's own folder, which is
            // why Relaunch() need not copy them again.
            std::filesystem::create_directories(world.dir.File("Assets/vxAdCompent"));
            std::filesystem::copy(kSource + "Assets/vxAdCompent/Panels", world.dir.File("Assets/vxAdCompent/Panels"),
                                  std::filesystem::copy_options::recursive);
        }
        world.engine->Input().SetScreenSize(def.width, def.height);
        // The canvas must exist before a test shows the panel, which is attached to it. The
        // components are registered before the canvas prefab is built, and Relaunch() keeps the
        // same order.
        AddCanvas();
        world.Launch();
        world.Step();
    }
    // ASSERT_TRUE works only in a function that returns void, so this body cannot be folded into
    // the constructor. A failed assertion ends just this function and leaves canvas as it was.
    void AddCanvas() {
        std::string error;
        Platform::Json json = Platform::Json::parse(ReadFileBytes(kSource + "Assets/GameMain/Entities/Canvas.prefab"));
        auto made = Platform::Prefab::Instantiate(json, nullptr, "Assets/GameMain/Entities/Canvas.prefab", error);
        ASSERT_TRUE(made) << error;
        made->SetName("Canvas");
        // This is a plain pointer that owns nothing, and it belongs to the current engine.
        // Relaunch() calls AddCanvas() again to replace it.
        canvas = made.get();
    }
    /// The relaunch: a new engine on the same folder, the canvas and the facade again.
    void Relaunch() {
        // The stored consent stays in the folder, so a test can check that it survives a restart.
        world.Relaunch();
        Platform::RegisterBuiltinComponents();
        AddCanvas();
        world.Launch();
        world.Step();
    }

    // Asks the facade anew on each call, because showing the panel again replaces it and closing
    // removes it. Null means that no panel is there, so do not keep the result across such calls.
    Platform::GameObject* Panel() { return VxUtils::privacyPanel.Get(); }
    // Dereferences without a check, so call it only while the panel exists. Waits that span frames
    // test Panel() first.
    Vx::PrivacyPanel& Logic() { return *Panel()->GetComponent<Vx::PrivacyPanel>(); }
    // Gives false for no panel, for no node at that path and for a node that is inactive itself or
    // under an inactive parent. Paths start at the panel's root.
    bool Shown(const std::string& path) {
        Platform::Transform* t = Panel() ? Panel()->transform().Find(path) : nullptr;
        return t && t->gameObject().activeInHierarchy();
    }
    /// Clicks the active button `name` of the panel as a tap would, then ends the frame.
    void Click(const std::string& name) {
        Platform::GameObject* button = nullptr;
        // BtnOK and BtnCancel occur in more than one view. Passing false leaves out inactive
        // buttons, so the match is the one in the view now showing.
        for (Platform::Button* b : Panel()->GetComponentsInChildren<Platform::Button>(false))
            if (b->gameObject().name() == name) button = &b->gameObject();
        ASSERT_NE(button, nullptr) << "no active " << name;
        EXPECT_TRUE(world.engine->Events().Click(*button));
        world.Step();
    }
    /// Steps until every picture download has ended. With the picture server, once the panel has
    /// asked for every picture it lets them go last first, each after the one before has arrived,
    /// so the pictures arrive in the reverse of their order.
    void WaitForPictures(PictureServer* pictures = nullptr) {
        ASSERT_NE(Panel(), nullptr);
        // imgCount is one more than the number of pictures: 8 in portrait for seven, 5 in
        // landscape for four.
        const int count = Logic().imgCount - 1;
        if (pictures) {
            // No answer has been released yet, so a panel that waited for one picture before
            // asking for the next would never reach this count.
            ASSERT_TRUE(world.StepUntil([&] { return pictures->Requested().size() == static_cast<size_t>(count); }))
                << "the panel asked for " << pictures->Requested().size() << " of " << count << " pictures";
            for (int index = count; index >= 1; --index) {
                // Read before the release, so the wait below sees the arrival of this very
                // picture. Failed downloads count as ended too, so a 404 does not stall the loop.
                const int ended = Logic().imageEndedCount;
                pictures->Release(index);
                ASSERT_TRUE(world.StepUntil([&] { return Panel() && Logic().imageEndedCount > ended; })) << "picture " << index;
            }
        }
        // Without a picture server this is the only wait, and the downloads end by themselves as
        // failures.
        ASSERT_TRUE(world.StepUntil([&] { return Panel() && Logic().imageEndedCount == count; }));
        world.Step();
    }
    /// The children of the content node, in order.
    std::vector<Platform::GameObject*> ContentChildren() {
        // Includes the pictures that stay hidden after a failure, so positions still match picture
        // numbers. The pointers are good only while the panel lives.
        std::vector<Platform::GameObject*> out;
        for (const auto& child : Logic().content->transform().Children()) out.push_back(child.get());
        return out;
    }
    // The default of -1 keeps "nothing stored" apart from a stored 0.
    int32_t Consent() { return Vx::VXLocalStorage::getIntItem(kConsentKey, -1); }

    ServicesWorld world;
    Platform::GameObject* canvas = nullptr;
};

/// A pictures' base URL where nothing answers.
std::string NoServer() { return "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/img/"; }

float Height(Platform::GameObject& o) { return o.GetComponent<Platform::RectTransform>()->rect().height; }

}  // namespace

TEST(Privacy, AFirstLaunchAsksAcceptanceStoresItRunsTheHandlersOnceAndTheNextLaunchDoesNotAsk) {
    // The server comes before the world because its address goes into the world's settings. Being
    // declared first, it also outlives the engine that connects to it.
    PictureServer pictures;
    PrivacyWorld w({.pictures = pictures.Base()});
    std::vector<int> ran;
    // Each handler appends its own number, so ran shows the order of the calls as well as how many
    // there were.
    VxUtils::registerPrivacyPanelCloseEvent([&] { ran.push_back(1); });
    VxUtils::registerPrivacyPanelCloseEvent([&] { ran.push_back(2); });
    VxUtils::showPrivacyPanel(false);
    w.world.Step();
    // A second request (the log-in's end) replaces the panel with a fresh one.
    Platform::GameObject* first = w.Panel();
    VxUtils::showPrivacyPanel(false);
    w.world.Step(2);
    ASSERT_NE(w.Panel(), nullptr);
    // Only the addresses are compared. The first panel has been replaced by now, so first must not
    // be dereferenced.
    EXPECT_NE(w.Panel(), first);
    EXPECT_EQ(w.Panel()->transform().parent(), &w.canvas->transform());
    // The logged -1 means that no consent has ever been stored.
    EXPECT_TRUE(w.world.trace.Logged("[showPrivacyPanel] #privacyIsOk=-1"));
    EXPECT_TRUE(w.Shown("MainPanel"));
    EXPECT_FALSE(w.Shown("ContentPanel"));
    EXPECT_FALSE(w.Shown("CheckPanel"));
    EXPECT_TRUE(pictures.Requested().empty()) << "pictures wait for the policy to be opened";

    w.Click("linkDesc");
    EXPECT_FALSE(w.Shown("MainPanel"));
    EXPECT_TRUE(w.Shown("ContentPanel"));
    EXPECT_TRUE(w.Shown("ContentPanel/LoadingText"));
    w.WaitForPictures(&pictures);
    EXPECT_EQ(pictures.Requested().size(), 7u);
    // Seven pictures in index order though they arrived last first, each 1.5 times its pixels, then
    // the texts and the buttons.
    std::vector<Platform::GameObject*> children = w.ContentChildren();
    ASSERT_EQ(children.size(), 9u);
    float sum = 0.f;
    for (int i = 0; i < 7; ++i) {
        auto* image = children[i]->GetComponent<Platform::RawImage>();
        ASSERT_NE(image, nullptr);
        // The texture carries the URL it was loaded from, which ties each slot to its picture
        // however late it arrived.
        EXPECT_EQ(image->texture(), pictures.Base() + "p_" + std::to_string(i + 1) + ".png");
        EXPECT_TRUE(children[i]->activeSelf());
        // Picture 1 is 10 pixels high and shown at 15, picture 7 is 70 and shown at 105. All seven
        // add up to 420.
        EXPECT_FLOAT_EQ(Height(*children[i]), 15.f * (i + 1));
        sum += 15.f * (i + 1);
    }
    EXPECT_EQ(children[7]->name(), "SubjectView");
    EXPECT_EQ(children[8]->name(), "BtnView");
    EXPECT_TRUE(children[8]->activeInHierarchy());
    EXPECT_FALSE(w.Shown("ContentPanel/LoadingText"));
    // scrollViewHeight covers the pictures alone, 420 here. The content node gets 850 on top of
    // that, which makes 1270.
    EXPECT_FLOAT_EQ(w.Logic().scrollViewHeight, sum);
    EXPECT_FLOAT_EQ(Height(w.Logic().content->gameObject()), sum + 850.f);
    // Stacked top to bottom: each picture starts where the one above ends.
    for (int i = 1; i < 7; ++i) {
        auto* above = children[i - 1]->GetComponent<Platform::RectTransform>();
        auto* below = children[i]->GetComponent<Platform::RectTransform>();
        // World y grows upwards, so the lower edge of one picture is its yMin and the upper edge
        // of the next is its yMax.
        EXPECT_FLOAT_EQ(above->worldRect().yMin(), below->worldRect().yMax()) << i;
    }

    // Opening the policy and loading its pictures must run no handler; acceptance is what triggers
    // them.
    EXPECT_TRUE(ran.empty());
    w.Click("BtnOK");
    EXPECT_EQ(w.Panel(), nullptr);
    EXPECT_EQ(w.Consent(), 1);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(w.world.trace.Logged("隐私弹窗关闭！ "));
    // Given consent: a later handler runs at once, and the list stays empty.
    VxUtils::registerPrivacyPanelCloseEvent([&] { ran.push_back(3); });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // An explicit emit finds nothing left to run, neither the first two handlers nor the one that
    // ran on registration.
    VxUtils::emitPrivacyEvent();
    EXPECT_EQ(ran.size(), 3u) << "handlers run once";

    w.Relaunch();
    VxUtils::registerPrivacyPanelCloseEvent([&] { ran.push_back(4); });
    // Consent now comes from storage, so no panel is built, yet the close message is logged and
    // the handler runs all the same.
    VxUtils::showPrivacyPanel(false);
    w.world.Step();
    EXPECT_EQ(w.Panel(), nullptr);
    EXPECT_TRUE(w.world.trace.Logged("[showPrivacyPanel] #privacyIsOk=1"));
    EXPECT_TRUE(w.world.trace.Logged("隐私弹窗关闭！ "));
    EXPECT_EQ(ran.back(), 4);
}

TEST(Privacy, DecliningTwiceQuitsThroughTheHostToolAndDecliningOnceCanStillAccept) {
    PictureServer pictures;
    PrivacyWorld w({.pictures = pictures.Base()});
    VxUtils::showPrivacyPanel(false);
    w.world.Step();
    w.Click("BtnCancel");
    EXPECT_FALSE(w.Shown("MainPanel"));
    EXPECT_TRUE(w.Shown("CheckPanel"));
    EXPECT_FALSE(w.world.engine->QuitRequested());
    // This is the check view's button, and it counts as consent just like the one in the policy
    // view.
    w.Click("BtnOK");
    EXPECT_EQ(w.Panel(), nullptr);
    EXPECT_EQ(w.Consent(), 1);

    Vx::VXLocalStorage::setIntItem(kConsentKey, 0);  // not given: the panel asks again
    VxUtils::showPrivacyPanel(false);
    w.world.Step();
    w.Click("linkDesc");
    w.WaitForPictures(&pictures);
    w.Click("BtnCancel");  // the content view's decline
    EXPECT_FALSE(w.Shown("ContentPanel"));
    EXPECT_TRUE(w.Shown("CheckPanel"));
    // The log covers the whole test so far, so neither the first round nor the decline just made
    // may have asked to quit.
    EXPECT_FALSE(w.world.trace.Logged("调用退出游戏功能"));
    w.Click("BtnCancel");
    EXPECT_TRUE(w.world.trace.Logged("调用退出游戏功能"));
    EXPECT_TRUE(w.world.engine->QuitRequested());
    // Quitting stores nothing: the 0 written above is still there, and with a 0 the panel asks
    // again.
    EXPECT_EQ(w.Consent(), 0);
}

TEST(Privacy, PicturesThatFailOrAreNotPngStayHiddenAndTheRestShowWithTheTextsAndButtons) {
    {
        // These are two ways to fail: p_3 fails as a request with a 404, while p_5 arrives with
        // status 200 and fails as a picture.
        PictureServer pictures({"p_3"}, {"p_5"});
        // The enclosing braces end this world before the next one is built, since both work
        // through the same static facade.
        PrivacyWorld w({.pictures = pictures.Base()});
        VxUtils::showPrivacyPanel(false);
        w.world.Step();
        w.Click("linkDesc");
        w.WaitForPictures(&pictures);
        std::vector<Platform::GameObject*> children = w.ContentChildren();
        ASSERT_EQ(children.size(), 9u);
        float sum = 0.f;
        for (int i = 0; i < 7; ++i) {
            // i counts from 0, so 2 and 4 stand for p_3 and p_5.
            bool arrived = i != 2 && i != 4;
            EXPECT_EQ(children[i]->activeSelf(), arrived) << "p_" << i + 1;
            if (arrived) sum += 15.f * (i + 1);
        }
        // Counts successes only, whereas imageEndedCount, which WaitForPictures watches, goes up
        // to 7 here.
        EXPECT_EQ(w.Logic().imageLoadedCount, 5);
        // Hidden pictures add no height: 420 less 45 for p_3 and 75 for p_5 leaves 300.
        EXPECT_FLOAT_EQ(w.Logic().scrollViewHeight, sum);
        EXPECT_TRUE(children[7]->activeInHierarchy());
        EXPECT_TRUE(children[8]->activeInHierarchy());
        int failures = 0;
        // The message for p_3 must also give the status. For p_5 the name is enough, because its
        // request itself succeeded.
        for (const std::string& m : w.world.trace.VxMessages())
            if (m.find("隐私协议图片加载失败") != std::string::npos &&
                (m.find("p_3.png #erro:HTTP 404") != std::string::npos || m.find("p_5.png") != std::string::npos))
                ++failures;
        EXPECT_EQ(failures, 2);
    }
    // No server at all: every picture fails, the policy's texts and buttons still come.
    PrivacyWorld nobody({.pictures = "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/img/"});
    VxUtils::showPrivacyPanel(false);
    nobody.world.Step();
    nobody.Click("linkDesc");
    nobody.WaitForPictures();
    EXPECT_EQ(nobody.Logic().imageLoadedCount, 0);
    EXPECT_TRUE(nobody.Shown("ContentPanel/ContentScoView/Viewport/Content/BtnView/BtnOK"));
    nobody.Click("BtnOK");
    EXPECT_EQ(nobody.Consent(), 1);
}

TEST(Privacy, ALandscapeScreenAsksForFourWidePicturesAtTheirOwnScale) {
    PictureServer pictures;
    PrivacyWorld w({.width = 1920, .height = 1080, .pictures = pictures.Base()});
    VxUtils::showPrivacyPanel(false);
    w.world.Step();
    w.Click("linkDesc");
    w.WaitForPictures(&pictures);
    std::vector<std::string> requested = pictures.Requested();
    // The requests may reach the server in any order, so the names are sorted before the
    // comparison.
    std::sort(requested.begin(), requested.end());
    EXPECT_EQ(requested, (std::vector<std::string>{"h_1", "h_2", "h_3", "h_4"}));
    EXPECT_EQ(w.Logic().imgCount, 5);
    // Child 3 is h_4, 40 pixels high. Landscape pictures are shown at 1.2 times their pixels
    // instead of 1.5, which gives 48.
    EXPECT_FLOAT_EQ(Height(*w.ContentChildren()[3]), 1.2f * 40.f);
}

TEST(Privacy, CompanyTextsComeFromAnObjectAndAnythingElseKeepsTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(Platform::Json&)> change;
        std::vector<std::string> lines;  // subject, contact, address; "" hidden
        // Null leaves out the check of the log.
        const char* logged;
    };
    // These texts are expected whenever the field is absent or is not an object.
    const std::vector<std::string> defaults = {"运营者：Zolvex 游戏工作室", "联系邮箱：privacy@zolvex.example",
                                               "联系地址：上海市浦东新区示例路 88 号"};
    const Case cases[] = {
        {"object without address",
         [](Platform::Json& c) {
             // An empty text hides its line, as a missing member does in the next case.
             c["company"] = {{"subject", "甲公司"}, {"contact", "a@b.example"}, {"address", ""}};
         },
         {"甲公司", "a@b.example", ""},
         "company: {\"subject\":\"甲公司\",\"contact\":\"a@b.example\",\"address\":\"\"}"},
        {"object with a member left out",
         [](Platform::Json& c) {
             // An object replaces all three lines together: members left out hide their lines and
             // do not fall back to the defaults. The nested braces make an object because the
             // inner list is a string key with its value, whereas {1, 2} in the last case becomes
             // an array.
             c["company"] = {{"subject", "乙公司"}};
         },
         {"乙公司", "", ""},
         nullptr},
        {"absent", [](Platform::Json& c) { c.erase("company"); }, defaults, "后台没有配置隐私内容字段company 使用默认内容"},
        {"a text", [](Platform::Json& c) { c["company"] = "甲公司"; }, defaults,
         "隐私内容字段company 不是对象，使用默认内容 #company=\"甲公司\""},
        {"an array",
         [](Platform::Json& c) {
             c["company"] = {1, 2};
         },
         defaults, "隐私内容字段company 不是对象，使用默认内容 #company=[1,2]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration goes in at construction, so each case needs its own world. The policy
        // is never opened here, so no picture server is needed.
        PrivacyWorld w({.config = ConfigWith(c.change), .pictures = NoServer()});
        VxUtils::showPrivacyPanel(false);
        w.world.Step();
        ASSERT_NE(w.Panel(), nullptr);
        const char* names[] = {"subject", "contact", "address"};
        for (int i = 0; i < 3; ++i) {
            Platform::Transform* line = w.Panel()->transform().Find(std::string("ContentPanel/SubjectView/") + names[i]);
            ASSERT_NE(line, nullptr);
            // Find reaches these lines although the content view is not open yet. That is why
            // activeSelf() is checked: activeInHierarchy() would be false for every line under an
            // inactive view.
            EXPECT_EQ(line->gameObject().activeSelf(), !c.lines[i].empty()) << names[i];
            if (!c.lines[i].empty()) {
                EXPECT_EQ(line->gameObject().GetComponent<Platform::Text>()->text(), c.lines[i]);
            }
        }
        if (c.logged) {
            EXPECT_TRUE(w.world.trace.Logged(c.logged));
        }
    }
}

TEST(Privacy, OpenedFromTheWidgetItShowsOnlyThePolicyAndItsCloseButtonRemovesIt) {
    PictureServer pictures;
    PrivacyWorld w({.pictures = pictures.Base()});
    // With consent stored, the ordinary call would show no panel. The widget must open the policy
    // all the same.
    Vx::VXLocalStorage::setIntItem(kConsentKey, 1);
    auto screen = Platform::GameObject::Create("SetUIPanel", &w.canvas->transform());
    screen->AddComponent<Platform::RectTransform>()->StretchToParent();
    Vx::VxAdParame parame(screen->SelfRef(), 0.f, 0.f, -1.f, -1.f);
    VxUtils::showPrivacyWidget(parame);
    w.world.Step();
    Platform::GameObject* widget = VxUtils::privacyWidget.Get();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->transform().parent(), &screen->transform());
    EXPECT_EQ(widget->GetComponentInChildren<Platform::Text>()->text(), "《隐私协议》");
    // Its top left corner at the screen's.
    Platform::Rect placed = widget->GetComponent<Platform::RectTransform>()->worldRect();
    Platform::Rect parent = screen->GetComponent<Platform::RectTransform>()->worldRect();
    // The small tolerance allows for rounding in the world coordinates.
    EXPECT_NEAR(placed.xMin(), parent.xMin(), 0.01f);
    EXPECT_NEAR(placed.yMax(), parent.yMax(), 0.01f);

    EXPECT_TRUE(w.world.engine->Events().Click(widget->transform().Find("BtnPrivacy")->gameObject()));
    w.world.Step();
    ASSERT_NE(w.Panel(), nullptr);
    // This flag marks the way in through the widget, where the consent question is skipped and the
    // accept and decline buttons are left out.
    EXPECT_TRUE(w.Logic().isWidgetClick);
    EXPECT_FALSE(w.Shown("MainPanel"));
    EXPECT_TRUE(w.Shown("ContentPanel"));
    w.WaitForPictures(&pictures);
    std::vector<Platform::GameObject*> children = w.ContentChildren();
    // Seven pictures and SubjectView make eight; the ninth child of the consent flow, BtnView, is
    // absent.
    ASSERT_EQ(children.size(), 8u) << "pictures and texts, no buttons";
    EXPECT_EQ(children.back()->name(), "SubjectView");
    w.Click("BtnCloseContent");
    EXPECT_EQ(w.Panel(), nullptr);
    // Closing the policy is no answer to the consent question, so the stored 1 stays.
    EXPECT_EQ(w.Consent(), 1);

    VxUtils::hidePrivacyWidget();
    w.world.Step();
    EXPECT_EQ(VxUtils::privacyWidget.Get(), nullptr);
    EXPECT_EQ(screen->transform().childCount(), 0);
    // In another language the widget reads in English; without a parameter nothing is shown.
    parame.language = "en";
    VxUtils::showPrivacyWidget(parame);
    // Read without a step in between, so the widget has to be built, with its text set, inside the
    // call.
    EXPECT_EQ(VxUtils::privacyWidget->GetComponentInChildren<Platform::Text>()->text(), "<<Privacy Policy>>");
    VxUtils::showPrivacyWidget(nullptr);
    EXPECT_TRUE(w.world.trace.Logged("erro , 传入节点的参数异常"));
}

TEST(Privacy, APanelSwitchedOffOrMissingShowsNothingAndHandlersFollowTheSwitch) {
    {
        PrivacyWorld off(
            {.config = ConfigWith([](Platform::Json& c) { c["is_privacy_panel"] = false; }), .pictures = NoServer()});
        bool ran = false;
        // With the switch off no panel will ever close, so the handler runs on registration
        // instead of being kept.
        VxUtils::registerPrivacyPanelCloseEvent([&] { ran = true; });
        EXPECT_TRUE(ran) << "nothing to wait for";
        VxUtils::showPrivacyPanel(false);
        off.world.Step();
        EXPECT_EQ(off.Panel(), nullptr);
        EXPECT_TRUE(off.world.trace.Logged("warn:用户协议挂件组件不显示！"));
        // A launch with consent already given logs this message without a panel, but a panel that
        // is switched off does not.
        EXPECT_FALSE(off.world.trace.Logged("隐私弹窗关闭！ "));
    }
    // The switch stays on here but the templates are not copied, so the panel is wanted and cannot
    // be built.
    PrivacyWorld missing({.pictures = NoServer(), .templates = false});
    bool ran = false;
    VxUtils::registerPrivacyPanelCloseEvent([&] { ran = true; });
    VxUtils::showPrivacyPanel(false);
    missing.world.Step();
    EXPECT_EQ(missing.Panel(), nullptr);
    EXPECT_TRUE(missing.world.trace.Logged("隐私协议弹窗预制体不存在！"));
    // No consent is stored and no panel was closed, so nothing has let the handler go. A missing
    // template is not treated like a switched-off panel.
    EXPECT_FALSE(ran) << "the handler keeps waiting";
    // A default parameter is enough here, because the log names the missing template and not the
    // parameter.
    Vx::VxAdParame parame;
    VxUtils::showPrivacyWidget(parame);
    EXPECT_TRUE(missing.world.trace.Logged("erro , 隐私协议挂件预制体不存在！"));
}
