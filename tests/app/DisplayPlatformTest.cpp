#include "app/DisplayPlatform.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

namespace {

struct SessionCase {
    const char* why;
    const char* waylandDisplay;
    const char* display;
    const char* desktops;
    const char* platform;
};

class DisplayPlatformFor : public testing::TestWithParam<SessionCase> {};

TEST_P(DisplayPlatformFor, TakesXwaylandOnGnomeAloneAndWaylandOtherwise)
{
    const SessionCase& session = GetParam();
    EXPECT_EQ(::DisplayPlatformFor(session.waylandDisplay, session.display, session.desktops), session.platform);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, DisplayPlatformFor,
    testing::Values(
        SessionCase{"GNOME on Wayland", "wayland-0", ":0", "GNOME", "xcb;wayland"},
        SessionCase{"GNOME named after another desktop", "wayland-0", ":0", "ubuntu:GNOME", "xcb;wayland"},
        SessionCase{"GNOME Classic", "wayland-0", ":1", "GNOME-Classic:GNOME", "xcb;wayland"},
        SessionCase{"GNOME without Xwayland", "wayland-0", "", "GNOME", ""},
        SessionCase{"GNOME on X11", "", ":0", "GNOME", ""},
        SessionCase{"a name that only begins like GNOME", "wayland-0", ":0", "GNOME-Flashback", ""},
        SessionCase{"a name that only ends like GNOME", "wayland-0", ":0", "NotGNOME", ""},
        SessionCase{"KDE Plasma on Wayland", "wayland-0", ":0", "KDE", ""},
        SessionCase{"sway", "wayland-1", ":0", "sway", ""},
        SessionCase{"no desktop named", "wayland-0", ":0", "", ""},
        SessionCase{"no display at all", "", "", "GNOME", ""}),
    [](const testing::TestParamInfo<SessionCase>& row) { return CaseName(row.param.why); });

}  // namespace
