#include "app/BufferIntegration.h"

#include "app/ToolkitVersion.h"

std::string BufferIntegrationFor(std::string_view userChoice, bool compositorDrawsTitleBars,
                                 std::string_view toolkitVersion)
{
    if (!userChoice.empty() || !compositorDrawsTitleBars || !ToolkitBefore(toolkitVersion, 6, 8))
        return {};
    return "none";
}
