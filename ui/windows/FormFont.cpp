#include "ui/FormFont.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>

// Windows has no such face: the program carries it in the folder "fonts" beside itself, and
// gives it to the toolkit, for this process alone, before its first control takes a font.
QString FormFontFamily()
{
    static const bool provided = [] {
        const QDir fonts(QCoreApplication::applicationDirPath() + QStringLiteral("/fonts"));
        for (const QString& file : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name))
            QFontDatabase::addApplicationFont(fonts.filePath(file));
        return true;
    }();
    (void)provided;
    return QStringLiteral("Liberation Sans");
}
