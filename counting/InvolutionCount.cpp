#include "counting/InvolutionCount.h"

#include "runtime/ArithmeticMode.h"

namespace {

constexpr Extended One(1);

}  // namespace

Extended Factorial(std::int32_t n)
{
    if (n < 2)
        return One;
    const Extended below = Factorial(n - 1);  // n is loaded after the call: nothing to keep across it
    return below * Extended(n);
}

Extended Binomial(std::int32_t n, std::int32_t k)
{
    Extended d(n);
    Extended j = One;
    if (k > n / 2)  // C(n, k) == C(n, n - k): loop over the smaller one
        k = n - k;
    Extended r = k == 0 ? One : Extended(n);
    if (k <= 1)
        return r;
    do {
        j = j + One;
        d = d - One;
        r = (r * d) / j;
    } while (!(Extended(k) <= j));
    return r;
}

// Flattened so that the calls of Binomial with k = 2 fold to their single loop pass.
[[gnu::flatten]] Extended PairProduct(std::int32_t n, std::int32_t m)
{
    Extended r = One;
    std::int64_t c = 0;
    do {
        r = Binomial(static_cast<std::int32_t>(n - 2 * c), 2) * r;
        ++c;
    } while (c <= m);
    return r;
}

Extended InvolutionSum(std::int32_t n)
{
    Extended s;
    const std::int32_t h = n % 2 != 0 ? ((n - 1) / 2) - 1 : (n / 2) - 1;
    std::int32_t i = 0;
    do {
        // Nothing is carried from one pass to the next: the routines keep no state.
        const Extended t = PairProduct(n, i);
        const Extended f = Factorial(i + 1);
        s = (t / f) + s;
        ++i;
    } while (i <= h);
    return s;
}

Extended InvolutionCount(std::int32_t n)
{
    const ArithmeticModeScope mode;
    if (n == 1)
        return One;
    return InvolutionSum(n) + One;
}
