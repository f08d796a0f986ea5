#pragma once

// The 80-bit extended type the counting computes with, as the build chooses it: the x87
// unit's own where long double is that format, else the same format computed on integers.
// Both round every operation once, to nearest with ties to even, and raise EOverflow,
// EZeroDivide or EInvalidOp at the first faulting operation of a trapped computation.
#if ZIZ_SOFTWARE_EXTENDED
#include "runtime/SoftwareExtended.h"
using Extended = SoftwareExtended;
#else
#include "runtime/X87Extended.h"
using Extended = X87Extended;
#endif
