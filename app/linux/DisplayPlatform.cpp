#include "app/DisplayPlatform.h"

#include <QtGlobal>

#include <cstdlib>

namespace {

std::string_view Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

void ChooseDisplayPlatform()
{
    const std::string platform = DisplayPlatformFor(Variable("QT_QPA_PLATFORM"), Variable("WAYLAND_DISPLAY"),
                                                    Variable("DISPLAY"), Variable("XDG_CURRENT_DESKTOP"), qVersion());
    if (!platform.empty())
        setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
}
