#include "runtime/ArithmeticMode.h"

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
    SetX87ControlWord(0x0A72);
    SetMxcsr(0x7F80);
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

TEST(ArithmeticMode, ScopePutsTheCallersModeBack)
{
    SetX87ControlWord(0x0A72);
    SetMxcsr(0x5F80);
    {
        const ArithmeticModeScope scope;
        EXPECT_EQ(X87ControlWord(), CountingControlWord);
        EXPECT_EQ(Mxcsr() & ~0x3Fu, CountingMxcsr);
    }
    EXPECT_EQ(X87ControlWord(), 0x0A72);
    EXPECT_EQ(Mxcsr() & ~0x3Fu, 0x5F80u);
    SetArithmeticMode();
}

}  // namespace
