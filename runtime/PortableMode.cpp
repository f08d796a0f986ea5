#include "runtime/ArithmeticMode.h"

#include <cfenv>

void SetArithmeticMode()
{
    // No unit here computes the extended type, so the mode is only what the hardware has:
    // round to nearest and no fault traps.
    std::fesetenv(FE_DFL_ENV);
}
