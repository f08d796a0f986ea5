#include "counting/InvolutionCount.h"
#include "runtime/ArithmeticMode.h"
#include "runtime/Exceptions.h"
#include "runtime/X87Mode.h"
#include "support/ExtendedValues.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A caller whose word unmasks a fault that the count raises, masked, in its own mode (every
// count is inexact, and 1840 overflows): the flags the count leaves must not fault in the
// caller's code at its next x87 instruction.
TEST(InvolutionCount, LeavesNoPendingFaultToACallerThatUnmasksIt)
{
    const Extended expected = InvolutionCount(1839);
    const struct {
        const char* fault;
        std::uint16_t word;
    } callers[] = {{"precision", 0x035F}, {"overflow", 0x0377}, {"underflow", 0x036F}, {"invalid", 0x037E}};
    for (const auto& caller : callers) {
        SCOPED_TRACE(caller.fault);
        SetX87ControlWord(caller.word);
        const Extended count = InvolutionCount(1839);
        volatile long double sum = 1.0L;
        sum = sum + 1.0L;  // where a pending fault would strike
        EXPECT_THROW(InvolutionCount(1840), EOverflow);
        sum = sum + 1.0L;
        const std::uint16_t afterWord = X87ControlWord();
        SetArithmeticMode();
        EXPECT_TRUE(SameBits(count, expected));
        EXPECT_EQ(afterWord, caller.word) << "the caller's mode is put back";
        EXPECT_EQ(sum, 3.0L);
    }
}

}  // namespace
