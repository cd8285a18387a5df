/*
 * Keeps bytes as an ordered list of malloc'd chunks with a running total, so appending never
 * copies the data already held. Data merges the chunks into one block on demand. AppendBlock is
 * where every appended block joins the list and becomes owned, and AppendCopy and LoadFromStream
 * both go through it. Two independent cursors read the bytes back: NextChunk and ReadNext walk
 * chunk by chunk, while ReadBytes walks bytes over the merged block. Clear frees every chunk and
 * resets both cursors, and SetSize and the destructor both run it.
 */
#include "host/containers/cl_container.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// Lets a unique_ptr hand a block back through FreeBlock, so a block that is not yet in the list is
// freed if the scope is left early or by an exception.
struct TBlockFree {
  void operator()(void* block) const { TContainer::FreeBlock(block); }
};
using TOwnedBlock = std::unique_ptr<void, TBlockFree>;

}  // namespace

void* TContainer::NewBlock(int32_t n) {
  // A zero or negative size allocates nothing, and SetSize and AppendCopy only call with a
  // positive n.
  if (n <= 0) return nullptr;
  void* block = std::malloc(static_cast<size_t>(n));
  if (block == nullptr) throw std::bad_alloc();
  return block;
}

void TContainer::FreeBlock(void* block) {
  std::free(block);
}

TContainer::TContainer(int32_t size) {
  SetSize(size);
}

TContainer::~TContainer() {
  Clear();
}

void TContainer::Clear() {
  for (const TChunk& chunk : chunks_) FreeBlock(chunk.block);
  chunks_.clear();
  size_ = 0;
  Rewind();
}

void TContainer::SetSize(int32_t n) {
  Clear();
  if (n > 0) AppendBlock(NewBlock(n), n);
}

void TContainer::CheckRoomFor(int64_t n) const {
  if (n < 0) throw std::invalid_argument("A container chunk cannot have a negative size.");
  // Size() is never negative, so kMaxSize - Size() cannot overflow, and n is compared in 64 bits:
  // with 100 bytes held, at most 2147483547 more fit.
  if (n > kMaxSize - Size()) {
    throw std::length_error("A container cannot hold more than 2147483647 bytes.");
  }
}

void TContainer::AppendBlock(void* block, int32_t n) {
  // The block is owned from the first line. If CheckRoomFor or push_back throws, or n is 0, it is
  // freed on the way out; release runs only once the list holds it.
  TOwnedBlock owned(block);
  CheckRoomFor(n);
  if (n == 0) return;
  chunks_.push_back({block, n});
  owned.release();
  size_ += n;
}

void TContainer::AppendCopy(const void* source, int32_t n) {
  CheckRoomFor(n);
  if (n == 0) return;
  void* block = NewBlock(n);
  std::memcpy(block, source, static_cast<size_t>(n));
  AppendBlock(block, n);
}

void TContainer::Rewind() {
  read_chunk_ = 0;
  read_offset_ = 0;
}

bool TContainer::AtEnd() const {
  return read_chunk_ >= ChunkCount();
}

void* TContainer::NextChunk(int32_t& size) {
  if (AtEnd()) {
    size = 0;
    return nullptr;
  }
  // The cursor moves past the chunk it hands out, so the next call returns the following chunk.
  const TChunk& chunk = chunks_[static_cast<size_t>(read_chunk_++)];
  size = chunk.size;
  return chunk.block;
}

int32_t TContainer::ReadNext(void* target, int32_t n) {
  int32_t size = 0;
  const void* chunk = NextChunk(size);
  // Example: a 10-byte chunk with n = 4 copies 4 bytes and skips the other 6, and n = 20 copies
  // 10. A negative n copies nothing but still consumes the chunk.
  const int32_t count = std::clamp(n, 0, size);
  if (count > 0) std::memcpy(target, chunk, static_cast<size_t>(count));
  return count;
}

void* TContainer::Data() {
  const int32_t chunks = ChunkCount();
  if (chunks == 0) return nullptr;
  if (chunks == 1) return chunks_[0].block;

  // Example: size_ 30 in chunks of 10, 15 and 5 copies them to offsets 0, 10 and 25, freeing each
  // chunk once it is copied.
  char* merged = static_cast<char*>(NewBlock(size_));
  int32_t at = 0;
  for (const TChunk& chunk : chunks_) {
    std::memcpy(merged + at, chunk.block, static_cast<size_t>(chunk.size));
    at += chunk.size;
    FreeBlock(chunk.block);
  }
  // The bytes keep their places, so the byte cursor stays where it was.
  chunks_.resize(1);
  chunks_[0] = {merged, size_};
  return merged;
}

int32_t TContainer::ReadBytes(void* target, int32_t n) {
  // Data merges the chunks before the copy, so one read can span chunk boundaries. With 10 bytes
  // and the offset at 8, n = 5 copies 2.
  const int32_t count = std::clamp(n, 0, Size() - read_offset_);
  if (count > 0) {
    std::memcpy(target, static_cast<const char*>(Data()) + read_offset_,
                static_cast<size_t>(count));
  }
  read_offset_ += count;
  return count;
}

void TContainer::SaveToStream(TByteSink& sink) {
  for (const TChunk& chunk : chunks_) sink.Write(chunk.block, chunk.size);
}

void TContainer::LoadFromStream(TByteSource& source, int32_t limit) {
  for (;;) {
    const int64_t left = source.Size() - source.Position();
    if (left <= 0) return;
    // Example: 10 bytes left and limit 4 give chunks of 4, 4 and 2, while limit 0 gives one chunk
    // of 10. CheckRoomFor also keeps n within the int32_t casts below.
    const int64_t n = limit > 0 ? std::min<int64_t>(left, limit) : left;
    CheckRoomFor(n);
    TOwnedBlock block(NewBlock(static_cast<int32_t>(n)));
    const int64_t got = source.Read(block.get(), n);
    if (got < n) {
      // The source held less than it claimed (a file cut short while we
      // read it): keep what came and stop rather than ask again forever.
      AppendCopy(block.get(), static_cast<int32_t>(got));
      return;
    }
    AppendBlock(block.release(), static_cast<int32_t>(n));
  }
}
