// The rules that keep the window's outer frame, replayed from sequences of events. Most
// sequences were recorded under real window managers and compositors: run the program with
// ZIZ_FRAME_TRACE=FILE and the keeper appends to FILE each event it tells the model, as a row
// of these tables (tests/ui/outer-geometry/*.inc hold such excerpts, each file named for the
// desktop and what was done there). A few are built from such a recording where no desktop at
// hand does what the rule is for; their files say how.
#include "ui/OuterGeometryModel.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

std::ostream& operator<<(std::ostream& out, QRect rect)
{
    return out << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace {

// One event the keeper told the model, at `at` ms: "start" (the window as it was kept first),
// "exposed", "extents", "state" (`flag`: normal), "reparented", "settled" (`flag`: normal as
// the X server has it), "configured" or "scale".
struct Event {
    Event(std::string kind_, int at_, bool flag_, FrameView view_ = {})
        : kind(std::move(kind_)), at(at_), flag(flag_), view(view_)
    {
    }
    std::string kind;
    int at;
    bool flag;
    FrameView view;
};

// What the model keeps once the events up to `after` ms are told, and the client geometry it
// last asked for by then, where given.
struct Check {
    Check(int after_, QRect kept_, std::optional<QRect> asked_ = std::nullopt)
        : after(after_), kept(kept_), asked(asked_)
    {
    }
    int after;
    QRect kept;
    std::optional<QRect> asked;
};

struct Sequence {
    const char* name;
    QRect outer;    // as placed
    bool watched;   // the window manager's extents are read (X11)
    std::vector<Event> events;
    std::vector<Check> checks;
};

std::string NameOf(const testing::TestParamInfo<Sequence>& row)
{
    return row.param.name;
}

void PrintTo(const Sequence& sequence, std::ostream* out)
{
    *out << sequence.name;
}

FrameAnswer Tell(OuterGeometryModel& model, const Event& event)
{
    const FrameTime at(event.at);
    if (event.kind == "exposed")
        return model.Exposed(at, event.view);
    if (event.kind == "extents")
        return model.ExtentsChanged(at);
    if (event.kind == "state")
        return model.StateChanged(at, event.flag);
    if (event.kind == "reparented")
        return model.Reparented();
    if (event.kind == "settled")
        return model.Settled(at, event.view, event.flag);
    if (event.kind == "configured")
        return model.Configured(at, event.view);
    if (event.kind == "scale")
        return model.ScaleChanged(at, event.view);
    ADD_FAILURE() << "no such event: " << event.kind;
    return {};
}

class Replay : public testing::TestWithParam<Sequence> {};

TEST_P(Replay, KeepsTheOuterFrame)
{
    const Sequence& sequence = GetParam();
    ASSERT_FALSE(sequence.events.empty());
    ASSERT_EQ(sequence.events.front().kind, "start");
    OuterGeometryModel model(sequence.outer, sequence.events.front().view, sequence.watched);
    std::optional<QRect> asked;
    auto check = sequence.checks.begin();
    const auto checkUpTo = [&](int time) {
        for (; check != sequence.checks.end() && check->after < time; ++check) {
            EXPECT_EQ(model.Kept(), check->kept) << "kept after " << check->after << " ms";
            if (check->asked) {
                EXPECT_EQ(asked, check->asked) << "asked for after " << check->after << " ms";
            }
        }
    };
    for (auto event = sequence.events.begin() + 1; event != sequence.events.end(); ++event) {
        checkUpTo(event->at);
        if (const FrameAnswer answer = Tell(model, *event); answer.client)
            asked = answer.client;
    }
    checkUpTo(1 << 30);
    ASSERT_EQ(check, sequence.checks.end());
}

// The design's place and size.
constexpr QRect Designed(89, 200, 492, 326);
// Once every event is told.
constexpr int End = 1 << 29;

// The window manager frames the window, publishing its extents before or after it shows, and
// the client is fitted inside them so that the outer frame covers the design's; a maximised
// window is left alone and comes back to it; a window manager that goes, comes or changes the
// frame has it fitted again.
const Sequence Frames[] = {
    {"NoWindowManager", Designed, true, {
#include "ui/outer-geometry/no-window-manager.inc"
     }, {{End, Designed, QRect(89, 200, 492, 326)}}},
    {"ExtentsPublishedLate", Designed, true, {
#include "ui/outer-geometry/late-extents-published-late.inc"
     }, {{End, Designed, QRect(93, 230, 484, 292)}}},
    {"OpenboxDecorationsOffAndOn", Designed, true, {
#include "ui/outer-geometry/openbox-decorations-off-and-on.inc"
     }, {{303, Designed, QRect(90, 201, 490, 324)}, {End, Designed, QRect(90, 218, 490, 303)}}},
    {"OpenboxMaximisedRestored", Designed, true, {
#include "ui/outer-geometry/openbox-maximised-restored.inc"
     }, {{End, Designed, QRect(90, 220, 490, 301)}}},
    {"Xfwm4MaximisedRestored", Designed, true, {
#include "ui/outer-geometry/xfwm4-maximised-restored.inc"
     }, {{End, Designed, QRect(94, 229, 482, 292)}}},
    {"KWinMaximisedRestored", Designed, true, {
#include "ui/outer-geometry/kwin-maximised-restored.inc"
     }, {{End, Designed, QRect(89, 237, 492, 289)}}},
    {"MutterMaximisedRestored", Designed, true, {
#include "ui/outer-geometry/mutter-maximised-restored.inc"
     }, {{End, Designed, QRect(89, 237, 492, 289)}}},
    {"MetacityMaximisedRestored", Designed, true, {
#include "ui/outer-geometry/metacity-maximised-restored.inc"
     }, {{End, Designed, QRect(89, 237, 492, 289)}}},
    {"WindowManagersReplaced", Designed, true, {
#include "ui/outer-geometry/window-managers-replaced.inc"
     }, {{End, Designed, QRect(89, 237, 492, 289)}}},
    {"GnomeShellThroughXwayland", Designed, true, {
#include "ui/outer-geometry/gnome-shell-xwayland.inc"
     }, {{End, Designed, QRect(89, 237, 492, 289)}}},
    // A Wayland client is never told its place: the toolkit has it at the screen's origin, inside
    // the frame its own decoration draws where the compositor draws none; the size is what counts.
    {"Weston", Designed, false, {
#include "ui/outer-geometry/weston.inc"
     }, {{End, QRect(-3, -30, 492, 326), QRect(92, 230, 486, 293)}}},
    {"KWinWayland", Designed, false, {
#include "ui/outer-geometry/kwin-wayland.inc"
     }, {{End, QRect(0, 0, 492, 326), QRect(89, 200, 492, 326)}}},
    // The shadow lies outside the outer frame, which the compositor shows and places.
    {"WestonDecorationShadow", Designed, false, {
#include "ui/outer-geometry/weston-decoration-shadow.inc"
     }, {{End, QRect(-1, -39, 492, 326), QRect(90, 239, 490, 286)}}},
};
INSTANTIATE_TEST_SUITE_P(Frames, Replay, testing::ValuesIn(Frames),
                         NameOf);

// A window manager that maximises may publish the maximised frame's extents and size well before
// the state: what was taken from them is undone when the state comes within 2 s of the extents,
// and a state that comes later undoes nothing (the moves and resizes above keep theirs).
const Sequence States[] = {
    {"MaximisedStateComesLate", Designed, true, {
#include "ui/outer-geometry/xfwm4-maximise-state-late.inc"
     }, {{4621, QRect(0, 0, 1024, 768)}, {5263, Designed}, {End, Designed, QRect(94, 229, 482, 292)}}},
};
INSTANTIATE_TEST_SUITE_P(States, Replay, testing::ValuesIn(States), NameOf);

// A scale: the window started at it, fitted in device pixels and moved in where the design's
// place would run off the screen; a new scale while it runs taken whole at the same logical
// size, at the place it had before it was moved in.
const Sequence Scales[] = {
    {"Xfwm4StartedAt1_25", Designed, true, {
#include "ui/outer-geometry/xfwm4-scale-1.25.inc"
     }, {{End, Designed, QRect(93, 223, 484, 299)}}},
    // Fitted in the device pixels of the window manager's own extents: the toolkit's, in logical
    // pixels, are rounded.
    {"Xfwm4StartedAt1_5MovedIn", QRect(89, 186, 492, 326), true, {
#include "ui/outer-geometry/xfwm4-scale-1.5-moved-in.inc"
     }, {{End, QRect(89, 186, 492, 326), QRect(93, 205, 484, 303)}}},
    {"Xfwm4StartedAt1_75MovedIn", QRect(89, 112, 492, 326), true, {
#include "ui/outer-geometry/xfwm4-scale-1.75-moved-in.inc"
     }, {{End, QRect(89, 112, 492, 326), QRect(92, 129, 486, 306)}}},
    {"Xfwm4StartedAt2MovedIn", QRect(20, 58, 492, 326), true, {
#include "ui/outer-geometry/xfwm4-scale-2-moved-in.inc"
     }, {{End, QRect(20, 58, 492, 326), QRect(23, 73, 486, 308)}}},
    {"OpenboxResolution96To192To96", Designed, true, {
#include "ui/outer-geometry/openbox-resolution-96-192-96.inc"
     }, {{1052, QRect(20, 58, 492, 326), QRect(21, 68, 490, 313)}, {End, Designed, QRect(90, 220, 490, 301)}}},
    // The keeper's request for the place moved in at 2 came back in steps, the place first.
    {"OpenboxResolution96To192To96RequestInSteps", Designed, true, {
#include "ui/outer-geometry/openbox-resolution-96-192-96-request-in-steps.inc"
     }, {{1057, QRect(20, 58, 492, 326)}, {End, Designed, QRect(90, 220, 490, 301)}}},
    {"SwayTiledThenMovedToAnOutputAt2", Designed, false, {
#include "ui/outer-geometry/sway-output-scales.inc"
     }, {{End, QRect(1024, 0, 492, 326), QRect(1024, 0, 492, 326)}}},
    // A fraction the compositor applies: fitted in its logical pixels, moved in on the smaller screen.
    {"GnomeShell48WaylandAt1_5", Designed, false, {
#include "ui/outer-geometry/gnome-shell-48-wayland-scale-1.5.inc"
     }, {{End, QRect(0, 0, 492, 326), QRect(1, 39, 490, 286)}}},
    // The compositor's enlargement by the ratio of the scales, seen as anyone's resize at first,
    // is no one's once the scale comes: the window takes the place and size it had before.
    {"GnomeShell48XwaylandRescaledByTheCompositor", Designed, true, {
#include "ui/outer-geometry/gnome-shell-48-xwayland-rescaled.inc"
     }, {{1791, QRect(58, 149, 984, 615)}, {1913, Designed, QRect(89, 219, 492, 307)},
         {End, Designed, QRect(89, 219, 492, 307)}}},
};
INSTANTIATE_TEST_SUITE_P(Scales, Replay, testing::ValuesIn(Scales),
                         NameOf);

// The user's own moves and resizes are kept; dragged onto a monitor of another scale, the
// window takes that scale whole at the place it was dragged to, moved in where it would run off.
const Sequence Moves[] = {
    {"OpenboxTwoMonitorsAt192Dragged", QRect(20, 58, 492, 326), true, {
#include "ui/outer-geometry/openbox-two-monitors-192-dragged.inc"
     }, {{End, QRect(1044, 58, 492, 326)}}},
    {"OpenboxMonitorScalesDragged", Designed, true, {
#include "ui/outer-geometry/openbox-monitor-scales-dragged.inc"
     }, {{1575, QRect(1089, 100, 492, 326)},
         {1578, QRect(1044, 50, 492, 326), QRect(1045, 60, 490, 313)},
         {End, QRect(200, 200, 492, 326), QRect(201, 220, 490, 301)}}},
    // Between coming onto the monitor (1670 ms) and taking its scale (1678 ms) the window is at
    // neither scale: the place it came to is taken, and its size waits for the scale.
    {"OpenboxQt6_8MonitorScalesDragged", Designed, true, {
#include "ui/outer-geometry/openbox-qt6.8-monitor-scales-dragged.inc"
     }, {{1671, QRect(1089, 100, 492, 326)},
         {1678, QRect(1044, 50, 492, 326), QRect(1045, 60, 490, 313)},
         {3120, QRect(200, 200, 492, 326), QRect(201, 220, 490, 301)},
         {End, QRect(200, 200, 492, 326)}}},
    {"OpenboxResizedMovedMaximisedRestored", Designed, true, {
#include "ui/outer-geometry/openbox-resized-moved-maximised-restored.inc"
     }, {{2538, QRect(89, 200, 592, 406)}, {4172, QRect(139, 170, 592, 406)},
         {End, QRect(139, 170, 592, 406), QRect(140, 190, 590, 381)}}},
};
INSTANTIATE_TEST_SUITE_P(Moves, Replay, testing::ValuesIn(Moves),
                         NameOf);

}  // namespace
