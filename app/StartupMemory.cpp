#include "app/StartupMemory.h"

#include "runtime/Exceptions.h"

namespace {

bool Leaves(const std::optional<std::uint64_t>& limit, std::uint64_t used, std::uint64_t need)
{
    return !limit || (used <= *limit && *limit - used >= need);
}

}  // namespace

bool RoomForStartup(const MemoryLimits& limits, const MemoryUse& used, const MemoryUse& need)
{
    return Leaves(limits.addressSpace, used.addressSpace, need.addressSpace) &&
           Leaves(limits.data, used.data, need.data);
}

void EnsureRoomForStartup()
{
    const MemoryLimits limits = CurrentMemoryLimits();
    if (!limits.addressSpace && !limits.data)
        return;
    AllocateFromOneHeap();
    const std::optional<MemoryUse> used = CurrentMemoryUse();
    if (used && !RoomForStartup(limits, *used))
        throw OutOfMemoryError();
}
