// INI files with many keys: loading, reading every key, and writing some
// values, keys and sections back. Each step should take time in proportion
// to the file, whether its keys share one section or spread over many.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <compare>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

#include "host/config/ini_file.h"

namespace {

// Arguments: number of keys, number of sections they are spread over.
struct Layout {
  int64_t keys;
  int64_t sections;
  auto operator<=>(const Layout&) const = default;
};

Layout LayoutOf(const benchmark::State& state) {
  return {state.range(0), state.range(1)};
}

std::string SectionName(int64_t s) {
  return "Section" + std::to_string(s);
}
std::string KeyName(int64_t k) {
  return "Key" + std::to_string(k);
}

// Consecutive keys share a section.
int64_t SectionOf(const Layout& layout, int64_t k) {
  return k * layout.sections / layout.keys;
}

// A scratch folder for the generated files, gone when the program ends.
class TBenchFolder {
 public:
  TBenchFolder() {
    char pattern[] = "/tmp/zokinibench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("no scratch folder");
    path_ = std::string(pattern) + "/";
  }
  ~TBenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

const TBenchFolder& Folder() {
  static const TBenchFolder folder;
  return folder;
}

// The file of a layout, written once: a comment and a blank line before
// each section, lower-case headers read back in other cases.
const std::string& SourceFile(const Layout& layout) {
  static std::map<Layout, std::string> files;
  auto [it, added] = files.try_emplace(layout);
  if (!added) return it->second;
  it->second = Folder().Path() + "source_" + std::to_string(layout.keys) + "_" +
               std::to_string(layout.sections) + ".ini";
  std::string text;
  int64_t section = -1;
  for (int64_t k = 0; k < layout.keys; ++k) {
    if (SectionOf(layout, k) != section) {
      section = SectionOf(layout, k);
      text += "\n; settings of group " + std::to_string(section) + "\n[section" +
              std::to_string(section) + "]\n";
    }
    text += KeyName(k) + " = value " + std::to_string(k) + "\n";
  }
  std::ofstream(it->second, std::ios::binary) << text;
  return it->second;
}

// A copy that a benchmark may write back to.
std::string ScratchCopy(const Layout& layout) {
  const std::string path = Folder().Path() + "scratch.ini";
  std::filesystem::copy_file(SourceFile(layout), path,
                             std::filesystem::copy_options::overwrite_existing);
  return path;
}

void BM_IniLoad(benchmark::State& state) {
  const std::string& path = SourceFile(LayoutOf(state));
  for (auto _ : state) {
    TIniFile ini(path);
    benchmark::DoNotOptimize(ini);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_IniReadEveryKey(benchmark::State& state) {
  const Layout layout = LayoutOf(state);
  const TIniFile ini(SourceFile(layout));
  for (auto _ : state) {
    int64_t found = 0;
    for (int64_t k = 0; k < layout.keys; ++k) {
      found += !ini.ReadString(SectionName(SectionOf(layout, k)), KeyName(k), "").empty();
    }
    if (found != layout.keys) throw std::runtime_error("keys missing");
  }
  state.SetItemsProcessed(state.iterations() * layout.keys);
}

// Changes a thousand values and adds a thousand keys to the existing
// sections and a hundred sections of ten keys, then writes the file back.
// Loading is not timed.
void BM_IniWriteBack(benchmark::State& state) {
  const Layout layout = LayoutOf(state);
  constexpr int64_t kChanged = 1000;
  constexpr int64_t kNewSections = 100;
  for (auto _ : state) {
    state.PauseTiming();
    TIniFile ini(ScratchCopy(layout));
    state.ResumeTiming();
    for (int64_t i = 0; i < kChanged; ++i) {
      const int64_t k = i * layout.keys / kChanged;
      ini.WriteString(SectionName(SectionOf(layout, k)), KeyName(k), "changed");
      ini.WriteString(SectionName(SectionOf(layout, k)), "Added" + std::to_string(i), "new");
    }
    for (int64_t s = 0; s < kNewSections; ++s) {
      for (int64_t k = 0; k < 10; ++k) {
        ini.WriteString("New" + std::to_string(s), KeyName(k), "new");
      }
    }
    ini.UpdateFile();
  }
  state.SetItemsProcessed(state.iterations() * layout.keys);
}

// One section of all keys, then ten keys a section.
void Layouts(benchmark::internal::Benchmark* b) {
  b->ArgNames({"keys", "sections"});
  for (int64_t keys : {100'000, 1'000'000}) {
    b->Args({keys, 1});
    b->Args({keys, keys / 10});
  }
  b->UseRealTime()->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_IniLoad)->Apply(Layouts);
BENCHMARK(BM_IniReadEveryKey)->Apply(Layouts);
BENCHMARK(BM_IniWriteBack)->Apply(Layouts);

BENCHMARK_MAIN();
