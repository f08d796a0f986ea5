#include "app/ToolkitNotices.h"

#include <QLoggingCategory>
#include <QString>

void QuietenToolkitNotices()
{
    // Without a session bus the theme cannot follow setting changes (the desktop theme's own
    // notices, from toolkit 6.11 on, say the same of their connection); the window keeps its
    // own colours and fonts anyway, so the lines they write are noise. QT_LOGGING_RULES still
    // brings them back.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.theme.dbus.warning=false\n"
                                                    "qt.qpa.theme.gnome.warning=false"));
}

bool IsQuietenedToolkitNotice(QtMsgType type, const QString& message)
{
    // The toolkit works in UTF-8 alone: under a locale of another encoding (no locale at all,
    // or "C") it switches the character type to a UTF-8 locale itself, as it starts, and says
    // so (from toolkit 6.5 on), in a message of no category of its own. The program reads no
    // text in the locale's encoding (the toolkit decodes its arguments as UTF-8 anyway), and
    // the decimal separator is not the character type's, so the switch changes nothing here.
    // A switch that failed is still said.
    return type == QtWarningMsg && message.startsWith(QLatin1String("Detected locale \"")) &&
           message.contains(QLatin1String("has switched to"));
}
