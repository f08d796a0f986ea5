#include "runtime/Wide128.h"

#include <bit>

namespace wide {

U128 MultiplyPortable(std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32, b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const std::uint64_t middle = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return {p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32), (middle << 32) | (p00 & 0xFFFFFFFFu)};
}

// Long division in base 2^32, two quotient digits, each estimated from the divisor's leading
// digit and corrected at most twice.
std::uint64_t DividePortable(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder)
{
    constexpr std::uint64_t Base = std::uint64_t{1} << 32;
    const int shift = std::countl_zero(divisor);
    const std::uint64_t v = divisor << shift;
    const std::uint64_t v1 = v >> 32, v0 = v & 0xFFFFFFFFu;
    const std::uint64_t u32 = shift == 0 ? hi : (hi << shift) | (lo >> (64 - shift));
    const std::uint64_t u10 = lo << shift;
    const std::uint64_t u1 = u10 >> 32, u0 = u10 & 0xFFFFFFFFu;

    std::uint64_t q1 = u32 / v1, rest = u32 - q1 * v1;
    while (q1 >= Base || q1 * v0 > Base * rest + u1) {
        --q1;
        rest += v1;
        if (rest >= Base)
            break;
    }
    const std::uint64_t u21 = u32 * Base + u1 - q1 * v;  // modulo 2^64: the true value is below v
    std::uint64_t q0 = u21 / v1;
    rest = u21 - q0 * v1;
    while (q0 >= Base || q0 * v0 > Base * rest + u0) {
        --q0;
        rest += v1;
        if (rest >= Base)
            break;
    }
    remainder = (u21 * Base + u0 - q0 * v) >> shift;
    return q1 * Base + q0;
}

#if defined(__SIZEOF_INT128__)
std::uint64_t Divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder)
{
    __extension__ using Native128 = unsigned __int128;
    const Native128 dividend = (static_cast<Native128>(hi) << 64) | lo;
    remainder = static_cast<std::uint64_t>(dividend % divisor);
    return static_cast<std::uint64_t>(dividend / divisor);
}
#else
std::uint64_t Divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder)
{
    return DividePortable(hi, lo, divisor, remainder);
}
#endif

}  // namespace wide
