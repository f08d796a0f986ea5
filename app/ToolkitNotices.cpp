#include "app/ToolkitNotices.h"

#include <QLoggingCategory>
#include <QString>

void QuietenToolkitNotices()
{
    // Without a session bus the theme cannot follow setting changes; the window keeps its own
    // colours and fonts anyway, so the three lines it writes are noise.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.qpa.theme.dbus.warning=false"));
}
