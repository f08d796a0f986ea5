#pragma once

#include <QMargins>
#include <QRect>

#include <chrono>
#include <optional>
#include <string>

// The rules by which the main window keeps its outer frame, place and size as the window
// manager frames it, apart from any display: a reader of the window system (the platform's
// OuterGeometryKeeper) tells it what it saw, and applies the client geometry it asks for. It
// knows no window and no display, so that the same events replayed give the same answers.

// Milliseconds since the window was first kept.
using FrameTime = std::chrono::milliseconds;

// A screen as the window sees it, in the toolkit's logical pixels.
struct FrameScreen {
    int id = 0;  // 0: none; the same number for the same screen
    double scale = 1;
    QRect geometry;
    QRect available;
};

// What the window shows at the moment of an event, in the toolkit's logical pixels.
struct FrameView {
    FrameScreen screen;
    double scale = 1;            // the window's own device pixel ratio, which may lag its screen's
    double compositorScale = 1;  // the part of it that the compositor applies (Wayland), else 1
    bool normal = true;          // neither maximised, minimised nor full screen, as the toolkit knows
    bool visible = true;
    QMargins frame;          // the frame's extents as the toolkit knows them, shadow included
    QMargins shadow;         // the part of them that is the decoration's shadow
    QRect frameGeometry;     // the frame's geometry as the toolkit knows it, shadow included
    std::optional<QMargins> deviceExtents;  // the window manager's own extents, device pixels (X11)
};

// What the keeper is asked to do after an event.
struct FrameAnswer {
    std::optional<QRect> client;  // the client geometry to request
    bool repaint = false;         // the scale changed: the window paints anew
    bool settle = false;          // (re)start the settling time before placing anew
};

class OuterGeometryModel {
public:
    // How long after the client last changed frames, its frame's extents or its state, the
    // window manager is taken to have placed it.
    static constexpr FrameTime SettlingTime{250};
    // A window manager that maximises a window may publish the frame and size of that state well
    // before the state itself, and a compositor that rescales a window does so just before the
    // toolkit learns the scale: what is seen this soon before may belong to neither.
    static constexpr FrameTime TransitionTime{2000};

    // `outer` as placed; `initial` as the window is before it shows. `extentsWatched`: the
    // window manager's extents and states are read (X11).
    OuterGeometryModel(QRect outer, const FrameView& initial, bool extentsWatched);

    // The window is exposed.
    FrameAnswer Exposed(FrameTime now, const FrameView& view);
    // The window manager published new extents of the frame.
    FrameAnswer ExtentsChanged(FrameTime now);
    // The window manager's state of the window, as the X server has it, changed to `normal` or not.
    FrameAnswer StateChanged(FrameTime now, bool normal);
    // The window was taken into or out of a window manager's frame.
    FrameAnswer Reparented();
    // The settling time ran out; `normalOnServer` as the X server has the state.
    FrameAnswer Settled(FrameTime now, const FrameView& view, bool normalOnServer);
    // The window was moved or resized, by anyone, the keeper's own requests included.
    FrameAnswer Configured(FrameTime now, const FrameView& view);
    // Any event of the window, at the window's `scale` on screen `screen` (FrameScreen::id):
    // whether that is a new scale on the same screen, which the keeper then takes
    // (ScaleChanged) once the toolkit has handled the event.
    bool ScaleChangedInPlace(double scale, int screen) const;
    // The window's or its screen's scale may have changed.
    FrameAnswer ScaleChanged(FrameTime now, const FrameView& view);

    // The outer geometry kept: what the client is fitted to.
    QRect Kept() const { return outer_; }

private:
    FrameAnswer Fit(FrameTime now, const FrameView& view);
    bool StepOfTheRequest(FrameTime now, QRect outer);
    QMargins DeviceFrame(const FrameView& view) const;
    void Undo();

    double scale_;
    int followed_;  // the screen at the last move or resize followed
    bool extentsWatched_;
    QRect outer_;
    QRect placed_;  // outer_ as given in logical pixels, before any moving in for a scale
    QMargins frame_;
    QMargins shadow_;
    bool fitted_ = false;
    bool settling_ = false;
    bool normalOnServer_ = true;
    // Since the extents last changed, and what was kept before.
    std::optional<FrameTime> extentsChangedAt_;
    struct {
        QRect outer;
        QRect placed;
        QMargins frame;
    } before_;
    // Geometry seen between a scale change and the toolkit learning it is of neither scale: when
    // the scale comes, the window takes the place it had before. The change shows first either
    // as a screen of another scale (known at once: what the window shows until its scale comes
    // is not followed) or as a resize by the ratio of the scales, the compositor's own (known
    // only when the scale comes, soon after).
    struct ScaleInTransit {
        QRect placed;  // what the window takes when the scale comes
        bool awaiting; // on a screen of another scale, which the window has yet to take
        FrameTime since;
        QSize from;  // the resize that may be the compositor's: the client's size before and after
        QSize to;
    };
    std::optional<ScaleInTransit> transit_;
    // When the keeper last asked for the outer geometry, and the outer frame it asked that from.
    std::optional<FrameTime> askedAt_;
    QRect askedFrom_;
    bool InTransitTo(FrameTime now, double ratio) const;
};

// One line that tells an event and what the window showed (none: an event of the window
// manager's alone), for the trace of the keeper: a row of the model's tests.
std::string FrameTraceLine(const char* event, FrameTime now, const FrameView* view, bool flag = false);
