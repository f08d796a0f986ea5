#include "ui/OuterGeometryKeeper.h"

#include "ui/OuterGeometry.h"
#include "ui/linux/WaylandWindow.h"
#include "ui/linux/X11Connection.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

namespace {

// How long after the client last changed frames, its frame's extents or its state, the window
// manager is taken to have placed it.
constexpr std::chrono::milliseconds SettlingTime(250);
// A window manager that maximises a window may publish the frame and size of that state well
// before the state itself: a state that comes this soon after the extents changed undoes what
// was taken from them.
constexpr std::chrono::milliseconds TransitionTime(2000);

class OuterGeometryKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    OuterGeometryKeeper(QWidget* window, QRect outer)
        : QObject(window), window_(window), outer_(outer), placed_(outer)
    {
        window_->windowHandle()->installEventFilter(this);
        const std::vector<std::uint32_t> atoms =
            X11Atoms({"_NET_FRAME_EXTENTS", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                      "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"});
        frameExtents_ = atoms[0];
        wmState_ = atoms[1];
        ownFrameStates_.assign(atoms.begin() + 2, atoms.end());
        settling_.setSingleShot(true);
        settling_.setInterval(SettlingTime);
        connect(&settling_, &QTimer::timeout, this, [this] {
            if (fitted_ && Normal(window_->windowHandle()) && NormalOnServer())
                Fit();
        });
        if (frameExtents_ != XCB_ATOM_NONE)
            QCoreApplication::instance()->installNativeEventFilter(this);
        scale_ = window_->windowHandle()->devicePixelRatio();
        followed_ = window_->windowHandle()->screen();
        connect(window_->windowHandle(), &QWindow::screenChanged, this, &OuterGeometryKeeper::Watch);
        Watch(window_->windowHandle()->screen());
    }

