// The daily sign-in on the game world: a week of claims on the clock the tests set, doubled
// claims through the rewarded video, the marks and labels, the saved claim, and what a damaged
// "lastDay" or a clock set back does.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/UI/MainUIPanel.h"
#include "GameMain/Scripts/UI/SigninUIPanel.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/Utility/GameClock.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"
#include "vxAdCompent/Scripts/VxAdManager.h"
#include "vxAdCompent/Scripts/VxUtils.h"

#include "GameWorld.h"
#include "RecordingAdAgent.h"

using namespace Zolvex;

namespace {

LocalDateTime At(const char* text) {
    std::optional<LocalDateTime> at = LocalDateTime::FromText(text);
    EXPECT_TRUE(at.has_value()) << text;
    return at.value_or(LocalDateTime{});
}

/// The game at its main menu with the sign-in screen open over it, ads recorded.
struct SigninWorld {
    explicit SigninWorld(const std::function<void(Platform::SettingStore&)>& seed = {}) {
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::MainUIPanel); }, 300));
        if (seed) seed(*GameEntry::Setting);
        ads = &RecordingAdAgent::Install();
        Open();
    }
    void Open() {
        UIExtension::OpenUIForm(UIFormId::SigninUIPanel, UIExtension::GetUIForm(UIFormId::MainUIPanel)->shared_from_this());
        EXPECT_TRUE(world.RunUntil([] { return UIExtension::HasUIForm(UIFormId::SigninUIPanel); }, 10));
        screen = dynamic_cast<SigninUIPanel*>(UIExtension::GetUIForm(UIFormId::SigninUIPanel));
    }
    /// Claims at the local time `at` (plainly, or doubled with the video's result `videoPays`),
    /// then lets the toast's picture load; returns the toast shown ("" for none).
    std::string ClaimAt(const char* at, bool doubled = false, bool videoPays = true) {
        GameClock::Set(At(at));
        UIExtension::CLUIPanel();
        if (Platform::GameObject* toast = UIExtension::PanelObj()) toast->GetComponent<Platform::Image>()->SetSprite("");
        if (doubled) {
            screen->SigninButDouble();
            if (Vx::VxUtils::adManager->rewardVideoCallBackObj) ResolveVideo(videoPays);
        } else {
            screen->SigninBut(false);
        }
        world.Step(2);
        Platform::GameObject* toast = UIExtension::PanelObj();
        if (!toast || !toast->activeSelf()) return "";
        std::string sprite = toast->GetComponent<Platform::Image>()->sprite();
        return sprite.substr(sprite.rfind('/') + 1);
    }
    /// Answers the pending rewarded video as the host would.
    void ResolveVideo(bool pays) {
        Vx::RewardVideoCallBack video = std::move(*Vx::VxUtils::adManager->rewardVideoCallBackObj);
        Vx::VxUtils::adManager->rewardVideoCallBackObj.reset();
        if (pays)
            video.onSuccess();
        else
            video.onFail("视频未看完");
    }
    /// The store as a relaunch would read it from disk.
    std::unique_ptr<Platform::SettingStore> OnDisk() const {
        auto store = std::make_unique<Platform::SettingStore>();
        EXPECT_TRUE(store->Load(world.DbPath()));
        return store;
    }
    Platform::GameObject* Child(int day, int child) const {
        return &screen->Signin_[day]->transform().GetChild(child)->gameObject();
    }
    /// Which days show their highlight and which their claimed mark, as "h" / "c" / "." per day.
    std::string Marks() const {
        std::string marks;
        for (int d = 0; d < 7; ++d)
            marks += Child(d, 4)->activeSelf() ? (Child(d, 3)->activeSelf() ? '?' : 'c') : Child(d, 3)->activeSelf() ? 'h' : '.';
        return marks;
    }

    GameWorld world;
    RecordingAdAgent* ads = nullptr;
    SigninUIPanel* screen = nullptr;
};

}  // namespace

