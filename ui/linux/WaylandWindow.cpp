#include "ui/linux/WaylandWindow.h"

#include "ui/linux/WaylandWindowModule.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>
#include <QString>

namespace {

// The toolkit's Wayland window is asked through a module of its own (zizovuzazar-wayland),
// loaded the first time it is asked on Wayland: linked into the program, the toolkit's Wayland
// client and the libraries under it would be loaded and bound at every start, on X11 too. On
// Wayland the platform plugin has loaded them already. Without the module (missing, or not
// loadable) the window is asked as where the toolkit cannot tell: no shadow, no scale.
struct ToolkitWaylandWindow {
    decltype(&WaylandModuleDecorationShadow) decorationShadow = nullptr;
    decltype(&WaylandModuleCompositorScale) compositorScale = nullptr;
};

ToolkitWaylandWindow LoadModule()
{
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return {};
    // Where the installed program finds the folder its package installs the module into, and
    // where the build puts it beside the program it builds.
    QLibrary module(QCoreApplication::applicationDirPath() + QLatin1String("/" ZIZ_WAYLAND_MODULE));
    if (!module.load())
        return {};
    ToolkitWaylandWindow found{
        reinterpret_cast<decltype(&WaylandModuleDecorationShadow)>(module.resolve("WaylandModuleDecorationShadow")),
        reinterpret_cast<decltype(&WaylandModuleCompositorScale)>(module.resolve("WaylandModuleCompositorScale"))};
    if (found.decorationShadow == nullptr || found.compositorScale == nullptr)
        return {};
    return found;
}

const ToolkitWaylandWindow& Module()
{
    static const ToolkitWaylandWindow module = LoadModule();
    return module;
}

}  // namespace

QMargins DecorationShadow(const QWindow* window)
{
    QMargins shadow;
    if (const auto ask = Module().decorationShadow)
        ask(window, &shadow);
    return shadow;
}

qreal CompositorScale(const QWindow* window)
{
    const auto ask = Module().compositorScale;
    return ask != nullptr ? ask(window) : 1.0;
}
