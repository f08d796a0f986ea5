#include "runtime/FaultTrap.h"

// The software type raises its faults itself, at the operation that faults and before it
// makes a value: nothing is left to trap.
Extended RunTrapped(Extended (*body)(void*), void* context)
{
    return body(context);
}
