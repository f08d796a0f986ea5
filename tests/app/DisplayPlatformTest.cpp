#include "app/DisplayPlatform.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct SessionCase {
    const char* why;
    const char* userPlatform;
    const char* waylandDisplay;
    const char* display;
    const char* desktops;
    const char* toolkit;
    const char* platform;
};

class DisplayPlatformFor : public testing::TestWithParam<SessionCase> {};

TEST_P(DisplayPlatformFor, KeepsTheUsersAndTakesXwaylandOnGnomeAloneBeforeToolkit68)
{
    const SessionCase& session = GetParam();
    EXPECT_EQ(::DisplayPlatformFor(session.userPlatform, session.waylandDisplay, session.display, session.desktops,
                                   session.toolkit),
              session.platform);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayPlatformFor,
    testing::Values(
        SessionCase{"GNOME on Wayland", "", "wayland-0", ":0", "GNOME", "6.4.2", "xcb;wayland"},
        SessionCase{"GNOME on Wayland, the user naming Wayland", "wayland", "wayland-0", ":0", "GNOME", "6.4.2", ""},
        SessionCase{"GNOME on Wayland, the user naming X11", "xcb", "wayland-0", ":0", "GNOME", "6.4.2", ""},
        SessionCase{"GNOME named after another desktop", "", "wayland-0", ":0", "ubuntu:GNOME", "6.4.2", "xcb;wayland"},
        SessionCase{"GNOME Classic", "", "wayland-0", ":1", "GNOME-Classic:GNOME", "6.4.2", "xcb;wayland"},
        SessionCase{"GNOME without Xwayland", "", "wayland-0", "", "GNOME", "6.4.2", ""},
        SessionCase{"GNOME on X11", "", "", ":0", "GNOME", "6.4.2", ""},
        SessionCase{"a name that only begins like GNOME", "", "wayland-0", ":0", "GNOME-Flashback", "6.4.2", ""},
        SessionCase{"a name that only ends like GNOME", "", "wayland-0", ":0", "NotGNOME", "6.4.2", ""},
        SessionCase{"KDE Plasma on Wayland", "", "wayland-0", ":0", "KDE", "6.4.2", ""},
        SessionCase{"sway", "", "wayland-1", ":0", "sway", "6.4.2", ""},
        SessionCase{"no desktop named", "", "wayland-0", ":0", "", "6.4.2", ""},
        SessionCase{"no display at all", "", "", "", "GNOME", "6.4.2", ""},
        SessionCase{"GNOME, the last toolkit before 6.8", "", "wayland-0", ":0", "GNOME", "6.7.3", "xcb;wayland"},
        SessionCase{"GNOME, toolkit 6.8", "", "wayland-0", ":0", "GNOME", "6.8.2", ""},
        SessionCase{"GNOME, toolkit 6.11", "", "wayland-0", ":0", "GNOME", "6.11.2", ""},
        SessionCase{"GNOME, toolkit 7", "", "wayland-0", ":0", "GNOME", "7.0.0", ""},
        SessionCase{"GNOME, toolkit 5", "", "wayland-0", ":0", "GNOME", "5.15.10", "xcb;wayland"},
        SessionCase{"GNOME, toolkit 6.10 read by number not text", "", "wayland-0", ":0", "GNOME", "6.10.0", ""},
        SessionCase{"GNOME, a toolkit version without a minor", "", "wayland-0", ":0", "GNOME", "6", "xcb;wayland"},
        SessionCase{"GNOME, no toolkit version", "", "wayland-0", ":0", "GNOME", "", "xcb;wayland"},
        SessionCase{"GNOME, a toolkit version not a number", "", "wayland-0", ":0", "GNOME", "six.eight", "xcb;wayland"}),
    [](const testing::TestParamInfo<SessionCase>& row) { return CaseName(row.param.why); });

}  // namespace
