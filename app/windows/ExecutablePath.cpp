#include "app/ExecutablePath.h"

#include <windows.h>

#include <vector>

QString ExecutablePath()
{
    // The buffer grows until the whole path fits: a path may be longer than MAX_PATH.
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size())
            return QString::fromWCharArray(buffer.data(), qsizetype(length));
        if (buffer.size() >= 32768)
            return {};
        buffer.resize(buffer.size() * 2);
    }
}
