#pragma once

#include <cstdint>

// Unsigned 128-bit integer steps, for the extended type computed on integers and for the
// count's decimal digits; on 32-bit halves where the compiler has no 128-bit type, exposed so
// that both ways can be checked against each other.
namespace wide {

struct U128 {
    std::uint64_t hi = 0;
    std::uint64_t lo = 0;
};

// The full product of two 64-bit numbers.
U128 MultiplyPortable(std::uint64_t a, std::uint64_t b);
#if defined(__SIZEOF_INT128__)
inline U128 Multiply(std::uint64_t a, std::uint64_t b)
{
    __extension__ using Native128 = unsigned __int128;
    const Native128 product = static_cast<Native128>(a) * b;
    return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}
#else
inline U128 Multiply(std::uint64_t a, std::uint64_t b)
{
    return MultiplyPortable(a, b);
}
#endif

// (hi x 2^64 + lo) / divisor and its remainder, for hi < divisor.
std::uint64_t Divide(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder);
std::uint64_t DividePortable(std::uint64_t hi, std::uint64_t lo, std::uint64_t divisor, std::uint64_t& remainder);

}  // namespace wide
