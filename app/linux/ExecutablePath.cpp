#include "app/ExecutablePath.h"

#include <unistd.h>

#include <array>
#include <cstddef>

QString ExecutablePath()
{
    // Read by the system call itself: the standard library's file system code would bring
    // its own pages into memory for this one call.
    std::array<char, 4096> path{};
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return QString();
    return QString::fromUtf8(path.data(), length);
}
