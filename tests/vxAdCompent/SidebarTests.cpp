// The sidebar reward: the entry test on the host's show data and the button it shows, the
// one-time claim kept across launches, the go-to-sidebar button, the hosts and switches that do
// not offer it, placement, icon downloads from a real service, and broken templates.

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Platform/Core/Resource.h"
#include "Platform/Engine/BuiltinComponents.h"
#include "Platform/Host/HostMessageQueue.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/Texture.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/RectTransform.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/Panels/SidebarPanel.h"
#include "vxAdCompent/Scripts/Panels/SidebarWidget.h"
#include "vxAdCompent/Scripts/Tools/VXLocalStorage.h"
#include "vxAdCompent/Scripts/Tools/VxConstant.h"
#include "vxAdCompent/Scripts/Tools/VxHostMessages.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "AnalyticsServer.h"
#include "PngFile.h"
#include "ServicesWorld.h"

using Vx::VxAdParame;
using Vx::VxUtils;
using Json = nlohmann::ordered_json;

namespace {

const std::string kSource = std::string(ZOLVEX_SOURCE_DIR) + "/";
const char* kPlaceholder = "Assets/vxAdCompent/Sidebar/IconPlaceholder.png";

/// The "test" configuration of the editor: no icon URLs (nothing is fetched), the game's name,
/// and the members of `extra` over them.
std::string ConfigWith(const Json& extra) {
    // The icon URLs are empty so that showing the widget or panel starts no download; a test that
    // wants one overrides them through `extra`, whose members replace these defaults key by key.
    Json test = {{"sidebar_widget_url", ""}, {"game_icon_url", ""}, {"game_name", "极速赛车"}};
    for (const auto& [key, value] : extra.items()) test[key] = value;
    return Json{{"other", {{"qm_app_id", "a"}}}, {"test", test}}.dump();
}

/// A launched facade with the shipped sidebar templates and the main canvas "Canvas".
struct SidebarWorld {
    // `world` is built first and already has a running engine when the body starts. The templates
    // are copied into its scratch folder before Start() launches the facade, so the shipped prefab
    // paths resolve from there.
    explicit SidebarWorld(const Json& extra = Json::object(), Vx::VxHost host = Vx::VxHost::Editor)
        : world({.config = ConfigWith(extra), .host = host}) {
        // Only the parent folder is made here; the recursive copy creates "Sidebar" itself but
        // would fail without its parent.
        std::filesystem::create_directories(world.dir.File("Assets/vxAdCompent"));
        std::filesystem::copy(kSource + "Assets/vxAdCompent/Sidebar", world.dir.File("Assets/vxAdCompent/Sidebar"),
                              std::filesystem::copy_options::recursive);
        Start();
    }
    /// The application started again on the same folder.
    void Relaunch() {
        // Ending the old engine takes its scene along, so `canvas` is stale until Start() sets it
        // to the new one. `rewards` and the trace carry on across the relaunch, which lets a test
        // compare before and after.
        world.Relaunch();
        Start();
    }
    /// showSidebarWidget at the top-left corner of the main canvas; the reward counts in `rewards`.
    void ShowWidget() {
        // The callback captures this world, so the world must outlive the widget. A null parent
        // stands for the main canvas, and the extra frame lets the new object settle before a test
        // looks at it.
        VxUtils::showSidebarWidget(VxAdParame(nullptr, 0.f, 0.f, 0.f, 0.f), [this] { ++rewards; });
        world.Step();
    }
    // Both getters give null once the object is destroyed. The raw pointer is good for immediate
    // use only, because a claim or a newer widget or panel can remove the object behind it.
    Platform::GameObject* Widget() { return VxUtils::sideBarWidget.Get(); }
    Platform::GameObject* Panel() { return VxUtils::sideBarPanel.Get(); }
    Platform::GameObject* Find(Platform::GameObject* root, const std::string& path) {
        Platform::Transform* t = root ? root->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    // A missing object and a hidden one both count as not shown, and an inactive ancestor hides
    // its children too. A test that needs to tell these apart checks Widget() or Panel() for null
    // as well.
    bool Shown(Platform::GameObject* root, const std::string& path) {
        Platform::GameObject* o = Find(root, path);
        return o && o->activeInHierarchy();
    }
    /// Clicks the button at `path` below `root` as a tap would, then ends the frame.
    void Click(Platform::GameObject* root, const std::string& path) {
        Platform::GameObject* button = Find(root, path);
        // A fatal assertion in a helper leaves only the helper, so the calling test goes on after
        // a failure here; the same holds for OpenPanel.
        ASSERT_NE(button, nullptr) << path;
        EXPECT_TRUE(world.engine->Events().Click(*button)) << path;
        world.Step();
    }
    /// The widget shown, then the panel opened from it.
    void OpenPanel() {
        ShowWidget();
        ASSERT_TRUE(Shown(Widget(), "panel/BtnNavigate"));
        Click(Widget(), "panel/BtnNavigate");
        ASSERT_NE(Panel(), nullptr);
    }
    std::string Stored() { return Vx::VXLocalStorage::getStringItem(Vx::VxConstant::ST_SIDEBAR_REWARD, "none"); }

    ServicesWorld world;
    Platform::GameObject* canvas = nullptr;
    int rewards = 0;

private:
    // Runs for the first launch and again after each relaunch, since screen size, canvas and host
    // message installation all belong to one engine. The canvas is in the scene before Launch(),
    // so it is there when the services start.
    void Start() {
        Platform::RegisterBuiltinComponents();
        world.engine->Input().SetScreenSize(1080, 1920);
        std::string error;
        Json json = Json::parse(ReadFileBytes(kSource + "Assets/GameMain/Entities/Canvas.prefab"));
        auto made = Platform::Prefab::Instantiate(json, nullptr, "Assets/GameMain/Entities/Canvas.prefab", error);
        EXPECT_TRUE(made) << error;
        made->SetName("Canvas");
        // The local shared pointer ends with this function; the raw pointer relies on the scene
        // keeping the canvas alive.
        canvas = made.get();
        Vx::VxHostMessages::Install(*world.engine);
        world.Launch();
        world.Step();
    }
};

}  // namespace

TEST(Sidebar, TheShowDataDecidesBetweenTheClaimAndTheGoToSidebarButton) {
    struct Case {
        std::optional<std::string> showData;  // none: the host sent nothing
        bool entry;
    };
    const Case cases[] = {
        {R"({"scene":"101036"})", true},
        {R"({"scene":101036})", true},  // members are compared as text
        {R"({"launch_from":"homepage","location":"sidebar_card"})", true},
        {R"({"launch_from":"homepage","location":"feed","scene":"1001"})", false},
        {R"({"launch_from":"homepage"})", false},
        {R"({"scene":"101037"})", false},
        {std::nullopt, false},
        {"[1,2]", false},  // not an object: refused, as if nothing came
    };
    // Each case gets a world of its own, because show data left by one case would decide the next.
    // The message is queued rather than called directly, so a frame must pass before the panel is
    // opened. Exactly one of the two buttons may show: for scene "101036" that is BtnReward, for
    // "101037" BtnJump.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showData.value_or("<none>"));
        SidebarWorld w;
        if (c.showData) Platform::HostMessageQueue::Post({"VxUtils", "onShowCallBack", *c.showData});
        w.world.Step();
        w.OpenPanel();
        EXPECT_TRUE(w.Shown(w.Panel(), "panel"));
        EXPECT_EQ(w.Shown(w.Panel(), "panel/BtnReward"), c.entry);
        EXPECT_EQ(w.Shown(w.Panel(), "panel/BtnJump"), !c.entry);
        EXPECT_TRUE(w.world.trace.Logged(c.entry ? "显示侧边栏弹窗: 显示奖励按钮" : "显示侧边栏弹窗: 显示侧边栏按钮"));
        EXPECT_EQ(w.Find(w.Panel(), "panel/Name")->GetComponent<Platform::Text>()->text(), "极速赛车");
    }
    SidebarWorld w;
    // A quoted "101036" is valid JSON and carries a matching number, yet it is a string and not an
    // object. It must leave no show data behind, so the panel opened afterwards logs all three
    // members as empty.
    Platform::HostMessageQueue::Post({"VxUtils", "onShowCallBack", R"("101036")"});
    w.world.Step();
    EXPECT_FALSE(VxUtils::onShowDate);
    EXPECT_TRUE(w.world.trace.Logged(R"(onShowCallBack 内容不是JSON对象，已忽略 #text="101036")"));
    w.OpenPanel();
    EXPECT_TRUE(w.world.trace.Logged("显示侧边栏弹窗成功: launch_from= location= scene="));
}

