#include "app/windows/LocaleSettings.h"

#include "app/LocaleSettings.h"
#include "runtime/FormatSettings.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QObject>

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

char16_t DecimalSeparatorFromAnswer(int length, const char (&buffer)[2])
{
    if (length <= 0 || buffer[0] == '\0')
        return u'.';
    wchar_t wide = L'.';
    if (MultiByteToWideChar(CP_ACP, 0, buffer, 1, &wide, 1) != 1)
        return u'.';
    return char16_t(wide);
}

char16_t DecimalSeparatorOfLocale(LCID locale)
{
    // A separator of two characters or more does not fit, and the query fails.
    char buffer[2] = {'\0', '\0'};
    const int length = GetLocaleInfoA(locale, LOCALE_SDECIMAL, buffer, int(sizeof buffer));
    return DecimalSeparatorFromAnswer(length, buffer);
}

void ReadFormatSettings()
{
    DecimalSeparator = DecimalSeparatorOfLocale(GetSystemDefaultLCID());
}

void FollowMachineLocaleChanges(QObject* owner)
{
    if (QCoreApplication::instance() != nullptr)
        new SettingsChangeFilter(owner);
}
