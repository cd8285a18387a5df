/*
 * Tests the configuration manager, which reads an own INI first and then the files its [config]
 * section lists (config.ini by default). Reads are merged across those files under override
 * rights, and writes go to a target file that is saved on destruction or by WriteBack. Each test
 * gets a fresh temporary working directory. SetUp saves the host globals and TearDown restores
 * them, while a member console catches the log so Logged can search it. Start follows start-up
 * order: write the files, build the manager on the own INI, then call AttachConfigFiles. DyingText
 * and the try blocks capture the fatal texts, which differ before and after the container is
 * ready.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/config/config_manager.h"
#include "host/console/cl_console.h"
#include "shared/text_codes.h"
#include "support/temp_dir.h"

namespace {

// Cases print by name; gtest's fallback would dump their padding bytes.
template <typename Case>
requires requires(const Case& c) {
  // Limits the template to case types with a name member. A type that also has a non-template
  // PrintTo, such as MergeCase, gets that overload, because an exact non-template match wins
  // overload resolution.
  c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// An own INI and configuration files in a temporary working directory; the
// console catches the log lines.
class ConfigTest : public testing::Test {
 protected:
  // The copy is taken before any global is changed, so TearDown can put back exactly what the
  // previous test left. With container_ready true, failures throw EDying rather than the fixed
  // runtime_error texts. debug_mode makes refusals reach the log.
  void SetUp() override {
    saved_ = Host();
    ResetLogStateForTests();
    Host().working_directory = dir_.Path();
    Host().container_ready = true;
    Host().debug_mode = true;
    Host().second_instance = true;  // no LOG file in the working directory
    g_console = &console_;
  }
  // g_console is cleared before the fixture's console_ member is destroyed, so any later log call
  // cannot reach it. The globals are then restored and the log state reset, in the reverse order
  // of SetUp.
  void TearDown() override {
    g_console = nullptr;
    Host() = saved_;
    ResetLogStateForTests();
  }

  // dir_ / name yields a std::string path inside the temporary directory, which the expectations
  // compare against directly.
  std::string OwnPath() const { return dir_ / "zokhost.ini"; }

  // As at start-up: the own INI, then the files it lists. A null config
  // leaves config.ini missing.
  std::unique_ptr<TConfigManager> Start(const std::string& own, const char* config = nullptr) {
    dir_.Write("zokhost.ini", own);
    if (config != nullptr) dir_.Write("config.ini", config);
    // The constructor reads only the own INI. The listed files exist in the manager only after
    // AttachConfigFiles, so a test that builds the manager directly has FileCount 1.
    auto manager = std::make_unique<TConfigManager>(OwnPath());
    manager->AttachConfigFiles();
    return manager;
  }

  // Stored console lines begin with kConsoleLineMarker, so the marker is prepended to the prefix.
  // A continuation line starts with a different mark and never matches.
  bool Logged(const std::string& prefix) const {
    for (int i = 0; i < console_.LineCount(); ++i) {
      if (console_.Line(i).starts_with(kConsoleLineMarker + prefix)) return true;
    }
    return false;
  }

  // The EDying text holds the arguments whether or not message texts are
  // loaded: without a text they are appended behind a marker.
  template <typename F>
  std::string DyingText(F&& action) {
    // Only EDying is caught, and any other exception propagates out of the test. When nothing is
    // thrown, the failure is recorded and an empty string is returned, so every later find on it
    // yields npos and those checks fail too.
    try {
      action();
    } catch (const EDying& e) {
      return e.what();
    }
    ADD_FAILURE() << "EDying was not thrown";
    return {};
  }

  // Each test gets its own directory. saved_ holds the host globals as they were before SetUp.
  TempDir dir_;
  TConsole console_;
  THostGlobals saved_;
};

// source is the index of the file that supplied the last read: 0 for the own INI, 1 for
// config.ini. refused says whether a refusal line is expected in the log.
struct MergeCase {
  const char* name;
  const char* own;
  const char* config;
  const char* section;
  const char* key;
  const char* expected;
  int32_t source;
  bool refused;
};
void PrintTo(const MergeCase& c, std::ostream* os) {
  *os << c.name;
}

class ConfigMergedRead : public ConfigTest, public testing::WithParamInterface<MergeCase> {};

// Trace of OpenGLIsNot: the own INI has Use_Mesa_GL=0 and config.ini has 1. The opengl section
// carries no override right, so "0" is kept, Source stays 0 and the refusal is logged.
TEST_P(ConfigMergedRead, HonoursOverrideRights) {
  const MergeCase& c = GetParam();
  auto config = Start(c.own, c.config);
  EXPECT_EQ(config->ReadString(c.section, c.key), c.expected);
  EXPECT_EQ(config->Source(), c.source);
  EXPECT_EQ(Logged("The config file \""), c.refused);
}

// [main] from config.ini is never used, even for a key the own INI lacks (that read gives ""). An
// empty value does not replace one. Section and key names ignore case. "ideo" counts as
// overridable because the override list is matched by substring.
INSTANTIATE_TEST_SUITE_P(
    ConfigRights, ConfigMergedRead,
    testing::Values(MergeCase{"VideoIsOverridableByDefault", "[video]\nfullscreen=1\n",
                              "[video]\nfullscreen=0\n", "video", "fullscreen", "0", 1, false},
                    MergeCase{"OpenGLIsNot", "[opengl]\nUse_Mesa_GL=0\n",
                              "[opengl]\nUse_Mesa_GL=1\n", "opengl", "Use_Mesa_GL", "0", 0, true},
                    MergeCase{"KeyOnlyInConfigIni", "[opengl]\n", "[opengl]\nGL_MESA=libGL.so.1\n",
                              "opengl", "GL_MESA", "libGL.so.1", 1, false},
                    MergeCase{"MainOfConfigIniIgnored", "[main]\nlanguage=english\n",
                              "[main]\nlanguage=russian\n", "Main", "language", "english", 0,
                              false},
                    MergeCase{"MainOnlyInConfigIniIgnored", "", "[main]\ndebugmode=1\n", "main",
                              "debugmode", "", 0, false},
                    MergeCase{"OverrideListMatchesSubstrings", "[ideo]\nk=1\n", "[IDEO]\nk=2\n",
                              "ideo", "k", "2", 1, false},
                    MergeCase{"EmptyValueDoesNotOverride", "[video]\nwidth=800\n",
                              "[video]\nwidth=\n", "video", "width", "800", 0, false},
                    MergeCase{"NamesIgnoreCase", "[VIDEO]\nWIDTH=800\n", "[Video]\nWidth=1024\n",
                              "vIdEo", "wIDTH", "1024", 1, false},
                    MergeCase{"AbsentIsEmpty", "", "", "video", "width", "", 0, false}),
    [](const testing::TestParamInfo<MergeCase>& param_info) { return param_info.param.name; });

// Resetting console_ before the read makes LineCount count only this read's lines. The logged
// names are upper-cased, and the line ends "\n\r". With debug_mode off, the same refusal keeps the
// own value but logs nothing.
TEST_F(ConfigTest, RefusalIsLoggedOnlyInDebugMode) {
  auto config = Start("[opengl]\nUse_Mesa_GL=0\n", "[opengl]\nUse_Mesa_GL=1\n");
  console_ = TConsole();
  config->ReadString("opengl", "Use_Mesa_GL");
  ASSERT_EQ(console_.LineCount(), 1);
  EXPECT_EQ(console_.Line(0), "\177The config file \"" + (dir_ / "config.ini") +
                                  "\" has no rights to override \"USE_MESA_GL\" parameter of "
                                  "\"OPENGL\" section with value \"1\".\n\r");

  Host().debug_mode = false;
  console_ = TConsole();
  EXPECT_EQ(config->ReadString("opengl", "Use_Mesa_GL"), "0");
  EXPECT_EQ(console_.LineCount(), 0);
}

// file0 is given an override right for net, while b.ini as file1 has none. So a.ini's port=2
// replaces the own 1, b.ini's port=3 is refused, and the read reports Source 1.
TEST_F(ConfigTest, LaterFilesWinWithTheirOwnRights) {
  dir_.Write("a.ini", "[net]\nport=2\nhost=a\n");
  dir_.Write("b.ini", "[net]\nport=3\nhost=b\n");
  auto config = Start(
      "[config]\nfile0=a.ini\nfile0_override_sections_allowed=net\nfile1=b.ini\n"
      "[net]\nport=1\n");
  // b.ini has no override list of its own: the defaults are only for file0.
  EXPECT_EQ(config->ReadString("net", "port"), "2");
  EXPECT_EQ(config->Source(), 1);
  EXPECT_TRUE(Logged("The config file \"" + (dir_ / "b.ini") + "\""));
  // The own INI holds no host key, so no right is needed. The last attached file holding the key
  // wins, which is b.ini at index 2 over a.ini's "a".
  EXPECT_EQ(config->ReadString("net", "host"), "b");
  EXPECT_EQ(config->Source(), 2);
}

// files lists the expected paths at positions 1 onward. Position 0 is always the own INI.
struct AttachCase {
  const char* name;
  const char* own;
  std::vector<std::string> files;  // relative to the working directory unless absolute
};

class ConfigAttach : public ConfigTest, public testing::WithParamInterface<AttachCase> {};

TEST_P(ConfigAttach, AttachesTheListedFiles) {
  const AttachCase& c = GetParam();
  auto config = Start(c.own);
  // The count includes the own INI at position 0, hence the extra 1.
  ASSERT_EQ(config->FileCount(), static_cast<int32_t>(c.files.size()) + 1);
  EXPECT_EQ(config->FilePath(0), OwnPath());
  for (size_t i = 0; i < c.files.size(); ++i) {
    // A relative expected name is joined to the temporary directory before comparison. An absolute
    // one is compared as written.
    const std::string expected = c.files[i].starts_with('/') ? c.files[i] : dir_ / c.files[i];
    EXPECT_EQ(config->FilePath(static_cast<int32_t>(i) + 1), expected);
    EXPECT_TRUE(Logged(" " + expected + " attached at pos " + std::to_string(i + 1) + "."));
  }
}

// config.ini is attached even when it does not exist, but an empty file0 suppresses it. File
// numbers stop at the first gap, so file3 is skipped when file2 is absent. Paths are normalised
// before the duplicate check, so ./config.ini is not attached a second time.
INSTANTIATE_TEST_SUITE_P(
    ConfigFileList, ConfigAttach,
    testing::Values(
        AttachCase{"ConfigIniByDefaultEvenIfMissing", "", {"config.ini"}},
        AttachCase{"EmptyFile0AttachesNothing", "[config]\nfile0=\n", {}},
        AttachCase{
            "File1AfterTheDefault", "[config]\nfile1=more.ini\n", {"config.ini", "more.ini"}},
        AttachCase{
            "GapEndsTheList", "[config]\nfile1=b.ini\nfile3=d.ini\n", {"config.ini", "b.ini"}},
        AttachCase{"PathsNormalised", "[config]\nfile0=sub/../cfg/./x.ini\n", {"cfg/x.ini"}},
        AttachCase{
            "SamePathOnce", "[config]\nfile0=config.ini\nfile1=./config.ini\n", {"config.ini"}},
        AttachCase{"AbsoluteNameKept",
                   "[config]\nfile0=/nonexistent-zok/x.ini\n",
                   {"/nonexistent-zok/x.ini"}}),
    [](const testing::TestParamInfo<AttachCase>& param_info) { return param_info.param.name; });

// config.ini is already at position 1, so attaching it again returns false. other.ini is new and
// becomes position 2, which makes three files with the own INI.
TEST_F(ConfigTest, AttachingAnAttachedFileAgainIsRefused) {
  auto config = Start("");
  EXPECT_FALSE(config->AttachFile(dir_ / "config.ini"));
  EXPECT_TRUE(config->AttachFile(dir_ / "other.ini"));
  EXPECT_EQ(config->FileCount(), 3);
}

// Before the container is ready, failures are std::runtime_error with fixed English texts. A
// missing own INI gives the "Cannot find" text. A directory at the same path exists but cannot be
// read, so it gives the "unable to read" text with the system error message.
TEST_F(ConfigTest, OwnIniFailuresBeforeTheContainerAreFixedTexts) {
  Host().container_ready = false;
  try {
    TConfigManager config(OwnPath());
    FAIL() << "missing own INI accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Configuration manager crashed.\n\rCannot find the main configuration file,\n\r\"" +
                  OwnPath() + "\"\n\r\n\r");
  }

  std::filesystem::create_directory(OwnPath());
  try {
    TConfigManager config(OwnPath());
    FAIL() << "unreadable own INI accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Configuration manager crashed.\n\rMost probably, unable to read the main "
              "configuration file,\n\r\"" +
                  OwnPath() + "\"\n\r\n\rThe error message is \"Is a directory\".");
  }
}

// An own INI the host cannot start from says why, before the texts it
// would lack do.
TEST_F(ConfigTest, AnOwnIniThatIsNoIniSaysWhy) {
  // Builds UTF-16LE text: a byte-order mark, then each ASCII character followed by a zero byte.
  // The zero bytes are what the expected problem text reports.
  std::string utf16 = "\xFF\xFE";
  for (char c : std::string("[main]\r\nlanguage=english\r\n")) utf16 += {c, '\0'};
  const struct {
    const char* name;
    std::string text;
    const char* problem;  // null: none
  } cases[] = {
      {"utf16", utf16, "is not a text file in UTF-8: it holds zero bytes"},
      {"empty", "", "holds no settings: it is empty, or it is not an INI file."},
      {"comments only", "; nothing\n[main]\n", "holds no settings"},
      {"garbage", "\x89PNG\r\n\x1a\nIHDR", "holds no settings"},
      {"no language", "[main]\ndebugmode=1\n", "sets no language: put language=english"},
      {"empty language", "[main]\nlanguage=\n", "sets no language"},
      {"usable", "[MAIN]\nLanguage=russian\n", nullptr},
  };
  // Each problem is expected to quote the own INI path and contain the given phrase. A usable
  // file, with names in any case, yields an empty string.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = Start(c.text)->OwnIniProblem();
    if (c.problem == nullptr) {
      EXPECT_EQ(problem, "");
      continue;
    }
    EXPECT_NE(problem.find("\"" + OwnPath() + "\""), std::string::npos) << problem;
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

// Once the container is ready, a missing own INI is no error and reads give "". A directory cannot
// be read as a file, so attaching one throws EDying naming its path, and the failed file is not
// added to the list.
TEST_F(ConfigTest, AfterTheContainerMissingFilesAreEmptyAndUnreadableOnesFatal) {
  TConfigManager config(OwnPath());
  EXPECT_EQ(config.ReadString("video", "width"), "");

  std::filesystem::create_directory(dir_ / "dir.ini");
  EXPECT_NE(DyingText([&] { config.AttachFile(dir_ / "dir.ini"); }).find(dir_ / "dir.ini"),
            std::string::npos);
  EXPECT_EQ(config.FileCount(), 1);
}

struct IntCase {
  const char* text;
  bool valid;
  int32_t value;
};
void PrintTo(const IntCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

// Decimal only: hexadecimal, fractions and words are refused like any other
// stray character.
class ConfigReadInt : public ConfigTest, public testing::WithParamInterface<IntCase> {};

// For an invalid text, the fatal message must name the supplying file, the section and the raw
// value.
TEST_P(ConfigReadInt, ParsesStrictly) {
  const IntCase& c = GetParam();
  auto config = Start("", ("[video]\nv=" + std::string(c.text) + "\n").c_str());
  if (c.valid) {
    EXPECT_EQ(config->ReadInt("video", "v"), c.value);
    return;
  }
  const std::string text = DyingText([&] { config->ReadInt("video", "v"); });
  for (const std::string& argument :
       {dir_ / "config.ini", std::string("video"), std::string(c.text)}) {
    EXPECT_NE(text.find(argument), std::string::npos) << argument;
  }
}

// Surrounding spaces, a leading plus sign and leading zeros are accepted, and an empty value reads
// as 0. Both int32 bounds are accepted, while one step past either bound is refused.
INSTANTIATE_TEST_SUITE_P(
    ConfigIntTexts, ConfigReadInt,
    testing::Values(IntCase{"7", true, 7}, IntCase{" 7 ", true, 7}, IntCase{"+5", true, 5},
                    IntCase{"-12", true, -12}, IntCase{"007", true, 7}, IntCase{"", true, 0},
                    IntCase{"2147483647", true, INT32_MAX}, IntCase{"-2147483648", true, INT32_MIN},
                    IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
                    IntCase{"99999999999999999999", false, 0}, IntCase{"12abc", false, 0},
                    IntCase{"0x10", false, 0}, IntCase{"$10", false, 0}, IntCase{"1.5", false, 0},
                    IntCase{"1 2", false, 0}, IntCase{"-", false, 0}, IntCase{"+", false, 0},
                    IntCase{"yes", false, 0}));

// An absent key reads like an empty value, as 0 without an error.
TEST_F(ConfigTest, ReadIntOfAnAbsentKeyIsZero) {
  auto config = Start("", "");
  EXPECT_EQ(config->ReadInt("video", "nothing"), 0);
}

// The supplying file is named even though the prefix always says "main configuration file".
// debugmode comes from the own INI, and width, which the own INI lacks, comes from config.ini.
TEST_F(ConfigTest, InvalidIntegerBeforeTheContainerNamesTheSupplyingFile) {
  dir_.Write("config.ini", "[video]\nwidth=12abc\n");
  auto config = Start("[main]\ndebugmode=yes\n");
  Host().container_ready = false;
  const std::string prefix =
      "Configuration manager crashed.\n\rMost probably, unable to read the main configuration "
      "file,\n\r\"";
  const struct {
    const char* section;
    const char* key;
    std::string file;
    const char* text;
  } cases[] = {{"main", "debugmode", OwnPath(), "yes"},
               {"video", "width", dir_ / "config.ini", "12abc"}};
  for (const auto& c : cases) {
    try {
      config->ReadInt(c.section, c.key);
      ADD_FAILURE() << c.key << " accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), prefix + c.file + "\"\n\r\n\rThe error message is \"'" +
                                           c.text + "' is not a valid integer value\".");
    }
  }
}

// Each invalid case must name config.ini, the key, the value and the lower limit 150, whether the
// value is below or above the range.
TEST_F(ConfigTest, ReadIntLimitedChecksBothEndsAndNamesTheSupplyingFile) {
  auto config = Start("[console]\nMaxLines=149\n", "[video]\nw=1\n");
  const struct {
    const char* value;
    bool valid;
  } cases[] = {{"150", true}, {"10000", true}, {"149", false}, {"10001", false}};
  for (const auto& c : cases) {
    // The own INI has no console/lines key, so the write goes to config.ini. A following read sees
    // the written value without any save.
    config->WriteString("console", "lines", c.value);
    if (c.valid) {
      EXPECT_EQ(config->ReadIntLimited("console", "lines", 150, 10000), std::stoi(c.value));
      continue;
    }
    const std::string text =
        DyingText([&] { config->ReadIntLimited("console", "lines", 150, 10000); });
    for (const std::string& argument :
         {dir_ / "config.ini", std::string("lines"), std::string(c.value), std::string("150")}) {
      EXPECT_NE(text.find(argument), std::string::npos) << argument;
    }
  }

  // A read from config.ini first must not leave its path on the own INI's value.
  config->ReadString("video", "w");
  // MaxLines comes from the own INI. After the previous read set the source to config.ini, the
  // error must still name the own INI and not config.ini.
  const std::string text =
      DyingText([&] { config->ReadIntLimited("console", "MaxLines", 150, 10000); });
  EXPECT_NE(text.find(OwnPath()), std::string::npos);
  EXPECT_EQ(text.find(dir_ / "config.ini"), std::string::npos);
}

// A setting left out takes its default; only a value that is there and out
// of range is an error.
TEST_F(ConfigTest, ReadIntLimitedGivesTheDefaultForAKeyNoFileHolds) {
  // A blank value in the own INI, an empty one in config.ini, an absent key and an absent section
  // all count as left out and give the default 7.
  auto config = Start("[session]\nblank=  \n", "[session]\nempty=\n");
  for (const char* key : {"absent", "blank", "empty"}) {
    EXPECT_EQ(config->ReadIntLimited("session", key, 1, 10, 7), 7) << key;
  }
  EXPECT_EQ(config->ReadIntLimited("nosection", "absent", 1, 10, 7), 7);
  // Without a default of its own: 0, moved into the range.
  EXPECT_EQ(config->ReadIntLimited("session", "absent", 1, 10), 1);
  // With no default given, 0 is clamped into the range: 1 for [1,10], 0 for [-5,5], and -2 for
  // [-9,-2].
  EXPECT_EQ(config->ReadIntLimited("session", "absent", -5, 5), 0);
  EXPECT_EQ(config->ReadIntLimited("session", "absent", -9, -2), -2);
  EXPECT_EQ(ErrorCount(), 0u);
}

// Only "1" is true. Other integers, empty values and absent keys are false, and a value that is
// not an integer is fatal and quoted.
TEST_F(ConfigTest, ReadBoolIsTrueOnlyForOne) {
  auto config = Start("", "[video]\none=1\ntwo=2\nzero=0\nminus=-1\nempty=\nword=yes\n");
  EXPECT_TRUE(config->ReadBool("video", "one"));
  for (const char* key : {"two", "zero", "minus", "empty", "absent"}) {
    EXPECT_FALSE(config->ReadBool("video", key)) << key;
  }
  EXPECT_NE(DyingText([&] { config->ReadBool("video", "word"); }).find("yes"), std::string::npos);
}

struct PathCase {
  const char* name;
  const char* working_directory;
  const char* value;  // null: absent
  const char* expected;
};

class ConfigReadPath : public ConfigTest, public testing::WithParamInterface<PathCase> {};

// working_directory is set after Start, so it affects only how ReadPath resolves a relative value.
TEST_P(ConfigReadPath, GivesAnAbsoluteNormalisedPath) {
  const PathCase& c = GetParam();
  auto config = Start(c.value == nullptr ? "" : "[modules]\np=" + std::string(c.value) + "\n", "");
  Host().working_directory = c.working_directory;
  EXPECT_EQ(config->ReadPath("modules", "p"), c.expected);
}

// {$PLATFORM} becomes linux only in a directory part; in the file name it stays as written.
// Backslashes become slashes, dot segments are resolved, and a working directory without a
// trailing slash gets one.
INSTANTIATE_TEST_SUITE_P(
    ConfigPaths, ConfigReadPath,
    testing::Values(
        PathCase{"PlatformToken", "/w/", "modules/{$PLATFORM}/x.dll", "/w/modules/linux/x.dll"},
        PathCase{"TokenInAbsolutePath", "/w/", "/usr/{$PLATFORM}/", "/usr/linux/"},
        PathCase{"TokenInTheNameKept", "/w/", "lib{$PLATFORM}.so", "/w/lib{$PLATFORM}.so"},
        PathCase{"EmptyIsTheWorkingDirectory", "/w/", "", "/w/"},
        PathCase{"AbsentIsTheWorkingDirectory", "/w/", nullptr, "/w/"},
        PathCase{"AbsoluteKept", "/w/", "/opt/zok/../data/", "/opt/data/"},
        PathCase{"DotsResolved", "/w/", "a/./b/../c.txt", "/w/a/c.txt"},
        PathCase{"Backslashes", "/w/", "a\\b\\c.txt", "/w/a/b/c.txt"},
        PathCase{"WorkingDirectoryWithoutSlash", "/w", "x/y", "/w/x/y"}),
    [](const testing::TestParamInfo<PathCase>& param_info) { return param_info.param.name; });

struct KeyCase {
  const char* asked;
  const char* stored;
};

class ConfigPlatformKey : public ConfigTest, public testing::WithParamInterface<KeyCase> {};

// The inner scope destroys the manager, which writes config.ini. TIniFile then checks which key
// name was actually stored.
TEST_P(ConfigPlatformKey, ReadsAndWritesTheLinuxKey) {
  const KeyCase& c = GetParam();
  {
    auto config = Start("[main]\n" + std::string(c.stored) + "=own\n", "");
    EXPECT_EQ(config->ReadString("main", c.asked), "own");
    config->WriteString("modules", c.asked, "written");
  }
  EXPECT_EQ(TIniFile(dir_ / "config.ini").ReadString("modules", c.stored, "<absent>"), "written");
}

// A trailing _win32, in any case, is stored as _linux. The same text in the middle of a key, or as
// the whole key, is left unchanged.
INSTANTIATE_TEST_SUITE_P(
    ConfigKeys, ConfigPlatformKey,
    testing::Values(KeyCase{"workingdir_win32", "workingdir_linux"},
                    KeyCase{"WORKINGDIR_WIN32", "workingdir_linux"},
                    KeyCase{"PutRecompiledModulesTo_Win32", "PutRecompiledModulesTo_linux"},
                    KeyCase{"workingdir_linux", "workingdir_linux"},
                    KeyCase{"LibPng_win32_VersionString", "LibPng_win32_VersionString"},
                    KeyCase{"win32", "win32"}));

// target is the index of the file that receives writes. 0 means the key is read-only.
struct TargetCase {
  const char* name;
  const char* own;
  const char* config;
  const char* extra;  // null: no second configuration file
  const char* section;
  const char* key;
  int32_t target;
};

class ConfigWriteTarget : public ConfigTest, public testing::WithParamInterface<TargetCase> {};

// A read-only key makes WriteString fatal, with a text naming section, key and value. Otherwise
// the manager is reset so its destruction saves the target file, which TIniFile then reads back.
TEST_P(ConfigWriteTarget, WritesGoToTheTarget) {
  const TargetCase& c = GetParam();
  std::string own = c.own;
  if (c.extra != nullptr) {
    own += "\n[config]\nfile1=extra.ini\n";
    dir_.Write("extra.ini", c.extra);
  }
  auto config = Start(own, c.config);
  EXPECT_EQ(config->WriteTarget(c.section, c.key), c.target);
  if (c.target == 0) {
    const std::string text = DyingText([&] { config->WriteString(c.section, c.key, "42"); });
    for (const char* argument : {c.section, c.key, "42"}) {
      EXPECT_NE(text.find(argument), std::string::npos) << argument;
    }
    return;
  }
  config->WriteString(c.section, c.key, "42");
  const std::string path = config->FilePath(c.target);
  config.reset();
  EXPECT_EQ(TIniFile(path).ReadString(c.section, c.key, "<absent>"), "42");
}

// Placed in a later file, WRITE_SECTIONS claims writes for the named sections. It matches
// case-insensitively, and a section matches when its name is a substring of a listed one.
constexpr const char* kWriteSections = "[CONFIG]\nWRITE_SECTIONS=session monitor video\n";

// Writes go to config.ini by default, and to a later file when that file claims the section or
// already holds the key. An own key in a section without override rights, and any own [main] key,
// cannot be written. A later file holding an own key without rights does not take the write.
INSTANTIATE_TEST_SUITE_P(
    ConfigTargets, ConfigWriteTarget,
    testing::Values(
        TargetCase{"NowhereGoesToConfigIni", "", "", nullptr, "video", "width", 1},
        TargetCase{"OverridableOwnKeyGoesToConfigIni", "[video]\nwidth=800\n", "", nullptr, "video",
                   "width", 1},
        TargetCase{"OwnKeyWithoutRightsIsReadOnly", "[opengl]\nUse_Mesa_GL=0\n", "", nullptr,
                   "opengl", "Use_Mesa_GL", 0},
        TargetCase{"OwnMainKeyIsReadOnly", "[main]\nlanguage=english\n", "", nullptr, "main",
                   "language", 0},
        TargetCase{"MainKeyUnknownToOwnGoesToConfigIni", "", "", nullptr, "main", "other", 1},
        TargetCase{"OverrideListMatchesSubstrings", "[ideo]\nk=1\n", "", nullptr, "IDEO", "k", 1},
        TargetCase{"WriteSectionsNamesTheSection", "", "", kWriteSections, "Session",
                   "MostRecentUsedModule", 2},
        TargetCase{"WriteSectionsMatchesSubstrings", "", "", kWriteSections, "ideo", "k", 2},
        TargetCase{"WriteSectionsOfOtherSections", "", "", kWriteSections, "audio", "volume", 1},
        TargetCase{"KeyInALaterFile", "", "", "[audio]\nvolume=3\n", "audio", "volume", 2},
        TargetCase{"LaterFileWithoutRights", "[video]\nwidth=800\n", "", "[video]\nwidth=1\n",
                   "video", "width", 1}),
    [](const testing::TestParamInfo<TargetCase>& param_info) { return param_info.param.name; });

// config.ini keeps its comments, blank lines and the case of its names. Width's old value "640 "
// is replaced, new keys are appended to their section, and a new section goes at the end. Booleans
// are stored as 1 and 0, and the own INI stays byte for byte the same.
TEST_F(ConfigTest, DestructionWritesBackConfigFilesOnly) {
  const std::string own = "; own\n[main]\nlanguage=english\n[video]\nwidth=800\n";
  {
    auto config = Start(own, "; user settings\n[Video]\nWidth=640 \n\n[session]\n");
    config->WriteInt("video", "width", -1024);
    config->WriteBool("video", "fullscreen", true);
    config->WriteBool("video", "16_bit", false);
    config->WriteString("monitor", "refresh_1024x768", "85");
    config->WriteInt("session", "MostRecentUsedModule", 3);
  }
  EXPECT_EQ(dir_.Read("config.ini"),
            "; user settings\n[Video]\nWidth=-1024\nfullscreen=1\n16_bit=0\n\n[session]\n"
            "MostRecentUsedModule=3\n\n[monitor]\nrefresh_1024x768=85\n");
  EXPECT_EQ(dir_.Read("zokhost.ini"), own);
}

// config.ini is attached but nothing was written to it, so no file is created.
TEST_F(ConfigTest, NothingWrittenCreatesNoFile) {
  { auto config = Start("[video]\nwidth=800\n"); }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "config.ini"));
}

// Written back before the final report, so that a file that could not be
// saved is in it, once; the others are saved all the same.
TEST_F(ConfigTest, FileThatCannotBeSavedIsRecordedAndTheOthersAreSaved) {
  // b.ini claims audio, so volume goes there and width goes to config.ini. Turning config.ini into
  // a directory makes only that save fail. WriteBack returns false, yet b.ini is still written.
  dir_.Write("b.ini", "[CONFIG]\nWRITE_SECTIONS=audio\n");
  auto config = Start("[config]\nfile1=b.ini\n");
  config->WriteInt("video", "width", 1);
  config->WriteInt("audio", "volume", 2);
  std::filesystem::create_directory(dir_ / "config.ini");
  EXPECT_FALSE(config->WriteBack());
  EXPECT_EQ(dir_.Read("b.ini"), "[CONFIG]\nWRITE_SECTIONS=audio\n\n[audio]\nvolume=2\n");
  const std::u16string errors = JoinErrors();
  EXPECT_EQ(
      errors.rfind(
          u"Configuration manager cannot save \"" + Utf8ToWide(dir_ / "config.ini") + u"\": ", 0),
      0u)
      << WideToUtf8(errors);
  // No error is counted after destruction, so the destructor adds no second record of the failed
  // save.
  config.reset();
  EXPECT_EQ(ErrorCount(), 0u);

  std::filesystem::remove(dir_ / "config.ini");
  // On the second run the key now exists in b.ini, so its value is replaced in place rather than
  // appended.
  config = Start("[config]\nfile1=b.ini\n");
  config->WriteInt("audio", "volume", 3);
  EXPECT_TRUE(config->WriteBack());
  EXPECT_EQ(dir_.Read("b.ini"), "[CONFIG]\nWRITE_SECTIONS=audio\n\n[audio]\nvolume=3\n");
}

// An empty file0 leaves only the own INI. Both writes are dropped with a log line and no error,
// and the own value 800 is still what a read returns.
TEST_F(ConfigTest, WriteWithoutConfigFilesIsDroppedAndLogged) {
  auto config = Start("[config]\nfile0=\n[video]\nwidth=800\n[main]\nlanguage=english\n");
  config->WriteInt("video", "width", 1024);
  config->WriteString("main", "language", "russian");
  EXPECT_TRUE(Logged("No configuration file is attached"));
  EXPECT_EQ(ErrorCount(), 0u);
  EXPECT_EQ(config->ReadInt("video", "width"), 800);
}

}  // namespace
