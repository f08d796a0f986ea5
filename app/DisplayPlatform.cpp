#include "app/DisplayPlatform.h"

#include "app/ToolkitVersion.h"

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

}  // namespace

std::string DisplayPlatformFor(std::string_view userPlatform, std::string_view waylandDisplay,
                               std::string_view display, std::string_view desktops,
                               std::string_view toolkitVersion)
{
    if (!userPlatform.empty())
        return {};  // the user's choice
    if (waylandDisplay.empty() || display.empty() || !NamesDesktop(desktops, "GNOME") ||
        !ToolkitBefore(toolkitVersion, 6, 8))
        return {};
    return "xcb;wayland";
}
