/*
 * Reads and writes the x87 control word and the SSE MXCSR with single instructions, and sets the
 * counting's arithmetic mode through them.
 */
#include "runtime/ArithmeticMode.h"
#include "runtime/X87Mode.h"

#include <cfenv>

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
    // Must follow fesetenv, which loads its own defaults into both registers.
    SetX87ControlWord(CountingControlWord);
    SetMxcsr(CountingMxcsr);
}
