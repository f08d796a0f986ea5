#include "ui/FormFont.h"

// The system has it: the program's package depends on it, and the toolkit finds it through the
// system's font configuration.
QString FormFontFamily()
{
    return QStringLiteral("Liberation Sans");
}
