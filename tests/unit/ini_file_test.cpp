/*
 * Tests how TIniFile finds values through comments, blanks, case differences and repeated names.
 * It also tests how UpdateFile writes back only the changed lines while keeping layout, line
 * endings and the UTF-8 mark, and how WriteString refuses values that one line cannot hold. Each
 * test writes content into a temporary test.ini and loads it; write tests call WriteString, then
 * UpdateFile, and compare the file's exact bytes. Most write tests also read back from the same
 * object and from a fresh load, so memory and disk must agree, and Modified reports writes not yet
 * saved.
 */
#include "host/config/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

// Cases print by name; gtest's fallback would dump their padding bytes.
template <typename Case>
requires requires(const Case& c) {
  // The constraint limits this PrintTo to case structs with a name member, so every parameterized
  // suite here prints by name.
  c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Passed as the default to ReadString so that an absent entry can be told apart from a present but
// empty value.
constexpr const char* kAbsent = "<absent>";

class IniFileTest : public testing::Test {
 protected:
  std::string Path() const { return dir_ / "test.ini"; }
  // Writes the content first and then constructs, so the object reads exactly this text.
  TIniFile Load(const std::string& content) const {
    dir_.Write("test.ini", content);
    return TIniFile(Path());
  }
  std::vector<std::string> DirectoryEntries() const {
    std::vector<std::string> names;
    // Lists names only, which is enough to show that no temporary file was left behind.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  TempDir dir_;
};

struct ReadCase {
  const char* name;
  const char* content;
  const char* section;
  const char* key;
  const char* expected;
};

class IniFileRead : public IniFileTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(IniFileRead, FindsTheValue) {
  const ReadCase& c = GetParam();
  const TIniFile ini = Load(c.content);
  EXPECT_EQ(ini.ReadString(c.section, c.key, kAbsent), c.expected);
}

// The first of repeated keys wins, yet a repeated section header continues its section, which is
// how RepeatedSectionContinues finds y=2 under [A]. Comments count only at the start of a line
// after blanks, and 8-bit bytes are returned unchanged.
INSTANTIATE_TEST_SUITE_P(
    IniFileSyntax, IniFileRead,
    testing::Values(ReadCase{"NamesIgnoreCase", "[Video]\nWidth=800\n", "vIDEO", "WIDTH", "800"},
                    ReadCase{"BlanksAroundEverything", "  [ video ]  \n\t width \t=  800 \t\n",
                             "video", "width", "800"},
                    ReadCase{"CrLfLines", "[a]\r\nk=v\r\n", "a", "k", "v"},
                    ReadCase{"LastLineWithoutBreak", "[a]\nk=v", "a", "k", "v"},
                    ReadCase{"PresentButEmptyIsNotTheDefault", "[a]\nk=\n", "a", "k", ""},
                    ReadCase{"AbsentKey", "[a]\nk=v\n", "a", "other", kAbsent},
                    ReadCase{"AbsentSection", "[a]\nk=v\n", "b", "k", kAbsent},
                    ReadCase{"KeyOfAnotherSection", "[a]\nx=1\n[b]\nk=2\n", "a", "k", kAbsent},
                    ReadCase{"SemicolonComment", "[a]\n;k=1\nk=2\n", "a", "k", "2"},
                    ReadCase{"HashComment", "[a]\n  # k=1\nk=2\n", "a", "k", "2"},
                    ReadCase{"EqualsSignInValue", "[a]\nk=x=y\n", "a", "k", "x=y"},
                    ReadCase{"SemicolonInsideValueIsKept", "[a]\nk=x ; y\n", "a", "k", "x ; y"},
                    ReadCase{"FirstOfRepeatedKeysWins", "[a]\nk=1\nk=2\n", "a", "k", "1"},
                    ReadCase{"RepeatedSectionContinues", "[a]\nx=1\n[b]\ny=0\n[A]\ny=2\n", "a", "y",
                             "2"},
                    ReadCase{"LineWithoutEqualsIsIgnored", "[a]\njunk\nk=v\n", "a", "k", "v"},
                    ReadCase{"KeysBeforeAnyHeader", "k=v\n[a]\n", "", "k", "v"},
                    ReadCase{"Utf8MarkBeforeHeader", "\xEF\xBB\xBF[a]\nk=v\n", "a", "k", "v"},
                    ReadCase{"EightBitTextAsItIs", "[a]\nk=\xC0\xE1\n", "a", "k", "\xC0\xE1"}),
    [](const testing::TestParamInfo<ReadCase>& param_info) { return param_info.param.name; });

TEST_F(IniFileTest, MissingFileIsEmptyAndIsNotCreatedWithoutWrites) {
  TIniFile ini(Path());
  EXPECT_EQ(ini.ReadString("a", "k", "d"), "d");
  // With no writes, UpdateFile must not create the missing file.
  ini.UpdateFile();
  EXPECT_TRUE(DirectoryEntries().empty());
}

TEST_F(IniFileTest, UnreadableFileThrowsTheSystemText) {
  // A directory at the path cannot be read as a file.
  std::filesystem::create_directory(Path());
  try {
    TIniFile ini(Path());
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    // what() is exactly the system's text for a directory, with nothing added.
    EXPECT_STREQ(e.what(), "Is a directory");
  }
}

struct Write {
  const char* section;
  const char* key;
  const char* value;
};

struct WriteBackCase {
  const char* name;
  const char* before;
  std::vector<Write> writes;
  const char* after;
};

class IniFileWriteBack : public IniFileTest, public testing::WithParamInterface<WriteBackCase> {};

TEST_P(IniFileWriteBack, ChangesOnlyTheWrittenLines) {
  const WriteBackCase& c = GetParam();
  TIniFile ini = Load(c.before);
  for (const Write& w : c.writes) ini.WriteString(w.section, w.key, w.value);
  ini.UpdateFile();
  EXPECT_EQ(dir_.Read("test.ini"), c.after);
  // A successful UpdateFile clears Modified.
  EXPECT_FALSE(ini.Modified());
  // What was written reads back, from memory and from a fresh load.
  const TIniFile reloaded(Path());
  for (const Write& w : c.writes) {
    EXPECT_EQ(ini.ReadString(w.section, w.key, kAbsent), w.value);
    EXPECT_EQ(reloaded.ReadString(w.section, w.key, kAbsent), w.value);
  }
}

constexpr const char* kCommented =
    "; written by hand\n"
    "[Video]\n"
    "# pixels\n"
    "  Width = 800\n"
    "Height=600\n"
    "\n"
    "; sound\n"
    "[Audio]\n"
    "Volume=5\n";

// A changed value replaces only the text after the equals sign, keeping the key's spelling and
// spacing. New keys go after their section's last key, ahead of any blank line or comment that
// follows, and a new section is appended after one blank line. New lines use the file's own CR LF
// endings, and a final line without a break gets one before anything is appended.
INSTANTIATE_TEST_SUITE_P(
    IniFileLayout, IniFileWriteBack,
    testing::Values(
        WriteBackCase{"ChangedValueKeepsKeySpellingAndSpacing",
                      kCommented,
                      {{"VIDEO", "width", "1024"}},
                      "; written by hand\n[Video]\n# pixels\n  Width = 1024\nHeight=600\n\n"
                      "; sound\n[Audio]\nVolume=5\n"},
        WriteBackCase{"NewKeyFollowsTheLastKeyOfItsSection",
                      kCommented,
                      {{"video", "Depth", "32"}},
                      "; written by hand\n[Video]\n# pixels\n  Width = 800\nHeight=600\nDepth=32\n"
                      "\n; sound\n[Audio]\nVolume=5\n"},
        WriteBackCase{"NewSectionGoesToTheEnd",
                      kCommented,
                      {{"Controls", "Jump", "space"}, {"Controls", "Fire", "ctrl"}},
                      "; written by hand\n[Video]\n# pixels\n  Width = 800\nHeight=600\n\n"
                      "; sound\n[Audio]\nVolume=5\n\n[Controls]\nJump=space\nFire=ctrl\n"},
        WriteBackCase{"NewKeyInEmptySectionFollowsItsHeader",
                      "[a]\n[b]\nx=1\n",
                      {{"a", "k", "v"}},
                      "[a]\nk=v\n[b]\nx=1\n"},
        WriteBackCase{"EmptyValueFilled", "[a]\nk=\n", {{"a", "k", "5"}}, "[a]\nk=5\n"},
        WriteBackCase{"ValueEmptied", "[a]\nk = 5\n", {{"a", "k", ""}}, "[a]\nk = \n"},
        WriteBackCase{"CrLfKept",
                      "[a]\r\nk=1\r\n",
                      {{"a", "k", "2"}, {"b", "x", "3"}},
                      "[a]\r\nk=2\r\n\r\n[b]\r\nx=3\r\n"},
        WriteBackCase{
            "Utf8MarkKept", "\xEF\xBB\xBF[a]\nk=1\n", {{"a", "k", "2"}}, "\xEF\xBB\xBF[a]\nk=2\n"},
        WriteBackCase{
            "LastLineGetsItsBreak", "[a]\nk=1", {{"b", "x", "2"}}, "[a]\nk=1\n\n[b]\nx=2\n"},
        WriteBackCase{"OnlyTheFirstOfRepeatedKeysChanges",
                      "[a]\nk=1\nk=2\n",
                      {{"a", "k", "3"}},
                      "[a]\nk=3\nk=2\n"},
        WriteBackCase{"NewFile", "", {{"a", "k", "v"}}, "[a]\nk=v\n"}),
    [](const testing::TestParamInfo<WriteBackCase>& param_info) { return param_info.param.name; });

struct Read {
  const char* section;
  const char* key;
  const char* expected;
};

struct LookupCase {
  const char* name;
  const char* before;
  std::vector<Write> writes;
  std::vector<Read> reads;
  const char* after;
};

class IniFileLookup : public IniFileTest, public testing::WithParamInterface<LookupCase> {
 protected:
  static void ExpectReads(const TIniFile& ini, const std::vector<Read>& reads, const char* when) {
    for (const Read& r : reads) {
      EXPECT_EQ(ini.ReadString(r.section, r.key, kAbsent), r.expected)
          << when << ": " << r.section << " / " << r.key;
    }
  }
};

// Names in other cases, repeated keys and sections: the same entry is found
// before the file is written back, after, and in a fresh load.
TEST_P(IniFileLookup, FindsTheSameEntryBeforeAndAfterWriteBack) {
  const LookupCase& c = GetParam();
  TIniFile ini = Load(c.before);
  for (const Write& w : c.writes) ini.WriteString(w.section, w.key, w.value);
  ExpectReads(ini, c.reads, "written");
  ini.UpdateFile();
  EXPECT_EQ(dir_.Read("test.ini"), c.after);
  ExpectReads(ini, c.reads, "updated");
  ExpectReads(TIniFile(Path()), c.reads, "reloaded");
}

// Writing Depth and then DEPTH updates one entry that keeps the first spelling. A header holding a
// single blank trims to the empty name and joins the keys before any header. A new key for a
// repeated section lands after the last key of that section's last block.
INSTANTIATE_TEST_SUITE_P(
    IniFileNames, IniFileLookup,
    testing::Values(
        LookupCase{"KeyRenamedOnlyByCase",
                   "[a]\nk=1\n",
                   {{"a", "Depth", "1"}, {"a", "DEPTH", "2"}, {"A", "K", "3"}},
                   {{"a", "depth", "2"}, {"a", "k", "3"}},
                   "[a]\nk=3\nDepth=2\n"},
        LookupCase{"SectionRenamedOnlyByCase",
                   "[Video]\nw=1\n",
                   {{"Controls", "Jump", "x"}, {"CONTROLS", "Fire", "y"}, {"VIDEO", "h", "2"}},
                   {{"controls", "jump", "x"}, {"Controls", "FIRE", "y"}, {"video", "h", "2"}},
                   "[Video]\nw=1\nh=2\n\n[Controls]\nJump=x\nFire=y\n"},
        LookupCase{"RepeatedSectionTakesNewKeysAfterItsLastKey",
                   "[a]\nx=1\n[b]\ny=2\n[A]\nz=3\n\n[c]\nw=4\n",
                   {{"a", "new", "5"}, {"a", "z", "6"}},
                   {{"a", "x", "1"}, {"a", "z", "6"}, {"a", "new", "5"}, {"b", "y", "2"}},
                   "[a]\nx=1\n[b]\ny=2\n[A]\nz=6\nnew=5\n\n[c]\nw=4\n"},
        LookupCase{"KeyRepeatedInRepeatedSection",
                   "[a]\nk=1\n[b]\n[A]\nK=2\nj=3\n",
                   {{"a", "k", "9"}},
                   {{"a", "k", "9"}, {"a", "j", "3"}},
                   "[a]\nk=9\n[b]\n[A]\nK=2\nj=3\n"},
        LookupCase{"KeysAfterARepeatedKeyKeepTheirLines",
                   "[a]\nk=1\nK=2\nx=3\n",
                   {{"a", "x", "9"}, {"a", "n", "7"}},
                   {{"a", "k", "1"}, {"a", "x", "9"}, {"a", "n", "7"}},
                   "[a]\nk=1\nK=2\nx=9\nn=7\n"},
        LookupCase{"EmptyHeaderContinuesTheKeysBeforeAnyHeader",
                   "k=1\n[ ]\nj=2\n[a]\n",
                   {{"a", "x", "3"}},
                   {{"", "k", "1"}, {"", "j", "2"}, {"a", "x", "3"}},
                   "k=1\n[ ]\nj=2\n[a]\nx=3\n"}),
    [](const testing::TestParamInfo<LookupCase>& param_info) { return param_info.param.name; });

// Enough sections and keys written after loading for every index to grow
// many times over; keys go to their sections in the order written and new
// sections to the end in the order first written.
TEST_F(IniFileTest, ManyWrittenKeysAndSectionsKeepTheirPlaces) {
  // 60 sections times 40 keys makes 2400 writes. Keys are written in the outer loop, yet the file
  // must group them by section; for example, s3 holds key0 to key39 with key7=21.
  constexpr int kSections = 60;
  constexpr int kKeys = 40;
  TIniFile ini = Load("[s0]\nold=1\n");
  for (int k = 0; k < kKeys; ++k) {
    for (int s = 0; s < kSections; ++s) {
      ini.WriteString("s" + std::to_string(s), "key" + std::to_string(k), std::to_string(s * k));
    }
  }
  std::string expected = "[s0]\nold=1\n";
  for (int s = 0; s < kSections; ++s) {
    // Every section but s0 is new, so each is preceded by a blank line; s0 keeps old=1 ahead of
    // its new keys.
    if (s > 0) expected += "\n[s" + std::to_string(s) + "]\n";
    for (int k = 0; k < kKeys; ++k) {
      expected += "key" + std::to_string(k) + "=" + std::to_string(s * k) + "\n";
    }
  }
  auto expect_all = [&](const TIniFile& file, const char* when) {
    EXPECT_EQ(file.ReadString("S0", "OLD", kAbsent), "1") << when;
    for (int s = 0; s < kSections; ++s) {
      for (int k = 0; k < kKeys; ++k) {
        // ASSERT ends the lambda at the first mismatch, so one fault cannot flood the output with
        // thousands of failures.
        ASSERT_EQ(file.ReadString("S" + std::to_string(s), "KEY" + std::to_string(k), kAbsent),
                  std::to_string(s * k))
            << when << ": s" << s << " / key" << k;
      }
    }
  };
  expect_all(ini, "written");
  ini.UpdateFile();
  EXPECT_EQ(dir_.Read("test.ini"), expected);
  expect_all(ini, "updated");
  expect_all(TIniFile(Path()), "reloaded");
}

TEST_F(IniFileTest, SecondUpdateBuildsOnTheFirst) {
  TIniFile ini = Load("[a]\nk=1\n");
  ini.WriteString("a", "n", "2");
  ini.UpdateFile();
  ini.WriteString("a", "k", "3");
  ini.WriteString("a", "m", "4");
  ini.UpdateFile();
  // The first update placed n after k, and it is now an ordinary line, so m follows n while k is
  // changed in place.
  EXPECT_EQ(dir_.Read("test.ini"), "[a]\nk=3\nn=2\nm=4\n");
}

TEST_F(IniFileTest, UnchangedValuesWriteNothing) {
  TIniFile ini = Load("[a]\nk=1\n");
  // The same value under differently cased names counts as no change.
  ini.WriteString("A", "K", "1");
  EXPECT_FALSE(ini.Modified());
  // Had it written, the file would be back.
  std::filesystem::remove(Path());
  ini.UpdateFile();
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

TEST_F(IniFileTest, RefusesWhatOneLineCannotHold) {
  TIniFile ini = Load("[a]\nk=1\n");
  // Blanks around a name or value would be gone on reading, and before a
  // key would hide a comment or a header.
  const std::vector<Write> refused = {
      {"a", "k", "1\n[main]"}, {"a", "k", "x\ry"}, {"a", "k=x", "1"},   {"a", "", "1"},
      {"a]", "k", "1"},        {"", "k", "1"},     {"a\nb", "k", "1"},  {"a", ";k", "1"},
      {"a", "[k]", "1"},       {"a", " k", "1"},   {"a", "k\t", "1"},   {" a", "k", "1"},
      {"a\t", "k", "1"},       {"a", " ;k", "1"},  {"a", "\t[b]", "1"}, {"a", "k", " 1"},
      {"a", "k", "1 "},
  };
  // Refused inputs include line breaks, a CR, an equals sign or a leading semicolon or bracket in
  // a key, a closing bracket in a section name, and empty names.
  for (const Write& w : refused) {
    EXPECT_THROW(ini.WriteString(w.section, w.key, w.value), std::invalid_argument)
        << w.section << " / " << w.key << " / " << w.value;
  }
  // No refused write leaves the object modified, so the check happens before anything changes.
  EXPECT_FALSE(ini.Modified());
}

TEST_F(IniFileTest, WriteBackKeepsPermissions) {
  TIniFile ini = Load("[a]\nk=1\n");
  ASSERT_EQ(chmod(Path().c_str(), 0640), 0);
  ini.WriteString("a", "k", "2");
  ini.UpdateFile();
  struct stat st;
  ASSERT_EQ(stat(Path().c_str(), &st), 0);
  // Write-back must keep the 0640 mode set after loading rather than give the file default
  // permissions.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(IniFileTest, WriteBackThroughSymlinkReplacesItsTarget) {
  dir_.Write("real.ini", "[a]\nk=1\n");
  std::filesystem::create_symlink(dir_ / "real.ini", Path());
  TIniFile ini(Path());
  ini.WriteString("a", "k", "2");
  ini.UpdateFile();
  // The link itself survives, and the file it points to receives the new content.
  EXPECT_TRUE(std::filesystem::is_symlink(Path()));
  EXPECT_EQ(dir_.Read("real.ini"), "[a]\nk=2\n");
}

TEST_F(IniFileTest, FailedWriteBackLeavesNoTemporaryFileAndStaysModified) {
  TIniFile ini(Path());
  ini.WriteString("a", "k", "1");
  // Something that cannot be renamed over takes the file's place.
  std::filesystem::create_directory(Path());
  EXPECT_THROW(ini.UpdateFile(), std::runtime_error);
  // The failed write leaves Modified set, so the change stays pending for a later UpdateFile.
  EXPECT_TRUE(ini.Modified());
  EXPECT_EQ(DirectoryEntries(), std::vector<std::string>{"test.ini"});
}

}  // namespace
