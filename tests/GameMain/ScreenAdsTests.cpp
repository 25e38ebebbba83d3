// The screens' ad requests: the banner and interstitials they ask for when they open, and the
// rewarded videos behind the doubled collect and the reward popup, resolved as the host's
// result would resolve them (through the callback the ad manager holds).

#include <string>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Procedure/GameExtension.h"
#include "GameMain/Scripts/Procedure/ProcedureMenu.h"
#include "GameMain/Scripts/UI/AddGetUIPanel.h"
#include "GameMain/Scripts/UI/GameOverUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "GameWorld.h"
#include "RecordingAdAgent.h"

using namespace Zolvex;

namespace {

// Counts over the whole trace since the world began, so expected numbers in a test keep growing.
// The message must match in full; an event without one is read as empty.
int Count(const TraceLog& trace, const std::string& message) {
    int n = 0;
    for (const TraceEvent& e : trace.Named("vx.log")) n += e.value("message", "") == message;
    return n;
}

const std::string kBanner = "展示Banner广告 #location=3";
const std::string kInterstitial = "展示插屏广告 #location=3";

/// The pending rewarded video's callback; fails the test when none is pending.
Vx::RewardVideoCallBack& PendingVideo() {
    // Static because the function returns a reference, which has to outlive the call. The checks
    // are EXPECT rather than ASSERT, since ASSERT needs a function returning void.
    static Vx::RewardVideoCallBack none;
    EXPECT_TRUE(Vx::VxUtils::adManager && Vx::VxUtils::adManager->rewardVideoCallBackObj) << "no rewarded video pending";
    if (!Vx::VxUtils::adManager || !Vx::VxUtils::adManager->rewardVideoCallBackObj) return none;
    return *Vx::VxUtils::adManager->rewardVideoCallBackObj;
}

// The recording agent goes in only once the main menu is open. What the menu asked for while
// opening is therefore in the trace but not in the agent's calls.
struct MenuWorld {
    MenuWorld() {
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        ads = &RecordingAdAgent::Install();
    }
    /// Opens the screen `id` from the main menu and waits for it.
    void Open(UIFormId id, Platform::UserData userData) {
        UIExtension::OpenUIForm(id, std::move(userData));
        // This wait ends at once if the form is already open, so a screen must be closed before it
        // is opened again.
        EXPECT_TRUE(world.RunUntil([id] { return UIExtension::HasUIForm(id); }, 10));
    }
    GameWorld world;
    RecordingAdAgent* ads = nullptr;
};

/// The calls among `calls` that start with `prefix`, in order.
std::vector<std::string> Only(const std::vector<std::string>& calls, const std::string& prefix) {
    // Searching backwards from position 0 can match only at the very start, so a prefix found
    // later in a call does not count.
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) out.push_back(c);
    return out;
}

}  // namespace

TEST(ScreenAds, EachScreenAsksForTheBannerAndOnlyTheSwitchedOnInterstitials) {
    MenuWorld m;
    // The shipped configuration: "isInterstitial_MainUIPanel" "true", "isInterstitial_GarageUIPanel" "false".
    EXPECT_EQ(Count(m.world.trace, kBanner), 1);
    // The main menu alone accounts for this one; later counts build on it.
    EXPECT_EQ(Count(m.world.trace, kInterstitial), 1);
    auto* menu = m.world.Current<ProcedureMenu>();
    m.Open(UIFormId::GarageUIPanel, menu->shared_from_this());
    EXPECT_EQ(Count(m.world.trace, kBanner), 2);
    // The garage is switched off in the configuration, so it adds a banner but no interstitial.
    EXPECT_EQ(Count(m.world.trace, kInterstitial), 1);
    m.Open(UIFormId::AddGetUIPanel, {});
    EXPECT_EQ(Count(m.world.trace, kBanner), 3);
    EXPECT_EQ(Count(m.world.trace, kInterstitial), 1);
    (*Vx::VxUtils::configJsonData)["isInterstitial_GarageUIPanel"] = "TRUE";  // exactly "true" only
    UIExtension::CloseUIForm(UIExtension::GetUIForm(UIFormId::GarageUIPanel));
    // Lets the close take effect before the garage is opened again.
    m.world.Step(2);
    m.Open(UIFormId::GarageUIPanel, menu->shared_from_this());
    EXPECT_EQ(Count(m.world.trace, kInterstitial), 1);
    (*Vx::VxUtils::configJsonData)["isInterstitial_GarageUIPanel"] = "true";
    UIExtension::CloseUIForm(UIExtension::GetUIForm(UIFormId::GarageUIPanel));
    m.world.Step(2);
    m.Open(UIFormId::GarageUIPanel, menu->shared_from_this());
    // Only the opening with the exact lower-case value adds one; the "TRUE" opening before it left
    // the count at 1.
    EXPECT_EQ(Count(m.world.trace, kInterstitial), 2);

    GameExtension::IsGame = true;
    menu->StartGame();
    m.world.Step(2);
    EXPECT_EQ(Count(m.world.trace, kBanner), 6);  // the garage twice more and the race HUD
    GameExtension::Ranking = 2;
    GameExtension::GameOver = true;
    EXPECT_TRUE(m.world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GameOverUIPanel); }, 10));
    EXPECT_EQ(Count(m.world.trace, kBanner), 7);
}

