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

namespace {

// Notices of the toolkit's about itself, each of a fact the user cannot change and the toolkit
// goes on from; matched by their words rather than turned off by category, so that their
// categories' other warnings still reach the user:
// - In a session that names its desktop, the toolkit of 6.11 (not yet 6.8) registers the
//   program's app id with the desktop portal, and says so when there is no portal or it
//   knows no such app (the program run from its build): nothing of the program depends on it.
// - An assistive technology of a later accessibility library asks the application for a bus
//   of its own, which the toolkit does not offer: the technology then uses the session's, and
//   the toolkit says it was asked.
// - Where windows move to an output of another scale, the toolkit's Wayland client of 6.8 at
//   times finds its note of a window's scale stale as it draws, and says so as it draws the
//   window again at the right one.
constexpr const char* ToolkitSelfNotices[] = {
    "Failed to register with host portal ",
    "AtSpiAdaptor::applicationInterface does not implement \"GetApplicationBusAddress\" ",
    "The cached device pixel ratio value was stale on window update.",
};

}  // namespace

bool IsQuietenedToolkitNotice(QtMsgType type, const QString& message)
{
    if (type != QtWarningMsg)
        return false;
    for (const char* notice : ToolkitSelfNotices) {
        if (message.startsWith(QLatin1String(notice)))
            return true;
    }
    // The toolkit works in UTF-8 alone: under a locale of another encoding (no locale at all,
    // or "C") it switches the character type to a UTF-8 locale itself, as it starts, and says
    // so (from toolkit 6.5 on), in a message of no category of its own. The program reads no
    // text in the locale's encoding (the toolkit decodes its arguments as UTF-8 anyway), and
    // the decimal separator is not the character type's, so the switch changes nothing here.
    // A switch that failed is still said.
    return message.startsWith(QLatin1String("Detected locale \"")) && message.contains(QLatin1String("has switched to"));
}
