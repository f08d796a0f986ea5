#include "runtime/ArithmeticMode.h"

#include <cfenv>

namespace {

// The six sticky fault flags of MXCSR; they say nothing about the mode.
constexpr std::uint32_t MxcsrFlags = 0x3F;

}  // namespace

std::uint16_t X87ControlWord()
{
    std::uint16_t word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

void SetX87ControlWord(std::uint16_t word)
{
    asm volatile("fldcw %0" : : "m"(word));
}

std::uint32_t Mxcsr()
{
    std::uint32_t value = 0;
    asm volatile("stmxcsr %0" : "=m"(value));
    return value;
}

void SetMxcsr(std::uint32_t value)
{
    asm volatile("ldmxcsr %0" : : "m"(value));
}

void SetArithmeticMode()
{
    // The default environment empties the register stack and clears every flag.
    std::fesetenv(FE_DFL_ENV);
    SetX87ControlWord(CountingControlWord);
    SetMxcsr(CountingMxcsr);
}

ArithmeticModeScope::ArithmeticModeScope() : savedControlWord_(X87ControlWord()), savedMxcsr_(Mxcsr())
{
    if (savedControlWord_ != CountingControlWord)
        SetX87ControlWord(CountingControlWord);
    if ((savedMxcsr_ & ~MxcsrFlags) != CountingMxcsr)
        SetMxcsr(CountingMxcsr);
}

ArithmeticModeScope::~ArithmeticModeScope()
{
    if (savedControlWord_ != CountingControlWord)
        SetX87ControlWord(savedControlWord_);
    if ((savedMxcsr_ & ~MxcsrFlags) != CountingMxcsr)
        SetMxcsr(savedMxcsr_);
}
