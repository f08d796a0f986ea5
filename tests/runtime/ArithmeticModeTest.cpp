/*
 * Disturbs both control registers and the x87 flags, calls SetArithmeticMode, then checks what it
 * leaves behind.
 */
#include "runtime/ArithmeticMode.h"
#include "runtime/X87Mode.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>

namespace {

std::uint16_t X87StatusWord()
{
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=m"(status));
    return status;
}

TEST(ArithmeticMode, SetsTheCountingModeWithEveryFlagClear)
{
    std::feclearexcept(FE_ALL_EXCEPT);  // a flag left by an earlier test would fault at once
    SetX87ControlWord(0x0A72);
    SetMxcsr(0x7F80);
    // Being volatile keeps the product at run time; a folded constant would raise no flag, and the
    // check for clear flags would prove nothing.
    volatile long double tiny = 1e-4940L;
    volatile long double sink = tiny * tiny;  // raises underflow and inexact
    (void)sink;
    SetArithmeticMode();
    EXPECT_EQ(X87ControlWord(), CountingControlWord);
    EXPECT_EQ(Mxcsr(), CountingMxcsr);
    EXPECT_EQ(X87StatusWord() & 0x3F, 0) << "fault flags clear";
    EXPECT_EQ((X87StatusWord() >> 11) & 7, 0) << "register stack empty";
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

}  // namespace
