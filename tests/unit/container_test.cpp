// Named byte containers: chunked storage, the name registry and the host
// functions that modules call.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/containers/cl_container.h"
#include "host/containers/container_functions.h"
#include "host/containers/container_registry.h"
#include "host/messages/message_container.h"
#include "support/temp_dir.h"

namespace {

// Distinct bytes, so that a piece in the wrong place shows.
std::string Pattern(size_t n, int seed = 0) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + seed) % 251);
  return bytes;
}

// Returns the n bytes at data as a string, or an empty string when n is zero or negative, so a
// null pointer paired with size 0 is never read.
std::string Bytes(const void* data, int32_t n) {
  return n > 0 ? std::string(static_cast<const char*>(data), static_cast<size_t>(n)) : "";
}

// Walks the chunks with NextChunk until it returns null and collects each size. It rewinds before,
// so earlier reads do not skip chunks, and after, so the test reads from the first chunk again.
std::vector<int32_t> ChunkSizes(TContainer& c) {
  std::vector<int32_t> sizes;
  c.Rewind();
  int32_t size = 0;
  while (c.NextChunk(size) != nullptr) sizes.push_back(size);
  c.Rewind();
  return sizes;
}

// A source that may claim more bytes than it holds, or fail on a read.
class TMemorySource : public TByteSource {
 public:
  // claimed_size is what Size reports and may exceed the bytes held, which models a file cut
  // short. start sets the initial Position; for example, start 5904 on 10000 bytes leaves 4096 to
  // read.
  TMemorySource(std::string bytes, int64_t claimed_size, int64_t start = 0)
      : bytes_(std::move(bytes)), claimed_size_(claimed_size), position_(start) {}
  // Claims exactly the bytes it holds and starts at position 0.
  explicit TMemorySource(std::string bytes)
      : TMemorySource(bytes, static_cast<int64_t>(bytes.size())) {}

  int64_t Size() override { return claimed_size_; }
  int64_t Position() override { return position_; }
  // Copies min(n, bytes left) and advances the position, returning 0 once the held bytes run out
  // even if Size claims more. The count is clamped at 0, so a position past the held bytes copies
  // nothing. When fail_on_read is k, the k-th call throws instead of reading.
  int64_t Read(void* target, int64_t n) override {
    ++reads;
    if (reads == fail_on_read) throw std::runtime_error("device gone");
    const int64_t held = static_cast<int64_t>(bytes_.size()) - position_;
    const int64_t count = std::max<int64_t>(0, std::min(n, held));
    std::memcpy(target, bytes_.data() + position_, static_cast<size_t>(count));
    position_ += count;
    return count;
  }

  // reads counts every call to Read, including the one that throws. A fail_on_read of 0 never
  // matches, because reads is already at least 1 when it is compared.
  int reads = 0;
  int fail_on_read = 0;

 private:
  std::string bytes_;
  int64_t claimed_size_;
  int64_t position_;
};

class TMemorySink : public TByteSink {
 public:
  // Records each write's length separately, so a test can see how the container split its output,
  // and appends the bytes in call order.
  void Write(const void* source, int64_t n) override {
    writes.push_back(n);
    bytes.append(static_cast<const char*>(source), static_cast<size_t>(n));
  }
  std::string bytes;
  std::vector<int64_t> writes;
};

// Appends each piece as its own copied chunk, so n non-empty pieces give n chunks.
void Append(TContainer& c, const std::vector<std::string>& pieces) {
  for (const std::string& piece : pieces) {
    c.AppendCopy(piece.data(), static_cast<int32_t>(piece.size()));
  }
}

// ---------------------------------------------------------------- TContainer

