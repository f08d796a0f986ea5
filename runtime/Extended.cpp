#include "runtime/Extended.h"

#include "runtime/Exceptions.h"

#include <cmath>
#include <limits>

// Defined out of line so that the compare loads it as a float instead of a folded long double.
const float Extended::PositiveInfinity = std::numeric_limits<float>::infinity();

Extended Extended::Classify(long double result, Extended a, Extended b, char op)
{
    const bool finiteOperands = std::isfinite(a.value_) && std::isfinite(b.value_);
    if (std::isnan(result)) {
        // A NaN operand carries through quietly; a NaN made from numbers is an invalid operation.
        if (std::isnan(a.value_) || std::isnan(b.value_))
            return Extended(result);
        throw EInvalidOp();
    }
    if (!finiteOperands)
        return Extended(result);  // an infinite operand gives an infinity without a fault
    if (op == '/' && b.value_ == 0.0L)
        throw EZeroDivide();
    throw EOverflow();
}
