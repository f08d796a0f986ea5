/*
 * Changes the calling thread's rounding direction through the standard C++ library alone.
 */
#include "support/HostileMode.h"

#include <cfenv>

void LeaveAHostileFloatingPointMode()
{
    std::fesetround(FE_UPWARD);
}
