#include "app/DisplayLoss.h"

#include "ui/linux/X11Connection.h"

#include <QGuiApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xcb/xcb.h>

namespace {

std::function<void()> shutDownNow;  // set and run on the main thread only
std::atomic<bool> watching{false};
std::atomic<bool> shuttingDown{false};
// A connection of the program's own to the Wayland compositor: the toolkit does not hand out
// its own, and the compositor's going breaks both. The toolkit may warn on several threads.
wl_display* compositorProbe = nullptr;
std::mutex probing;

// Asks the compositor for a round trip, waiting at most a second for its answer, so that a
// compositor that merely stalls is not taken for one that has gone.
bool CompositorGone()
{
    const std::lock_guard<std::mutex> lock(probing);
    if (compositorProbe == nullptr)
        return false;
    if (wl_display_get_error(compositorProbe) != 0)
        return true;
    wl_callback* sync = wl_display_sync(compositorProbe);
    if (wl_display_flush(compositorProbe) < 0)
        return true;
    pollfd ready{wl_display_get_fd(compositorProbe), POLLIN, 0};
    const bool answered = ::poll(&ready, 1, 1000) > 0;
    const bool gone = answered && wl_display_dispatch(compositorProbe) < 0;
    if (sync != nullptr && !gone)
        wl_callback_destroy(sync);
    return gone;
}

// Whether the connection to the display the application runs on is broken: false on a
// platform without one, such as offscreen.
bool DisplayConnectionBroken()
{
    if (xcb_connection_t* x11 = X11Connection())
        return xcb_connection_has_error(x11) != 0;
    return CompositorGone();
}

[[noreturn]] void EndSessionNow()
{
    shuttingDown.store(true);
    if (shutDownNow)
        std::exchange(shutDownNow, nullptr)();
    std::fflush(nullptr);
    // The toolkit's own clean-ups would talk to the display that has gone.
    ::_exit(0);
}

}  // namespace

bool TakeDisplayLossMessage(QtMsgType type, const QString&)
{
    // The toolkit says that its connection broke just before it ends the process itself with
    // code 1: at the first such message, and again on any thread while the shutdown runs.
    if (type != QtDebugMsg && type != QtInfoMsg && watching.load() && DisplayConnectionBroken()) {
        const bool onMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (!shuttingDown.load()) {
            if (onMainThread)
                EndSessionNow();
            // The shutdown belongs to the main thread.
            QMetaObject::invokeMethod(qApp, [] { EndSessionNow(); }, Qt::QueuedConnection);
        } else if (onMainThread) {
            // The shutdown cannot go on past the toolkit's end; nothing it has left is seen.
            std::fflush(nullptr);
            ::_exit(0);
        }
        // A toolkit thread must not go back to end the process with its own code.
        for (;;)
            ::pause();
    }
    // While the shutdown runs, what the toolkit still finds wrong with the display goes no further.
    return shuttingDown.load();
}

DisplayLossWatch::DisplayLossWatch(std::function<void()> shutDown)
{
    if (QGuiApplication::platformName() == QLatin1String("wayland") && qEnvironmentVariableIsSet("WAYLAND_DISPLAY"))
        compositorProbe = wl_display_connect(nullptr);
    shutDownNow = std::move(shutDown);
    watching.store(true);
}

DisplayLossWatch::~DisplayLossWatch()
{
    watching.store(false);
    shutDownNow = nullptr;
    const std::lock_guard<std::mutex> lock(probing);
    if (compositorProbe != nullptr)
        wl_display_disconnect(std::exchange(compositorProbe, nullptr));
}
