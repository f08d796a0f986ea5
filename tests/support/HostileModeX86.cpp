/*
 * Writes both control registers, as x87 and SSE keep separate modes.
 */
#include "support/HostileMode.h"

#include "runtime/X87Mode.h"

void LeaveAHostileFloatingPointMode()
{
    SetX87ControlWord(0x0A72);
    SetMxcsr(0x5F80);
}
