// The facade's helpers of the analytics client: request ids and the time stamps of its records.

#include <cstdio>
#include <random>

#include "vxAdCompent/Scripts/Tools/VxClock.h"
#include "vxAdCompent/Scripts/VxUtils.h"

namespace Vx {

std::string VxUtils::agenerteUUID() {
    static std::random_device device;
    static std::mt19937_64 generator(((uint64_t)device() << 32) ^ device());
    uint64_t high = generator();
    uint64_t low = generator();
    high = (high & ~uint64_t{0xF000}) | uint64_t{0x4000};          // version 4
    low = (low & ~(uint64_t{0xC} << 60)) | (uint64_t{0x8} << 60);  // variant 10
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", (unsigned long long)high, (unsigned long long)low);
    return text;
}

int64_t VxUtils::ConvertDateTimeToLong() { return VxClock::NowMilliseconds(); }

}  // namespace Vx
