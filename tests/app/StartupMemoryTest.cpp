#include "app/Program.h"
#include "app/StartupMemory.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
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

// Lowers both soft limits to the process's use plus the room given, then runs the program.
// Ends the process with the program's exit code, or with 9 if the program goes on to start the
// toolkit all the same where `expectReport`.
[[noreturn]] void RunWithRoom(MemoryUse room, bool expectReport)
{
    alarm(30);  // a start that hangs ends by the signal, which fails the test
    const std::optional<MemoryUse> used = CurrentMemoryUse();
    if (!used)
        std::_Exit(8);
    for (const auto& [resource, limit] : {std::pair{RLIMIT_AS, used->addressSpace + room.addressSpace},
                                          std::pair{RLIMIT_DATA, used->data + room.data}}) {
        rlimit current{};
        getrlimit(resource, &current);
        current.rlim_cur = rlim_t(limit);
        if (setrlimit(resource, &current) != 0)
            std::_Exit(8);
    }
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    std::_Exit(RunProgram(argc, argv, [&](StartupStep step) {
        if (step == StartupStep::Platform && expectReport)
            std::_Exit(9);
        if (step == StartupStep::Run)
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }));
}

// The program checks its limits before the toolkit starts: too little room ends it at once with
// the report, enough lets it start.
TEST(StartupMemoryDeathTest, TooLittleRoomEndsTheProgramBeforeTheToolkitStarts)
{
    if (*TESTS_EMULATOR != '\0')
        GTEST_SKIP() << "under user-mode emulation the limits bound the emulator's memory, not the program's";
    // Forked without a new exec, as the program's other start-up tests are.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::string report = "^Exception EOutOfMemory in module frame_tests at [0-9A-F]{8}\\.\nOut of memory\\.\n$";
    EXPECT_EXIT(RunWithRoom({16 * MiB, 256 * MiB}, true), testing::ExitedWithCode(1), report) << "address space short";
    EXPECT_EXIT(RunWithRoom({512 * MiB, 8 * MiB}, true), testing::ExitedWithCode(1), report) << "data short";
    EXPECT_EXIT(RunWithRoom({512 * MiB, 256 * MiB}, false), testing::ExitedWithCode(0), "") << "room for both";
}

}  // namespace

