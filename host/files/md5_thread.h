// MD5 on a thread of its own, so that digesting a file's data overlaps
// with writing it: TMd5Thread digests pieces the caller keeps, TMd5Stream
// runs it over buffers of its own.
//
// A thread lives as long as its object: a process forked while one exists
// has no such thread in the child.
#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "host/files/md5_digest.h"

// Pieces are digested in the order they are added; each piece's bytes must
// stay as they are, and allocated, until the thread has digested it.
class TMd5Thread {
 public:
  // Goes on with md5, which the caller must leave alone until Finish
  // returns or the object is gone. Throws std::system_error when no thread
  // can be started.
  explicit TMd5Thread(TMd5& md5);
  // Drops what is not digested yet; returns once the thread no longer
  // touches any piece.
  ~TMd5Thread();
  TMd5Thread(const TMd5Thread&) = delete;
  TMd5Thread& operator=(const TMd5Thread&) = delete;

  // Queues a piece; waits while kMaxQueued pieces are queued. The thread
  // sees queued pieces a few at a time, or when the caller waits.
  void Add(const void* data, size_t n);
  // Waits until the first count pieces queued are digested.
  void WaitDigested(int64_t count);
  // Waits for every piece and ends the thread; md5 is the caller's again.
  void Finish();

  // The digest's failures (from the thread) are thrown again by Add,
  // WaitDigested and Finish.

 private:
  struct TPiece {
    const void* data;
    size_t n;
  };
  static constexpr int64_t kMaxQueued = 256;
  // Pieces handed over at a time, each way: a lock per piece would cost
  // a good part of the digest.
  static constexpr int64_t kPublishEvery = 16;

  void Run();
  void Stop();
  // These run with mutex_ held.
  void Publish(std::unique_lock<std::mutex>& lock);
  void WaitFor(std::unique_lock<std::mutex>& lock, int64_t count);

  TMd5& md5_;
  std::array<TPiece, kMaxQueued> queue_{};
  // The caller's own: pieces queued, and digested as last seen.
  int64_t queued_ = 0;
  int64_t digested_seen_ = 0;

  std::mutex mutex_;
  std::condition_variable work_;      // for the thread: pieces, or stop
  std::condition_variable progress_;  // for the caller: pieces digested
  int64_t added_ = 0;                 // pieces the thread may take
  int64_t digested_ = 0;
  bool thread_idle_ = false;
  // Set while the caller waits for that many pieces, so that the thread
  // wakes it once and not after every few pieces.
  int64_t wanted_ = -1;
  bool stop_ = false;
  std::exception_ptr failure_;
  std::thread thread_;  // last: it starts once everything above exists
};

// MD5 of data that streams through in pieces of at most piece_bytes. The
// first pieces are digested at once; past kHereBytes, where allowed, a
// thread digests while the caller goes on, and from then on each piece
// comes in a buffer from Buffer, which is used again once digested.
class TMd5Stream {
 public:
  // A short stream is not worth a thread.
  static constexpr int64_t kHereBytes = 64 * 1024;

  // before_waiting runs whenever the caller is about to wait for the
  // thread, a chance to do something useful meanwhile.
  TMd5Stream(size_t piece_bytes, bool may_thread, std::function<void()> before_waiting = {});
  // Drops the thread first: it may still read the buffers.
  ~TMd5Stream();
  TMd5Stream(const TMd5Stream&) = delete;
  TMd5Stream& operator=(const TMd5Stream&) = delete;

  // Whether the next piece must be in the buffer from Buffer.
  bool WantsItsBuffer() const { return thread_ != nullptr; }
  // Room for the next piece; asking again before Add gives the same room.
  uint8_t* Buffer();
  // Digests n bytes; the thread's failures are thrown again here.
  void Add(const uint8_t* data, size_t n);
  // The digest of all the data; the stream is done with.
  TMd5Digest Finish();

 private:
  // Buffers in use at most: once all wait for the digest, the caller waits
  // for half of them, so that the thread always has work and is woken
  // seldom.
  static constexpr size_t kBuffers = 128;
  using TBuffer = std::unique_ptr<uint8_t[]>;

  void StartThread();
  // Takes back the buffers of the first count pieces queued.
  void ReuseDigested(int64_t count);

  const size_t piece_bytes_;
  const bool may_thread_;
  std::function<void()> before_waiting_;
  TMd5 md5_;
  int64_t digested_here_ = 0;
  TBuffer handed_;              // given out by Buffer, not added yet
  std::deque<TBuffer> queued_;  // added, in order, not known digested
  std::vector<TBuffer> spare_;
  size_t buffers_ = 0;                  // allocated: spare, queued or handed out
  int64_t added_ = 0;                   // pieces queued in all
  std::unique_ptr<TMd5Thread> thread_;  // while it runs, md5_ is its own
};
