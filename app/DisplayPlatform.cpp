#include "app/DisplayPlatform.h"

#include <cstdlib>

namespace {

bool NamesDesktop(std::string_view desktops, std::string_view name)
{
    while (true) {
        const std::size_t colon = desktops.find(':');
        if (desktops.substr(0, colon) == name)
            return true;
        if (colon == std::string_view::npos)
            return false;
        desktops.remove_prefix(colon + 1);
    }
}

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

std::string DisplayPlatformFor(std::string_view waylandDisplay, std::string_view display,
                               std::string_view desktops)
{
    if (waylandDisplay.empty() || display.empty() || !NamesDesktop(desktops, "GNOME"))
        return {};
    return "xcb;wayland";
}

void ChooseDisplayPlatform()
{
    if (!Variable("QT_QPA_PLATFORM").empty())
        return;  // the user's choice
    const std::string platform =
        DisplayPlatformFor(Variable("WAYLAND_DISPLAY"), Variable("DISPLAY"), Variable("XDG_CURRENT_DESKTOP"));
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}
