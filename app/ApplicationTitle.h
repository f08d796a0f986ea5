#pragma once

#include <QString>
#include <QStringView>

// The characters after the last of which a path names its file: "/" on Linux, "\" and "/" on
// Windows.
QStringView FolderSeparators();

// What the platform's title rule does to the path's characters before it is cut: on Windows
// the conversion from the OEM to the ANSI character set, which keeps ASCII as it is; nothing
// elsewhere.
QString ToTitleCharacterSet(const QString& path);

// The path's file name: everything after its last folder separator.
QString FileNameOf(const QString& path, QStringView separators = FolderSeparators());

// The title rule on a path already in the title's character set: the folders stripped, cut at
// the first full stop, every character but the first in lower case ("/opt/DEMO.bin" -> "Demo").
QString TitleFromPath(const QString& path, QStringView separators);

// The application's title from the executable's path, by the platform's rule.
QString ApplicationTitle(const QString& executablePath);
