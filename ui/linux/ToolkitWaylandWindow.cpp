#include "ui/linux/WaylandWindowModule.h"

#include <QMargins>
#include <QWindow>

#include <QtWaylandClient/private/qwaylandwindow_p.h>

namespace {

const QtWaylandClient::QWaylandWindow* ToolkitWaylandWindow(const QWindow* window)
{
    const auto* native = window->nativeInterface<QNativeInterface::Private::QWaylandWindow>();
    return dynamic_cast<const QtWaylandClient::QWaylandWindow*>(native);
}

}  // namespace

extern "C" Q_DECL_EXPORT void WaylandModuleDecorationShadow(const QWindow* window, QMargins* shadow)
{
    // Only the toolkit's own Wayland window knows where its decoration's shadow ends and the
    // window geometry it gives the compositor begins.
    const auto* wayland = ToolkitWaylandWindow(window);
    *shadow = wayland != nullptr ? wayland->windowContentMargins() : QMargins();
}

extern "C" Q_DECL_EXPORT double WaylandModuleCompositorScale(const QWindow* window)
{
    // The surface's scale, as the compositor asked for it; the window's own scale multiplies
    // it by the toolkit's scale factor, if one is set.
    const auto* wayland = ToolkitWaylandWindow(window);
    return wayland != nullptr ? wayland->devicePixelRatio() : 1.0;
}
