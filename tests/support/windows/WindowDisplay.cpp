#include "support/WindowDisplay.h"

#include <windows.h>

// Windows always has its desktop; Wine shows its windows on an X display, which it takes from
// DISPLAY.
QString MissingWindowDisplay()
{
    const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (underWine && GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) == 0)
        return QStringLiteral("no X display for Wine's windows: DISPLAY is not set");
    return {};
}
