#include "app/LocaleSettings.h"

#include "app/windows/LocaleDecimalSeparator.h"
#include "runtime/FormatSettings.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

#include <windows.h>

namespace {

// Every top-level window receives the system's announcement of changed settings.
class SettingsChangeFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SettingsChangeFilter(QObject* owner) : QObject(owner)
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        // WM_SETTINGCHANGE is WM_WININICHANGE; whatever it names, the settings are read again.
        if (type == "windows_generic_MSG" && static_cast<const MSG*>(message)->message == WM_SETTINGCHANGE)
            ReadFormatSettings();
        return false;
    }
};

}  // namespace

void ReadFormatSettings()
{
    DecimalSeparator = DecimalSeparatorOfLocale(GetSystemDefaultLCID());
}

void FollowMachineLocaleChanges(QObject* owner)
{
    if (QCoreApplication::instance() != nullptr)
        new SettingsChangeFilter(owner);
}