TEST(ContainerTest, CreateMakesOneChunkOrNone) {
  // A zero or negative size yields no chunk at all and a null Data, rather than an empty chunk.
  for (const int32_t size : {0, -5}) {
    TContainer c(size);
    EXPECT_EQ(c.Size(), 0) << size;
    EXPECT_EQ(c.ChunkCount(), 0) << size;
    EXPECT_EQ(c.Data(), nullptr) << size;
    EXPECT_TRUE(c.AtEnd()) << size;
  }
  // A positive size makes exactly one chunk of that size, and Data returns that chunk's pointer
  // because a single chunk needs no merging.
  TContainer c(100);
  EXPECT_EQ(c.Size(), 100);
  int32_t size = 0;
  void* chunk = c.NextChunk(size);
  EXPECT_EQ(size, 100);
  EXPECT_EQ(c.Data(), chunk);  // handed out as it is, not copied
}

// Chunks of 10, 20 and 30 bytes are merged by Data into one 60-byte chunk in append order. A
// second call returns the same pointer because nothing is left to merge.
TEST(ContainerTest, DataMergesThePiecesOnceInOrder) {
  const std::string a = Pattern(10, 1), b = Pattern(20, 2), d = Pattern(30, 3);
  TContainer c;
  Append(c, {a, b, d});
  EXPECT_EQ(c.ChunkCount(), 3);
  void* merged = c.Data();
  EXPECT_EQ(Bytes(merged, c.Size()), a + b + d);
  EXPECT_EQ(c.Size(), 60);
  EXPECT_EQ(c.ChunkCount(), 1);
  EXPECT_EQ(c.Data(), merged);
}

