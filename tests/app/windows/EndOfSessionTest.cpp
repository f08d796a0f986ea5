#include "app/Program.h"
#include "support/WindowsTestProgram.h"
#include "ui/Cel_Farh.h"

#include <QCoreApplication>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

using testing::HasSubstr;
using testing::Not;

// The system's announcement that the session ends, while the loop runs: the shutdown runs
// from within it and the process ends with exit code 0, before the announcement returns.
TEST(EndOfSessionDeathTest, ShutsDownFromWithinTheAnnouncement)
{
    NEEDS_DISPLAY();
    EXPECT_EXIT(
        {
            RunProgramWith([](StartupStep step) {
                if (step == StartupStep::Run) {
                    QTimer::singleShot(0, [] {
                        const LRESULT agreed = SendMessageW(Handle(Form1), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                        std::fprintf(stderr, "agreed %d\n", int(agreed));
                        SendMessageW(Handle(Form1), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                        std::fprintf(stderr, "went on past the announcement\n");
                    });
                }
                if (step == StartupStep::Shutdown)
                    std::fprintf(stderr, "shut down\n");
            });
            std::_Exit(7);
        },
        testing::ExitedWithCode(0), testing::AllOf(HasSubstr("agreed 1\nshut down\n"), Not(HasSubstr("went on"))));
}

// Before the loop runs, the announcement ends the process at once: nothing to shut down.
TEST(EndOfSessionDeathTest, EndsAtOnceBeforeTheLoop)
{
    NEEDS_DISPLAY();
    EXPECT_EXIT(
        {
            RunProgramWith([](StartupStep step) {
                if (step == StartupStep::Run) {
                    SendMessageW(Handle(Form1), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                    QTimer::singleShot(5000, [] { QCoreApplication::exit(0); });  // bounded
                }
                if (step == StartupStep::Shutdown)
                    std::fprintf(stderr, "shut down\n");
            });
            std::_Exit(7);
        },
        testing::ExitedWithCode(0), Not(HasSubstr("shut down")));
}

// An announcement that the session goes on after all changes nothing.
TEST(EndOfSession, GoesOnWhenTheSessionDoesNotEnd)
{
    NEEDS_DISPLAY();
    bool shownAgain = false;
    const int code = RunProgramWith([&](StartupStep step) {
        if (step != StartupStep::Run)
            return;
        QTimer::singleShot(0, [&] {
            SendMessageW(Handle(Form1), WM_ENDSESSION, FALSE, 0);
            shownAgain = IsWindowVisible(Handle(Form1)) != FALSE;
            QCoreApplication::exit(0);
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shownAgain);
}

}  // namespace
