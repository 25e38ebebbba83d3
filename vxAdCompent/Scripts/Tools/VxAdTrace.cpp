/*
 * Writes ad decisions to the trace as events and forwards refusals, showings and rewards to
 * VxAdEventFeed. The feed is called before the check for an open trace, so a closed trace does not
 * keep decisions from the feed. Requests and delays go to the trace alone.
 */
#include "vxAdCompent/Scripts/Tools/VxAdTrace.h"

#include <string>

#include "Platform/Core/Trace.h"
#include "vxAdCompent/Scripts/Tools/VxAdEventFeed.h"
#include "vxAdCompent/Scripts/Tools/VxText.h"

namespace Vx::VxAdTrace {

namespace {

Platform::Trace::Fields Base(const char* kind, std::optional<int32_t> location) {
    Platform::Trace::Fields fields = Platform::Trace::Fields::object();
    fields["kind"] = kind;
    // A missing location is written as an explicit null, so the field is present in each event
    // built from Base. Both branches are wrapped in Fields because the conditional needs one
    // common type.
    fields["location"] = location ? Platform::Trace::Fields(*location) : Platform::Trace::Fields(nullptr);
    return fields;
}

}  // namespace

void Request(const char* kind, std::optional<int32_t> location) {
    if (Platform::Trace::IsOpen()) Platform::Trace::Emit("ad.request", Base(kind, location));
}

void Refused(const char* kind, std::optional<int32_t> location, const char* rule) {
    VxAdEventFeed::Refused(kind, location, rule);
    if (!Platform::Trace::IsOpen()) return;
    Platform::Trace::Fields fields = Base(kind, location);
    fields["rule"] = rule;
    Platform::Trace::Emit("ad.refused", fields);
}

void Delayed(const char* kind, std::optional<int32_t> location, float seconds) {
    if (!Platform::Trace::IsOpen()) return;
    Platform::Trace::Fields fields = Base(kind, location);
    fields["seconds"] = std::stod(ShortestText(seconds));  // 0.1, not the float's 0.100000001
    Platform::Trace::Emit("ad.delayed", fields);
}

void Shown(const char* kind, std::optional<int32_t> location, const char* agent, bool refresh) {
    VxAdEventFeed::Shown(kind, location, refresh);
    if (!Platform::Trace::IsOpen()) return;
    Platform::Trace::Fields fields = Base(kind, location);
    fields["agent"] = agent;
    // The field is added only for a refresh, so its absence means an ordinary showing; there is no
    // "refresh" false.
    if (refresh) fields["refresh"] = true;
    Platform::Trace::Emit("ad.shown", fields);
}

void Reward(bool ok, const std::string& message) {
    VxAdEventFeed::Reward(ok, message);
    if (Platform::Trace::IsOpen()) Platform::Trace::Emit("ad.reward", {{"ok", ok}, {"msg", message}});
}

}  // namespace Vx::VxAdTrace
