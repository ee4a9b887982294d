// The benchmark program's main: Google Benchmark's own, followed by the orderly end of the
// windows the benchmarks made.
#include <benchmark/benchmark.h>

#include "BenchApplication.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    ReleaseBenchApplication();
    return 0;
}
