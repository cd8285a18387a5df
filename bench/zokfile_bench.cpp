// Zok-file writing and reading, plain and signed, on disk and in a
// container, against MD5 alone over the same bytes: the signed variant
// should cost little more than its digest.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/containers/container_registry.h"
#include "host/files/cl_file_io.h"
#include "host/files/md5_digest.h"

namespace {

// 16 << 20 bytes is 16 MiB per file.
constexpr size_t kFileBytes = 16 << 20;

const std::string& Data() {
  // The data is built once, by a multiply and a shift of each index, so every write and digest
  // sees the same bytes.
  static const std::string data = [] {
    std::string bytes(kFileBytes, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 2654435761u >> 24);
    return bytes;
  }();
  return data;
}

// A scratch folder as the program's folder, where disk zok-files go.
class TBenchFolder {
 public:
  TBenchFolder() {
    char pattern[] = "/tmp/zokbench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = std::string(pattern) + "/";
    // Both the program folder and the working folder point at the scratch folder, so disk
    // zok-files are written there and removed with it.
    Host().program_directory = path_;
    Host().working_directory = path_;
  }
  ~TBenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

const char* NameFor(bool container) {
  return container ? "$bench" : "bench.zok";
}

void WriteFile(const char* name, char variant) {
  ZokFileBeginWrite(name, variant);
  const std::string& data = Data();
  // Each pass asks for the write buffer, copies at most its capacity, and commits the count
  // actually copied.
  for (size_t at = 0; at < data.size(); at += kZokChunkSize) {
    int32_t capacity = 0;
    uint8_t* buffer = ZokFileWriteBuffer(capacity);
    const size_t n = std::min(data.size() - at, static_cast<size_t>(capacity));
    std::memcpy(buffer, data.data() + at, n);
    ZokFileWrite(static_cast<int32_t>(n));
  }
  ZokFileEnd(false, "");
}

void ReadFile(const char* name) {
  ZokFileBeginRead(name);
  int64_t total = 0;
  // Chunks are read until a chunk of size zero comes back. The first byte of each chunk is touched
  // so the read is not optimised away.
  for (;;) {
    int32_t size = 0;
    const uint8_t* chunk = ZokFileRead(size);
    if (size == 0) break;
    benchmark::DoNotOptimize(chunk[0]);
    total += size;
  }
  ZokFileEnd(false, "");
  // A file shorter than the data that was written fails the benchmark.
  if (total != static_cast<int64_t>(kFileBytes)) throw std::runtime_error("short read");
}

// Arguments: variant (0 plain, 1 signed), target (0 disk, 1 container).
char Variant(const benchmark::State& state) {
  // A nonzero argument 0 selects the signed variant.
  return state.range(0) ? kZokSigned : kZokPlain;
}

void BM_Md5(benchmark::State& state) {
  TMd5 md5;
  for (auto _ : state) {
    // Start, Update and Finish run on every pass, so each iteration times one full digest of the
    // 16 MiB.
    md5.Start();
    md5.Update(Data().data(), Data().size());
    benchmark::DoNotOptimize(md5.Finish());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileBytes));
}

void BM_ZokFileWrite(benchmark::State& state) {
  TBenchFolder folder;
  const char* name = NameFor(state.range(1));
  for (auto _ : state) WriteFile(name, Variant(state));
  // The named container is deleted after timing, whichever target the benchmark used.
  DeleteRegisteredContainer(name);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileBytes));
}

void BM_ZokFileRead(benchmark::State& state) {
  TBenchFolder folder;
  const char* name = NameFor(state.range(1));
  // The file is written once, untimed, so only reading is measured.
  WriteFile(name, Variant(state));
  for (auto _ : state) ReadFile(name);
  DeleteRegisteredContainer(name);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kFileBytes));
}

}  // namespace

BENCHMARK(BM_Md5)->UseRealTime()->Unit(benchmark::kMillisecond);
// ArgsProduct gives four runs: plain and signed, each on disk and in a container.
BENCHMARK(BM_ZokFileWrite)
    ->ArgNames({"signed", "container"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZokFileRead)
    ->ArgNames({"signed", "container"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
