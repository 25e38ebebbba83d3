/*
 * Turns shown, refused and reward decisions into analytics ad events. Each entry point first asks
 * Feeds whether this host reports at all, then maps the kind to a QmAdType and passes the details
 * on as an AdEventParameter.
 */
#include "vxAdCompent/Scripts/Tools/VxAdEventFeed.h"

#include <cstring>

#include "vxAdCompent/Scripts/Tools/PlatUtils.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"

namespace Vx::VxAdEventFeed {

namespace {

bool Feeds() { return !PlatUtils::isDebug() && !PlatUtils::isAndroid(); }

// Matches the whole kind name, so "interstitial" does not catch "interstitial_video". A name
// outside the table falls back to NATIVE instead of failing; kind must not be null, since strcmp
// reads it.
QmAdType TypeOf(const char* kind) {
    struct Kind {
        const char* name;
        QmAdType type;
    };
    static constexpr Kind kKinds[] = {
        {"banner", QmAdType::BANNER},
        {"interstitial", QmAdType::INTERSTITIAL},
        {"interstitial_video", QmAdType::INTERSTITIAL_VIDEO},
        {"reward_video", QmAdType::REWARD_VIDEO},
        {"native_icon", QmAdType::NATIVE_ICON},
        {"custom", QmAdType::NATIVE_TEMPLATE},
    };
    for (const Kind& k : kKinds) {
        if (std::strcmp(k.name, kind) == 0) return k.type;
    }
    return QmAdType::NATIVE;
}

// Location 3 with a refresh gives "location=3 refresh", a refresh alone gives "refresh", and
// neither gives an empty tag. Location 0 counts as present, because the optional is tested and not
// its number.
std::string Tag(std::optional<int32_t> location, bool refresh) {
    std::string tag = location ? "location=" + std::to_string(*location) : "";
    if (refresh) tag += tag.empty() ? "refresh" : " refresh";
    return tag;
}

}  // namespace

void Shown(const char* kind, std::optional<int32_t> location, bool refresh) {
    if (!Feeds()) return;
    VxGameAnalytics::EventAdWithObj(TypeOf(kind), QmAdStatus::SHOW_SUCCESS,
                                    AdEventParameter(kind, AdEventParameter::kNoCode, "", Tag(location, refresh)));
}

void Refused(const char* kind, std::optional<int32_t> location, const char* rule) {
    if (!Feeds()) return;
    VxGameAnalytics::EventAdWithObj(TypeOf(kind), QmAdStatus::SHOW_FAIL,
                                    AdEventParameter(kind, AdEventParameter::kNoCode, rule, Tag(location, false)));
}

void Reward(bool ok, const std::string& message) {
    if (!Feeds()) return;
    VxGameAnalytics::EventAdWithObj(QmAdType::REWARD_VIDEO, ok ? QmAdStatus::REWARD_SUCCESS : QmAdStatus::REWARD_FAIL,
                                    AdEventParameter("reward_video", AdEventParameter::kNoCode, message));
}

}  // namespace Vx::VxAdEventFeed