// Runs one race per case up to the results, asks for the doubling video and resolves it by hand.
// The reward may be paid by the video or by the plain collect, but not by both.
TEST(ScreenAds, DoubledCollectPaysTwiceOnlyForAVideoThatPaidBeforeThePlainCollect) {
    struct Case {
        const char* what;
        bool succeed;
        bool collectFirst;
        int factor;
    };
    for (Case c :
         {Case{"paid", true, false, 2}, Case{"collected plainly meanwhile", true, true, 1}, Case{"failed", false, false, 0}}) {
        MenuWorld m;
        GameExtension::IsGame = true;
        m.world.Current<ProcedureMenu>()->StartGame();
        m.world.Step(2);
        GameExtension::Ranking = 1;
        GameExtension::GameOver = true;
        ASSERT_TRUE(m.world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GameOverUIPanel); }, 10));
        auto* screen = dynamic_cast<GameOverUIPanel*>(UIExtension::GetUIForm(UIFormId::GameOverUIPanel));
        int before = GameData::Instance().Money, level = GameData::Instance().Gamepass;
        screen->Double_Get();
        // A copy, so the video can still be resolved after the plain collect has closed the
        // screen, whatever the ad manager holds by then.
        Vx::RewardVideoCallBack video = PendingVideo();
        // The player collects while the video is still pending; its later success must add neither
        // coins nor a level.
        if (c.collectFirst) screen->GatMain();
        if (c.succeed)
            video.onSuccess();
        else
            video.onFail("closed");
        // With a reward of 110, the paid video gives 220, the plain collect 110 and the failed
        // video 0.
        EXPECT_EQ(GameData::Instance().Money, before + (c.collectFirst ? 1 : c.factor) * screen->Money) << c.what;
        // The level rises by one however the reward was collected, and stays put when nothing was.
        EXPECT_EQ(GameData::Instance().Gamepass, level + (c.factor || c.collectFirst ? 1 : 0)) << c.what;
        // Only the failed video leaves the results open, so the player can still collect.
        EXPECT_EQ(UIExtension::HasUIForm(UIFormId::GameOverUIPanel), !c.succeed && !c.collectFirst) << c.what;
    }
}

TEST(ScreenAds, RewardPopupPaysItsSelectionForEachVideoAndNothingForAFailedOne) {
    MenuWorld m;
    m.Open(UIFormId::AddGetUIPanel, {});
    auto* popup = dynamic_cast<AddGetUIPanel*>(UIExtension::GetUIForm(UIFormId::AddGetUIPanel));
    popup->_But(false);  // nitro
    int nitro = GameData::Instance().Nitrogen;
    // Each round requests a fresh video and resolves it. Three videos at 2 nitro each make the 6
    // expected below, so the popup has to keep working after a payout.
    for (int i = 0; i < 3; ++i) {
        popup->Add_But();
        PendingVideo().onSuccess();
    }
    EXPECT_EQ(GameData::Instance().Nitrogen, nitro + 6);
    popup->Add_But();
    PendingVideo().onFail("closed");
    // Still 6 above the start: the failed video neither pays nor takes back what was earned.
    EXPECT_EQ(GameData::Instance().Nitrogen, nitro + 6);
    EXPECT_TRUE(UIExtension::HasUIForm(UIFormId::AddGetUIPanel));
}

// Walks through garage, race and results and compares the complete order of template ad calls, so
// a missing, extra or swapped call fails.
TEST(ScreenAds, TemplateAdsShowAtEachScreensLocationsOnOpenAndHideOnClose) {
    MenuWorld m;
    (*Vx::VxUtils::configJsonData)["first_show_ad_time"] = 0;
    auto* menu = m.world.Current<ProcedureMenu>();
    m.Open(UIFormId::GarageUIPanel, menu->shared_from_this());
    UIExtension::CloseUIForm(UIExtension::GetUIForm(UIFormId::GarageUIPanel));
    m.world.Step(2);
    GameExtension::IsGame = true;
    menu->StartGame();
    m.world.Step(2);
    GameExtension::Ranking = 3;
    GameExtension::GameOver = true;
    ASSERT_TRUE(m.world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::GameOverUIPanel); }, 10));
    // Collecting closes the results, which brings the last three hides of the expected list.
    dynamic_cast<GameOverUIPanel*>(UIExtension::GetUIForm(UIFormId::GameOverUIPanel))->GatMain();
    m.world.Step(2);
    // The garage uses 7 to 9, the race HUD 10 to 12 and the results 13 to 15. Locations 1 to 3
    // appear only as hides, because the main menu was open before recording began. On each change
    // of screen the new one's shows come before or after the old one's hides exactly as listed.
    std::vector<std::string> expected = {
        "showCustomAd 7",  "showCustomAd 8",  "showCustomAd 9",  "hideCustomAd 7",  "hideCustomAd 8",  "hideCustomAd 9",
        "showCustomAd 10", "showCustomAd 11", "showCustomAd 12", "hideCustomAd 1",  "hideCustomAd 2",  "hideCustomAd 3",
        "hideCustomAd 10", "hideCustomAd 11", "hideCustomAd 12", "showCustomAd 13", "showCustomAd 14", "showCustomAd 15",
        "hideCustomAd 13", "hideCustomAd 14", "hideCustomAd 15"};
    std::vector<std::string> custom;
    // Matches shows and hides alike and leaves out the banner calls, which are checked separately
    // below.
    for (const std::string& c : m.ads->calls)
        if (c.find("CustomAd") != std::string::npos) custom.push_back(c);
    EXPECT_EQ(custom, expected);
    // The garage, the race HUD and the results each show the banner at 3; none hides it.
    EXPECT_EQ(Only(m.ads->calls, "showBannerAd"), std::vector<std::string>(3, "showBannerAd 3"));
    EXPECT_TRUE(Only(m.ads->calls, "hideBannerAd").empty());
}
