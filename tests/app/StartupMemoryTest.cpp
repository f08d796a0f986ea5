#include "app/StartupMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr std::uint64_t MiB = 1 << 20;

TEST(StartupMemory, RoomIsWhatEachLimitLeavesBeyondTheUse)
{
    struct Case {
        const char* why;
        MemoryLimits limits;
        MemoryUse used;
        bool room;
    };
    const MemoryUse need{64 * MiB, 32 * MiB};
    const MemoryUse used{80 * MiB, 2 * MiB};
    for (const Case& c : {
             Case{"no limit", {}, used, true},
             Case{"address space exactly enough", {144 * MiB, {}}, used, true},
             Case{"address space a byte short", {144 * MiB - 1, {}}, used, false},
             Case{"data exactly enough", {{}, 34 * MiB}, used, true},
             Case{"data a byte short", {{}, 34 * MiB - 1}, used, false},
             Case{"address space enough, data short", {1024 * MiB, 33 * MiB}, used, false},
             Case{"data enough, address space short", {100 * MiB, 1024 * MiB}, used, false},
             Case{"use already above the limit", {70 * MiB, {}}, used, false},
         }) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(RoomForStartup(c.limits, c.used, need), c.room);
    }
}

// The use read from the system is the process's own, and of a plausible size.
TEST(StartupMemory, ReadsTheProcessesOwnUse)
{
    const std::optional<MemoryUse> use = CurrentMemoryUse();
    ASSERT_TRUE(use.has_value());
    EXPECT_GT(use->addressSpace, use->data);
    EXPECT_GT(use->data, 0u);
    std::vector<char> more(std::size_t(64 * MiB), 1);
    // Read back through a volatile pointer: a compiler may leave out an allocation nobody reads
    // (GCC 16 does), and there would be nothing to measure.
    const volatile char* const kept = more.data();
    EXPECT_EQ(kept[more.size() - 1], 1);
    const std::optional<MemoryUse> after = CurrentMemoryUse();
    ASSERT_TRUE(after.has_value());
    EXPECT_GE(after->addressSpace, use->addressSpace + 64 * MiB);
    EXPECT_GE(after->data, use->data + 64 * MiB);
}

}  // namespace
