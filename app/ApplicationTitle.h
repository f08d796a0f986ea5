#pragma once

#include <QString>

// The application's title from the executable's path: the folders stripped, cut at the
// first full stop, every character but the first in lower case ("/opt/DEMO.bin" -> "Demo").
QString ApplicationTitle(const QString& executablePath);
