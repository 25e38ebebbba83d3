/*
 * Pays a reward for each sign-in and keeps the count and the date of the last one. Both buttons
 * pass through ClaimDue, which calls IsOneDay to refresh today and lastDay; Claim then changes
 * GameData and the stored date, and UpdateSignin redraws the days and saves. The plain claim runs
 * this path at once, while the doubled one runs Claim from the video's success callback with the
 * count and time captured at the press. ClaimDue must come first, since both claims use the today
 * it set.
 */
#include "GameMain/Scripts/UI/SigninUIPanel.h"

#include "GameMain/Scripts/Base/GameData.h"
#include "GameMain/Scripts/Base/GameEntry.h"
#include "GameMain/Scripts/UI/ScreenAds.h"
#include "GameMain/Scripts/UI/UIExtension.h"
#include "GameMain/Scripts/UI/UIWidgets.h"
#include "Platform/Core/Log.h"
#include "Platform/Framework/SettingStore.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/UI/Text.h"

namespace Zolvex {

using Platform::Log;
using Platform::LogSource;

namespace {

// The children of a day entry the screen drives.
constexpr int kLabelChild = 2;
constexpr int kHighlightChild = 3;
constexpr int kClaimedChild = 4;
// Days 1 to 6 carry a reward label; day 7 (the car) has none.
constexpr int kLabelledDays = 6;

}  // namespace

SigninUIPanel::Reward SigninUIPanel::RewardFor(int signin) {
    switch (signin) {
        case 0:
            return {.money = 200};
        case 1:
            return {.nitrogen = 2};
        case 2:
            return {.shield = 2};
        case 3:
            return {.money = 500};
        case 4:
            return {.nitrogen = 4};
        case 5:
            return {.shield = 4};
        case 6:
            return {.car5 = true};
        default:
            return {};
    }
}

void SigninUIPanel::OnInit(const Platform::UserData& userData) {
    UGuiForm::OnInit(userData);
    Signin_.clear();
    if (Platform::GameObject* days = FindWidgetObject(*this, "Signin_")) {
        for (auto& child : days->transform().Children()) {
            if (child->transform().childCount() <= kClaimedChild) {
                Log::Warn("screen '" + gameObject().name() + "' day entry '" + child->name() +
                              "' lacks its label, highlight or claimed mark (children 2 to 4); it shows nothing",
                          LogSource::Game);
            }
            // An incomplete entry is still added, because the position in this list is the day
            // number: leaving one out would shift the labels and marks of the days after it.
            Signin_.push_back(child.get());
        }
    }
    BindClick<SigninUIPanel>(*this, "SigninButton", [](SigninUIPanel& p) { p.SigninBut(false); });
    BindClick<SigninUIPanel>(*this, "DoubleButton", &SigninUIPanel::SigninButDouble);
    BindClick<SigninUIPanel>(*this, "BackButton", &SigninUIPanel::returnMain);
}

void SigninUIPanel::OnOpen(const Platform::UserData& userData) {
    UGuiForm::OnOpen(userData);
    ScreenAds::ShowCustomAds({9, 10, 11, 12});
    ScreenAds::ShowBanner();
    ScreenAds::ShowInterstitialWhenOn("SigninUIPanel");
    for (int i = 0; i < kLabelledDays && i < static_cast<int>(Signin_.size()); ++i) {
        Platform::Transform* label = Signin_[i]->transform().GetChild(kLabelChild);
        Platform::Text* text = label ? label->gameObject().GetComponent<Platform::Text>() : nullptr;
        // Each labelled day pays a single kind of reward, so the sum in Label is that amount:
        // index 3 gives 500 and shows "+500".
        if (text) text->SetText("+" + std::to_string(RewardFor(i).Label()));
    }
    UpdateSignin();
}

void SigninUIPanel::UpdateSignin() {
    const int signin = GameData::Instance().Signin;
    // Day 7 gets its marks too, so the car's day reads as next and then as claimed.
    for (int i = 0; i < static_cast<int>(Signin_.size()) && i < kDays; ++i) {
        Platform::Transform& entry = Signin_[i]->transform();
        if (entry.childCount() <= kClaimedChild) continue;
        // With two claims made, indexes 0 and 1 show as claimed and index 2 as next; after seven
        // claims no entry is highlighted.
        entry.GetChild(kHighlightChild)->gameObject().SetActive(i == signin);
        entry.GetChild(kClaimedChild)->gameObject().SetActive(i < signin);
    }
    GameData::Instance().SaveGameData();
}

bool SigninUIPanel::IsOneDay() {
    today = GameClock::Now();
    lastDay = LocalDateTime{};
    if (GameEntry::Setting && GameEntry::Setting->HasSetting(kLastDayKey)) {
        std::string stored = GameEntry::Setting->GetString(kLastDayKey, "");
        std::optional<LocalDateTime> read = LocalDateTime::FromText(stored);
        if (!read) {
            Log::Warn("SigninUIPanel: saved 'lastDay' is '" + stored +
                          "', not a date and time (YYYY-MM-DDTHH:MM:SS); no sign-in can be claimed",
                      LogSource::Game);
            // ClaimDue reads this flag to keep back the toast for this refusal, and resets it
            // before the next check.
            m_LastDayUnreadable = true;
            return false;
        }
        lastDay = *read;
    }
    // Dates are compared before moments, so a clock set back within the day, from a claim at 18:00
    // to 09:00, is refused here without the warning below.
    if (today.SameDate(lastDay)) return false;
    if (lastDay > today) {
        Log::Warn("SigninUIPanel: the clock (" + today.ToText() + ") is before the last sign-in (" + lastDay.ToText() +
                      "); the next sign-in waits for the day after it",
                  LogSource::Game);
        return false;
    }
    // Only the calendar date counts, not the hours between: a claim at 23:59 allows the next at
    // 00:01.
    return true;
}

bool SigninUIPanel::ClaimDue() {
    m_LastDayUnreadable = false;
    // The count is tested first, so after seven claims the stored date is not read at all.
    if (GameData::Instance().Signin < kDays && IsOneDay()) return true;
    if (!m_LastDayUnreadable) UIExtension::ShowToast(*this, "yqd");
    return false;
}

bool SigninUIPanel::Claim(int signinBefore, bool doubled, const LocalDateTime& at) {
    GameData& data = GameData::Instance();
    // The range check matters because RewardFor pays nothing outside 0 to 6, yet the count and
    // date below would still move on.
    if (data.Signin != signinBefore || signinBefore < 0 || signinBefore >= kDays) {
        Log::Warn("SigninUIPanel: the sign-in after " + std::to_string(signinBefore) + " claims was taken meanwhile (now " +
                      std::to_string(data.Signin) + "); the video pays nothing",
                  LogSource::Game);
        return false;
    }
    const Reward reward = RewardFor(signinBefore);
    const int factor = doubled ? 2 : 1;
    // The product is formed in 64 bits before the add; doubled, the fourth claim adds 2 times 500,
    // so 1000, to Money and zero to the other two.
    data.Money = SaturatingAdd(data.Money, int64_t{factor} * reward.money);
    data.Nitrogen = SaturatingAdd(data.Nitrogen, int64_t{factor} * reward.nitrogen);
    data.Shield = SaturatingAdd(data.Shield, int64_t{factor} * reward.shield);
    if (reward.car5) data.PlayerCar[5] = true;
    data.Signin = signinBefore + 1;
    if (GameEntry::Setting) GameEntry::Setting->SetString(kLastDayKey, at.ToText());
    return true;
}

void SigninUIPanel::SigninBut(bool Double_) {
    if (!ClaimDue()) return;
    const int signin = GameData::Instance().Signin;
    UIExtension::ShowToast(*this, "qdcg");
    Claim(signin, false, today);
    UpdateSignin();
}

void SigninUIPanel::SigninButDouble() {
    if (!ClaimDue()) return;
    const int signin = GameData::Instance().Signin;
    // The claim's day is the press's; the video may end after midnight. The count it claims is
    // the press's too: a plain claim taken while the video plays leaves the video nothing to pay.
    ScreenAds::ShowRewardVideo(
        [self = SelfRef<SigninUIPanel>(), signin, at = today] {
            // Claim is static and works on the captured values, so the reward can be paid even
            // when the screen has gone by the time the video ends.
            if (!Claim(signin, true, at)) return;
            SigninUIPanel* screen = self.Get();
            if (!screen) {
                // UpdateSignin normally does the saving, so without a screen the claim has to be
                // saved here.
                GameData::Instance().SaveGameData();
                return;
            }
            screen->UpdateSignin();
            UIExtension::ShowToast(*screen, "qdcg");
        },
        [self = SelfRef<SigninUIPanel>()](const std::string& reason) {
            if (SigninUIPanel* screen = self.Get()) UIExtension::ShowToast(*screen, "shibai");
        });
}

void SigninUIPanel::returnMain() {
    ScreenAds::HideCustomAds({9, 10, 11, 12});
    UIExtension::OpenUIForm(UIFormId::MainUIPanel, shared_from_this());
    // The main menu it came from is still open beneath it (and is not opened twice): the screen
    // goes too, or the back button would leave the player on it.
    Close();
}

}  // namespace Zolvex
