/*
 * Computes physical memory from the system's page figures unless an override is set.
 */
#include "Platform/Host/DeviceInfo.h"

#include <unistd.h>

namespace Platform {

namespace {
std::optional<int> g_Override;
}  // namespace

int DeviceInfo::SystemMemoryMegabytes() {
    if (g_Override) return *g_Override;
    long pages = sysconf(_SC_PHYS_PAGES);
    long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    // Widened before multiplying, as long may have 32 bits: 1048576 pages of 4096 bytes give 4096.
    return static_cast<int>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
}

void DeviceInfo::SetSystemMemoryMegabytes(std::optional<int> megabytes) { g_Override = megabytes; }

}  // namespace Platform
