#pragma once

// Puts the floating-point unit into the start-up mode: on x86 all x87 registers empty, all
// status and fault flags clear, then the counting control word; elsewhere the default
// environment. Called at start-up and after a fault.
void SetArithmeticMode();
