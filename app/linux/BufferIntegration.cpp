#include "app/BufferIntegration.h"

#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

#include <wayland-client.h>

namespace {

bool askedForNone = false;

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Whether the session's display platform may be Wayland: the toolkit's own choice, or a list
// of platforms that begins with it.
bool MayBeWayland(std::string_view platform)
{
    return platform.empty() || platform.substr(0, 7) == "wayland";
}

// Whether the compositor offers the decoration protocol, through which the toolkit leaves the
// title bars to it, on a connection of the program's own, closed at once.
bool CompositorDrawsTitleBars()
{
    // A connection handed over in WAYLAND_SOCKET is the toolkit's alone: taking it would
    // leave the toolkit none. Without a display named, or a folder to find its socket in,
    // the connection would only fail, and say so on standard error.
    const std::string_view name = Variable("WAYLAND_DISPLAY");
    if (!Variable("WAYLAND_SOCKET").empty() || name.empty() ||
        (name.front() != '/' && Variable("XDG_RUNTIME_DIR").empty()))
        return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr)
        return false;
    bool offered = false;
    static const wl_registry_listener listener = {
        [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
            if (std::string_view(interface) == "zxdg_decoration_manager_v1")
                *static_cast<bool*>(data) = true;
        },
        [](void*, wl_registry*, std::uint32_t) {},
    };
    wl_registry* registry = wl_display_get_registry(display);
    if (registry != nullptr) {
        wl_registry_add_listener(registry, &listener, &offered);
        if (wl_display_roundtrip(display) < 0)
            offered = false;
        wl_registry_destroy(registry);
    }
    wl_display_disconnect(display);
    return offered;
}

}  // namespace

void ChooseBufferIntegration()
{
    const std::string_view userChoice = Variable("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION");
    // Asking the compositor costs a connection: only where the answer can matter.
    if (!userChoice.empty() || !MayBeWayland(Variable("QT_QPA_PLATFORM")) ||
        BufferIntegrationFor(userChoice, true, qVersion()).empty())
        return;
    const std::string integration = BufferIntegrationFor(userChoice, CompositorDrawsTitleBars(), qVersion());
    if (integration.empty())
        return;
    setenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", integration.c_str(), 1);
    askedForNone = true;
}

bool TakeBufferIntegrationNotice(QtMsgType type, const QString& message)
{
    return askedForNone && type == QtWarningMsg &&
           (message == QLatin1String("Failed to load client buffer integration: \"none\"") ||
            message.startsWith(QLatin1String("Available client buffer integrations:")));
}