TEST(Signin, AWeekOfClaimsPaysTheTableOnceADayAndDaySevenOwnsCarFive) {
    struct Step {
        const char* at;
        bool doubled;
        const char* toast;
        int signin, money, nitrogen, shield;
        const char* marks;
    };
    // A first run starts with 0 coins, 2 nitro and 0 shields.
    const std::vector<Step> steps = {
        {"2026-12-01T09:00:00", false, "qdcg.png", 1, 200, 2, 0, "ch....."},
        {"2026-12-01T09:01:00", false, "yqd.png", 1, 200, 2, 0, "ch....."},   // one minute later
        {"2026-12-01T23:59:59", true, "yqd.png", 1, 200, 2, 0, "ch....."},    // later the same day, doubled
        {"2026-12-02T23:59:00", false, "qdcg.png", 2, 200, 4, 0, "cch...."},  // nitro +2
        {"2026-12-03T00:01:00", false, "qdcg.png", 3, 200, 4, 2, "ccch..."},  // two minutes later, the next day
        {"2026-12-03T20:01:00", false, "yqd.png", 3, 200, 4, 2, "ccch..."},   // twenty hours after
        {"2026-12-09T12:00:00", true, "qdcg.png", 4, 1200, 4, 2, "cccch.."},  // days missed; day 4 doubled: +1000
        {"2026-12-10T12:00:00", false, "qdcg.png", 5, 1200, 8, 2, "ccccch."},
        {"2027-01-01T00:00:00", true, "qdcg.png", 6, 1200, 8, 10, "cccccch"},  // day 6 doubled: shields +8
        {"2027-01-02T00:00:00", false, "qdcg.png", 7, 1200, 8, 10, "ccccccc"},
        {"2027-01-03T00:00:00", false, "yqd.png", 7, 1200, 8, 10, "ccccccc"},  // an eighth claim
        {"2028-06-01T00:00:00", true, "yqd.png", 7, 1200, 8, 10, "ccccccc"},
    };
    SigninWorld s;
    ASSERT_EQ(s.screen->Signin_.size(), 7u);
    EXPECT_EQ(s.Marks(), "h......");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.at);
        EXPECT_EQ(s.ClaimAt(step.at, step.doubled), step.toast);
        const GameData& data = GameData::Instance();
        EXPECT_EQ(data.Signin, step.signin);
        EXPECT_EQ(data.Money, step.money);
        EXPECT_EQ(data.Nitrogen, step.nitrogen);
        EXPECT_EQ(data.Shield, step.shield);
        EXPECT_EQ(data.PlayerCar[5], step.signin == 7);
        EXPECT_EQ(s.Marks(), step.marks);
    }
    auto disk = s.OnDisk();
    EXPECT_EQ(disk->GetInt("Signin", -1), 7);
    EXPECT_TRUE(disk->GetBool("PlayerCar5", false));
    EXPECT_EQ(disk->GetString("lastDay", ""), "2027-01-02T00:00:00");
}

TEST(Signin, TheClaimItsRewardAndItsDateAreOnDiskTogether) {
    SigninWorld s;
    EXPECT_EQ(s.ClaimAt("2026-12-24T23:59:00"), "qdcg.png");
    // No further save point has run: what a relaunch reads is what the claim's own save wrote.
    auto disk = s.OnDisk();
    EXPECT_EQ(disk->GetInt("Signin", -1), 1);
    EXPECT_EQ(disk->GetInt("Money", -1), 200);
    EXPECT_EQ(disk->GetString("lastDay", ""), "2026-12-24T23:59:00");

    s.ClaimAt("2026-12-26T08:00:00", true);
    disk = s.OnDisk();
    EXPECT_EQ(disk->GetInt("Signin", -1), 2);
    EXPECT_EQ(disk->GetInt("Nitrogen", -1), 6);
    EXPECT_EQ(disk->GetString("lastDay", ""), "2026-12-26T08:00:00");
}

TEST(Signin, OpeningLabelsTheDaysAsksForItsAdsAndBackHidesThem) {
    SigninWorld s;
    const char* labels[] = {"+200", "+2", "+2", "+500", "+4", "+4", "新赛车"};  // day 7 keeps its template text
    for (int d = 0; d < 7; ++d) EXPECT_EQ(s.Child(d, 2)->GetComponent<Platform::Text>()->text(), labels[d]) << d;
    // What the screen asked the ad manager for as it opened (the shipped configuration has
    // "isInterstitial_SigninUIPanel" "true").
    auto requests = [&s] {
        std::vector<std::string> out;
        for (const TraceEvent& e : s.world.trace.Named("ad.request")) {
            if (e.value("kind", "") != "native_icon")
                out.push_back(e.value("kind", "") + " " + std::to_string(e.value("location", 0)));
        }
        return std::vector<std::string>(out.end() - std::min<size_t>(out.size(), 6), out.end());
    };
    EXPECT_EQ(requests(),
              (std::vector<std::string>{"custom 9", "custom 10", "custom 11", "custom 12", "banner 3", "interstitial 3"}));

    ASSERT_TRUE(s.world.RunUntil([] { return Vx::VxUtils::commonIsInit; }, 600));  // hides need the services up
    s.ads->calls.clear();
    s.world.engine->Events().Click(s.screen->transform().Find("BackButton")->gameObject());
    s.world.Step(2);
    EXPECT_EQ(s.ads->calls,
              (std::vector<std::string>{"hideCustomAd 9", "hideCustomAd 10", "hideCustomAd 11", "hideCustomAd 12"}));
    EXPECT_FALSE(UIExtension::HasUIForm(UIFormId::SigninUIPanel));
    EXPECT_TRUE(UIExtension::GetUIForm(UIFormId::MainUIPanel)->Visible());

    // Any switch text but "true" shows no interstitial.
    (*Vx::VxUtils::configJsonData)["isInterstitial_SigninUIPanel"] = "True";
    s.Open();
    EXPECT_EQ(requests().back(), "banner 3");
}

