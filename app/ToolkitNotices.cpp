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
