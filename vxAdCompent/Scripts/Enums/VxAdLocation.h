#pragma once
// Named ad locations. Locations travel as plain integers; the screens also use 3 for their
// banners and interstitials and 1 to 15 for their template ads, the agents' timed interstitial
// 99999.

#include <cstdint>

namespace Vx {

struct VxAdLocation {
    static constexpr int32_t None = 0;
    static constexpr int32_t Home = 1;
    static constexpr int32_t Level = 2;
    static constexpr int32_t Skin = 3;
    static constexpr int32_t Game = 4;
    static constexpr int32_t Pause = 5;
    static constexpr int32_t Over = 6;
};

}  // namespace Vx
