#include "app/ToolkitVersion.h"

#include <charconv>

bool ToolkitBefore(std::string_view version, int major, int minor)
{
    int versionMajor = 0;
    int versionMinor = 0;
    const char* end = version.data() + version.size();
    const auto [afterMajor, majorError] = std::from_chars(version.data(), end, versionMajor);
    if (majorError != std::errc() || afterMajor == end || *afterMajor != '.')
        return true;
    if (std::from_chars(afterMajor + 1, end, versionMinor).ec != std::errc())
        return true;
    return versionMajor < major || (versionMajor == major && versionMinor < minor);
}
