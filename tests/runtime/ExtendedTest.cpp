#include "runtime/Exceptions.h"
#include "runtime/Extended.h"
#include "runtime/FaultTrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr long double Max = std::numeric_limits<long double>::max();
constexpr long double Inf = std::numeric_limits<long double>::infinity();
const long double NaN = std::numeric_limits<long double>::quiet_NaN();

// What an operation gives: its value, or the class and message of the error it raised; the
// caller's own code, if any, runs just before the trap.
std::string Outcome(const std::function<Extended()>& operation, void (*caller)() = nullptr)
{
    if (caller != nullptr)
        caller();
    try {
        const long double value = Trapped(operation).Value();
        if (std::isnan(value))
            return "nan";
        if (std::isinf(value))
            return value > 0 ? "inf" : "-inf";
        return "value";
    } catch (const Exception& e) {
        return e.ClassName() + ": " + e.what();
    }
}

struct FaultCase {
    const char* what;
    std::function<Extended()> operation;
    const char* outcome;
    void (*caller)() = nullptr;
};

// An overflow in the caller's own masked mode: an infinity, and the unit's overflow flag left
// raised for whatever x87 code runs next.
void OverflowMasked()
{
    volatile long double large = Max;
    large = large * 2.0L;
}

TEST(Extended, RaisesAtTheFirstFaultingOperationWhenTrapped)
{
    const Extended max(Max), two(2.0L), zero(0.0L), one(1.0L), inf(Inf), nan(NaN);
    const FaultCase cases[] = {
        {"largest finite stays", [&] { return max * one; }, "value"},
        {"product too large", [&] { return max * two; }, "EOverflow: Floating point overflow"},
        {"negative product too large", [&] { return Extended(-Max) * two; }, "EOverflow: Floating point overflow"},
        {"sum too large", [&] { return max + max; }, "EOverflow: Floating point overflow"},
        {"difference too large", [&] { return Extended(-Max) - max; }, "EOverflow: Floating point overflow"},
        {"quotient too large", [&] { return max / Extended(0.5L); }, "EOverflow: Floating point overflow"},
        {"division by zero", [&] { return one / zero; }, "EZeroDivide: Floating point division by zero"},
        {"zero by zero", [&] { return zero / zero; }, "EInvalidOp: Invalid floating point operation"},
        {"infinity minus infinity", [&] { return inf - inf; }, "EInvalidOp: Invalid floating point operation"},
        {"zero times infinity", [&] { return zero * inf; }, "EInvalidOp: Invalid floating point operation"},
        {"an infinite operand is no fault", [&] { return inf * two; }, "inf"},
        {"infinity by zero is no fault", [&] { return inf / zero; }, "inf"},
        {"a NaN operand carries through", [&] { return nan + one; }, "nan"},
        {"rounding is silent", [&] { return one / Extended(3.0L); }, "value"},
        {"a caller's pending masked overflow is not the computation's", [&] { return one + one; }, "value",
         OverflowMasked},
    };
    for (const FaultCase& c : cases)
        EXPECT_EQ(Outcome(c.operation, c.caller), c.outcome) << c.what;
}

TEST(Extended, RoundsEveryOperationOnceToSixtyFourBits)
{
    // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: nearest even gives 1; 2^-63 more is kept.
    const Extended one(1.0L);
    // Rounding upwards would give 1 + 2^-63 here, and a 53-bit result would lose the 2^-63 kept in
    // the next check.
    EXPECT_EQ((one + Extended(std::ldexp(1.0L, -64))).Value(), 1.0L);
    EXPECT_EQ((one + Extended(std::ldexp(1.0L, -63))).Value(), 1.0L + std::ldexp(1.0L, -63));
    // The product, 2^62 - 3 * 2^31 + 2, needs 61 significant bits: it is exact in a 64-bit
    // significand but would be rounded in a 53-bit one.
    EXPECT_EQ((Extended(std::int32_t{2147483647}) * Extended(std::int32_t{2147483646})).Value(),
              4611686011984936962.0L);
}

}  // namespace

namespace {

TEST(Extended, StopsBeforeTheOperationAfterTheFault)
{
    int operationsAfter = 0;
    const Extended max(Max), two(2.0L);
    // The expected class matters: if the overflow went unnoticed, the subtraction would be
    // infinity minus infinity, an invalid operation and not an EOverflow.
    EXPECT_THROW(Trapped([&] {
                     const Extended tooLarge = max * two;
                     ++operationsAfter;
                     return tooLarge - tooLarge;  // would be NaN from an infinity
                 }),
                 EOverflow);
    EXPECT_LE(operationsAfter, 1) << "integer work may run; the next x87 operation faults";
    // The unit is usable again, in the caller's mode, and faults again next time.
    EXPECT_EQ(Trapped([] { return Extended(1.0L) + Extended(1.0L); }).Value(), 2.0L);
    // A second overflow shows that the first one left neither a stale flag nor a disarmed trap
    // behind.
    EXPECT_THROW(Trapped([&] { return max + max; }), EOverflow);
}

TEST(Extended, TrapsNestAndLeaveTheCallersModeUntrapped)
{
    const Extended max(Max);
    // The inner trap ends before the multiplication, so leaving it must bring back the outer
    // trap's mode; otherwise 3 * max would quietly become infinity and nothing would be thrown.
    EXPECT_THROW(Trapped([&] {
                     const Extended inner = Trapped([] { return Extended(3.0L); });
                     return inner * max;
                 }),
                 EOverflow);
    // Outside a trap the unit's own masked mode holds: an infinity, no error.
    EXPECT_TRUE(std::isinf((max * Extended(2.0L)).Value()));
}

}  // namespace
