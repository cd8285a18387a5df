/*
 * Exercises the platform file functions on real files in a fresh directory under /tmp: the queries
 * for existence, kind, size and modification time; delete, rename, copy, link-or-copy and
 * directory creation; listing; and the current directory and the program's own path. The
 * PlatformFiles fixture makes the directory and saves the working directory in SetUp, and TearDown
 * changes back before removing the tree, so a test may change directory freely. The Write, Read
 * and MakeDir helpers go to the standard library or POSIX directly, while List goes through
 * ListDirectory itself. Failures are checked by the exact text of the system's error message.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/platform/file_system.h"

namespace {

namespace pf = platform;

// Passes for a success and shows the system's text for a failure.
testing::AssertionResult Succeeded(const pf::Status& status) {
  // Tests also pass a Result's Error() here to check that the Result succeeded.
  if (status.Ok()) return testing::AssertionSuccess();
  return testing::AssertionFailure() << status.Text();
}

// A fresh temporary directory per test, removed afterwards; the working
// directory is restored too.
class PlatformFiles : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, so tmpl holds the created name afterwards.
    char tmpl[] = "/tmp/zok_platform_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    char resolved[PATH_MAX];
    // Resolving symlinks, such as a linked /tmp, lets dir_ be compared with what CurrentDirectory
    // reports after ChangeDirectory(dir_).
    ASSERT_NE(realpath(tmpl, resolved), nullptr);
    dir_ = resolved;
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    old_cwd_ = cwd;
  }
  void TearDown() override {
    // Changing back first keeps later tests from running in the directory about to be deleted.
    ASSERT_EQ(chdir(old_cwd_.c_str()), 0);
    std::error_code ignored;
    // The error_code overload keeps remove_all from throwing; anything left behind is ignored.
    std::filesystem::remove_all(dir_, ignored);
  }

  // The name goes in unchanged, slashes included: Path("sub/") gives dir_ + "/sub/".
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  void Write(const std::string& name, const std::string& content) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << content;
    // A failed assertion here returns only from Write; the calling test goes on with the failure
    // recorded.
    ASSERT_TRUE(out.good());
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    // Reads the whole file as bytes; a missing file yields an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void MakeDir(const std::string& name) const { ASSERT_EQ(mkdir(Path(name).c_str(), 0755), 0); }
  // Tests compare the result with lists in name order, such as {"file.txt", "sub"}.
  std::vector<std::string> List() const {
    pf::Result<std::vector<std::string>> names = pf::ListDirectory(dir_);
    EXPECT_TRUE(Succeeded(names.Error()));
    return names.Value();
  }

  std::string dir_;
  std::string old_cwd_;
};

TEST_F(PlatformFiles, Queries) {
  Write("file.txt", "hello");
  Write("empty", "");
  MakeDir("sub");
  struct Case {
    const char* name;
    bool exists, directory, regular;
    int64_t size;  // checked unless INT64_MIN
  };
  // "file.txt/below" passes through a regular file, so it is neither present nor a directory;
  // every missing path has size -1.
  const Case cases[] = {
      {"file.txt", true, false, true, 5},          {"empty", true, false, true, 0},
      {"sub", true, true, false, INT64_MIN},       {"sub/", true, true, false, INT64_MIN},
      {"missing", false, false, false, -1},        {"missing/below", false, false, false, -1},
      {"file.txt/below", false, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path(c.name);
    EXPECT_EQ(pf::FileExists(path), c.exists);
    EXPECT_EQ(pf::IsDirectory(path), c.directory);
    EXPECT_EQ(pf::IsRegularFile(path), c.regular);
    if (c.size != INT64_MIN) {
      EXPECT_EQ(pf::FileSize(path), c.size);
    }
    // Any existing path has a positive time; a missing one gives -1.
    if (c.exists) {
      EXPECT_GT(pf::FileTimeNs(path), 0);
    } else {
      EXPECT_EQ(pf::FileTimeNs(path), -1);
    }
  }
}

TEST_F(PlatformFiles, FileTimeIsModificationTimeInNanoseconds) {
  Write("stamped", "x");
  // 1234567890 s and 123456789 ns make 1234567890 * 10^9 + 123456789 = 1234567890123456789 ns,
  // well inside int64_t.
  const timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};  // access, modification
  ASSERT_EQ(utimensat(AT_FDCWD, Path("stamped").c_str(), times, 0), 0);
  EXPECT_EQ(pf::FileTimeNs(Path("stamped")), INT64_C(1234567890123456789));
}

TEST_F(PlatformFiles, FailuresGiveTheSystemText) {
  Write("file.txt", "hello");
  MakeDir("sub");
  const std::string kMissing = "No such file or directory";
  struct Case {
    const char* what;
    std::function<pf::Status()> call;
    std::string text;
  };
  // Each call must fail without side effects; "mkdir over a file" fails because the last component
  // exists but is not a directory.
  const std::vector<Case> cases = {
      {"delete missing", [&] { return pf::DeleteFile(Path("missing")); }, kMissing},
      {"delete directory", [&] { return pf::DeleteFile(Path("sub")); }, "Is a directory"},
      {"rename missing", [&] { return pf::RenameOver(Path("missing"), Path("to")); }, kMissing},
      {"rename file over directory", [&] { return pf::RenameOver(Path("file.txt"), Path("sub")); },
       "Is a directory"},
      {"copy missing", [&] { return pf::CopyFile(Path("missing"), Path("to")); }, kMissing},
      {"copy directory", [&] { return pf::CopyFile(Path("sub"), Path("to")); }, "Is a directory"},
      {"copy into missing directory",
       [&] { return pf::CopyFile(Path("file.txt"), Path("nodir/to")); }, kMissing},
      {"link missing", [&] { return pf::LinkOrCopyFile(Path("missing"), Path("to")); }, kMissing},
      {"link a directory", [&] { return pf::LinkOrCopyFile(Path("sub"), Path("to")); },
       "Is a directory"},
      {"mkdir through a file", [&] { return pf::MakeDirectories(Path("file.txt/below")); },
       "Not a directory"},
      {"mkdir over a file", [&] { return pf::MakeDirectories(Path("file.txt")); }, "File exists"},
      {"mkdir over a file, trailing slash", [&] { return pf::MakeDirectories(Path("file.txt/")); },
       "File exists"},
      {"mkdir empty", [&] { return pf::MakeDirectories(""); }, kMissing},
      {"chdir missing", [&] { return pf::ChangeDirectory(Path("missing")); }, kMissing},
      {"chdir to a file", [&] { return pf::ChangeDirectory(Path("file.txt")); }, "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const pf::Status status = c.call();
    EXPECT_FALSE(status.Ok());
    EXPECT_EQ(status.Text(), c.text);
  }
  // Nothing was left behind by the failed operations.
  EXPECT_EQ(List(), (std::vector<std::string>{"file.txt", "sub"}));
}

TEST_F(PlatformFiles, DeleteFileRemovesIt) {
  Write("victim", "x");
  EXPECT_TRUE(Succeeded(pf::DeleteFile(Path("victim"))));
  EXPECT_FALSE(pf::FileExists(Path("victim")));
}

TEST_F(PlatformFiles, RenameOverReplacesTheTarget) {
  Write("from", "new");
  Write("to", "old content");
  EXPECT_TRUE(Succeeded(pf::RenameOver(Path("from"), Path("to"))));
  EXPECT_FALSE(pf::FileExists(Path("from")));
  EXPECT_EQ(Read("to"), "new");
}

// What a module does to its session file, replacing it by a rename or
// moving it aside, leaves the second name as it was.
TEST_F(PlatformFiles, LinkOrCopyFileOutlivesRenamesOverTheSource) {
  struct Case {
    const char* what;
    bool target_exists;
  };
  // The second pass leaves a longer stale "kept", so reading "saved" shows it was replaced whole,
  // not overwritten in part.
  for (const Case& c : {Case{"new target", false}, Case{"stale target", true}}) {
    SCOPED_TRACE(c.what);
    Write("session", "saved");
    if (c.target_exists) Write("kept", "stale and longer");
    ASSERT_TRUE(Succeeded(pf::LinkOrCopyFile(Path("session"), Path("kept"))));
    EXPECT_EQ(Read("kept"), "saved");
    Write("session.new", "written later");
    // The rename puts a new file under "session"; "kept" still reads "saved" whether it was linked
    // to the old file or copied.
    ASSERT_TRUE(Succeeded(pf::RenameOver(Path("session.new"), Path("session"))));
    EXPECT_EQ(Read("kept"), "saved");
    ASSERT_TRUE(Succeeded(pf::RenameOver(Path("session"), Path("session.bad"))));
    EXPECT_EQ(Read("kept"), "saved");
    EXPECT_EQ(List(), (std::vector<std::string>{"kept", "session.bad"}));
    // Both are removed so the next pass starts from an empty directory and its List check holds.
    ASSERT_TRUE(Succeeded(pf::DeleteFile(Path("session.bad"))));
    ASSERT_TRUE(Succeeded(pf::DeleteFile(Path("kept"))));
  }
}

TEST_F(PlatformFiles, CopyFileCopiesBytesAndPermissions) {
  // Larger than any sensible copy buffer, with every byte value.
  std::string content;
  // Since 7 is odd, i * 7 runs through all 256 byte values; i = 37, for example, gives (259 + 0) &
  // 0xff = 3.
  for (int i = 0; i < 300000; ++i) content += static_cast<char>((i * 7 + i / 256) & 0xff);
  Write("source.so", content);
  // Mode 0750 can be told apart from the 0600 of the stale target, so the check below shows the
  // mode was copied.
  ASSERT_EQ(chmod(Path("source.so").c_str(), 0750), 0);

  struct Case {
    const char* what;
    bool target_exists;
  };
  for (const Case& c : {Case{"new target", false}, Case{"existing target", true}}) {
    SCOPED_TRACE(c.what);
    if (c.target_exists) {
      Write("copy.so", "stale and longer than nothing");
      ASSERT_EQ(chmod(Path("copy.so").c_str(), 0600), 0);
    }
    EXPECT_TRUE(Succeeded(pf::CopyFile(Path("source.so"), Path("copy.so"))));
    EXPECT_EQ(Read("copy.so"), content);
    struct stat st;
    ASSERT_EQ(stat(Path("copy.so").c_str(), &st), 0);
    // The 07777 mask keeps the permission bits together with setuid, setgid and sticky.
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    EXPECT_EQ(Read("source.so"), content);
    EXPECT_EQ(List(), (std::vector<std::string>{"copy.so", "source.so"})) << "temporary left";
  }
}

// A copy killed half-way leaves its temporary behind; the next copy of the
// same target takes them all away, and nothing else.
TEST_F(PlatformFiles, CopyFileRemovesTemporariesOfEarlierCopiesThatWereKilled) {
  Write("source.so", "library");
  // The stale names are "copy.so.tmp" plus six characters; the kept ones have no suffix, a longer
  // suffix or another target's prefix, and must survive.
  for (const char* stale : {"copy.so.tmpAb3dE9", "copy.so.tmp000000"}) Write(stale, "half");
  const std::vector<std::string> kept = {"copy.so.tmp", "copy.so.tmpTooLong1",
                                         "other.so.tmpAb3dE9"};
  for (const std::string& name : kept) Write(name, "not ours");
  ASSERT_TRUE(Succeeded(pf::CopyFile(Path("source.so"), Path("copy.so"))));
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"copy.so", "source.so"});
  // Both lists are sorted so the result does not depend on listing order.
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> names = List();
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, expected);
}

TEST_F(PlatformFiles, CopyFileOfEmptyFile) {
  Write("empty", "");
  EXPECT_TRUE(Succeeded(pf::CopyFile(Path("empty"), Path("copy"))));
  EXPECT_EQ(pf::FileSize(Path("copy")), 0);
}

TEST_F(PlatformFiles, MakeDirectoriesLikeMkdirP) {
  MakeDir("exists");
  struct Case {
    const char* path;
    const char* check;  // a directory that must exist afterwards
  };
  // The repeated "b/c/d" shows an existing path succeeds; trailing and doubled slashes are
  // accepted.
  const Case cases[] = {
      {"a", "a"},
      {"b/c/d", "b/c/d"},
      {"b/c/d", "b/c/d"},  // again: already there
      {"exists", "exists"},
      {"exists/new", "exists/new"},
      {"trailing/slash/", "trailing/slash"},
      {"double//slash///x", "double/slash/x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_TRUE(Succeeded(pf::MakeDirectories(Path(c.path))));
    EXPECT_TRUE(pf::IsDirectory(Path(c.check)));
  }
  // The root and an existing absolute path have nothing to create and still succeed.
  EXPECT_TRUE(Succeeded(pf::MakeDirectories("/")));
  EXPECT_TRUE(Succeeded(pf::MakeDirectories(dir_)));
}

TEST_F(PlatformFiles, MakeDirectoriesRelativeToCurrentDirectory) {
  ASSERT_TRUE(Succeeded(pf::ChangeDirectory(dir_)));
  EXPECT_TRUE(Succeeded(pf::MakeDirectories("rel/ative")));
  EXPECT_TRUE(pf::IsDirectory(Path("rel/ative")));
}

TEST_F(PlatformFiles, ListDirectory) {
  pf::Result<std::vector<std::string>> names = pf::ListDirectory(dir_);
  EXPECT_TRUE(Succeeded(names.Error()));
  EXPECT_TRUE(names.Value().empty());

  Write("b.txt", "");
  Write(".hidden", "");
  MakeDir("a_dir");
  Write("a_dir/inner", "");
  names = pf::ListDirectory(dir_);
  EXPECT_TRUE(Succeeded(names.Error()));
  // Dot files are listed, "." and ".." are not, and a_dir's contents are not recursed into.
  EXPECT_EQ(names.Value(), (std::vector<std::string>{".hidden", "a_dir", "b.txt"}));
  names = pf::ListDirectory(dir_ + "/");
  EXPECT_TRUE(Succeeded(names.Error()));
  EXPECT_EQ(names.Value().size(), 3u);

  names = pf::ListDirectory(Path("missing"));
  EXPECT_FALSE(names.Ok());
  EXPECT_EQ(names.Error().Text(), "No such file or directory");
  names = pf::ListDirectory(Path("b.txt"));
  EXPECT_FALSE(names.Ok());
  EXPECT_EQ(names.Error().Text(), "Not a directory");
}

TEST_F(PlatformFiles, CurrentAndChangeDirectory) {
  ASSERT_TRUE(Succeeded(pf::ChangeDirectory(dir_)));
  // The name ends in a slash, and the root gives a single "/".
  EXPECT_EQ(pf::CurrentDirectory().Value(), dir_ + "/");
  MakeDir("sub");
  ASSERT_TRUE(Succeeded(pf::ChangeDirectory("sub")));
  EXPECT_EQ(pf::CurrentDirectory().Value(), dir_ + "/sub/");
  ASSERT_TRUE(Succeeded(pf::ChangeDirectory("/")));
  EXPECT_EQ(pf::CurrentDirectory().Value(), "/");
}

// A directory removed while it is the current one has no name to give.
TEST_F(PlatformFiles, CurrentDirectoryThatWasRemovedIsAFailure) {
  MakeDir("gone");
  ASSERT_TRUE(Succeeded(pf::ChangeDirectory(Path("gone"))));
  // The current directory can be removed; CurrentDirectory must then fail and count it as missing.
  ASSERT_EQ(rmdir(Path("gone").c_str()), 0);
  const pf::Result<std::string> current = pf::CurrentDirectory();
  EXPECT_FALSE(current.Ok());
  EXPECT_TRUE(current.Error().IsMissing()) << current.Error().Text();
}

TEST_F(PlatformFiles, OwnExecutablePath) {
  const pf::Result<std::string> own = pf::OwnExecutablePath();
  ASSERT_TRUE(Succeeded(own.Error()));
  const std::string& exe = own.Value();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  EXPECT_TRUE(pf::IsRegularFile(exe));
  EXPECT_EQ(std::filesystem::path(exe).filename(), "zok_unit_tests");
}

}  // namespace
