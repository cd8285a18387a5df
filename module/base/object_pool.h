// The module's objects (everything derived from TObject) come from pools of
// equal blocks, one pool per 16-byte size class. Reading a session creates,
// and the next load or unload frees, hundreds of thousands of small
// objects, a pattern the general allocator serves several times slower.
// The pools belong to this module instance: their memory goes back to the
// system when the library is unloaded, so the object graph a module still
// holds when it is unloaded (its session is on disk by then) is not leaked.
// One thread, like the rest of the module.
#pragma once

#include <array>
#include <boost/pool/pool.hpp>
#include <cstddef>
#include <memory>

class TObjectPool {
 public:
  static constexpr std::size_t kGranule = 16;
  // Larger objects are few; they come from operator new.
  static constexpr std::size_t kLargestPooled = 512;

  TObjectPool() = default;
  TObjectPool(const TObjectPool&) = delete;
  TObjectPool& operator=(const TObjectPool&) = delete;

  // A block of at least bytes, aligned for any object. Inline, as is
  // Free: every module object is made and freed through them.
  void* Allocate(std::size_t bytes) {
    const std::size_t size_class = ClassOf(bytes);
    if (size_class < kClasses && pools_[size_class] && !released_) {
      if (void* block = pools_[size_class]->malloc()) return block;
    }
    return AllocateElsewhere(bytes);
  }
  // bytes: what the block was allocated with.
  void Free(void* block, std::size_t bytes) {
    const std::size_t size_class = ClassOf(bytes);
    if (block != nullptr && size_class < kClasses && !released_) {
      // Only a pool that made a block of this class can be freeing one.
      pools_[size_class]->free(block);
    } else {
      FreeElsewhere(block, bytes);
    }
  }
  // Gives every pooled block back to the system, in use or not. Blocks
  // freed afterwards are forgotten; later requests go to operator new.
  void Release();
  bool Released() const { return released_; }

 private:
  using TPool = boost::pool<boost::default_user_allocator_malloc_free>;
  static constexpr std::size_t kClasses = kLargestPooled / kGranule;

  // 0 for 1 to 16 bytes, 1 for 17 to 32, ...; 0 bytes wrap to the largest.
  static std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }
  // A class's first block, a pool that cannot grow, large blocks.
  void* AllocateElsewhere(std::size_t bytes);
  // Nil, large blocks, blocks of released pools.
  void FreeElsewhere(void* block, std::size_t bytes);

  std::array<std::unique_ptr<TPool>, kClasses> pools_;
  bool released_ = false;
};

// This module instance's pool. It lives until the library is unloaded,
// when its memory is released after every other static object is gone.
TObjectPool& ModuleObjectPool();
