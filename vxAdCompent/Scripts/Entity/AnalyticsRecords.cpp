// The JSON of the analytics records.

#include "vxAdCompent/Scripts/Entity/AdEventParameter.h"
#include "vxAdCompent/Scripts/Entity/EventAdInfo.h"
#include "vxAdCompent/Scripts/Entity/EventLevelInfo.h"
#include "vxAdCompent/Scripts/VxGameAnalytics.h"

namespace Vx {

using Json = nlohmann::ordered_json;

// Keys keep their insertion order because Json is the ordered variant. Only -999 drops "code"; a
// code of 0 is still written.
Json AdEventParameter::toJsonData() const {
    Json json = Json::object();
    json["adId"] = adId;
    if (code != kNoCode) json["code"] = code;
    if (!msg.empty()) json["msg"] = msg;
    if (!tag.empty()) json["tag"] = tag;
    return json;
}

// The ad id appears twice when it is set: at the top level and inside "ad_info". Details with an
// empty id still produce "ad_info", but no "ad_id".
Json EventAdInfo::toJsonData() const {
    Json json = Json::object();
    json["ad_type"] = static_cast<int32_t>(adType);
    json["ad_status"] = static_cast<int32_t>(adStatus);
    if (adEventParameter && !adEventParameter->adId.empty()) json["ad_id"] = adEventParameter->adId;
    if (adEventParameter) json["ad_info"] = adEventParameter->toJsonData();
    json["time"] = time;
    return json;
}

Json EventLevelInfo::toJsonData() const {
    Json json = Json::object();
    json["level_id"] = levelID;
    // The status text is mapped to a number by exact comparison; a text that matches none leaves
    // the key out rather than sending a default.
    if (levelStatus == LevelStatus::GameStart)
        json["status"] = 1;
    else if (levelStatus == LevelStatus::GameWin)
        json["status"] = 2;
    else if (levelStatus == LevelStatus::GameFail)
        json["status"] = 3;
    else if (levelStatus == LevelStatus::GameSkip)
        json["status"] = 4;
    json["time"] = time;
    return json;
}

}  // namespace Vx
