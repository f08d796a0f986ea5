#pragma once

#include <cstdint>
#include <optional>

// The toolkit does not survive an allocation failure while it starts: some of its libraries
// then hang, crash or abort. So before it starts, the program makes sure that its memory
// limits leave the room that start-up needs, and else ends at once with "Out of memory".

// Bytes of the process's address space and of its data segment (as the limits count them). On
// Windows, where only a job limits memory, the memory committed stands as data and the address
// space is never limited.
struct MemoryUse {
    std::uint64_t addressSpace = 0;
    std::uint64_t data = 0;
};

// The soft limits on the same two quantities; none where there is no limit.
struct MemoryLimits {
    std::optional<std::uint64_t> addressSpace;
    std::optional<std::uint64_t> data;
};

// What start-up adds to each, with its margin. Measured on x86-64 under Xvfb, with a window
// manager and without one: the lowest limits at which the window shows lie 27 MiB of address
// space and 18 MiB of data above the use when this is checked; with the GTK platform theme,
// the heaviest start-up seen, 46 and 21 MiB; 270 fonts more add 2 MiB of address space. The
// figures hold the heaviest of these with 18 and 11 MiB to spare. Windows takes the same
// figures for what start-up commits.
inline constexpr MemoryUse StartupNeed{64ull << 20, 32ull << 20};

// Whether the limits leave at least `need` beyond what is already in use.
bool RoomForStartup(const MemoryLimits& limits, const MemoryUse& used, const MemoryUse& need = StartupNeed);

// The process's own use; none where the system does not tell it.
std::optional<MemoryUse> CurrentMemoryUse();

// The process's own soft limits.
MemoryLimits CurrentMemoryLimits();

// Under a limit every thread allocates from the one heap, so that no thread reserves room of
// its own that start-up would then lack.
void AllocateFromOneHeap();

// Throws the out-of-memory error when the process's limits leave too little room to start.
void EnsureRoomForStartup();
