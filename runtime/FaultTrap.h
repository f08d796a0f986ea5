#pragma once

#include "runtime/Extended.h"

#include <type_traits>

// Runs a computation of the extended type so that overflow, division by zero and invalid
// operations stop it at the operation that faulted, before any further one and without ever
// producing an infinity, and raise EOverflow, EZeroDivide or EInvalidOp. With the x87 unit
// that is its own trap, and the caller's floating-point mode is put back afterwards, after a
// fault too; the type computed on integers raises them itself.
Extended RunTrapped(Extended (*body)(void*), void* context);

template <class Computation>
Extended Trapped(Computation&& computation)
{
    using Plain = std::remove_reference_t<Computation>;
    return RunTrapped([](void* context) { return (*static_cast<Plain*>(context))(); },
                      const_cast<void*>(static_cast<const void*>(&computation)));
}