TEST(Sidebar, AClaimPaysOnceRemovesWidgetAndPanelAndHoldsAfterARelaunch) {
    SidebarWorld w;
    // Called directly instead of through the message queue, so the show data is in place without
    // an extra frame.
    VxUtils::instance.Get()->onShowCallBack(R"({"launch_from":"homepage","location":"sidebar_card","scene":"021036"})");
    w.OpenPanel();
    EXPECT_EQ(w.Stored(), "none");
    auto* panel = w.Panel()->GetComponent<Vx::SidebarPanel>();
    ASSERT_NE(panel, nullptr);
    // Both calls happen with no frame between them, while the panel object still exists. The
    // reward count of 1 therefore shows that the claim itself refuses a repeat, rather than the
    // panel's removal preventing it.
    panel->OnBtnReward();
    panel->OnBtnReward();  // a second tap before the panel is gone
    w.world.Step();
    EXPECT_EQ(w.rewards, 1);
    EXPECT_EQ(w.Widget(), nullptr);
    EXPECT_EQ(w.Panel(), nullptr);
    EXPECT_EQ(w.canvas->transform().childCount(), 1) << "only the canvas's own ParameMgr is left";
    EXPECT_EQ(w.Stored(), "true");

    // The trace outlives the engine, so its length is noted here and the older messages are cut
    // off below. Otherwise the "not claimed yet" lines of the first launch would be counted
    // against the second.
    size_t before = w.world.trace.VxMessages().size();
    w.Relaunch();
    // Both entry points are called after the relaunch, and each must find the stored claim by
    // itself. That gives two "already claimed" lines, no new objects on the canvas and a reward
    // count still at 1.
    w.ShowWidget();
    VxUtils::showSidebarPanel();
    w.world.Step();
    EXPECT_EQ(w.Widget(), nullptr);
    EXPECT_EQ(w.Panel(), nullptr);
    EXPECT_EQ(w.canvas->transform().childCount(), 1);
    std::vector<std::string> after = w.world.trace.VxMessages();
    after.erase(after.begin(), after.begin() + static_cast<long>(before));
    EXPECT_EQ(std::count(after.begin(), after.end(), "侧边栏 本地已经领取奖励"), 2) << "the widget and the panel";
    EXPECT_EQ(std::count(after.begin(), after.end(), "侧边栏 本地没有领取奖励"), 0);
    EXPECT_EQ(w.rewards, 1);
}

