#include "runtime/Wide128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

TEST(WideIntegers, ThePortableWayMatchesTheCompilers)
{
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = random() >> (random() % 64), b = random() >> (random() % 64);
        const wide::U128 p = wide::Multiply(a, b), q = wide::MultiplyPortable(a, b);
        ASSERT_EQ(p.hi, q.hi);
        ASSERT_EQ(p.lo, q.lo);
        const std::uint64_t divisor = (random() >> (random() % 64)) | 1;
        const std::uint64_t hi = random() % divisor, lo = random();
        std::uint64_t r1 = 0, r2 = 0;
        ASSERT_EQ(wide::Divide(hi, lo, divisor, r1), wide::DividePortable(hi, lo, divisor, r2)) << hi << ':' << lo << '/' << divisor;
        ASSERT_EQ(r1, r2);
        // And the identity itself, so that the check holds where both are the portable way.
        const wide::U128 back = wide::MultiplyPortable(wide::DividePortable(hi, lo, divisor, r2), divisor);
        const std::uint64_t low = back.lo + r2;
        ASSERT_EQ(low, lo);
        ASSERT_EQ(back.hi + (low < back.lo ? 1 : 0), hi);
    }
}

}  // namespace
