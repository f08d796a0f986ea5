#include "ui/Pointers.h"

#include <QtGlobal>

// The size X11 and Wayland sessions ask their programs for, else the usual 24 pixels.
int DesktopCursorSize()
{
    bool ok = false;
    const int size = qEnvironmentVariableIntValue("XCURSOR_SIZE", &ok);
    return ok && size >= 8 && size <= 256 ? size : 24;
}
