#pragma once

// Leaves the floating-point unit in a mode a library or a plug-in could leave behind: rounding
// up, and on x86 also 53-bit x87 precision with overflow unmasked and SSE flush-to-zero.
void LeaveAHostileFloatingPointMode();