// Once both chunks are consumed, every further NextChunk returns null and sets size to 0,
// overwriting the 77 put there. AtEnd stays true until Rewind moves back to the 4-byte first
// chunk.
TEST(ContainerTest, NextChunkAfterTheLastStaysEmptyUntilRewind) {
  TContainer c;
  Append(c, {Pattern(4), Pattern(6)});
  EXPECT_EQ(ChunkSizes(c), (std::vector<int32_t>{4, 6}));
  int32_t size = 0;
  c.NextChunk(size);
  c.NextChunk(size);
  for (int i = 0; i < 3; ++i) {
    size = 77;
    EXPECT_EQ(c.NextChunk(size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_TRUE(c.AtEnd());
  }
  c.Rewind();
  EXPECT_FALSE(c.AtEnd());
  EXPECT_NE(c.NextChunk(size), nullptr);
  EXPECT_EQ(size, 4);
}

TEST(ContainerTest, ClearAndSetSizeDropEverythingAndBothCursors) {
  TContainer c;
  Append(c, {Pattern(4), Pattern(6)});
  // Both cursors are moved first: the chunk cursor to the end and the byte read offset to 1.
  // SetSize must reset both, so the checks that follow see the new single chunk from its start.
  int32_t size = 0;
  c.NextChunk(size);
  c.NextChunk(size);
  char byte;
  c.ReadBytes(&byte, 1);
  c.SetSize(8);
  EXPECT_EQ(c.Size(), 8);
  EXPECT_EQ(c.ChunkCount(), 1);
  EXPECT_EQ(c.ReadOffset(), 0);
  EXPECT_NE(c.NextChunk(size), nullptr);  // a refilled container reads from its start
  // Clear leaves no chunks, and data appended afterwards must still be reachable by NextChunk, so
  // the chunk cursor is reset as well.
  c.Clear();
  EXPECT_EQ(c.Size(), 0);
  EXPECT_TRUE(c.AtEnd());
  c.AppendCopy("xy", 2);
  EXPECT_NE(c.NextChunk(size), nullptr);
  // SetSize(0) behaves like creating with size 0: no chunk, not an empty one.
  c.SetSize(0);
  EXPECT_EQ(c.ChunkCount(), 0);
}

TEST(ContainerTest, EmptyPiecesAddNoChunk) {
  // An empty chunk would read as the end of the data to a chunk reader.
  TContainer c;
  // Empty pieces arrive both as a copy and as an allocated block. Neither adds a chunk, so the
  // sizes stay 4 and 2.
  Append(c, {Pattern(4)});
  c.AppendCopy(nullptr, 0);
  c.AppendBlock(TContainer::NewBlock(16), 0);  // freed, as the leak checker confirms
  c.AppendCopy("ab", 2);
  EXPECT_EQ(ChunkSizes(c), (std::vector<int32_t>{4, 2}));
}

TEST(ContainerTest, RefusedPiecesLeaveTheContainerAsItWas) {
  // Each refused append must throw before changing anything, so afterwards the single 10-byte
  // chunk and its bytes are unchanged.
  TContainer c;
  Append(c, {Pattern(10)});
  EXPECT_THROW(c.AppendCopy("ab", -1), std::invalid_argument);
  EXPECT_THROW(c.AppendBlock(TContainer::NewBlock(8), -8), std::invalid_argument);
  // More than a 32-bit size can describe; the block is freed all the same.
  EXPECT_THROW(c.AppendBlock(TContainer::NewBlock(8), TContainer::kMaxSize), std::length_error);
  EXPECT_EQ(ChunkSizes(c), (std::vector<int32_t>{10}));
  EXPECT_EQ(Bytes(c.Data(), c.Size()), Pattern(10));
}

struct ReadStep {
  int32_t asked;
  int32_t copied;
};

TEST(ContainerTest, ReadBytesStaysInsideTheData) {
  const std::string data = Pattern(10);
  TContainer c;
  Append(c, {data.substr(0, 4), data.substr(4)});
  // The 10 bytes sit in chunks of 4 and 6. The steps read 3; ask for -1 and 0 and copy nothing;
  // read 5 across the chunk boundary; ask for 5 with only 2 left; and ask for 1 at the end. The
  // reads 3+5+2 rebuild all 10 bytes in order.
  const ReadStep steps[] = {{3, 3}, {-1, 0}, {0, 0}, {5, 5}, {5, 2}, {1, 0}};
  std::string read;
  for (const ReadStep& step : steps) {
    // The target is prefilled with '#' so any byte written beyond the reported count shows in the
    // next check.
    std::string target(16, '#');
    EXPECT_EQ(c.ReadBytes(target.data(), step.asked), step.copied) << step.asked;
    EXPECT_EQ(target.substr(step.copied), std::string(16 - step.copied, '#'))
        << "wrote past what it reported";
    read += target.substr(0, step.copied);
  }
  EXPECT_EQ(read, data);
  EXPECT_EQ(c.ReadOffset(), 10);
}

// After 2 of 4 bytes are read, appending "ef" must not reset the read offset. The next 4-byte read
// therefore returns the two remaining old bytes followed by the new ones.
TEST(ContainerTest, ReadBytesKeepsItsPlaceWhenMoreDataIsAppended) {
  TContainer c;
  Append(c, {"abcd"});
  char two[2];
  ASSERT_EQ(c.ReadBytes(two, 2), 2);
  c.AppendCopy("ef", 2);  // the next read merges the chunks
  char rest[4];
  ASSERT_EQ(c.ReadBytes(rest, 4), 4);
  EXPECT_EQ(std::string(rest, 4), "cdef");
}

// ReadNext copies from one whole chunk at a time, up to the size asked: 10 of 32 from the first
// chunk, then 2 of the second chunk's 3. The third call returns 0 because the chunk cursor has
// passed the last chunk, even though one byte of that chunk was never copied.
TEST(ContainerTest, ReadNextCopiesAtMostTheChunk) {
  TContainer c;
  Append(c, {Pattern(10, 1), Pattern(3, 2)});
  std::string target(32, '#');
  EXPECT_EQ(c.ReadNext(target.data(), 32), 10);
  EXPECT_EQ(target, Pattern(10, 1) + std::string(22, '#'));
  EXPECT_EQ(c.ReadNext(target.data(), 2), 2);
  EXPECT_EQ(target.substr(0, 2), Pattern(2, 2));
  EXPECT_EQ(c.ReadNext(target.data(), 32), 0);  // after the last chunk
}

// Describes one load scenario. The source holds `held` bytes, reports `claimed` as its size and
// starts at `start`; `limit` is passed as the chunk size; `chunks` lists the expected chunk sizes.
struct LoadCase {
  const char* name;
  int64_t held;     // bytes the source really has
  int64_t claimed;  // the size it reports
  int64_t start;    // its position when loading starts
  int32_t limit;
  std::vector<int32_t> chunks;
};

// Lets gtest show a failing case by its name instead of a byte dump of the struct.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class ContainerLoadTest : public testing::TestWithParam<LoadCase> {};

// Loads into an empty container and checks both the chunk split and that the bytes are exactly
// those from the start position onward.
TEST_P(ContainerLoadTest, ChunksFollowTheLimit) {
  const LoadCase& p = GetParam();
  const std::string bytes = Pattern(static_cast<size_t>(p.held));
  TMemorySource source(bytes, p.claimed, p.start);
  TContainer c(0);
  c.LoadFromStream(source, p.limit);
  EXPECT_EQ(ChunkSizes(c), p.chunks);
  EXPECT_EQ(Bytes(c.Data(), c.Size()), bytes.substr(static_cast<size_t>(p.start)));
}

// For example, 10000 bytes at limit 4096 give chunks of 4096, 4096 and 10000 - 8192 = 1808. A
// zero, negative or oversized limit gives one chunk. Starting at 5904 leaves exactly 4096. A
// source that claims 10000 but holds 5000 stops after 4096 + 904.
INSTANTIATE_TEST_SUITE_P(
    Container, ContainerLoadTest,
    testing::Values(LoadCase{"PiecesOf4096", 10000, 10000, 0, 4096, {4096, 4096, 1808}},
                    LoadCase{"NoLimitIsOneChunk", 10000, 10000, 0, 0, {10000}},
                    LoadCase{"NegativeLimitIsOneChunk", 10000, 10000, 0, -1, {10000}},
                    LoadCase{"LimitAboveTheSize", 10000, 10000, 0, 20000, {10000}},
                    LoadCase{"ExactlyOnePiece", 4096, 4096, 0, 4096, {4096}},
                    LoadCase{"OneByteOver", 4097, 4096 + 1, 0, 4096, {4096, 1}},
                    LoadCase{"OnlyTheRest", 10000, 10000, 5904, 4096, {4096}},
                    LoadCase{"EmptySource", 0, 0, 0, 4096, {}},
                    // A file cut short while being read ends the load.
                    LoadCase{"ShortSourceStops", 5000, 10000, 0, 4096, {4096, 904}},
                    LoadCase{"ShortAtAPieceBoundary", 4096, 10000, 0, 4096, {4096}}),
    [](const testing::TestParamInfo<LoadCase>& param_info) {
      // The case name becomes the test name suffix, so each name must be unique and a valid
      // identifier.
      return std::string(param_info.param.name);
    });

// Loading appends to the existing chunks rather than replacing them: "head" stays first and "body"
// becomes a second chunk.
TEST(ContainerTest, LoadFromStreamAppendsToWhatIsThere) {
  TContainer c;
  Append(c, {"head"});
  TMemorySource source("body");
  c.LoadFromStream(source, 4096);
  EXPECT_EQ(ChunkSizes(c), (std::vector<int32_t>{4, 4}));
  EXPECT_EQ(Bytes(c.Data(), c.Size()), "headbody");
}

TEST(ContainerTest, LoadFromStreamFailuresKeepTheChunksRead) {
  // The second Read throws after the first has delivered a full 4096-byte chunk, and that chunk
  // must stay in the container after the exception.
  TMemorySource failing(Pattern(10000), 10000);
  failing.fail_on_read = 2;
  TContainer c(0);
  EXPECT_THROW(c.LoadFromStream(failing, 4096), std::runtime_error);
  EXPECT_EQ(ChunkSizes(c), (std::vector<int32_t>{4096}));

  // A size no 32-bit container holds is refused before anything is
  // allocated.
  TMemorySource huge("", int64_t{3} << 30);
  // A claimed size of 3 << 30 bytes, with limit 0, is beyond the 32-bit range. The load throws
  // length_error before any Read and leaves the earlier 4096 bytes alone.
  EXPECT_THROW(c.LoadFromStream(huge, 0), std::length_error);
  EXPECT_EQ(huge.reads, 0);
  EXPECT_EQ(c.Size(), 4096);
}

// Each chunk reaches the sink as its own write, 5 bytes then 7, without being merged first.
TEST(ContainerTest, SaveToStreamWritesEveryChunkInOrder) {
  TContainer c;
  Append(c, {Pattern(5, 1), Pattern(7, 2)});
  TMemorySink sink;
  c.SaveToStream(sink);
  EXPECT_EQ(sink.writes, (std::vector<int64_t>{5, 7}));
  EXPECT_EQ(sink.bytes, Pattern(5, 1) + Pattern(7, 2));
}

// ------------------------------------------------------------------ registry

class ContainerRegistryTest : public testing::Test {
 protected:
  // The registry is shared by all tests, so each name used here is deleted afterwards. Names a
  // test never created only make DeleteRegisteredContainer return false.
  void TearDown() override {
    for (const char* name : {"$console.png", "a", "b"}) DeleteRegisteredContainer(name);
  }
};

// Lookup ignores case but not length, so "$console.pn" is a different name. Getting an existing
// name in another case returns the same container and adds none.
TEST_F(ContainerRegistryTest, NamesMatchWithoutRegardToCase) {
  const int before = ContainerCount();
  TContainer& console = GetOrCreateContainer("$console.png");
  EXPECT_EQ(console.Size(), 0);
  EXPECT_EQ(FindContainer("$Console.PNG"), &console);
  EXPECT_EQ(&GetOrCreateContainer("$CONSOLE.PNG"), &console);
  EXPECT_EQ(ContainerCount(), before + 1);
  EXPECT_EQ(FindContainer("$console.pn"), nullptr);
}

// Deletion ignores case and reports false for a name already gone. A later GetOrCreateContainer
// makes a new, empty container.
TEST_F(ContainerRegistryTest, DeletedNamesAreGoneAndComeBackEmpty) {
  TContainer& a = GetOrCreateContainer("a");
  a.AppendCopy("xyz", 3);
  EXPECT_TRUE(DeleteRegisteredContainer("A"));
  EXPECT_EQ(FindContainer("a"), nullptr);
  EXPECT_FALSE(DeleteRegisteredContainer("a"));
  EXPECT_EQ(GetOrCreateContainer("a").Size(), 0);
}

// Registering under an existing name in another case replaces the old container. The returned
// reference and later lookups both point at the object passed in.
TEST_F(ContainerRegistryTest, RegisteringOverANameReplacesItsContainer) {
  GetOrCreateContainer("b").AppendCopy("old", 3);  // freed by the replacement
  auto fresh = std::make_unique<TContainer>(5);
  TContainer* expected = fresh.get();
  EXPECT_EQ(&RegisterContainer("B", std::move(fresh)), expected);
  EXPECT_EQ(FindContainer("b"), expected);
}

// ------------------------------------------------------------ host functions

class ContainerFunctionsTest : public testing::Test {
 protected:
  // The host globals are saved whole, then pointed at a temporary directory so relative file names
  // resolve there. Log state is reset, and g_messages points at this fixture's texts so fatal
  // errors can be formatted.
  void SetUp() override {
    saved_ = Host();
    Host().working_directory = dir_.Path();
    Host().program_directory = dir_.Path();
    Host().second_instance = false;
    ResetLogStateForTests();
    g_messages = &texts_;
  }
  // Undoes SetUp. The names used are deleted, g_messages is cleared before the fixture's texts go
  // away, and the saved globals are restored.
  void TearDown() override {
    for (const char* name : {"pic", "copy", "x", "y"}) HostDeleteContainer(name);
    g_messages = nullptr;
    ResetLogStateForTests();
    Host() = saved_;
  }

  // Runs call, which must end in a fatal error, and returns its text.
  template <typename F>
  std::u16string FatalText(F&& call) {
    // A fatal error surfaces as an EDying exception; its text is read from the collected errors
    // afterwards.
    EXPECT_THROW(call(), EDying);
    return JoinErrors();
  }

  TempDir dir_;
  TMessageContainer texts_{"english", {ZOK_SHIPPED_BASE_PATH, "", true}};
  THostGlobals saved_;
};

// A new name is registered with one chunk of the given size and its data is returned. Lookups in
// another case give the same pointer.
TEST_F(ContainerFunctionsTest, CreateRegistersOrClearsAndResizes) {
  void* data = HostCreateContainer("pic", 64);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(HostContainerData("PIC"), data);
  EXPECT_EQ(HostContainerSize("pic"), 64);

  TContainer* pic = FindContainer("pic");
  pic->AppendCopy("more", 4);
  // Creating under an existing name reuses that container: its two chunks are dropped and one
  // chunk of the new size replaces them.
  EXPECT_NE(HostCreateContainer("Pic", 10), nullptr);
  EXPECT_EQ(FindContainer("pic"), pic);  // the same container, cleared
  EXPECT_EQ(pic->ChunkCount(), 1);
  EXPECT_EQ(HostContainerSize("pic"), 10);

  // Size 0 returns null data but keeps the name registered with size 0.
  EXPECT_EQ(HostCreateContainer("pic", 0), nullptr);
  EXPECT_EQ(HostContainerSize("pic"), 0);
  EXPECT_NE(FindContainer("pic"), nullptr);
}

// Unknown names and a null name give null data, size zero and a delete that does nothing, and no
// container is created.
TEST_F(ContainerFunctionsTest, UnknownNamesGiveNothingAndDeleteIgnoresThem) {
  const int before = ContainerCount();
  EXPECT_EQ(HostContainerData("nothing"), nullptr);
  EXPECT_EQ(HostContainerSize("nothing"), 0);
  HostDeleteContainer("nothing");
  HostDeleteContainer(nullptr);
  EXPECT_EQ(ContainerCount(), before);
}

// HostContainerData must merge the chunks so the caller gets the four bytes as one block.
TEST_F(ContainerFunctionsTest, DataOfAPiecedContainerIsOneBlock) {
  TContainer& pic = GetOrCreateContainer("pic");
  pic.AppendCopy("ab", 2);
  pic.AppendCopy("cd", 2);
  EXPECT_EQ(Bytes(HostContainerData("pic"), HostContainerSize("pic")), "abcd");
}

// The 10000-byte chunk and the 4-byte "tail" chunk are saved as one 10004-byte file. Loading it
// under a new name registers that name, records the file name and leaves the read offset at 0,
// with no errors logged.
TEST_F(ContainerFunctionsTest, SaveAndLoadRoundTrip) {
  const std::string bytes = Pattern(10000);
  std::memcpy(HostCreateContainer("pic", 10000), bytes.data(), bytes.size());
  GetOrCreateContainer("pic").AppendCopy("tail", 4);  // saved from the merged data
  HostSaveContainer("pic", "out.bin");
  EXPECT_EQ(dir_.Read("out.bin"), bytes + "tail");

  int32_t size = -1;
  void* data = HostLoadContainer("copy", "out.bin", &size);
  EXPECT_EQ(size, 10004);
  EXPECT_EQ(Bytes(data, size), bytes + "tail");
  TContainer* copy = FindContainer("COPY");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->FileName(), "out.bin");
  EXPECT_EQ(copy->ReadOffset(), 0);
  EXPECT_EQ(ErrorCount(), 0u);
}

// An empty container still writes its file, cutting the old content to zero bytes, and afterwards
// the directory holds only out.bin.
TEST_F(ContainerFunctionsTest, SaveReplacesAnExistingFileAndWritesEmptyOnes) {
  dir_.Write("out.bin", "old content that is longer");
  HostCreateContainer("pic", 0);
  HostSaveContainer("pic", "out.bin");
  EXPECT_EQ(dir_.Read("out.bin"), "");
  EXPECT_EQ(std::filesystem::directory_iterator(dir_.Path())->path().filename(), "out.bin")
      << "no temporary file is left behind";
}

// Loading a second file under the same name in another case replaces both the content and the file
// name, and adds no container.
TEST_F(ContainerFunctionsTest, LoadTwiceReplacesTheContentUnderOneName) {
  dir_.Write("one.png", "first file");
  dir_.Write("two.png", "second");
  HostLoadContainer("x", "one.png", nullptr);
  const int count = ContainerCount();
  int32_t size = 0;
  void* data = HostLoadContainer("X", "two.png", &size);
  EXPECT_EQ(Bytes(data, size), "second");
  EXPECT_EQ(ContainerCount(), count);
  EXPECT_EQ(FindContainer("x")->FileName(), "two.png");
}

// A backslash in a relative name works as a separator, and an absolute path is used as given. An
// empty file loads as null data with size 0.
TEST_F(ContainerFunctionsTest, LoadReadsNamesWithEitherSeparatorAndEmptyFiles) {
  std::filesystem::create_directory(dir_ / "sub");
  dir_.Write("sub/pic.png", "inside");
  int32_t size = 0;
  void* data = HostLoadContainer("x", "sub\\pic.png", &size);
  EXPECT_EQ(Bytes(data, size), "inside");
  data = HostLoadContainer("y", (dir_ / "sub/pic.png").c_str(), &size);
  EXPECT_EQ(Bytes(data, size), "inside");

  dir_.Write("empty.png", "");
  size = -1;
  EXPECT_EQ(HostLoadContainer("x", "empty.png", &size), nullptr);
  EXPECT_EQ(size, 0);
}

// A missing file ends in a fatal error whose text is the file-not-found message with the name, and
// "x" is not registered.
TEST_F(ContainerFunctionsTest, LoadOfAMissingFileIsFatalAndRegistersNothing) {
  const int before = ContainerCount();
  const std::u16string text = FatalText([] { HostLoadContainer("x", "missing.png", nullptr); });
  EXPECT_EQ(text, FormatMessage(MI_ERROR_FILE_NOT_FOUND, {"missing.png"}));
  EXPECT_EQ(ContainerCount(), before);
}

// Opening a directory as a file throws runtime_error whose message holds the name followed by a
// quote. The three existing bytes stay in "x".
TEST_F(ContainerFunctionsTest, LoadThatCannotOpenLeavesTheContainerAlone) {
  std::filesystem::create_directory(dir_ / "folder");
  HostCreateContainer("x", 3);
  std::memcpy(HostContainerData("x"), "abc", 3);
  try {
    HostLoadContainer("x", "folder", nullptr);
    ADD_FAILURE() << "a directory loaded as a file";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("folder\""), std::string::npos) << e.what();
  }
  EXPECT_EQ(Bytes(HostContainerData("x"), HostContainerSize("x")), "abc");
}

// Saving an unknown name is fatal, the text quotes both names, and no file is created.
TEST_F(ContainerFunctionsTest, SaveOfAMissingContainerIsFatalAndWritesNothing) {
  const std::u16string text = FatalText([] { HostSaveContainer("nothing", "out.bin"); });
  EXPECT_EQ(text,
            FormatMessage(MI_ERROR_ATTEMPT_TO_STORE_NONEXISTENT_CONTAINER, {"nothing", "out.bin"}));
  EXPECT_NE(text.find(u"\"nothing\""), std::u16string::npos);
  EXPECT_NE(text.find(u"\"out.bin\""), std::u16string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out.bin"));
}

// A failed write throws runtime_error whose message includes the path exactly as given.
TEST_F(ContainerFunctionsTest, SaveThatCannotWriteThrowsNamingTheFile) {
  HostCreateContainer("pic", 4);
  try {
    HostSaveContainer("pic", "no/such/folder/out.bin");
    ADD_FAILURE() << "a write into a missing folder succeeded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("no/such/folder/out.bin"), std::string::npos);
  }
}

}  // namespace