TEST(Signin, AFailedVideoClaimsNothingAndAPlainClaimDuringTheVideoLeavesItNothing) {
    SigninWorld s;
    EXPECT_EQ(s.ClaimAt("2026-12-01T10:00:00", true, false), "shibai.png");
    EXPECT_EQ(GameData::Instance().Signin, 0);
    EXPECT_EQ(GameData::Instance().Money, 0);
    EXPECT_FALSE(s.OnDisk()->HasSetting("lastDay"));
    EXPECT_EQ(s.ClaimAt("2026-12-01T10:01:00"), "qdcg.png");  // the plain claim stays available
    EXPECT_EQ(GameData::Instance().Money, 200);

    // The next day: the video starts, the plain claim is taken while it plays, then the video pays.
    GameClock::Set(At("2026-12-02T10:00:00"));
    s.screen->SigninButDouble();
    ASSERT_TRUE(Vx::VxUtils::adManager->rewardVideoCallBackObj);
    s.screen->SigninBut(false);
    Platform::LogCapture log;
    s.ResolveVideo(true);
    EXPECT_TRUE(log.Contains("taken meanwhile"));
    EXPECT_EQ(GameData::Instance().Signin, 2);
    EXPECT_EQ(GameData::Instance().Nitrogen, 4);  // +2 once, not +4 on top
}

TEST(Signin, AVideoEndingAfterMidnightDatesTheClaimByThePress) {
    SigninWorld s;
    GameClock::Set(At("2026-12-01T23:59:50"));
    s.screen->SigninButDouble();
    GameClock::Set(At("2026-12-02T00:00:20"));
    s.ResolveVideo(true);
    EXPECT_EQ(GameData::Instance().Money, 400);
    EXPECT_EQ(s.OnDisk()->GetString("lastDay", ""), "2026-12-01T23:59:50");
    EXPECT_EQ(s.ClaimAt("2026-12-02T00:00:30"), "qdcg.png");  // the new day's claim is still due
}

TEST(Signin, AClockSetBackBlocksClaimsUntilTheLastClaimsDateHasPassed) {
    SigninWorld s([](Platform::SettingStore& store) { store.SetString("lastDay", "2026-12-24T18:00:00"); });
    Platform::LogCapture log;
    for (const char* at : {"2026-11-30T12:00:00", "2026-12-24T08:00:00", "2026-12-24T23:59:59"}) {
        SCOPED_TRACE(at);
        EXPECT_EQ(s.ClaimAt(at), "yqd.png");
        EXPECT_EQ(GameData::Instance().Signin, 0);
    }
    EXPECT_TRUE(log.Contains({"2026-11-30T12:00:00", "before the last sign-in", "2026-12-24T18:00:00"}));
    EXPECT_EQ(s.ClaimAt("2026-12-25T00:00:00"), "qdcg.png");
    EXPECT_EQ(GameData::Instance().Signin, 1);
}

TEST(Signin, AStoredDateThatDoesNotReadBackRefusesEveryClaimWithALogLine) {
    for (const char* stored : {"yesterday", "2026-13-01T00:00:00", "2026-02-29T10:00:00", ""}) {
        SCOPED_TRACE(stored);
        SigninWorld s([stored](Platform::SettingStore& store) { store.SetString("lastDay", stored); });
        Platform::LogCapture log;
        EXPECT_EQ(s.ClaimAt("2027-03-01T10:00:00"), "");  // the buttons do nothing
        EXPECT_EQ(s.ClaimAt("2027-03-02T10:00:00", true), "");
        EXPECT_TRUE(log.Contains({"lastDay", std::string("'") + stored + "'", "not a date and time"}));
        EXPECT_EQ(GameData::Instance().Signin, 0);
        EXPECT_EQ(GameData::Instance().Money, 0);
        EXPECT_TRUE(s.ads->calls.empty() || s.ads->calls.back() != "showReardVideo");
    }
}
