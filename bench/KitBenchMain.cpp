// The main() of the kit's benchmark programs: Google Benchmark's, and before the process ends, the
// end of every task the benchmarks left on the thread pool (the application object a benchmark makes
// on first use is never destroyed, so nothing else would wait for them).
#include "QuiventraKit/engine/BackgroundWorkScope.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    const quiventra::BackgroundWorkScope backgroundWork;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
