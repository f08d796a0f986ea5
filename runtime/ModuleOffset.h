#pragma once

#include <cstdint>

// The code address's offset from the start of the loaded module (program or library) that
// holds it, as failure reports show addresses; the address itself where no module is found.
std::uintptr_t ModuleOffset(const void* code);
