// The host function table and the entries that belong to the boundary.
#include "host/modules/host_functions.h"

#include <cmath>

#include "host/base/exceptions.h"
#include "host/platform/clock.h"
#include "module_host/module_host_fixture.h"

namespace {

class HostFunctions : public ModuleHostTest {
 protected:
  // The report of the fatal error that call raises.
  template <typename F>
  std::u16string FatalTextOf(F&& call) {
    // Earlier log state is cleared, so JoinErrors returns only this call's report.
    ResetLogStateForTests();
    try {
      call();
    } catch (const EDying&) {
      return JoinErrors();
    }
    // A call that returns normally fails the test and yields an empty text, so the caller's
    // comparison fails too.
    ADD_FAILURE() << "no fatal error";
    return {};
  }
};

TEST_F(HostFunctions, LookupKnowsExactlyTheTableEntries) {
  int known = 0;
  // Every index from -1 to 80 either fills its slot or dies with a report naming the index. The
  // number that fill a slot must equal kHostFunctionCount.
  for (int32_t index = -1; index <= 80; ++index) {
    void* slot = nullptr;
    try {
      EXPECT_EQ(HostLookup(index, &slot), 0);
      EXPECT_NE(slot, nullptr) << index;
      ++known;
    } catch (const EDying&) {
      const std::u16string text = JoinErrors();
      EXPECT_NE(text.find(u"(there is no entry #" + Cp1251ToWide(std::to_string(index)) + u")"),
                std::u16string::npos)
          << index;
    }
  }
  EXPECT_EQ(known, kHostFunctionCount);
  // These indices lie inside the range but have no entry, so looking them up dies.
  for (int32_t refused : {4, 6, 15, 38, 42, 73}) {
    void* slot = nullptr;
    EXPECT_THROW(HostLookup(refused, &slot), EDying) << refused;
  }
}

// Entries of one signature are easy to swap in the host's list: each is
// reached by its number here and must answer as its own function does.
TEST_F(HostFunctions, EachNumberReachesItsOwnEntry) {
  Start();
  const auto entry = [](int32_t index) {
    void* slot = nullptr;
    EXPECT_EQ(HostLookup(index, &slot), 0);
    return slot;
  };
  struct FlagCase {
    int32_t index;
    int32_t expected;
  };
  // Each entry here takes no arguments and answers a fixed flag. If two such entries were swapped,
  // one index would give the other's value.
  const FlagCase flags[] = {{7, 1},  {26, 0}, {29, 0}, {30, 0}, {31, 0},
                            {39, 0}, {47, 0}, {48, 1}, {54, 0}, {56, 0}};
  for (const FlagCase& c : flags) {
    EXPECT_EQ(reinterpret_cast<THostFn_ReturnOne>(entry(c.index))(), c.expected) << c.index;
  }

  // here.zok is a real file and "$probe" only a container. A size is given only for containers and
  // existence only for files, so each name answers 0 to the other kind of lookup.
  tree_.Write("here.zok", "x");
  void* const bytes = reinterpret_cast<THostFn_CreateContainer>(entry(20))("$probe", 7);
  ASSERT_NE(bytes, nullptr);
  const auto data = reinterpret_cast<THostFn_ContainerData>(entry(21));
  const auto size = reinterpret_cast<THostFn_ContainerSize>(entry(22));
  const auto exists = reinterpret_cast<THostFn_FileExistsInWorkingDir>(entry(71));
  EXPECT_EQ(data("$probe"), bytes);
  EXPECT_EQ(size("$probe"), 7);
  EXPECT_EQ(size("here.zok"), 0);
  EXPECT_EQ(exists("here.zok"), 1);
  EXPECT_EQ(exists("$probe"), 0);
  // Once the container is deleted, its data lookup gives null.
  reinterpret_cast<THostFn_DeleteContainer>(entry(23))("$probe");
  EXPECT_EQ(data("$probe"), nullptr);
  // No GL library is loaded, so neither lookup finds anything.
  EXPECT_EQ(reinterpret_cast<THostFn_GetGLProcAddress>(entry(10))("$probe"), nullptr);
  EXPECT_EQ(reinterpret_cast<THostFn_GetGLExtProcAddress>(entry(12))("$probe"), nullptr);

  // The log is cleared so the error text taken next is empty.
  ResetLogStateForTests();
  EXPECT_EQ(std::u16string(reinterpret_cast<THostFn_ProgramDirectory>(entry(19))()),
            Utf8ToWide(tree_.Path()));
  EXPECT_EQ(std::u16string(reinterpret_cast<THostFn_TakeErrorText>(entry(40))()), u"");

  reinterpret_cast<THostFn_ConfigWriteInteger>(entry(59))("video", "WIDTH", 800);
  EXPECT_EQ(reinterpret_cast<THostFn_ConfigReadInteger>(entry(60))("video", "WIDTH"), 800);
  // 800 lies inside 640..2048, so the read in range returns it unchanged.
  EXPECT_EQ(
      reinterpret_cast<THostFn_ConfigReadIntegerInRange>(entry(68))("video", "WIDTH", 640, 2048),
      800);
}

TEST_F(HostFunctions, VersionAndTypeSetChecks) {
  struct VersionCase {
    int32_t major, minor, build;
    bool accepted;
  };
  // Minors 13 and 1 pass, for builds 71, 9999 and 362. Minor 14 and major 1 are refused with a
  // message naming the module's version and the host's, 0.13.0071.
  for (const VersionCase& c :
       {VersionCase{0, 13, 71, true}, VersionCase{0, 13, 9999, true}, VersionCase{0, 1, 362, true},
        VersionCase{0, 14, 0, false}, VersionCase{1, 0, 0, false}}) {
    if (c.accepted) {
      EXPECT_NO_THROW(HostCheckHostVersion(c.major, c.minor, c.build));
    } else {
      const std::string module_version = FormatVersion(c.major, c.minor, c.build);
      EXPECT_EQ(FatalTextOf([&] { HostCheckHostVersion(c.major, c.minor, c.build); }),
                FormatMessage(MI_VERSIONS_MISMATCH, {module_version, std::string("0.13.0071")}));
    }
  }
  struct TypeSetCase {
    int32_t highest, kind;
    const char* refused_as;  // null: accepted
  };
  // Kind 0 takes 93 and refuses 94, naming TMessageId. Kind 1 takes 13 and refuses 12, naming
  // TCbMessage. The unknown kinds 2 and -1 are refused by ValidateTypesets() itself.
  for (const TypeSetCase& c :
       {TypeSetCase{93, 0, nullptr}, TypeSetCase{13, 1, nullptr}, TypeSetCase{94, 0, "TMessageId"},
        TypeSetCase{12, 1, "TCbMessage"}, TypeSetCase{13, 2, "ValidateTypesets()"},
        TypeSetCase{93, -1, "ValidateTypesets()"}}) {
    if (!c.refused_as) {
      EXPECT_NO_THROW(HostValidateTypesets(c.highest, c.kind));
    } else {
      EXPECT_EQ(FatalTextOf([&] { HostValidateTypesets(c.highest, c.kind); }),
                FormatMessage(MI_ERROR_TYPESETS_MISMATCH, {c.refused_as}));
    }
  }
}

TEST_F(HostFunctions, FlagsTextsAndTime) {
  Start();
  EXPECT_EQ(HostReturnOne(), 1);
  // Whatever pointer is passed in, the answer is null.
  EXPECT_EQ(HostReturnNull(this), nullptr);
  EXPECT_EQ(HostIsDeveloperMode(), 0);  // not configured
  EXPECT_EQ(HostIsDebugMode(), 1);
  EXPECT_EQ(HostIsRussianLanguage(), 0);
  EXPECT_EQ(std::u16string(HostProgramDirectory()), Utf8ToWide(tree_.Path()));
  // File names are UTF-8 on disk.
  Host().program_directory = "/srv/игры/тест/";
  // The UTF-8 directory comes back as UTF-16 with its Cyrillic intact, the same on a second call.
  EXPECT_EQ(std::u16string(HostProgramDirectory()), u"/srv/игры/тест/");
  EXPECT_EQ(std::u16string(HostProgramDirectory()), u"/srv/игры/тест/");
  EXPECT_EQ(std::u16string(HostGetMessageText(MI_ZOK_TITLE)), u"Zokwerk");
  // An unknown message id gives an empty text rather than dying.
  EXPECT_EQ(std::u16string(HostGetMessageText(500)), u"");

  // start_time counts in days, so 1.5 s is 1.5 / 86400 of a day. The elapsed time should then read
  // 1500 ms, within 50.
  Host().start_time = platform::LocalNowDays() - 1.5 / 86400.0;
  EXPECT_NEAR(static_cast<double>(HostMillisecondsSinceStart()), 1500.0, 50.0);
}

TEST_F(HostFunctions, WorkingDirectoryFiles) {
  tree_.Write("old.zok", "new content");
  tree_.Write("target.zok", "previous");
  std::filesystem::create_directories(tree_ / "folder.zok");
  EXPECT_EQ(HostFileExistsInWorkingDir("old.zok"), 1);
  // A directory does not count as a file here.
  EXPECT_EQ(HostFileExistsInWorkingDir("folder.zok"), 0);
  EXPECT_EQ(HostFileExistsInWorkingDir("none.zok"), 0);

  // Replacing renames old.zok over target.zok, which takes its content, and old.zok is gone.
  HostReplaceFileInWorkingDir("old.zok", "target.zok");
  EXPECT_EQ(tree_.Read("target.zok"), "new content");
  EXPECT_EQ(HostFileExistsInWorkingDir("old.zok"), 0);

  tree_.Write("lonely.zok", "x");
  // The target may be missing; the source then simply takes its name.
  HostReplaceFileInWorkingDir("lonely.zok", "fresh.zok");
  EXPECT_EQ(tree_.Read("fresh.zok"), "x");

  // The session path modules get is absolute: such names are the files.
  EXPECT_EQ(HostFileExistsInWorkingDir((tree_ / "fresh.zok").c_str()), 1);
  tree_.Write("session.$$$", "saved");
  // Absolute names are used as they are, not joined to the working directory.
  HostReplaceFileInWorkingDir((tree_ / "session.$$$").c_str(), (tree_ / "fresh.zok").c_str());
  EXPECT_EQ(tree_.Read("fresh.zok"), "saved");

  // A directory in the way cannot be replaced by a file, and the report
  // says so rather than blaming a read-only file.
  tree_.Write("file.zok", "y");
  const std::u16string text =
      FatalTextOf([] { HostReplaceFileInWorkingDir("file.zok", "folder.zok"); });
  // rfind from position 0 checks that the report begins with this text.
  EXPECT_EQ(text.rfind(u"Cannot rename \"" + Utf8ToWide(tree_ / "file.zok") + u"\" to \"" +
                           Utf8ToWide(tree_ / "folder.zok") + u"\": Is a directory",
                       0),
            0u)
      << WideToUtf8(text);
  // The failed rename leaves the source file as it was.
  EXPECT_EQ(tree_.Read("file.zok"), "y");
}

TEST_F(HostFunctions, IntegerSettingsThroughTheTable) {
  Start();
  HostConfigWriteInteger("video", "WIDTH", 1024);
  EXPECT_EQ(HostConfigReadInteger("video", "WIDTH"), 1024);
  EXPECT_EQ(HostConfigReadIntegerInRange("video", "WIDTH", 640, 2048), 1024);
  // 1024 is outside 1..10, so the read in range dies.
  EXPECT_THROW(HostConfigReadIntegerInRange("video", "WIDTH", 1, 10), EDying);
}

}  // namespace
