/*
 * Checks that ReadWholeFile returns a file's exact bytes for empty, tiny and multi-piece sizes,
 * and that its failures carry the system's reason and a missing flag. It also checks that an
 * opened ReadableFile reads piece by piece, with its position advancing to the end. Every test
 * writes into the fixture's own temporary directory, so no test sees another test's files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "host/platform/readable_file.h"
#include "support/temp_dir.h"

namespace {

namespace pf = platform;

class PlatformReadableFile : public testing::Test {
 protected:
  TempDir dir_;
};

// Every byte value, in a length that is no round number.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  // Multiplying by 7, an odd number, steps through every byte value, and adding i / 251 shifts
  // later stretches. A piece copied from the wrong offset therefore shows as a mismatch instead of
  // matching by chance.
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
  return bytes;
}

TEST_F(PlatformReadableFile, ReadWholeFileGivesEveryByte) {
  struct Case {
    const char* what;
    std::string content;
  };
  // 128 * 1024 is named as exactly two pieces, so the end falls on a piece boundary; 300001 ends
  // part way through a piece.
  const Case cases[] = {
      {"empty", ""},
      {"one byte", "x"},
      {"a zero byte inside", std::string("a\0b", 3)},
      {"exactly two pieces", Pattern(128 * 1024)},
      {"larger than a piece, uneven", Pattern(300001)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same name is rewritten each round, so every case reads a file holding only its own
    // content.
    dir_.Write("file", c.content);
    const pf::Result<std::string> read = pf::ReadWholeFile(dir_ / "file");
    ASSERT_TRUE(read.Ok()) << read.Error().Text();
    EXPECT_EQ(read.Value(), c.content);
  }
}

TEST_F(PlatformReadableFile, ReadWholeFileFailuresSayWhy) {
  dir_.Write("file.txt", "text");
  ASSERT_EQ(mkdir((dir_ / "sub").c_str(), 0755), 0);
  struct Case {
    const char* name;
    bool missing;
    const char* text;
  };
  // Both absent paths and file.txt/below count as missing, because a regular file stands where a
  // directory is needed. The directory sub exists, so it is not missing, but it still cannot be
  // read as a file.
  const Case cases[] = {
      {"absent", true, "No such file or directory"},
      {"absent/below", true, "No such file or directory"},
      {"file.txt/below", true, "Not a directory"},
      {"sub", false, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pf::Result<std::string> read = pf::ReadWholeFile(dir_ / c.name);
    EXPECT_FALSE(read.Ok());
    EXPECT_EQ(read.Error().IsMissing(), c.missing);
    EXPECT_EQ(read.Error().Text(), c.text);
  }
  // Neither a regular file nor a directory: its size says nothing.
  const pf::Result<std::string> device = pf::ReadWholeFile("/dev/null");
  EXPECT_FALSE(device.Ok());
  EXPECT_FALSE(device.Error().IsMissing());
}

TEST_F(PlatformReadableFile, ReadsInPiecesUpToTheEnd) {
  const std::string content = Pattern(1000);
  dir_.Write("file", content);
  pf::Result<std::unique_ptr<pf::ReadableFile>> opened = pf::ReadableFile::Open(dir_ / "file");
  ASSERT_TRUE(opened.Ok()) << opened.Error().Text();
  pf::ReadableFile& file = *opened.Value();
  EXPECT_EQ(file.Size(), 1000);
  std::vector<char> buffer(1000);
  // On 1000 bytes, three requests of 600 should give 600, then only the remaining 400, then 0 at
  // the end without a failure.
  const int64_t pieces[] = {600, 600, 600};
  const int64_t expected[] = {600, 400, 0};
  int64_t position = 0;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const pf::Result<int64_t> got = file.Read(buffer.data(), pieces[i]);
    ASSERT_TRUE(got.Ok()) << got.Error().Text();
    EXPECT_EQ(got.Value(), expected[i]);
    // Each piece is compared with the content at the running position, so a read that restarted or
    // skipped bytes fails here.
    EXPECT_EQ(std::string(buffer.data(), static_cast<size_t>(got.Value())),
              content.substr(static_cast<size_t>(position), static_cast<size_t>(got.Value())));
    position += got.Value();
    EXPECT_EQ(file.Position(), position);
  }
}

}  // namespace
