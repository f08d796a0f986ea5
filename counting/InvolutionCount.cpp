#include "counting/InvolutionCount.h"

#include "runtime/FaultTrap.h"

// The routines' bodies run inside one trap per public call: the unit then stops the
// computation at its first faulting operation, with no check of its own on each result.
namespace {

constexpr Extended One(1);

// The recursion n! = (n - 1)! x n unrolled from its bottom: the same multiplications in the
// same order, (((1 x 2) x 3) x ...) x n, without a call per factor.
Extended FactorialOf(std::int32_t n)
{
    Extended r = One;
    for (std::int32_t k = 2; k <= n; ++k)
        r = r * Extended(k);
    return r;
}

Extended BinomialOf(std::int32_t n, std::int32_t k)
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
[[gnu::flatten]] Extended PairProductOf(std::int32_t n, std::int32_t m)
{
    Extended r = One;
    std::int64_t c = 0;
    do {
        r = BinomialOf(static_cast<std::int32_t>(n - 2 * c), 2) * r;
        ++c;
    } while (c <= m);
    return r;
}

Extended InvolutionSumOf(std::int32_t n)
{
    Extended s;
    const std::int32_t h = n % 2 != 0 ? ((n - 1) / 2) - 1 : (n / 2) - 1;
    std::int32_t i = 0;
    do {
        // Nothing is carried from one pass to the next: the routines keep no state.
        const Extended t = PairProductOf(n, i);
        const Extended f = FactorialOf(i + 1);
        s = (t / f) + s;
        ++i;
    } while (i <= h);
    return s;
}

Extended InvolutionCountOf(std::int32_t n)
{
    if (n == 1)
        return One;
    return InvolutionSumOf(n) + One;
}

}  // namespace

Extended Factorial(std::int32_t n)
{
    return Trapped([n] { return FactorialOf(n); });
}

Extended Binomial(std::int32_t n, std::int32_t k)
{
    return Trapped([n, k] { return BinomialOf(n, k); });
}

Extended PairProduct(std::int32_t n, std::int32_t m)
{
    return Trapped([n, m] { return PairProductOf(n, m); });
}

Extended InvolutionSum(std::int32_t n)
{
    return Trapped([n] { return InvolutionSumOf(n); });
}

Extended InvolutionCount(std::int32_t n)
{
    return Trapped([n] { return InvolutionCountOf(n); });
}
