#pragma once

class QMargins;
class QWindow;

// The entry points of the module that asks the toolkit's own Wayland window (zizovuzazar-wayland),
// by the names the program looks them up by; declared once here, so that the module's
// definitions and the program's lookups agree on their types.
extern "C" {

// DecorationShadow, written to `shadow`.
void WaylandModuleDecorationShadow(const QWindow* window, QMargins* shadow);

// CompositorScale.
double WaylandModuleCompositorScale(const QWindow* window);
}
