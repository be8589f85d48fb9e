// One frame of a busy scene: 10,000 idle nodes, 1,000 running actions and 1,000 timers.
#include <benchmark/benchmark.h>

#include "bench/busy_scene.h"

static void BM_FrameWithBusyScene(benchmark::State& state) { bench::busySceneFrames(state); }
BENCHMARK(BM_FrameWithBusyScene)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
