#include "ui/Pointers.h"

#include <windows.h>

// The system's pointers are of its one pointer size, which it gives in the pixels of the
// resolution asked: at 96 pixels per inch those are the toolkit's logical pixels.
int DesktopCursorSize()
{
    const int size = GetSystemMetricsForDpi(SM_CXCURSOR, USER_DEFAULT_SCREEN_DPI);
    return size >= 8 && size <= 256 ? size : 32;
}
