#pragma once
// The ad decisions the services make, fed to the analytics client's ad event queue on hosts
// other than the editor and Android (in the editor nothing is reported; on Android the host
// reports its own ads). VxAdTrace calls it for every decision it traces, so the queue holds the
// same decisions as the trace:
//
//   decision                      ad_type (QmAdType)            ad_status (QmAdStatus)
//   shown (refresh too)           by kind, see below            SHOW_SUCCESS
//   refused by a rule             by kind                       SHOW_FAIL
//   rewarded-video result         REWARD_VIDEO                  REWARD_SUCCESS or REWARD_FAIL
//   (the editor/other agent's video completes at once: a success)
//
//   kinds: banner BANNER, interstitial INTERSTITIAL, interstitial_video INTERSTITIAL_VIDEO,
//   reward_video REWARD_VIDEO, native_icon NATIVE_ICON, custom NATIVE_TEMPLATE
//
// The details (AdEventParameter): adId the kind; msg the rule of a refusal or the message of a
// result; tag "location=N" when the request had a location, " refresh" added for a refresh
// timer's showing; code -999.

#include <cstdint>
#include <optional>
#include <string>

namespace Vx::VxAdEventFeed {

void Shown(const char* kind, std::optional<int32_t> location, bool refresh);
void Refused(const char* kind, std::optional<int32_t> location, const char* rule);
void Reward(bool ok, const std::string& message);

}  // namespace Vx::VxAdEventFeed
