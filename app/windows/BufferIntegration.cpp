#include "app/BufferIntegration.h"

// Windows has no client buffer integration to choose.
void ChooseBufferIntegration() {}

bool TakeBufferIntegrationNotice(QtMsgType, const QString&)
{
    return false;
}
