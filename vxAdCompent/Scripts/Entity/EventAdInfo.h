#pragma once
// One queued ad event: its kind, what happened, the details when there are any and when the
// record was made.

#include <cstdint>
#include <optional>

#include <nlohmann/json.hpp>

#include "vxAdCompent/Scripts/Entity/AdEventParameter.h"
#include "vxAdCompent/Scripts/Enums/QmAdStatus.h"
#include "vxAdCompent/Scripts/Enums/QmAdType.h"

namespace Vx {

struct EventAdInfo {
    QmAdType adType = QmAdType::BANNER;
    QmAdStatus adStatus = QmAdStatus::REQUEST;
    std::optional<AdEventParameter> adEventParameter;
    /// Milliseconds since 1970-01-01 UTC when the record was made.
    int64_t time = 0;

    /// {"ad_type", "ad_status", "ad_id" (details with an ad id), "ad_info" (details), "time"}.
    nlohmann::ordered_json toJsonData() const;
};

}  // namespace Vx
