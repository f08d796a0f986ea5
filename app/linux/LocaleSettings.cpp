#include "app/LocaleSettings.h"

#include "app/linux/LocaleChangeListener.h"
#include "app/linux/MachineLocale.h"

void ReadFormatSettings()
{
    ReadFormatSettings(LocaleSources{});
}

void FollowMachineLocaleChanges(QObject* owner)
{
    new LocaleChangeListener(owner);
}
