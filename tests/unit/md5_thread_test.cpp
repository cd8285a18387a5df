// MD5 on its own thread: the same digest as in one go, however the pieces
// are queued and waited for, and a thread dropped midway lets go of them;
// the stream over it goes to the thread past its first bytes and keeps
// reusing a bounded set of buffers.
#include "host/files/md5_thread.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/files/md5_digest.h"

namespace {

std::string Bytes(size_t n, int seed) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 13 + seed) % 253);
  return bytes;
}

TMd5Digest WholeDigest(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& piece : pieces) all += piece;
  TMd5 md5;
  md5.Start();
  md5.Update(all.data(), all.size());
  return md5.Finish();
}

struct Queueing {
  const char* label;
  int pieces;
  int wait_every;  // WaitDigested after this many pieces; 0: never
};

// Around the hand-over batch (16) and the queue's length (256), where
// slots are used again.
const Queueing kQueueings[] = {
    {"none", 0, 0},           {"one", 1, 0},
    {"below_batch", 15, 0},   {"batch", 16, 0},
    {"past_batch", 17, 0},    {"queue_full", 256, 0},
    {"queue_wraps", 1000, 0}, {"waiting_often", 1000, 7},
    {"waiting_each", 300, 1},
};

class Md5ThreadQueueing : public testing::TestWithParam<Queueing> {};

TEST_P(Md5ThreadQueueing, DigestsLikeOneGo) {
  const Queueing& q = GetParam();
  std::vector<std::string> pieces;
  for (int i = 0; i < q.pieces; ++i) pieces.push_back(Bytes(static_cast<size_t>(i % 97) * 41, i));
  TMd5 md5;
  md5.Start();
  {
    TMd5Thread thread(md5);
    for (int i = 0; i < q.pieces; ++i) {
      thread.Add(pieces[i].data(), pieces[i].size());
      if (q.wait_every > 0 && (i + 1) % q.wait_every == 0) thread.WaitDigested(i + 1);
    }
    thread.Finish();
  }
  EXPECT_EQ(md5.Finish(), WholeDigest(pieces));
}

INSTANTIATE_TEST_SUITE_P(Pieces, Md5ThreadQueueing, testing::ValuesIn(kQueueings),
                         [](const testing::TestParamInfo<Queueing>& param_info) {
                           return param_info.param.label;
                         });

// The caller frees the pieces as soon as the thread is gone; the sanitizer
// build sees any read after that.
TEST(Md5Thread, DroppedMidwayNoLongerTouchesThePieces) {
  for (int round = 0; round < 20; ++round) {
    std::vector<std::unique_ptr<std::string>> pieces;
    TMd5 md5;
    md5.Start();
    auto thread = std::make_unique<TMd5Thread>(md5);
    for (int i = 0; i < 200; ++i) {
      pieces.push_back(std::make_unique<std::string>(Bytes(4096, i)));
      thread->Add(pieces.back()->data(), pieces.back()->size());
    }
    thread.reset();
    pieces.clear();
  }
}

TEST(Md5Thread, WaitingForWhatIsDigestedReturnsAtOnce) {
  const std::string piece = Bytes(4096, 1);
  TMd5 md5;
  md5.Start();
  TMd5Thread thread(md5);
  thread.WaitDigested(0);
  thread.Add(piece.data(), piece.size());
  thread.WaitDigested(1);
  thread.WaitDigested(1);
  thread.Finish();
  EXPECT_EQ(md5.Finish(), WholeDigest({piece}));
}

// --- The stream -----------------------------------------------------------

struct Streaming {
  const char* label;
  std::vector<size_t> pieces;
  bool may_thread;
  bool threaded;  // whether the stream ends up on its thread
};

std::vector<size_t> Sizes(size_t size, int count) {
  return std::vector<size_t>(static_cast<size_t>(count), size);
}

const Streaming kStreamings[] = {
    {"nothing", {}, true, false},
    {"short", Sizes(4096, 15), true, false},
    // The piece that reaches 64 KiB is still digested at once.
    {"reaching_the_threshold", Sizes(4096, 16), true, true},
    {"crossing_it_midpiece", {60000, 4096, 4096, 0, 1, 4095}, true, true},
    // More pieces than buffers: the caller waits, buffers come back.
    {"long", Sizes(4096, 1000), true, true},
    {"long_uneven", {70000, 1, 0, 3, 4096, 2000, 4096, 4096, 17}, true, true},
    {"long_but_kept_here", Sizes(4096, 300), false, false},
};

class Md5StreamStreaming : public testing::TestWithParam<Streaming> {};

// Fed the way a writer feeds it: in the stream's buffer once it asks.
TEST_P(Md5StreamStreaming, DigestsLikeOneGoWithABoundedSetOfBuffers) {
  const Streaming& s = GetParam();
  std::vector<std::string> pieces;
  for (size_t i = 0; i < s.pieces.size(); ++i) pieces.push_back(Bytes(s.pieces[i], 5 + i));
  int waits = 0;
  std::set<const uint8_t*> buffers;
  std::vector<uint8_t> own(70000);
  TMd5Stream stream(own.size(), s.may_thread, [&] { ++waits; });
  for (const std::string& piece : pieces) {
    uint8_t* room = own.data();
    if (stream.WantsItsBuffer()) {
      room = stream.Buffer();
      EXPECT_EQ(stream.Buffer(), room);
      buffers.insert(room);
    }
    std::memcpy(room, piece.data(), piece.size());
    stream.Add(room, piece.size());
  }
  EXPECT_EQ(stream.WantsItsBuffer(), s.threaded);
  EXPECT_EQ(stream.Finish(), WholeDigest(pieces));
  EXPECT_LE(buffers.size(), 128u);
  // On the thread after 16 pieces, more pieces than buffers make it wait.
  EXPECT_EQ(waits > 0, s.threaded && pieces.size() > 16 + 128) << waits;
}

INSTANTIATE_TEST_SUITE_P(Pieces, Md5StreamStreaming, testing::ValuesIn(kStreamings),
                         [](const testing::TestParamInfo<Streaming>& param_info) {
                           return param_info.param.label;
                         });

// Bytes elsewhere could change before the thread reads them.
TEST(Md5Stream, OnItsThreadRefusesAPieceOutsideItsBuffer) {
  const std::string piece = Bytes(4096, 3);
  TMd5Stream stream(4096, true);
  while (!stream.WantsItsBuffer()) {
    stream.Add(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
  }
  EXPECT_THROW(stream.Add(reinterpret_cast<const uint8_t*>(piece.data()), piece.size()),
               std::logic_error);
}

// The sanitizer build sees a buffer freed while the thread still reads it.
TEST(Md5Stream, DroppedMidwayLetsGoOfItsBuffers) {
  for (int round = 0; round < 5; ++round) {
    TMd5Stream stream(4096, true);
    const std::string piece = Bytes(4096, round);
    for (int i = 0; i < 300; ++i) {
      uint8_t* room = stream.WantsItsBuffer() ? stream.Buffer() : nullptr;
      const uint8_t* data = reinterpret_cast<const uint8_t*>(piece.data());
      if (room != nullptr) data = static_cast<uint8_t*>(std::memcpy(room, piece.data(), 4096));
      stream.Add(data, 4096);
    }
  }
}

}  // namespace