    ~OuterGeometryKeeper() override
    {
        if (frameExtents_ != XCB_ATOM_NONE)
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_->windowHandle())
            return false;
        // A new scale on the same screen, whatever told the window of it (see Watch).
        if (fitted_ && window_->windowHandle()->devicePixelRatio() != scale_ &&
            window_->windowHandle()->screen() == followed_)
            QTimer::singleShot(0, this, &OuterGeometryKeeper::Rescale);
        switch (event->type()) {
        case QEvent::Expose:
            if (!fitted_)
                Fit();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            Follow();
            break;
        default:
            break;
        }
        return false;
    }

    // A window manager publishes the extents as a property of the client, often after it has
    // shown it, and nothing else need follow: the toolkit reads them anew only when asked.
    // A window manager that goes or comes takes the client out of its frame or puts it in one,
    // and moves it by its own rule meanwhile: until that has settled, the outer geometry kept
    // so far stands, and is fitted again with the frame that the client has then. Extents that
    // change are as often the first step of a maximise, whose size and state come after them,
    // so they too are left to settle, and the state as the X server has it decides.
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        const xcb_window_t client = xcb_window_t(window_->winId());
        switch (event->response_type & 0x7F) {
        case XCB_PROPERTY_NOTIFY: {
            const auto* property = static_cast<const xcb_property_notify_event_t*>(message);
            if (property->window != client)
                break;
            if (property->atom == frameExtents_) {
                before_ = {outer_, placed_, frame_};
                transition_.start();
                settling_.start();
            } else if (property->atom == wmState_) {
                // Only a state with a frame of its own counts: some window managers mark focus there.
                const bool normal = NormalOnServer();
                if (normal == normalOnServer_)
                    break;
                normalOnServer_ = normal;
                if (!normal)
                    Undo();
                settling_.start();
            }
            break;
        }
        case XCB_REPARENT_NOTIFY:
            if (static_cast<const xcb_reparent_notify_event_t*>(message)->window == client)
                settling_.start();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The desktop's resolution may change while the program runs (on X11 through its settings
    // daemon), and with it the scale: the window then takes the new scale whole, at the outer
    // geometry it was last given in logical pixels (by the design, the user or the window
    // manager), moved in where that would run off the screen; a place it was only moved in to
    // is left when the screen has room again. From Qt 6.6 on the toolkit may tell only the
    // window that its scale changed, not the screen that its resolution did: any event of the
    // window that comes at a new scale on the same screen takes it then.
    void Watch(QScreen* screen)
    {
        disconnect(resolution_);
        if (screen != nullptr)
            resolution_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                  [this] { QTimer::singleShot(0, this, &OuterGeometryKeeper::Rescale); });
    }

    void Rescale()
    {
        QWindow* handle = window_->windowHandle();
        const qreal scale = handle->devicePixelRatio();
        if (scale == scale_)
            return;
        if (RescaledByCompositor(scale / scale_))
            placed_ = resized_.placed;
        resizedAt_.invalidate();
        awaitingScale_ = false;
        scale_ = scale;
        if (!fitted_ || !Normal(handle) || handle->screen() == nullptr)
            return;
        const QScreen* screen = handle->screen();
        const QPoint origin = screen->geometry().topLeft();
        outer_ = PlaceWithin(placed_.translated(-origin),
                             WholeOnDevice(screen->availableGeometry().translated(-origin), ToolkitScale()))
                     .translated(origin);
        Fit();
        window_->update();
    }

    // The scale at which the toolkit itself rounds the window's logical geometry: on Wayland the
    // compositor scales the logical geometry it is given, fractions and all.
    qreal ToolkitScale() const
    {
        const QWindow* handle = window_->windowHandle();
        return handle->devicePixelRatio() / CompositorScale(handle);
    }

    // A compositor that scales its X clients itself (Xwayland's own scaling) enlarges or shrinks
    // the window by the ratio of the scales just before the toolkit learns the new scale: that
    // was no one's resize, and the window keeps the place and size it had.
    bool RescaledByCompositor(qreal ratio) const
    {
        return resizedAt_.isValid() && !resizedAt_.hasExpired(TransitionTime.count()) &&
               std::abs(resized_.to.width() - resized_.from.width() * ratio) <= 1 &&
               std::abs(resized_.to.height() - resized_.from.height() * ratio) <= 1;
    }

    static bool Normal(const QWindow* window) { return window->windowStates() == Qt::WindowNoState; }

    static bool WithinAPixel(QRect a, QRect b)
    {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1 &&
               std::abs(a.height() - b.height()) <= 1;
    }

    // The toolkit learns the state only once it has handled the property's change; the X
    // server has it as soon as the window manager set it.
    bool NormalOnServer() const
    {
        const std::vector<std::uint32_t> state = X11AtomList(std::uint32_t(window_->winId()), wmState_);
        return std::none_of(state.begin(), state.end(), [this](std::uint32_t atom) {
            return atom != XCB_ATOM_NONE &&
                   std::find(ownFrameStates_.begin(), ownFrameStates_.end(), atom) != ownFrameStates_.end();
        });
    }

    // A state of its own frame that came soon after the extents changed: the frame and outer
    // geometry taken since then were that state's, not the normal window's.
    void Undo()
    {
        if (transition_.isValid() && !transition_.hasExpired(TransitionTime.count())) {
            outer_ = before_.outer;
            placed_ = before_.placed;
            frame_ = before_.frame;
        }
        transition_.invalidate();
    }

    // Fits the client to the outer geometry with the frame as it is known now, in the device
    // pixels that the frame's extents come in, so that no rounding makes it pass the outer frame;
    // a Wayland window's geometry is exact in the compositor's logical pixels.
    // A decoration's shadow lies outside the outer frame: the compositor neither shows nor
    // places it as part of the window.
    void Fit()
    {
        QWindow* handle = window_->windowHandle();
        frame_ = handle->frameMargins();
        shadow_ = DecorationShadow(handle);
        fitted_ = true;
        askedFrom_ = handle->frameGeometry().marginsRemoved(shadow_);
        askedAt_.start();
        const QPoint origin = handle->screen() != nullptr ? handle->screen()->geometry().topLeft() : QPoint();
        const QRect client = ClientOnDevice(outer_.translated(-origin), DeviceFrame(), ToolkitScale());
        window_->setGeometry(client.translated(origin));
    }

    // The keeper's own request may come back in steps, the place before the size or the size
    // before the place, each a move or resize of its own (seen under load): a step of it, soon
    // after, is no one's move or resize. The request come back whole ends that.
    bool StepOfTheRequest(QRect outer)
    {
        if (!askedAt_.isValid() || askedAt_.hasExpired(TransitionTime.count()))
            return false;
        if (WithinAPixel(outer, outer_)) {
            askedAt_.invalidate();
            return false;
        }
        const QRect placeAsked(outer_.topLeft(), askedFrom_.size());
        const QRect sizeAsked(askedFrom_.topLeft(), outer_.size());
        return WithinAPixel(outer, placeAsked) || WithinAPixel(outer, sizeAsked);
    }

    // The frame's extents as the window manager gives them, in device pixels; without them,
    // those the toolkit knows, which are whole logical pixels.
    QMargins DeviceFrame() const
    {
        const qreal scale = ToolkitScale();
        const QMargins visible = frame_ - shadow_;
        QMargins frame(qRound(visible.left() * scale), qRound(visible.top() * scale), qRound(visible.right() * scale),
                       qRound(visible.bottom() * scale));
        xcb_connection_t* x11 = X11Connection();
        if (x11 == nullptr || frameExtents_ == XCB_ATOM_NONE)
            return frame;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            x11, xcb_get_property(x11, 0, xcb_window_t(window_->winId()), frameExtents_, XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        if (reply == nullptr)
            return frame;
        if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            frame = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
        }
        std::free(reply);
        return frame;
    }

    // A changed frame is fitted to the outer geometry kept so far; a move or resize with the
    // same frame is the user's or the window manager's, and its outer geometry is kept.
    // Moved onto a screen of another scale (a scale for each screen, QT_SCREEN_SCALE_FACTORS),
    // the frame's extents change in logical pixels: the window takes the new scale whole at the
    // place it was moved to, which the toolkit has only now in the new screen's logical pixels.
    void Follow()
    {
        QWindow* handle = window_->windowHandle();
        if (!fitted_ || settling_.isActive() || !handle->isVisible() || !Normal(handle))
            return;  // a maximised or minimised window has a frame of its own state
        const QScreen* screen = handle->screen();
        const bool moved = screen != followed_ && handle->devicePixelRatio() != scale_;
        // From Qt 6.8 on the window comes onto the screen, in its logical pixels, before it
        // takes the screen's scale: until it has, what it shows is of neither scale. (On X11,
        // where a window takes its screen's scale; a Wayland compositor may ask a fraction of it.)
        const bool scaleToCome = screen != followed_ && screen != nullptr && !moved &&
                                 frameExtents_ != XCB_ATOM_NONE && screen->devicePixelRatio() != scale_;
        followed_ = screen;
        const QRect outer = handle->frameGeometry().marginsRemoved(shadow_);
        if (scaleToCome) {
            placed_.moveTopLeft(outer.topLeft());
            awaitingScale_ = true;
            return;
        }
        if (awaitingScale_) {
            if (screen == nullptr || screen->devicePixelRatio() != scale_)
                return;
            awaitingScale_ = false;  // back on a screen of the scale it has
        }
        if (handle->frameMargins() == frame_ && DecorationShadow(handle) == shadow_) {
            if (StepOfTheRequest(outer))
                return;
            // Within a pixel of what was asked for is that request's own rounding to device
            // pixels, often seen only after the frame has settled: the place it came from stays.
            if (!WithinAPixel(outer, outer_)) {
                const QMargins visible = frame_ - shadow_;
                resized_ = {placed_, outer_.marginsRemoved(visible).size(), outer.marginsRemoved(visible).size()};
                resizedAt_.start();
                placed_ = outer;
            }
            outer_ = outer;
        } else if (moved) {
            placed_.moveTopLeft(outer.topLeft());
            outer_ = placed_;
            Rescale();
        } else {
            Fit();
        }
    }

    QWidget* window_;
    qreal scale_ = 1;
    const QScreen* followed_ = nullptr;  // the screen at the last move or resize followed
    QMetaObject::Connection resolution_;
    QRect outer_;
    QRect placed_;  // outer_ before any moving in for a scale
    QMargins frame_;
    QMargins shadow_;
    bool fitted_ = false;
    bool awaitingScale_ = false;  // on a screen of another scale, which the window has yet to take
    xcb_atom_t frameExtents_ = XCB_ATOM_NONE;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> ownFrameStates_;
    bool normalOnServer_ = true;
    QTimer settling_;
    // Since the extents last changed, and what was kept before.
    QElapsedTimer transition_;
    // Since the keeper last asked for the outer geometry, and the outer frame it asked that from.
    QElapsedTimer askedAt_;
    QRect askedFrom_;
    // Since the last resize that was not the keeper's own, the client's size before and after
    // it (in logical pixels at the scale then), and where the window had been placed.
    QElapsedTimer resizedAt_;
    struct {
        QRect placed;
        QSize from;
        QSize to;
    } resized_;
    struct {
        QRect outer;
        QRect placed;
        QMargins frame;
    } before_;
};

}  // namespace

void KeepFrameFitted(QWidget* window, QRect outer)
{
    new OuterGeometryKeeper(window, outer);
}
