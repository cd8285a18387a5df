#include "module/base/object_pool.h"

#include <new>

#include "shared/zok_object.h"

namespace {

// Blocks of a pool grow from 32 to at most about this many bytes each.
constexpr std::size_t kMostBytesPerBlock = 1 << 20;

}  // namespace

void* TObjectPool::AllocateElsewhere(std::size_t bytes) {
  const std::size_t size_class = ClassOf(bytes);
  if (size_class >= kClasses || released_) return ::operator new(bytes);
  std::unique_ptr<TPool>& pool = pools_[size_class];
  if (!pool) {
    const std::size_t block_bytes = (size_class + 1) * kGranule;
    pool = std::make_unique<TPool>(block_bytes, 32, kMostBytesPerBlock / block_bytes);
  }
  void* block = pool->malloc();
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void TObjectPool::FreeElsewhere(void* block, std::size_t bytes) {
  // Blocks of released pools went back to the system with them.
  if (block != nullptr && ClassOf(bytes) >= kClasses) ::operator delete(block);
}

void TObjectPool::Release() {
  released_ = true;
  for (std::unique_ptr<TPool>& pool : pools_) pool.reset();
}

namespace {

// Made on first use and never destroyed by itself, so that objects freed
// by other static objects' destructors still find it; the releaser below
// gives its memory back last.
alignas(TObjectPool) unsigned char pool_storage[sizeof(TObjectPool)];
TObjectPool* pool_instance = nullptr;

struct TPoolReleaser {
  TPoolReleaser() { ModuleObjectPool(); }
  ~TPoolReleaser() { ModuleObjectPool().Release(); }
};
// Constructed before, and so destroyed after, every other static object
// of the library.
__attribute__((init_priority(101))) TPoolReleaser pool_releaser;

}  // namespace

TObjectPool& ModuleObjectPool() {
  if (pool_instance == nullptr) pool_instance = ::new (pool_storage) TObjectPool();
  return *pool_instance;
}

#ifndef ZOK_PLAIN_OBJECT_ALLOCATION
void* TObject::operator new(std::size_t bytes) {
  return ModuleObjectPool().Allocate(bytes);
}

void TObject::operator delete(void* object, std::size_t bytes) {
  ModuleObjectPool().Free(object, bytes);
}
#endif
