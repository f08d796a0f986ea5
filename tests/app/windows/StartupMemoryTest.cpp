#include "app/StartupMemory.h"
#include "runtime/Exceptions.h"

#include <QString>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using testing::HasSubstr;

// Under a job's memory limit that leaves too little room, start-up ends with "Out of memory";
// with room enough, it goes on.
TEST(StartupMemoryDeathTest, FollowsTheJobsMemoryLimit)
{
    {
        const HANDLE job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{}, kept{};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limit.ProcessMemoryLimit = SIZE_T(1) << 30;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
        QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &kept, sizeof kept, nullptr);
        CloseHandle(job);
        if ((kept.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) == 0)
            GTEST_SKIP() << "this system keeps no memory limit for a job (Wine sets none)";
    }
    for (const std::uint64_t room : {std::uint64_t(StartupNeed.data / 2), std::uint64_t(StartupNeed.data * 4)}) {
        EXPECT_EXIT(
            {
                PROCESS_MEMORY_COUNTERS_EX counters{};
                GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                     sizeof counters);
                const HANDLE job = CreateJobObjectW(nullptr, nullptr);
                JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
                limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
                limit.ProcessMemoryLimit = SIZE_T(counters.PrivateUsage + room);
                if (job == nullptr || SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit) == 0 ||
                    AssignProcessToJobObject(job, GetCurrentProcess()) == 0) {
                    std::fprintf(stderr, "no job of the test's own\n");
                    std::_Exit(9);
                }
                const MemoryLimits limits = CurrentMemoryLimits();
                std::fprintf(stderr, "limit %s\n", limits.data == std::uint64_t(limit.ProcessMemoryLimit) ? "seen" : "not seen");
                try {
                    EnsureRoomForStartup();
                    std::fprintf(stderr, "room\n");
                } catch (const EOutOfMemory& e) {
                    std::fprintf(stderr, "%s\n", QString::fromStdU16String(e.Message()).toUtf8().constData());
                }
                std::fflush(stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            HasSubstr(room < StartupNeed.data ? "limit seen\nOut of memory\n" : "limit seen\nroom\n"));
    }
}

}  // namespace
