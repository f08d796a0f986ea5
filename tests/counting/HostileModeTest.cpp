#include "counting/InvolutionCount.h"
#include "runtime/ArithmeticMode.h"
#include "runtime/Exceptions.h"
#include "runtime/X87Mode.h"
#include "support/ExtendedValues.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// What a library could leave behind on x86: 53-bit precision, rounding up and overflow
// unmasked for the x87 unit, rounding up and flush-to-zero for SSE.
TEST(InvolutionCount, GivesTheSameBitsWhateverModeTheProcessLeft)
{
    const Extended expected = InvolutionCount(1839);
    const std::uint16_t hostile = 0x0A77;
    const std::uint32_t hostileSse = 0x5F80;
    SetX87ControlWord(hostile);
    SetMxcsr(hostileSse);
    const Extended count = InvolutionCount(1839);
    EXPECT_THROW(InvolutionCount(1840), EOverflow);
    const std::uint16_t afterWord = X87ControlWord();
    const std::uint32_t afterSse = Mxcsr() & ~0x3Fu;
    SetArithmeticMode();
    EXPECT_TRUE(SameBits(count, expected));
    EXPECT_EQ(afterWord, hostile) << "the caller's mode is put back";
    EXPECT_EQ(afterSse, hostileSse);
}

}  // namespace
