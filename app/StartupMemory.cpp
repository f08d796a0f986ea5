#include "app/StartupMemory.h"

#include "runtime/Exceptions.h"

#include <malloc.h>
#include <sys/resource.h>

#include <cstdio>

namespace {

std::optional<std::uint64_t> SoftLimit(int resource)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return std::uint64_t(limit.rlim_cur);
}

bool Leaves(const std::optional<std::uint64_t>& limit, std::uint64_t used, std::uint64_t need)
{
    return !limit || (used <= *limit && *limit - used >= need);
}

MemoryLimits CurrentMemoryLimits()
{
    return {SoftLimit(RLIMIT_AS), SoftLimit(RLIMIT_DATA)};
}

}  // namespace

bool RoomForStartup(const MemoryLimits& limits, const MemoryUse& used, const MemoryUse& need)
{
    return Leaves(limits.addressSpace, used.addressSpace, need.addressSpace) &&
           Leaves(limits.data, used.data, need.data);
}

std::optional<MemoryUse> CurrentMemoryUse()
{
    // VmSize is what the address-space limit is checked against, VmData what the data limit is.
    std::FILE* status = std::fopen("/proc/self/status", "re");
    if (status == nullptr)
        return std::nullopt;
    MemoryUse use;
    int found = 0;
    char line[256];
    while (std::fgets(line, sizeof line, status) != nullptr) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "VmSize: %llu kB", &kib) == 1) {
            use.addressSpace = kib << 10;
            ++found;
        } else if (std::sscanf(line, "VmData: %llu kB", &kib) == 1) {
            use.data = kib << 10;
            ++found;
        }
    }
    std::fclose(status);
    return found == 2 ? std::optional<MemoryUse>(use) : std::nullopt;
}

void EnsureRoomForStartup()
{
    const MemoryLimits limits = CurrentMemoryLimits();
    if (!limits.addressSpace && !limits.data)
        return;
    // Under a limit every thread allocates from the one heap: a heap of a thread's own would
    // reserve 64 MiB of address space at once, more than all of start-up needs.
    mallopt(M_ARENA_MAX, 1);
    const std::optional<MemoryUse> used = CurrentMemoryUse();
    if (used && !RoomForStartup(limits, *used))
        throw OutOfMemoryError();
}
