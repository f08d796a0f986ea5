#include "ui/OuterGeometry.h"

#include "ui/OuterGeometryKeeper.h"
#include "ui/OuterGeometryModel.h"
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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include <xcb/xcb.h>

namespace {

// The reader of the window system for OuterGeometryModel: it tells the model what the window
// manager and the toolkit did to the window, and applies the client geometry the model asks for.
// With ZIZ_FRAME_TRACE naming a file, it appends there each event it tells the model, in the
// form of a row of the model's tests (tests/ui/OuterGeometryModelTest.cpp), and each geometry
// asked for, as a comment: a sequence recorded under a real window manager replays there.
class OuterGeometryKeeper : public QObject, public QAbstractNativeEventFilter {
public:
    OuterGeometryKeeper(QWidget* window, QRect outer) : QObject(window), window_(window)
    {
        const std::vector<std::uint32_t> atoms =
            X11Atoms({"_NET_FRAME_EXTENTS", "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT",
                      "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_STATE_HIDDEN"});
        frameExtents_ = atoms[0];
        wmState_ = atoms[1];
        ownFrameStates_.assign(atoms.begin() + 2, atoms.end());
        if (const char* path = std::getenv("ZIZ_FRAME_TRACE"); path != nullptr && *path != '\0')
            trace_.reset(std::fopen(path, "a"));
        clock_.start();
        const FrameView initial = View(false);  // before it shows: no extents yet
        Trace("start", &initial, false, outer);
        model_ = std::make_unique<OuterGeometryModel>(outer, initial, frameExtents_ != XCB_ATOM_NONE);
        window_->windowHandle()->installEventFilter(this);
        settling_.setSingleShot(true);
        settling_.setInterval(OuterGeometryModel::SettlingTime);
        connect(&settling_, &QTimer::timeout, this, [this] {
            const bool normalOnServer = NormalOnServer();
            const FrameView view = View(true);
            Trace("settled", &view, normalOnServer);
            Apply(model_->Settled(Now(), view, normalOnServer));
        });
        if (frameExtents_ != XCB_ATOM_NONE)
            QCoreApplication::instance()->installNativeEventFilter(this);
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
        if (model_->ScaleChangedInPlace(window_->windowHandle()->devicePixelRatio(),
                                        ScreenId(window_->windowHandle()->screen())))
            QTimer::singleShot(0, this, &OuterGeometryKeeper::Rescale);
        switch (event->type()) {
        case QEvent::Expose: {
            const FrameView view = View(true);
            Trace("exposed", &view);
            Apply(model_->Exposed(Now(), view));
            break;
        }
        case QEvent::Move:
        case QEvent::Resize: {
            const FrameView view = View(true);
            Trace("configured", &view);
            Apply(model_->Configured(Now(), view));
            break;
        }
        default:
            break;
        }
        return false;
    }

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
                Trace("extents", nullptr);
                Apply(model_->ExtentsChanged(Now()));
            } else if (property->atom == wmState_) {
                const bool normal = NormalOnServer();
                Trace("state", nullptr, normal);
                Apply(model_->StateChanged(Now(), normal));
            }
            break;
        }
        case XCB_REPARENT_NOTIFY:
            if (static_cast<const xcb_reparent_notify_event_t*>(message)->window == client) {
                Trace("reparented", nullptr);
                Apply(model_->Reparented());
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The screen's resolution changed: the scale may have (the model takes it once the toolkit
    // has handled it).
    void Watch(QScreen* screen)
    {
        disconnect(resolution_);
        if (screen != nullptr)
            resolution_ = connect(screen, &QScreen::logicalDotsPerInchChanged, this,
                                  [this] { QTimer::singleShot(0, this, &OuterGeometryKeeper::Rescale); });
    }

    void Rescale()
    {
        const FrameView view = View(true);
        Trace("scale", &view);
        Apply(model_->ScaleChanged(Now(), view));
    }

    void Apply(const FrameAnswer& answer)
    {
        if (answer.settle)
            settling_.start();
        if (answer.client) {
            if (trace_ != nullptr) {
                const QRect client = *answer.client;
                std::fprintf(trace_.get(), "// asked: %d, %d, %d x %d\n", client.x(), client.y(), client.width(),
                             client.height());
                std::fflush(trace_.get());
            }
            window_->setGeometry(*answer.client);
        }
        if (answer.repaint)
            window_->update();
    }

    FrameTime Now() const { return FrameTime(clock_.elapsed()); }

    void Trace(const char* event, const FrameView* view, bool flag = false, QRect outer = QRect())
    {
        if (trace_ == nullptr)
            return;
        if (outer.isValid())
            std::fprintf(trace_.get(), "// kept from %d, %d, %d x %d, extents %s, window manager %s\n", outer.x(),
                         outer.y(), outer.width(), outer.height(),
                         frameExtents_ != XCB_ATOM_NONE ? "watched" : "unwatched", WindowManagerName().c_str());
        std::fprintf(trace_.get(), "%s\n", FrameTraceLine(event, Now(), view, flag).c_str());
        std::fflush(trace_.get());
    }

    // The number of a screen for the model, the same for the same screen; 0 for none.
    int ScreenId(const QScreen* screen)
    {
        if (screen == nullptr)
            return 0;
        auto known = std::find(screens_.begin(), screens_.end(), screen);
        if (known == screens_.end())
            known = screens_.insert(screens_.end(), screen);
        return int(known - screens_.begin()) + 1;
    }

    // The window as the toolkit shows it now; `withExtents`: with the window manager's own
    // extents, which cost a round trip to the X server.
    FrameView View(bool withExtents)
    {
        const QWindow* handle = window_->windowHandle();
        FrameView view;
        if (const QScreen* screen = handle->screen())
            view.screen = {ScreenId(screen), screen->devicePixelRatio(), screen->geometry(), screen->availableGeometry()};
        view.scale = handle->devicePixelRatio();
        view.compositorScale = CompositorScale(handle);
        view.normal = handle->windowStates() == Qt::WindowNoState;
        view.visible = handle->isVisible();
        view.frame = handle->frameMargins();
        view.shadow = DecorationShadow(handle);
        view.frameGeometry = handle->frameGeometry();
        if (withExtents)
            view.deviceExtents = DeviceExtents();
        return view;
    }

    // The name the window manager gives itself, for the trace: which one a sequence came from.
    static std::string WindowManagerName()
    {
        xcb_connection_t* x11 = X11Connection();
        if (x11 == nullptr)
            return "(none: no X server)";
        const std::vector<std::uint32_t> atoms = X11Atoms({"_NET_SUPPORTING_WM_CHECK", "_NET_WM_NAME"});
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x11)).data->root;
        const auto read = [x11](xcb_window_t window, std::uint32_t property) {
            std::string value;
            if (xcb_get_property_reply_t* reply = xcb_get_property_reply(
                    x11, xcb_get_property(x11, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 64), nullptr)) {
                value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                             std::size_t(xcb_get_property_value_length(reply)));
                std::free(reply);
            }
            return value;
        };
        const std::string check = read(root, atoms[0]);
        if (check.size() != 4)
            return "(none)";
        xcb_window_t manager = 0;
        std::memcpy(&manager, check.data(), 4);
        return read(manager, atoms[1]);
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

    // The frame's extents as the window manager publishes them, in device pixels.
    std::optional<QMargins> DeviceExtents() const
    {
        xcb_connection_t* x11 = X11Connection();
        if (x11 == nullptr || frameExtents_ == XCB_ATOM_NONE)
            return std::nullopt;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            x11, xcb_get_property(x11, 0, xcb_window_t(window_->winId()), frameExtents_, XCB_ATOM_CARDINAL, 0, 4),
            nullptr);
        if (reply == nullptr)
            return std::nullopt;
        std::optional<QMargins> frame;
        if (reply->type == XCB_ATOM_CARDINAL && reply->format == 32 && xcb_get_property_value_length(reply) == 16) {
            const auto* extents = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
            frame = QMargins(int(extents[0]), int(extents[2]), int(extents[1]), int(extents[3]));
        }
        std::free(reply);
        return frame;
    }

    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    QWidget* window_;
    std::unique_ptr<OuterGeometryModel> model_;
    std::vector<const QScreen*> screens_;  // the screens seen, by their number in the model
    QMetaObject::Connection resolution_;
    QTimer settling_;
    QElapsedTimer clock_;
    xcb_atom_t frameExtents_ = XCB_ATOM_NONE;
    xcb_atom_t wmState_ = XCB_ATOM_NONE;
    std::vector<xcb_atom_t> ownFrameStates_;
    std::unique_ptr<std::FILE, Closer> trace_;
};

}  // namespace

void KeepOuterGeometry(QWidget* window, QRect outer)
{
    new OuterGeometryKeeper(window, PlaceOuterGeometry(window, outer));
}
