#include "counting/CountText.h"
#include "counting/InvolutionCount.h"

#include <benchmark/benchmark.h>

namespace bare {

// The same operations in the same order on raw long double, with no checks: the floor that
// the checked count is measured against.
long double Factorial(int n)
{
    long double r = 1.0L;
    for (int k = 2; k <= n; ++k)
        r = r * static_cast<long double>(k);
    return r;
}

long double Binomial(int n, int k)
{
    long double d = n, j = 1.0L;
    if (k > n / 2)
        k = n - k;
    long double r = k == 0 ? 1.0L : static_cast<long double>(n);
    if (k <= 1)
        return r;
    do {
        j = j + 1.0L;
        d = d - 1.0L;
        r = (r * d) / j;
    } while (!(static_cast<long double>(k) <= j));
    return r;
}

long double PairProduct(int n, int m)
{
    long double r = 1.0L;
    int c = 0;
    do {
        r = Binomial(n - 2 * c, 2) * r;
        ++c;
    } while (c <= m);
    return r;
}

long double InvolutionCount(int n)
{
    if (n == 1)
        return 1.0L;
    long double s = 0.0L;
    const int h = n / 2 - 1;
    int i = 0;
    do {
        s = (PairProduct(n, i) / Factorial(i + 1)) + s;
        ++i;
    } while (i <= h);
    return s + 1.0L;
}

}  // namespace bare

namespace {

void CheckedCount(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(InvolutionCount(static_cast<std::int32_t>(state.range(0))));
}

void BareCount(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(bare::InvolutionCount(static_cast<int>(state.range(0))));
}

void LargeCountText(benchmark::State& state)
{
    const Extended count = InvolutionCount(1839);
    for (auto _ : state)
        benchmark::DoNotOptimize(CountText(count));
}

}  // namespace

BENCHMARK(BareCount)->Arg(1839)->Unit(benchmark::kMillisecond);
BENCHMARK(CheckedCount)->Arg(1839)->Unit(benchmark::kMillisecond);
BENCHMARK(LargeCountText)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
