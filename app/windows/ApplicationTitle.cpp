#include "app/ApplicationTitle.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

QStringView FolderSeparators()
{
    return u"\\/";
}

QString ToTitleCharacterSet(const QString& path)
{
    // The rule works on the path in the ANSI character set, read as if it were OEM text.
    const std::wstring wide = path.toStdWString();
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return path;
    std::vector<char> ansi(static_cast<std::size_t>(bytes));
    WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), ansi.data(), bytes, nullptr, nullptr);
    OemToCharBuffA(ansi.data(), ansi.data(), DWORD(bytes));
    const int characters = MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, nullptr, 0);
    if (characters <= 0)
        return path;
    std::vector<wchar_t> converted(static_cast<std::size_t>(characters));
    MultiByteToWideChar(CP_ACP, 0, ansi.data(), bytes, converted.data(), characters);
    return QString::fromWCharArray(converted.data(), characters);
}
