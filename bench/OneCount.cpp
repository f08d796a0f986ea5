#include "counting/InvolutionCount.h"

#include <cstdio>
#include <cstdlib>

// One count of N (1839 unless given), its bits printed: a fixed piece of work whose
// instructions callgrind counts, the same on every run whatever else the machine does.
int main(int argc, char** argv)
{
    const auto n = static_cast<std::int32_t>(argc > 1 ? std::atoi(argv[1]) : 1839);
    const Extended count = InvolutionCount(n);
    std::printf("%d %d %016llx\n", count.Negative() ? 1 : 0, count.Exponent(),
                static_cast<unsigned long long>(count.Significand()));
}