TEST(Sidebar, OnlyTheExactTextTrueCountsAsClaimed) {
    SidebarWorld w;
    // The stored flag is compared as text with case respected, so "True" leaves the widget on
    // offer while "true" withdraws it.
    Vx::VXLocalStorage::setStringItem(Vx::VxConstant::ST_SIDEBAR_REWARD, "True");
    EXPECT_TRUE(VxUtils::isShowSidebarWidget());
    Vx::VXLocalStorage::setStringItem(Vx::VxConstant::ST_SIDEBAR_REWARD, "true");
    EXPECT_FALSE(VxUtils::isShowSidebarWidget());
}

TEST(Sidebar, GoToSidebarClaimsInTheEditorAndTheCloseCrossOnlyHides) {
    SidebarWorld w;
    w.OpenPanel();
    // Closing makes only the panel object inactive: no reward is paid, and the widget stays as the
    // way to open the panel again.
    w.Click(w.Panel(), "panel/BtnClose");
    ASSERT_NE(w.Panel(), nullptr) << "hidden, not destroyed";
    EXPECT_FALSE(w.Panel()->activeSelf());
    EXPECT_EQ(w.rewards, 0);
    EXPECT_NE(w.Widget(), nullptr);

    w.Click(w.Widget(), "panel/BtnNavigate");  // a newer panel replaces the hidden one
    ASSERT_TRUE(w.Shown(w.Panel(), "panel/BtnJump"));
    // No show data was sent, so the panel offers BtnJump. On the editor host that button completes
    // the claim: the reward is paid, "true" is stored, and both objects go.
    w.Click(w.Panel(), "panel/BtnJump");
    w.world.Step();
    EXPECT_EQ(w.rewards, 1);
    EXPECT_EQ(w.Stored(), "true");
    EXPECT_EQ(w.Panel(), nullptr);
    EXPECT_EQ(w.Widget(), nullptr);
}

