#pragma once

#include <cstdint>

// x87 control word of the counting: 64-bit precision (bits 8-9 = 11), round to nearest even
// (bits 10-11 = 00), infinity bit set. All six faults are masked here; a trapped computation
// (FaultTrap.h) unmasks overflow, zero-divide and invalid for its own duration only, so that
// no library in the process ever takes a fault signal. Bit 6 is reserved and always reads
// back as 1, so it is written as 1 too.
inline constexpr std::uint16_t CountingControlWord = 0x137F;

// SSE control and status: every fault masked, round to nearest, denormals kept, flags clear.
inline constexpr std::uint32_t CountingMxcsr = 0x1F80;

// Puts the floating-point unit into the start-up mode: all x87 registers empty, all status
// and fault flags clear, then the counting control word. Called at start-up and after a fault.
void SetArithmeticMode();

std::uint16_t X87ControlWord();
void SetX87ControlWord(std::uint16_t word);
std::uint32_t Mxcsr();
void SetMxcsr(std::uint32_t value);

// Gives the enclosed computation the counting mode, whatever mode the rest of the process
// left (a library may change it behind the program's back), and puts the caller's back.
class ArithmeticModeScope {
public:
    ArithmeticModeScope();
    ~ArithmeticModeScope();
    ArithmeticModeScope(const ArithmeticModeScope&) = delete;
    ArithmeticModeScope& operator=(const ArithmeticModeScope&) = delete;

private:
    std::uint16_t savedControlWord_;
    std::uint32_t savedMxcsr_;
};
