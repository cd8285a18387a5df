/*
 * Digests data on a worker thread while the caller keeps producing it. TMd5Thread keeps a ring of
 * kMaxQueued pieces and counters the caller owns. The caller takes the mutex only every
 * kPublishEvery pieces, when the ring is full, or when it waits. Publish hands the counts over,
 * and Run digests up to kPublishEvery pieces per pass outside the lock. TMd5Stream digests on the
 * caller's thread until kHereBytes, then starts a thread and cycles its own buffers through
 * queued_ and spare_.
 */
#include "host/files/md5_thread.h"

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

TMd5Thread::TMd5Thread(TMd5& md5) : md5_(md5), thread_([this] { Run(); }) {}

TMd5Thread::~TMd5Thread() {
  Stop();
}

void TMd5Thread::Stop() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  work_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void TMd5Thread::Add(const void* data, size_t n) {
  // The ring is full going by the last digested count seen. The caller publishes, then waits for
  // the oldest piece, which frees exactly one slot; with 256 queued and none seen, it waits for 1.
  if (queued_ - digested_seen_ == kMaxQueued) {
    std::unique_lock lock(mutex_);
    Publish(lock);
    WaitFor(lock, queued_ - kMaxQueued + 1);
  }
  queue_[static_cast<size_t>(queued_ % kMaxQueued)] = {data, n};
  ++queued_;
  // Every 16 pieces the count goes to the thread, and a digest failure from it is thrown here.
  if (queued_ - added_ == kPublishEvery) {
    std::unique_lock lock(mutex_);
    Publish(lock);
    if (failure_) std::rethrow_exception(failure_);
  }
}

void TMd5Thread::Publish(std::unique_lock<std::mutex>& lock) {
  added_ = queued_;
  digested_seen_ = digested_;
  // A busy thread rechecks added_ before sleeping, so only an idle thread needs a wake-up; the
  // notify is sent with the lock released.
  if (thread_idle_) {
    lock.unlock();
    work_.notify_one();
    lock.lock();
  }
}

void TMd5Thread::WaitFor(std::unique_lock<std::mutex>& lock, int64_t count) {
  if (digested_ < count && !failure_) {
    wanted_ = count;
    progress_.wait(lock, [&] { return digested_ >= count || failure_; });
    wanted_ = -1;
  }
  digested_seen_ = digested_;
  if (failure_) std::rethrow_exception(failure_);
}

void TMd5Thread::WaitDigested(int64_t count) {
  std::unique_lock lock(mutex_);
  Publish(lock);
  WaitFor(lock, count);
}

void TMd5Thread::Finish() {
  WaitDigested(queued_);
  Stop();
}

void TMd5Thread::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The thread sleeps only when everything published is digested. A stop ends the loop even with
    // pieces left, which is how the destructor drops them.
    if (digested_ == added_ && !stop_) {
      thread_idle_ = true;
      work_.wait(lock, [&] { return digested_ < added_ || stop_; });
      thread_idle_ = false;
    }
    if (stop_) return;
    // A few pieces at a time: the caller may be waiting for the first ones.
    // It writes only slots past added_, so these stay put.
    const int64_t first = digested_;
    // For example, with digested_ 0 and added_ 40, this pass takes pieces 0 to 15.
    const int64_t last = std::min(added_, first + kPublishEvery);
    lock.unlock();
    std::exception_ptr failure;
    try {
      for (int64_t i = first; i < last; ++i) {
        const TPiece& piece = queue_[static_cast<size_t>(i % kMaxQueued)];
        md5_.Update(piece.data, piece.n);
      }
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure) {
      failure_ = std::move(failure);
      progress_.notify_one();
      return;
    }
    digested_ = last;
    if (wanted_ >= 0 && digested_ >= wanted_) progress_.notify_one();
  }
}

TMd5Stream::TMd5Stream(size_t piece_bytes, bool may_thread, std::function<void()> before_waiting)
    : piece_bytes_(piece_bytes),
      may_thread_(may_thread),
      before_waiting_(std::move(before_waiting)) {
  md5_.Start();
}

TMd5Stream::~TMd5Stream() {
  thread_.reset();
}

uint8_t* TMd5Stream::Buffer() {
  if (handed_ == nullptr) {
    if (!spare_.empty()) {
      handed_ = std::move(spare_.back());
      spare_.pop_back();
    } else {
      handed_ = std::make_unique_for_overwrite<uint8_t[]>(piece_bytes_);
      ++buffers_;
    }
  }
  return handed_.get();
}

void TMd5Stream::Add(const uint8_t* data, size_t n) {
  if (thread_ == nullptr) {
    md5_.Update(data, n);
    digested_here_ += static_cast<int64_t>(n);
    // The thread starts only on the piece that crosses kHereBytes. With 4096-byte pieces, the
    // sixteenth takes digested_here_ from 61440 to 65536.
    if (may_thread_ && digested_here_ >= kHereBytes &&
        digested_here_ - static_cast<int64_t>(n) < kHereBytes) {
      StartThread();
    }
    return;
  }
  // The thread reads the piece later: it must be in a buffer kept for it.
  if (handed_ == nullptr || data != handed_.get()) {
    throw std::logic_error("A piece for the digest thread is not in its buffer.");
  }
  queued_.push_back(std::move(handed_));
  thread_->Add(data, n);
  ++added_;
  // With all 128 buffers queued, the caller waits for the oldest 64 and takes them back; with
  // first at 0, the count is 64.
  if (spare_.empty() && buffers_ >= kBuffers) {
    const int64_t first = added_ - static_cast<int64_t>(queued_.size());
    if (before_waiting_) before_waiting_();
    ReuseDigested(first + static_cast<int64_t>(kBuffers / 2));
  }
}

void TMd5Stream::StartThread() {
  try {
    spare_.reserve(kBuffers);
    thread_ = std::make_unique<TMd5Thread>(md5_);
  } catch (const std::system_error&) {
    // No thread to be had: the digest goes on here, only slower.
  }
}

void TMd5Stream::ReuseDigested(int64_t count) {
  thread_->WaitDigested(count);
  // The front of queued_ holds piece added_ - queued_.size(); buffers move to spare_ while that
  // index is below count.
  while (!queued_.empty() && added_ - static_cast<int64_t>(queued_.size()) < count) {
    spare_.push_back(std::move(queued_.front()));
    queued_.pop_front();
  }
}

TMd5Digest TMd5Stream::Finish() {
  if (thread_ != nullptr) {
    thread_->Finish();
    thread_.reset();
  }
  return md5_.Finish();
}
