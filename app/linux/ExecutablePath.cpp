#include "app/ExecutablePath.h"

#include <filesystem>
#include <system_error>

QString ExecutablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QString() : QString::fromStdString(path.string());
}
