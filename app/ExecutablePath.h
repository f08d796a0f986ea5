#pragma once

#include <QString>

// The full path of the running executable as the system reports it; empty where it cannot tell.
QString ExecutablePath();
