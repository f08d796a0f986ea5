#include "ui/linux/DecorationShadow.h"

#include <QWindow>

#include <QtWaylandClient/private/qwaylandwindow_p.h>

QMargins DecorationShadow(const QWindow* window)
{
    // Only the toolkit's own Wayland window knows where its decoration's shadow ends and the
    // window geometry it gives the compositor begins.
    const auto* native = window->nativeInterface<QNativeInterface::Private::QWaylandWindow>();
    const auto* wayland = dynamic_cast<const QtWaylandClient::QWaylandWindow*>(native);
    return wayland != nullptr ? wayland->windowContentMargins() : QMargins();
}
