#pragma once
// The trace events of ad decisions, so a tester or publisher can see why an ad did or did not
// show. Every request writes "ad.request" (kind, location), then either "ad.refused" (kind,
// location, rule) or "ad.shown" (kind, location, agent), with "ad.delayed" (kind, location,
// seconds) between them for a delayed interstitial. A refresh timer's showing writes "ad.shown"
// with "refresh" true. Kinds without a location carry a null location. Refusals, showings and
// rewarded-video results also reach the analytics client's ad event queue (VxAdEventFeed).

#include <cstdint>
#include <optional>
#include <string>

namespace Vx::VxAdTrace {

/// Kinds: "banner", "interstitial", "interstitial_video", "reward_video", "native_icon", "custom".
/// Rules: "switch", "ready", "first-show", "spacing", "location-off", "icon-off".
void Request(const char* kind, std::optional<int32_t> location);
void Refused(const char* kind, std::optional<int32_t> location, const char* rule);
void Delayed(const char* kind, std::optional<int32_t> location, float seconds);
void Shown(const char* kind, std::optional<int32_t> location, const char* agent, bool refresh = false);
/// The rewarded-video result: whether it was a success and its text.
void Reward(bool ok, const std::string& message);

}  // namespace Vx::VxAdTrace
