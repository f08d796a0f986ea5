#include "counting/InvolutionCount.h"
#include "ui/Cel_Farh.h"
#include "ui/FormOwner.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

class NoOwner : public FormOwner {
public:
    void Terminate() override {}
    void HandleException(const std::exception_ptr& error) override { std::rethrow_exception(error); }
};

// The whole count command for N, from the click to the text in Edit3, against the bare count;
// at N = 10 the window's own part of it dominates.
void CountCommand(benchmark::State& state)
{
    NoOwner owner;
    TForm1 form(owner);
    form.show();
    form.Edit1->setText(QString::number(state.range(0)));
    for (auto _ : state) {
        form.Button1->click();
        benchmark::DoNotOptimize(form.Edit3->text());
    }
}

void CountAlone(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(InvolutionCount(1839));
}

}  // namespace

BENCHMARK(CountAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(CountCommand)->Arg(10)->Arg(1839)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