TEST(Sidebar, IsNotOfferedOnOtherHostsOrWhenSwitchedOff) {
    {
        // The two worlds sit in separate blocks because they share the services' class-wide state:
        // the first must be torn down before the second sets its own host and configuration.
        SidebarWorld w(Json::object(), Vx::VxHost::Other);
        w.ShowWidget();
        EXPECT_EQ(w.Widget(), nullptr);
        EXPECT_TRUE(w.world.trace.Logged("当前平台没有侧边栏功能"));
    }
    {
        // The host is the editor again, which does offer the sidebar, so the configuration switch
        // alone must keep both the widget and the panel away.
        SidebarWorld w(Json{{"is_sidebar", false}});
        w.ShowWidget();
        VxUtils::showSidebarPanel();
        EXPECT_EQ(w.Widget(), nullptr);
        EXPECT_EQ(w.Panel(), nullptr);
    }
}

TEST(Sidebar, TheWidgetSitsByItsParentsEdgesAndANewerOneReplacesIt) {
    SidebarWorld w;
    Platform::GameObject* parent = w.Find(w.canvas, "ParameMgr");
    ASSERT_NE(parent, nullptr);
    // The first widget goes under ParameMgr and the second onto the canvas itself, so the
    // replacement has to work across different parents.
    VxUtils::showSidebarWidget(VxAdParame(parent->SelfRef(), 200.f, 200.f, -1.f, -1.f), nullptr);
    w.world.Step();
    Platform::GameObject* first = w.Widget();
    ASSERT_NE(first, nullptr);
    VxUtils::showSidebarWidget(VxAdParame(nullptr, 200.f, 200.f, -1.f, -1.f), nullptr);
    w.world.Step();
    // `first` is compared only as an address; its object may be gone by now and must not be used.
    EXPECT_NE(w.Widget(), first);
    EXPECT_EQ(w.canvas->transform().childCount(), 2) << "ParameMgr and the newer widget";
    auto* rect = w.Widget()->GetComponent<Platform::RectTransform>();
    Platform::Rect own = rect->rect();
    Platform::Rect canvas = w.canvas->GetComponent<Platform::RectTransform>()->rect();
    // Centred pivots: the centre lies 200 + w/2 right of the left edge and 200 + h/2 below the top.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 200.f + own.width / 2 - canvas.width / 2);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, canvas.height / 2 - own.height / 2 - 200.f);
}

