#pragma once
// The callback pair of a rewarded video: success, or failure with its reason.

#include <functional>
#include <string>

namespace Vx {

struct RewardVideoCallBack {
    std::function<void()> onSuccess;
    std::function<void(const std::string& reason)> onFail;
};

}  // namespace Vx
