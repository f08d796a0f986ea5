#include "app/BufferIntegration.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct SessionCase {
    const char* why;
    const char* userChoice;
    bool compositorDrawsTitleBars;
    const char* toolkit;
    const char* integration;
};

class BufferIntegrationFor : public testing::TestWithParam<SessionCase> {};

TEST_P(BufferIntegrationFor, AsksForNoneBeforeToolkit68WhereTheCompositorDrawsTheTitleBars)
{
    const SessionCase& session = GetParam();
    EXPECT_EQ(::BufferIntegrationFor(session.userChoice, session.compositorDrawsTitleBars, session.toolkit),
              session.integration);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, BufferIntegrationFor,
    testing::Values(
        SessionCase{"KWin or sway, toolkit 6.4", "", true, "6.4.2", "none"},
        SessionCase{"weston, where the toolkit draws the title bars", "", false, "6.4.2", ""},
        SessionCase{"the user's own integration", "wayland-egl", true, "6.4.2", ""},
        SessionCase{"the user's own none", "none", true, "6.4.2", ""},
        SessionCase{"the last toolkit before 6.8", "", true, "6.7.3", "none"},
        SessionCase{"toolkit 6.8, which loads it only to draw with it", "", true, "6.8.2", ""},
        SessionCase{"toolkit 6.10 read by number not text", "", true, "6.10.0", ""},
        SessionCase{"toolkit 7", "", true, "7.0.0", ""},
        SessionCase{"a toolkit version not a number", "", true, "six.four", "none"}),
    [](const testing::TestParamInfo<SessionCase>& row) { return CaseName(row.param.why); });

}  // namespace
