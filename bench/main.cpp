// The one entry point of the benchmark binary; every other file of this folder only registers
// its benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
