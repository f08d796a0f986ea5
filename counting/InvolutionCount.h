#pragma once

#include "runtime/Extended.h"

#include <cstdint>

// The number of involutions of an N-set, as the closed-form sum over the number of pairs,
// term by term in Extended arithmetic. The order of operations below decides every rounding:
// the counts are exact up to N = 35, rounded above, and raise EOverflow from N = 1840 on.

// n! for n >= 2, 1 below; multiplied up as (((1 x 2) x 3) x ...) x n.
Extended Factorial(std::int32_t n);

// C(n, k) for 0 <= k <= n, by the symmetric k and r := (r x d) / j for j = 2 ... k.
Extended Binomial(std::int32_t n, std::int32_t k);

// C(n, 2) x C(n - 2, 2) x ... x C(n - 2m, 2), each factor onto the running product.
Extended PairProduct(std::int32_t n, std::int32_t m);

// For n >= 2, the sum over i = 0 ... n/2 - 1 of PairProduct(n, i) / Factorial(i + 1):
// the involutions other than the identity.
Extended InvolutionSum(std::int32_t n);

// For N >= 1, the number of involutions of an N-set: 1 for N = 1, else InvolutionSum(N) + 1.
Extended InvolutionCount(std::int32_t n);
