#include "app/Program.h"
#include "support/WindowsTestProgram.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using testing::HasSubstr;

// Faults at its very first instruction, which is therefore the failing code's address.
[[gnu::naked]] void WriteToAddressZero()
{
    asm("movl $1, 0\n\tud2");
}

// A fault while the program starts ends it with the report and exit code 1; before the
// toolkit is up the report goes to standard error. The address is the failing code's less the
// program's base: the same in the test's process as in the child that faults.
TEST(StartupFaultsDeathTest, ReportAFaultAndAnAbortDuringStartUp)
{
    struct Case {
        std::string report;
        void (*fail)();
    };
    const auto offset = reinterpret_cast<std::uintptr_t>(&WriteToAddressZero) -
                        reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    char address[9];
    std::snprintf(address, sizeof address, "%08X", unsigned(offset));
    for (const Case& c :
         {Case{std::string("Exception EAccessViolation in module frame_tests.exe at ") + address +
                   ".\nAccess violation.\n",
               WriteToAddressZero},
          Case{"Exception EAbort in module frame_tests.exe at 00000000.\nAborted.\n", [] { std::abort(); }}}) {
        EXPECT_EXIT(
            {
                // Should the report fail, the system's own crash report would wait for a user.
                SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
                RunProgramWith([&](StartupStep step) {
                    if (step == StartupStep::Platform)
                        c.fail();
                });
                std::_Exit(7);
            },
            testing::ExitedWithCode(1), HasSubstr(c.report));
    }
}

}  // namespace
