#include "app/DisplayPlatform.h"

#include <charconv>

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

// Whether a version "MAJOR.MINOR..." is before 6.8; one that cannot be read counts as before,
// which keeps the road long taken.
bool Before68(std::string_view version)
{
    int major = 0;
    int minor = 0;
    const char* end = version.data() + version.size();
    const auto [afterMajor, majorError] = std::from_chars(version.data(), end, major);
    if (majorError != std::errc() || afterMajor == end || *afterMajor != '.')
        return true;
    if (std::from_chars(afterMajor + 1, end, minor).ec != std::errc())
        return true;
    return major < 6 || (major == 6 && minor < 8);
}

}  // namespace

std::string DisplayPlatformFor(std::string_view userPlatform, std::string_view waylandDisplay,
                               std::string_view display, std::string_view desktops,
                               std::string_view toolkitVersion)
{
    if (!userPlatform.empty())
        return {};  // the user's choice
    if (waylandDisplay.empty() || display.empty() || !NamesDesktop(desktops, "GNOME") || !Before68(toolkitVersion))
        return {};
    return "xcb;wayland";
}
