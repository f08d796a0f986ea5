#include "app/StartupMemory.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>

// Windows limits memory only through a job the process belongs to: the memory each of its
// processes, or all of them together, may commit. The address space is never limited.
MemoryLimits CurrentMemoryLimits()
{
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION job{};
    if (QueryInformationJobObject(nullptr, JobObjectExtendedLimitInformation, &job, sizeof job, nullptr) == 0)
        return {};  // in no job
    const DWORD flags = job.BasicLimitInformation.LimitFlags;
    std::optional<std::uint64_t> committed;
    if ((flags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) != 0)
        committed = std::uint64_t(job.ProcessMemoryLimit);
    // A limit on the whole job leaves this process at most that much.
    if ((flags & JOB_OBJECT_LIMIT_JOB_MEMORY) != 0)
        committed = std::min(committed.value_or(job.JobMemoryLimit), std::uint64_t(job.JobMemoryLimit));
    return {std::nullopt, committed};
}

std::optional<MemoryUse> CurrentMemoryUse()
{
    // The commit charge is what a job's memory limit is checked against.
    PROCESS_MEMORY_COUNTERS_EX counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                             sizeof counters) == 0)
        return std::nullopt;
    return MemoryUse{0, std::uint64_t(counters.PrivateUsage)};
}

void AllocateFromOneHeap()
{
    // Every thread of a Windows process allocates from the process's one heap already.
}
