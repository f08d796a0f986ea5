#include "ui/OuterGeometryModel.h"

#include "ui/OuterGeometry.h"

#include <cmath>
#include <cstdio>

namespace {

bool WithinAPixel(QRect a, QRect b)
{
    return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1 &&
           std::abs(a.height() - b.height()) <= 1;
}

// The scale at which the toolkit itself rounds the window's logical geometry: on Wayland the
// compositor scales the logical geometry it is given, fractions and all.
double ToolkitScale(const FrameView& view)
{
    return view.scale / view.compositorScale;
}

FrameAnswer Settling()
{
    FrameAnswer answer;
    answer.settle = true;
    return answer;
}

QPoint Origin(const FrameView& view)
{
    return view.screen.id != 0 ? view.screen.geometry.topLeft() : QPoint();
}

}  // namespace

OuterGeometryModel::OuterGeometryModel(QRect outer, const FrameView& initial, bool extentsWatched)
    : scale_(initial.scale), followed_(initial.screen.id), extentsWatched_(extentsWatched), outer_(outer),
      placed_(outer)
{
}

FrameAnswer OuterGeometryModel::Exposed(FrameTime now, const FrameView& view)
{
    return fitted_ ? FrameAnswer() : Fit(now, view);
}

// A window manager publishes the extents as a property of the client, often after it has
// shown it, and nothing else need follow: the toolkit reads them anew only when asked.
// A window manager that goes or comes takes the client out of its frame or puts it in one,
// and moves it by its own rule meanwhile: until that has settled, the outer geometry kept
// so far stands, and is fitted again with the frame that the client has then. Extents that
// change are as often the first step of a maximise, whose size and state come after them,
// so they too are left to settle, and the state as the X server has it decides.
FrameAnswer OuterGeometryModel::ExtentsChanged(FrameTime now)
{
    before_ = {outer_, placed_, frame_};
    extentsChangedAt_ = now;
    settling_ = true;
    return Settling();
}

FrameAnswer OuterGeometryModel::StateChanged(FrameTime now, bool normal)
{
    // Only a state with a frame of its own counts: some window managers mark focus there.
    if (normal == normalOnServer_)
        return {};
    normalOnServer_ = normal;
    if (!normal) {
        if (extentsChangedAt_ && now - *extentsChangedAt_ <= TransitionTime)
            Undo();
        extentsChangedAt_.reset();
    }
    settling_ = true;
    return Settling();
}

// A state of its own frame that came soon after the extents changed: the frame and outer
// geometry taken since then were that state's, not the normal window's.
void OuterGeometryModel::Undo()
{
    outer_ = before_.outer;
    placed_ = before_.placed;
    frame_ = before_.frame;
}

FrameAnswer OuterGeometryModel::Reparented()
{
    settling_ = true;
    return Settling();
}

FrameAnswer OuterGeometryModel::Settled(FrameTime now, const FrameView& view, bool normalOnServer)
{
    settling_ = false;
    if (fitted_ && view.normal && normalOnServer)
        return Fit(now, view);
    return {};
}

// A changed frame is fitted to the outer geometry kept so far; a move or resize with the
// same frame is the user's or the window manager's, and its outer geometry is kept.
// Moved onto a screen of another scale (a scale for each screen, QT_SCREEN_SCALE_FACTORS),
// the frame's extents change in logical pixels: the window takes the new scale whole at the
// place it was moved to, which the toolkit has only now in the new screen's logical pixels.
FrameAnswer OuterGeometryModel::Configured(FrameTime now, const FrameView& view)
{
    if (!fitted_ || settling_ || !view.visible || !view.normal)
        return {};  // a maximised or minimised window has a frame of its own state
    const FrameScreen& screen = view.screen;
    const bool moved = screen.id != followed_ && view.scale != scale_;
    // From Qt 6.8 on the window comes onto the screen, in its logical pixels, before it takes
    // the screen's scale. (On X11, where a window takes its screen's scale; a Wayland
    // compositor may ask a fraction of it.)
    const bool scaleToCome = screen.id != followed_ && screen.id != 0 && !moved && extentsWatched_ &&
                             screen.scale != scale_;
    followed_ = screen.id;
    const QRect outer = view.frameGeometry.marginsRemoved(view.shadow);
    if (scaleToCome) {
        placed_.moveTopLeft(outer.topLeft());
        transit_ = ScaleInTransit{placed_, true, now, {}, {}};
        return {};
    }
    if (transit_ && transit_->awaiting) {
        if (screen.id == 0 || screen.scale != scale_)
            return {};
        transit_.reset();  // back on a screen of the scale it has
    }
    if (view.frame == frame_ && view.shadow == shadow_) {
        if (StepOfTheRequest(now, outer))
            return {};
        // Within a pixel of what was asked for is that request's own rounding to device
        // pixels, often seen only after the frame has settled: the place it came from stays.
        if (!WithinAPixel(outer, outer_)) {
            const QMargins visible = frame_ - shadow_;
            transit_ = ScaleInTransit{placed_, false, now, outer_.marginsRemoved(visible).size(),
                                      outer.marginsRemoved(visible).size()};
            placed_ = outer;
        }
        outer_ = outer;
        return {};
    }
    if (moved) {
        placed_.moveTopLeft(outer.topLeft());
        outer_ = placed_;
        return ScaleChanged(now, view);
    }
    return Fit(now, view);
}

