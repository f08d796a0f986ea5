#pragma once

#include "runtime/Extended.h"

#include <type_traits>

// Runs a computation with the x87 unit trapping overflow, division by zero and invalid
// operations: a fault stops it at the operation that faulted, before any further one and
// without ever producing an infinity, and raises EOverflow, EZeroDivide or EInvalidOp.
// The caller's floating-point mode is put back afterwards, after a fault too.
Extended RunTrapped(Extended (*body)(void*), void* context);

template <class Computation>
Extended Trapped(Computation&& computation)
{
    using Plain = std::remove_reference_t<Computation>;
    return RunTrapped([](void* context) { return (*static_cast<Plain*>(context))(); },
                      const_cast<void*>(static_cast<const void*>(&computation)));
}
