#include "ui/linux/WaylandWindow.h"

#include <QWindow>

#include <QtWaylandClient/private/qwaylandwindow_p.h>

namespace {

const QtWaylandClient::QWaylandWindow* ToolkitWaylandWindow(const QWindow* window)
{
    const auto* native = window->nativeInterface<QNativeInterface::Private::QWaylandWindow>();
    return dynamic_cast<const QtWaylandClient::QWaylandWindow*>(native);
}

}  // namespace

QMargins DecorationShadow(const QWindow* window)
{
    // Only the toolkit's own Wayland window knows where its decoration's shadow ends and the
    // window geometry it gives the compositor begins.
    const auto* wayland = ToolkitWaylandWindow(window);
    return wayland != nullptr ? wayland->windowContentMargins() : QMargins();
}

qreal CompositorScale(const QWindow* window)
{
    // The surface's scale, as the compositor asked for it; the window's own scale multiplies
    // it by the toolkit's scale factor, if one is set.
    const auto* wayland = ToolkitWaylandWindow(window);
    return wayland != nullptr ? wayland->devicePixelRatio() : 1.0;
}
