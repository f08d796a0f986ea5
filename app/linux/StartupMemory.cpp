#include "app/StartupMemory.h"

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

}  // namespace

MemoryLimits CurrentMemoryLimits()
{
    return {SoftLimit(RLIMIT_AS), SoftLimit(RLIMIT_DATA)};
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

void AllocateFromOneHeap()
{
    // A heap of a thread's own would reserve 64 MiB of address space at once, more than all of
    // start-up needs.
    mallopt(M_ARENA_MAX, 1);
}
