/*
 * Checks the path helpers by example: normalizing a path and its directory part, joining two
 * pieces with one separator, resolving a directory against a base folder, and refusing a ".." that
 * has nothing left to remove.
 */
#include "host/base/paths.h"

#include <gtest/gtest.h>

namespace {

// One input with both expected results: the directory keeps a trailing '/' and drops the last
// name, while the path keeps the last name.
struct DirectoryCase {
  const char* input;
  const char* directory;
  const char* path;
};

class PathsNormalize : public testing::TestWithParam<DirectoryCase> {};

TEST_P(PathsNormalize, DirectoryAndPath) {
  const DirectoryCase& c = GetParam();
  EXPECT_EQ(NormalizeDirectory(c.input), c.directory) << c.input;
  EXPECT_EQ(NormalizePath(c.input), c.path) << c.input;
}

// Each '..' removes the name before it, so "a/b/../../x" loses b and then a, leaving path "x" and
// an empty directory, while "/a/../x" keeps its root as "/".
INSTANTIATE_TEST_SUITE_P(
    Cases, PathsNormalize,
    testing::Values(DirectoryCase{"", "", ""}, DirectoryCase{"file.txt", "", "file.txt"},
                    DirectoryCase{"a/b/c.txt", "a/b/", "a/b/c.txt"},
                    DirectoryCase{"a\\b\\c.txt", "a/b/", "a/b/c.txt"},
                    DirectoryCase{"a\\b/c\\d", "a/b/c/", "a/b/c/d"},
                    DirectoryCase{"/usr/lib/x.so", "/usr/lib/", "/usr/lib/x.so"},
                    DirectoryCase{"a/b/../c/x", "a/c/", "a/c/x"},
                    DirectoryCase{"a/b/../../x", "", "x"}, DirectoryCase{"/a/../x", "/", "/x"},
                    DirectoryCase{"a//b/./c/", "a/b/c/", "a/b/c/"},
                    DirectoryCase{"dir/", "dir/", "dir/"}));

TEST(PathsNormalizeErrors, DotDotWithNothingBeforeItThrows) {
  // "a/../../x" fails at the second '..', since the first one already removed a; a leading '/'
  // leaves nothing to climb over either.
  for (const char* input : {"../x", "a/../../x", "/../x", "..\\a\\b"}) {
    EXPECT_THROW(NormalizeDirectory(input), EPathAboveRoot) << input;
  }
}

TEST(PathsJoin, ExactlyOneSeparator) {
  EXPECT_EQ(JoinPath("data", "zok"), "data/zok");
  EXPECT_EQ(JoinPath("data/", "zok"), "data/zok");
  EXPECT_EQ(JoinPath("data/", "/zok"), "data/zok");
  EXPECT_EQ(JoinPath("", "zok"), "zok");
}

TEST(PathsAbsoluteDirectory, RelativeAbsoluteAndEmpty) {
  EXPECT_EQ(AbsoluteDirectory("", "/opt/zok/"), "/opt/zok/");
  EXPECT_EQ(AbsoluteDirectory("data", "/opt/zok/"), "/opt/zok/data/");
  EXPECT_EQ(AbsoluteDirectory("data/", "/opt/zok"), "/opt/zok/data/");
  EXPECT_EQ(AbsoluteDirectory("../shared", "/opt/zok/"), "/opt/shared/");
  EXPECT_EQ(AbsoluteDirectory("/srv/game", "/opt/zok/"), "/srv/game/");
  EXPECT_TRUE(IsAbsolutePath("/x"));
  EXPECT_FALSE(IsAbsolutePath("x/y"));
  EXPECT_FALSE(IsAbsolutePath(""));
}

}  // namespace
