// What trying a module's static constructors in zokprobe adds to a load:
// the probe's start and its load of the sample module, next to the host's
// own load and unload of the same library.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/platform/dynamic_library.h"
#include "host/platform/library_probe.h"

namespace {

void BM_ProbeSampleModule(benchmark::State& state) {
  for (auto _ : state) {
    const platform::ProbeResult result =
        platform::ProbeLibrary(ZOK_PROBE_PATH, ZOK_SAMPLE_MODULE_PATH, 5000);
    if (result.outcome != platform::ProbeResult::Outcome::Loaded) {
      state.SkipWithError(result.report.c_str());
      break;
    }
  }
}
BENCHMARK(BM_ProbeSampleModule)->Unit(benchmark::kMillisecond);

void BM_OpenSampleModuleInProcess(benchmark::State& state) {
  for (auto _ : state) {
    platform::Result<std::unique_ptr<platform::DynamicLibrary>> opened =
        platform::DynamicLibrary::Open(ZOK_SAMPLE_MODULE_PATH);
    if (!opened.Ok()) {
      state.SkipWithError(opened.Error().Text().c_str());
      break;
    }
  }
}
BENCHMARK(BM_OpenSampleModuleInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