TEST(Sidebar, IconsAreFetchedIntoTheirImagesAndAFailedFetchKeepsThePlaceholder) {
    // Declared before the service so that it is destroyed after it: the folder exists for as long
    // as the server may read from it.
    TempDir pictures;
    // Width and height differ so that swapped dimensions would show up in the checks below.
    WriteFileBytes(pictures.File("widget.png"), EncodePng(6, 4));
    WriteFileBytes(pictures.File("broken.png"), "not a picture");
    AnalyticsServer service({"--static-dir", pictures.Path().string()});
    ASSERT_TRUE(service.Running()) << service.Output();
    struct Case {
        std::string widgetUrl, iconUrl, failure;
    };
    // The widget icon succeeds in both cases while the panel icon fails, once at the HTTP level
    // and once when the received bytes are decoded. One failing download must not hold up the
    // other.
    const Case cases[] = {
        {"static/widget.png", "static/gone.png", "加载图标失败: HTTP 404"},
        {"static/widget.png", "static/broken.png", "加载图标失败: not a PNG file (bad signature)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.iconUrl);
        SidebarWorld w(
            {{"sidebar_widget_url", service.BaseUrl() + c.widgetUrl}, {"game_icon_url", service.BaseUrl() + c.iconUrl}});
        w.OpenPanel();
        auto* widgetIcon = w.Find(w.Widget(), "panel/BtnNavigate/Icon")->GetComponent<Platform::Image>();
        auto* panelIcon = w.Find(w.Panel(), "panel/Icon")->GetComponent<Platform::Image>();
        // The two downloads may finish in either order, so the wait covers both the new sprite and
        // the logged failure. Checking the panel icon earlier would prove nothing, as it shows the
        // placeholder while its request is still running too.
        ASSERT_TRUE(w.world.StepUntil([&] { return widgetIcon->sprite() != kPlaceholder && w.world.trace.Logged(c.failure); }))
            << widgetIcon->sprite();
        std::string error;
        auto picture =
            std::dynamic_pointer_cast<Platform::Texture2D>(w.world.engine->Resource().LoadAssetNow(widgetIcon->sprite(), &error));
        ASSERT_TRUE(picture) << error;
        EXPECT_EQ(picture->width(), 6);
        EXPECT_EQ(picture->height(), 4);
        EXPECT_EQ(panelIcon->sprite(), kPlaceholder);
    }
    // Nothing at the address: the transport's reason.
    SidebarWorld w(Json{{"sidebar_widget_url", "http://127.0.0.1:1/static/widget.png"}});
    w.ShowWidget();
    // The transport's wording is not fixed, so a message passes if it starts with the prefix and
    // has at least one more character, the reason, behind it.
    EXPECT_TRUE(w.world.StepUntil([&] {
        for (const std::string& m : w.world.trace.VxMessages())
            if (m.rfind("加载图标失败: ", 0) == 0 && m.size() > std::string("加载图标失败: ").size()) return true;
        return false;
    }));
}

TEST(Sidebar, MissingTemplatesAndFieldsAreLoggedAndTheRestStillWorks) {
    SidebarWorld w;
    VxUtils& facade = *VxUtils::instance.Get();
    // Two ways for a template to be missing: an empty path here, and a path to a file that does
    // not exist on the next line. Each must be logged and leave no object behind.
    facade.sideBarWidgetPrefab.clear();
    facade.sideBarPanelPrefab = "Assets/vxAdCompent/Sidebar/Gone.prefab";
    w.ShowWidget();
    VxUtils::showSidebarPanel();
    EXPECT_TRUE(w.world.trace.Logged("warn:未找到预制体 SideBarWidet, 请查看CommonUtils组件上是否赋值!"));
    EXPECT_TRUE(w.world.trace.Logged("warn:未找到预制体 sideBarPanel, 请查看CommonUtils组件上是否赋值!"));
    EXPECT_EQ(w.Widget(), nullptr);
    EXPECT_EQ(w.Panel(), nullptr);

    // A widget without its panel stays, inert; a panel without its claim button and name label
    // still offers the way to the sidebar (no show data: not a sidebar entry).
    Json widget = Json::parse(ReadFileBytes(kSource + "Assets/vxAdCompent/Sidebar/SidebarWidget.prefab"));
    // Entry 1 of the component list is the one holding the script's fields in both prefabs.
    // Erasing a key there imitates a field left unassigned; reordering the components in a prefab
    // would break these edits.
    widget["components"][1].erase("panel");
    WriteFileBytes(w.world.dir.File("Assets/vxAdCompent/Sidebar/NoPanel.prefab"), widget.dump());
    Json panel = Json::parse(ReadFileBytes(kSource + "Assets/vxAdCompent/Sidebar/SidebarPanel.prefab"));
    panel["components"][1].erase("BtnReward");
    panel["components"][1].erase("label_name");
    WriteFileBytes(w.world.dir.File("Assets/vxAdCompent/Sidebar/NoReward.prefab"), panel.dump());
    facade.sideBarWidgetPrefab = "Assets/vxAdCompent/Sidebar/NoPanel.prefab";
    facade.sideBarPanelPrefab = "Assets/vxAdCompent/Sidebar/NoReward.prefab";
    w.ShowWidget();
    ASSERT_NE(w.Widget(), nullptr);
    // The object stays in the scene, but its SidebarWidget component is gone, so nothing can be
    // opened from it. The panel is therefore requested directly below.
    EXPECT_EQ(w.Widget()->GetComponent<Vx::SidebarWidget>(), nullptr);
    EXPECT_TRUE(w.world.trace.Logged("侧边栏挂件 panel 不存在"));
    VxUtils::showSidebarPanel();
    w.world.Step();
    ASSERT_NE(w.Panel(), nullptr);
    EXPECT_TRUE(w.world.trace.Logged("侧边栏弹窗 BtnReward 不存在"));
    EXPECT_TRUE(w.world.trace.Logged("侧边栏弹窗 label_name 不存在"));
    EXPECT_TRUE(w.Shown(w.Panel(), "panel"));
    // With BtnReward and the name label absent, the remaining button must still carry a claim
    // through to storage.
    w.Click(w.Panel(), "panel/BtnJump");
    EXPECT_EQ(w.Stored(), "true");
}
