#pragma once

// The x87 and SSE control of x86 processors.

#include <cstdint>

// x87 control word of the counting: 64-bit precision (bits 8-9 = 11), round to nearest even
// (bits 10-11 = 00), infinity bit set. All six faults are masked here; a trapped computation
// (FaultTrap.h) unmasks overflow, zero-divide and invalid for its own duration only, so that
// no library in the process ever takes a fault signal. Bit 6 is reserved and always reads
// back as 1, so it is written as 1 too.
inline constexpr std::uint16_t CountingControlWord = 0x137F;

// SSE control and status: every fault masked, round to nearest, denormals kept, flags clear.
inline constexpr std::uint32_t CountingMxcsr = 0x1F80;

std::uint16_t X87ControlWord();
void SetX87ControlWord(std::uint16_t word);
std::uint32_t Mxcsr();
void SetMxcsr(std::uint32_t value);
