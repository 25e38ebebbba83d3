#pragma once
// What the program knows of the device it runs on.

#include <optional>

namespace Platform {

class DeviceInfo {
public:
    /// The device's system memory in megabytes (MiB), or 0 when the system does not say.
    static int SystemMemoryMegabytes();
    /// Makes SystemMemoryMegabytes answer `megabytes`, as a device of that size would; none
    /// returns to the real device.
    static void SetSystemMemoryMegabytes(std::optional<int> megabytes);
};

}  // namespace Platform
