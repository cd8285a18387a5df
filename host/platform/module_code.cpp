#include "host/platform/module_code.h"

#include <atomic>

namespace platform {
namespace {

// Reloads of one library mostly land at the same place, so a few ranges
// last a long session; a full table keeps the ranges it has.
constexpr int kMaxRanges = 256;

struct Range {
  std::atomic<uintptr_t> start{0};
  std::atomic<uintptr_t> end{0};
};

Range g_ranges[kMaxRanges];
// Published after the range is written, so readers see only whole ones.
std::atomic<int> g_count{0};

}  // namespace

void RecordModuleCode(uintptr_t start, uintptr_t end) {
  if (start >= end) return;
  const int count = g_count.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    if (g_ranges[i].start.load(std::memory_order_relaxed) == start &&
        g_ranges[i].end.load(std::memory_order_relaxed) == end) {
      return;
    }
  }
  if (count >= kMaxRanges) return;
  g_ranges[count].start.store(start, std::memory_order_relaxed);
  g_ranges[count].end.store(end, std::memory_order_relaxed);
  g_count.store(count + 1, std::memory_order_release);
}

bool InModuleCode(const void* address) {
  const auto at = reinterpret_cast<uintptr_t>(address);
  const int count = g_count.load(std::memory_order_acquire);
  for (int i = 0; i < count; ++i) {
    if (at >= g_ranges[i].start.load(std::memory_order_relaxed) &&
        at < g_ranges[i].end.load(std::memory_order_relaxed)) {
      return true;
    }
  }
  return false;
}

}  // namespace platform
