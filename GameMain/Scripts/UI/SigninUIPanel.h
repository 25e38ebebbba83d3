#pragma once
// The daily sign-in: one reward per calendar day (local time, GameClock), seven claims in all; a
// missed day resets nothing. Days 1 to 6 pay coins, nitro or shields, day 7 unlocks car 5; a
// claim can be doubled by a rewarded video. The count of claims is GameData::Signin and the
// moment of the last claim is the settings-store string "lastDay" (LocalDateTime::ToText).
//
// A claim writes "lastDay" before the save that follows it, so the reward, the count and the
// date reach the store in one transaction: a process killed right after a claim can never pay
// that day twice.

#include <cstdint>
#include <string>
#include <vector>

#include "GameMain/Scripts/UI/UGuiForm.h"
#include "GameMain/Scripts/Utility/GameClock.h"

namespace Platform {
class GameObject;
class Text;
}  // namespace Platform

namespace Zolvex {

class SigninUIPanel : public UGuiForm {
public:
    /// The settings-store key of the last claim's moment.
    static constexpr const char* kLastDayKey = "lastDay";
    /// Claims in all: one a day for a week.
    static constexpr int kDays = 7;

    /// What the claim with `signin` claims before it pays: coins, nitro or shields (days 1 to 6),
    /// or car 5 (day 7).
    struct Reward {
        int32_t money = 0;
        int32_t nitrogen = 0;
        int32_t shield = 0;
        bool car5 = false;
        /// The amount the day's entry shows after "+" (0: no label).
        int32_t Label() const { return money + nitrogen + shield; }
    };
    /// The reward of the claim after `signin` claims (0 to 6); nothing for any other count.
    static Reward RewardFor(int signin);

    /// Finds the day entries and binds the buttons: claim, claim doubled, back.
    void OnInit(const Platform::UserData& userData) override;
    /// Fades in, asks for the template ads 9 to 12, the banner and (when configured) the
    /// interstitial, labels days 1 to 6 and shows the marks (which saves).
    void OnOpen(const Platform::UserData& userData) override;

    /// Claimed days show their claimed mark, the next claim its highlight; then saves the progress.
    void UpdateSignin();
    /// Takes `today` from the clock and `lastDay` from the store (year 1 when missing). True when
    /// the last claim fell on an earlier calendar date than today. A clock set back before the last
    /// claim's date, or a stored text that is not a date and time, gives false with a log line.
    bool IsOneDay();
    /// The claim: refused with the toast "yqd" after seven claims or on the day of the last one;
    /// otherwise pays the day's reward with the toast "qdcg". `Double_` is not used.
    void SigninBut(bool Double_);
    /// The doubled claim: refused like the plain one; otherwise a rewarded video whose success
    /// pays twice the day's reward (toast "qdcg") and whose failure claims nothing (toast "shibai").
    void SigninButDouble();
    /// Hides the template ads 9 to 12 and goes back to the main menu.
    void returnMain();

    /// The day entries, in day order (children of "Signin_").
    std::vector<Platform::GameObject*> Signin_;
    /// The moments of the last claim check: now, and the stored last claim.
    LocalDateTime today;
    LocalDateTime lastDay;

private:
    /// Pays the claim after `signinBefore` claims (twice over when `doubled`), counts it and
    /// stores `at` as "lastDay", all unsaved; false (nothing paid) when the count has moved on.
    static bool Claim(int signinBefore, bool doubled, const LocalDateTime& at);
    /// True when a claim may be taken now (fewer than seven so far and IsOneDay); a refusal
    /// shows the toast "yqd", except after a stored date that does not read back.
    bool ClaimDue();

    bool m_LastDayUnreadable = false;
};

}  // namespace Zolvex
