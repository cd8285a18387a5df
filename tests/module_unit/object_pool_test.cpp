// The module's object pool: blocks by size class, reused once freed, large
// and empty requests served by the heap, and a released pool that no longer
// touches its blocks.
#include "module/base/object_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "shared/dyna/dyna_types.h"

namespace {

bool Aligned(const void* block) {
  return reinterpret_cast<uintptr_t>(block) % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0;
}

TEST(ObjectPoolTest, BlocksAreAlignedWritableAndDistinct) {
  TObjectPool pool;
  std::set<void*> seen;
  std::vector<std::pair<void*, size_t>> blocks;
  for (size_t bytes : {1, 8, 15, 16, 17, 100, 511, 512, 513, 4000}) {
    for (int i = 0; i < 40; ++i) {  // past a pool's first block of 32
      void* block = pool.Allocate(bytes);
      ASSERT_TRUE(Aligned(block)) << bytes;
      ASSERT_TRUE(seen.insert(block).second) << bytes;
      std::memset(block, 0xA5, bytes);
      blocks.emplace_back(block, bytes);
    }
  }
  for (const auto& [block, bytes] : blocks) pool.Free(block, bytes);
}

struct ReuseCase {
  const char* label;
  size_t freed;
  size_t asked;
  bool same_block;
};

class ObjectPoolReuse : public testing::TestWithParam<ReuseCase> {};

// A freed block serves the next request of its size class, and only that.
TEST_P(ObjectPoolReuse, AFreedBlockServesItsSizeClass) {
  const ReuseCase& c = GetParam();
  TObjectPool pool;
  void* keep = pool.Allocate(c.asked);  // the class exists before the free
  void* freed = pool.Allocate(c.freed);
  pool.Free(freed, c.freed);
  void* again = pool.Allocate(c.asked);
  EXPECT_EQ(again == freed, c.same_block);
  pool.Free(again, c.asked);
  pool.Free(keep, c.asked);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ObjectPoolReuse,
                         testing::Values(ReuseCase{"same_size", 80, 80, true},
                                         ReuseCase{"same_class", 65, 80, true},
                                         ReuseCase{"smallest_class", 1, 16, true},
                                         ReuseCase{"next_class", 80, 96, false},
                                         ReuseCase{"previous_class", 80, 64, false}),
                         [](const testing::TestParamInfo<ReuseCase>& param_info) {
                           return param_info.param.label;
                         });

TEST(ObjectPoolTest, ReleasedPoolForgetsItsBlocksAndServesLargeOnes) {
  TObjectPool pool;
  void* pooled = pool.Allocate(48);
  pool.Release();
  EXPECT_TRUE(pool.Released());
  pool.Free(pooled, 48);  // gone with the pool: must not be touched
  void* large = pool.Allocate(1000);
  ASSERT_NE(large, nullptr);
  pool.Free(large, 1000);
  pool.Free(nullptr, 48);
}

#ifndef ZOK_PLAIN_OBJECT_ALLOCATION
// Objects the module makes with new come from its pool: a deleted
// container's block is the next one of its size.
TEST(ObjectPoolTest, ModuleObjectsComeFromThePool) {
  auto* first = new TAOI;
  first->Add(7);
  void* block = first;
  delete first;
  auto* second = new TAOI;
  EXPECT_EQ(static_cast<void*>(second), block);
  EXPECT_EQ(second->Length, 0);
  delete second;
}
#endif

}  // namespace