// The keeper's own request may come back in steps, the place before the size or the size
// before the place, each a move or resize of its own (seen under load on X11): a step of it,
// soon after, is no one's move or resize. The request come back whole ends that. (On Wayland
// the compositor alone places the window, and the place asked for is never given.)
bool OuterGeometryModel::StepOfTheRequest(FrameTime now, QRect outer)
{
    if (!extentsWatched_ || !askedAt_ || now - *askedAt_ > TransitionTime)
        return false;
    if (WithinAPixel(outer, outer_)) {
        askedAt_.reset();
        return false;
    }
    const QRect placeAsked(outer_.topLeft(), askedFrom_.size());
    const QRect sizeAsked(askedFrom_.topLeft(), outer_.size());
    return WithinAPixel(outer, placeAsked) || WithinAPixel(outer, sizeAsked);
}

// The desktop's resolution may change while the program runs (on X11 through its settings
// daemon), and with it the scale. From Qt 6.6 on the toolkit may tell only the window that its
// scale changed, not the screen that its resolution did: any event of the window that comes at
// a new scale on the same screen takes it then.
bool OuterGeometryModel::ScaleChangedInPlace(double scale, int screen) const
{
    return fitted_ && scale != scale_ && screen == followed_;
}

// Whether what was seen since the transit began was the window on its way to a scale of this
// ratio to the last: on a screen of another scale, or a resize by that ratio soon before, which
// is a compositor's that scales its X clients itself (Xwayland's own scaling), no one's resize.
bool OuterGeometryModel::InTransitTo(FrameTime now, double ratio) const
{
    if (!transit_)
        return false;
    if (transit_->awaiting)
        return true;
    return now - transit_->since <= TransitionTime &&
           std::abs(transit_->to.width() - transit_->from.width() * ratio) <= 1 &&
           std::abs(transit_->to.height() - transit_->from.height() * ratio) <= 1;
}

// The window takes a new scale whole, at the outer geometry it was last given in logical
// pixels (by the design, the user or the window manager), moved in where that would run off
// the screen; a place it was only moved in to is left when the screen has room again.
FrameAnswer OuterGeometryModel::ScaleChanged(FrameTime now, const FrameView& view)
{
    if (view.scale == scale_)
        return {};
    if (InTransitTo(now, view.scale / scale_))
        placed_ = transit_->placed;
    transit_.reset();
    scale_ = view.scale;
    if (!fitted_ || !view.normal || view.screen.id == 0)
        return {};
    const QPoint origin = view.screen.geometry.topLeft();
    outer_ = PlaceWithin(placed_.translated(-origin),
                         WholeOnDevice(view.screen.available.translated(-origin), ToolkitScale(view)))
                 .translated(origin);
    FrameAnswer answer = Fit(now, view);
    answer.repaint = true;
    return answer;
}

// Fits the client to the outer geometry with the frame as it is known now, in the device
// pixels that the frame's extents come in, so that no rounding makes it pass the outer frame;
// a Wayland window's geometry is exact in the compositor's logical pixels.
// A decoration's shadow lies outside the outer frame: the compositor neither shows nor
// places it as part of the window.
FrameAnswer OuterGeometryModel::Fit(FrameTime now, const FrameView& view)
{
    frame_ = view.frame;
    shadow_ = view.shadow;
    fitted_ = true;
    askedAt_ = now;
    askedFrom_ = view.frameGeometry.marginsRemoved(view.shadow);
    const QPoint origin = Origin(view);
    FrameAnswer answer;
    answer.client = ClientOnDevice(outer_.translated(-origin), DeviceFrame(view), ToolkitScale(view)).translated(origin);
    return answer;
}

// The frame's extents as the window manager gives them, in device pixels; without them,
// those the toolkit knows, which are whole logical pixels.
QMargins OuterGeometryModel::DeviceFrame(const FrameView& view) const
{
    if (view.deviceExtents)
        return *view.deviceExtents;
    const double scale = ToolkitScale(view);
    const QMargins visible = frame_ - shadow_;
    return QMargins(qRound(visible.left() * scale), qRound(visible.top() * scale), qRound(visible.right() * scale),
                    qRound(visible.bottom() * scale));
}

namespace {

std::string Text(QRect rect)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%d, %d, %d, %d}", rect.x(), rect.y(), rect.width(), rect.height());
    return text;
}

std::string Text(QMargins margins)
{
    char text[64];
    std::snprintf(text, sizeof text, "{%d, %d, %d, %d}", margins.left(), margins.top(), margins.right(),
                  margins.bottom());
    return text;
}

std::string Text(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

std::string FrameTraceLine(const char* event, FrameTime now, const FrameView* view, bool flag)
{
    std::string line = std::string("{\"") + event + "\", " + std::to_string(now.count()) + ", " + (flag ? "true" : "false");
    if (view == nullptr)
        return line + "},";
    const FrameScreen& screen = view->screen;
    return line + ", {{" + std::to_string(screen.id) + ", " + Text(screen.scale) + ", " + Text(screen.geometry) + ", " +
           Text(screen.available) + "}, " + Text(view->scale) + ", " + Text(view->compositorScale) + ", " +
           (view->normal ? "true" : "false") + ", " + (view->visible ? "true" : "false") + ", " + Text(view->frame) +
           ", " + Text(view->shadow) + ", " + Text(view->frameGeometry) + ", " +
           (view->deviceExtents ? "QMargins" + Text(*view->deviceExtents) : std::string("std::nullopt")) + "}},";
}
