// The host's side of hot reload with real module libraries: a rebuilt file
// is taken once it is complete and stable, a broken one is not retried
// until it changes, and Space forces a retry.
#include <algorithm>
#include <chrono>
#include <thread>

#include "host/platform/dynamic_library.h"
#include "host/platform/file_system.h"
#include "module_host/module_host_fixture.h"

namespace {

class HotReload : public ModuleHostTest {
 protected:
  void SetUp() override {
    ModuleHostTest::SetUp();
    WriteIni(
        "[modules]\n1=modules/zok_test_module.so\nPutRecompiledModulesTo_linux=copies/\n"
        "CheckIfModulesAreRecompiledPeriod=100\n");
  }

  // What a build does: the library file gets new content and a new time.
  void Rebuild(const std::string& variant) {
    const std::string target = tree_ / "modules/zok_test_module.so";
    std::filesystem::copy_file(tree_ / ("modules/" + variant), target + ".new",
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::rename(target + ".new", target);
    Touch(target);
  }
  void Touch(const std::string& path) {
    const auto later = std::filesystem::last_write_time(path) + std::chrono::seconds(++touches_);
    std::filesystem::last_write_time(path, later);
  }
  // Two checks one period apart: a file is taken once it has held still.
  void CheckTwice(TModule& module) {
    for (int i = 0; i < 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(120));
      module.CheckRecompiled();
    }
  }
  long Count(const std::string& line) const {
    const std::vector<std::string> record = Record();
    return std::count(record.begin(), record.end(), line);
  }

  int touches_ = 0;
};

TEST_F(HotReload, ARebuiltLibraryReplacesTheRunningOneAndKeepsABackup) {
  TModule& module = Start();
  ASSERT_TRUE(module.InService()) << Console();
  Rebuild("zok_test_module_host_0_13_9999.so");
  CheckTwice(module);
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_EQ(Count("event Re_OnUnload 0 0 0"), 1);
  EXPECT_EQ(Count("init"), 2);
  EXPECT_EQ(Record().back(), "event Re_OnLoad 0 0 0");
  EXPECT_TRUE(platform::IsRegularFile(tree_ / "copies/zok_test_module.back"));
  EXPECT_EQ(platform::FileSize(tree_ / "copies/zok_test_module.so"),
            platform::FileSize(tree_ / "modules/zok_test_module.so"));

  // The same file again is not a rebuild.
  CheckTwice(module);
  EXPECT_EQ(Count("init"), 2);
}

// A copy folder that has gone is made again; a file in its way fails the
// reload, which leaves the module out of service.
struct CopyFolderCase {
  const char* name;
  bool file_in_the_way;
};

class HotReloadCopyFolder : public HotReload, public testing::WithParamInterface<CopyFolderCase> {};

TEST_P(HotReloadCopyFolder, IsMadeAgainUnlessAFileIsInTheWay) {
  const CopyFolderCase& c = GetParam();
  TModule& module = Start();
  ASSERT_TRUE(module.InService()) << Console();
  std::filesystem::remove_all(tree_ / "copies");
  if (c.file_in_the_way) tree_.Write("copies", "a file where the folder should be");
  Rebuild("zok_test_module_host_0_13_9999.so");
  CheckTwice(module);
  EXPECT_EQ(module.InService(), !c.file_in_the_way) << Console();
  EXPECT_EQ(ConsoleHas(MI_CANNOT_COPY_MODULE_DLL,
                       {tree_ / "modules/zok_test_module.so", tree_ / "copies/zok_test_module.so"}),
            c.file_in_the_way)
      << Console();
}

INSTANTIATE_TEST_SUITE_P(Cases, HotReloadCopyFolder,
                         testing::Values(CopyFolderCase{"gone", false},
                                         CopyFolderCase{"file_in_the_way", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(HotReload, AFileStillBeingWrittenIsRetriedUntilComplete) {
  TModule& module = Start();
  const std::string library = tree_.Read("modules/zok_test_module.so");
  tree_.Write("modules/zok_test_module.so", "");
  Touch(tree_ / "modules/zok_test_module.so");
  CheckTwice(module);
  EXPECT_EQ(module.ReloadAttempts(), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  module.CheckRecompiled();
  EXPECT_EQ(module.ReloadAttempts(), 2);
  EXPECT_TRUE(module.InService());  // the old module was not disturbed
  EXPECT_NE(Console().find("Zero DLL file size"), std::string::npos) << Console();

  tree_.Write("modules/zok_test_module.so", library.substr(0, 10));  // cut short
  Touch(tree_ / "modules/zok_test_module.so");
  CheckTwice(module);
  EXPECT_EQ(module.ReloadAttempts(), 3);

  tree_.Write("modules/zok_test_module.so", library);
  Touch(tree_ / "modules/zok_test_module.so");
  CheckTwice(module);
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_EQ(Count("init"), 2);
}

// A file that stays as it is but is no library was finished by whatever
// wrote it: it fails once, out loud, and is left alone until it changes.
TEST_F(HotReload, AFileThatStaysIncompleteFailsOnceAndWaitsForAChange) {
  TModule& module = Start();
  tree_.Write("modules/zok_test_module.so", "not a library at all");
  Touch(tree_ / "modules/zok_test_module.so");
  CheckTwice(module);
  for (int i = 0; i < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    module.CheckRecompiled();
  }
  const std::string console = Console();
  auto count = [&](const std::string& text) {
    size_t n = 0;
    for (size_t at = 0; (at = console.find(text, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(count("Attempt #"), 3u) << console;
  EXPECT_EQ(count("Attempt failed. "), 1u) << console;
  EXPECT_NE(console.find("stays as it is but is not a complete library: Not a complete shared "
                         "library yet"),
            std::string::npos)
      << console;
  EXPECT_TRUE(module.InService());  // the running module was never touched

  Rebuild("zok_test_module.so.orig");
  CheckTwice(module);
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_EQ(Count("init"), 2);
}

TEST_F(HotReload, ABrokenBuildIsNotRetriedUntilItChangesButSpaceRetries) {
  TModule& module = Start();
  Rebuild("zok_test_module_no_callback.so");
  CheckTwice(module);
  EXPECT_FALSE(module.InService());
  const std::string failed = WideToCp1251(u"Attempt failed. ");
  auto failures = [&] {
    size_t n = 0;
    for (size_t at = 0; (at = Console().find(failed, at)) != std::string::npos; ++at) ++n;
    return n;
  };
  EXPECT_EQ(failures(), 1u) << Console();
  EXPECT_TRUE(ConsoleHas(MI_ERROR_CANNOT_LOAD_MODULE, {std::string("zok_test_module.so")}));

  CheckTwice(module);
  EXPECT_EQ(failures(), 1u);  // same file, same time: left alone

  module.Dispatch(Re_OnPress, keys::kSpace, 0, 0);
  EXPECT_EQ(failures(), 2u);  // Space tries again

  Rebuild("zok_test_module.so.orig");
  CheckTwice(module);
  EXPECT_TRUE(module.InService()) << Console();
}

// A library that cannot start is let go of at once, as at start-up: left
// loaded, it would be what the loader hands back for the copy's name when
// the module is next started, however the file changed.
TEST_F(HotReload, ALibraryThatFailsToStartIsUnloadedAndASwitchLoadsTheFileAfresh) {
  TModule& module = Start();
  Rebuild("zok_test_module_no_callback.so");
  CheckTwice(module);
  ASSERT_FALSE(module.InService());
  EXPECT_FALSE(platform::DynamicLibrary::IsMapped(tree_ / "copies/zok_test_module.so"));

  Rebuild("zok_test_module.so.orig");
  module.Switch(1);
  EXPECT_TRUE(module.InService()) << Console();
}

TEST_F(HotReload, ACrashedModuleComesBackByRebuildingIt) {
  TModule& module = Start();
  setenv("ZOK_TEST_CRASH_AT", "Re_OnCycle", 1);
  setenv("ZOK_TEST_CRASH_KIND", "null", 1);
  module.Dispatch(Re_OnCycle, 0, 0, 0);
  ASSERT_FALSE(module.InService());
  unsetenv("ZOK_TEST_CRASH_AT");
  const long unloads = Count("event Re_OnUnload 0 0 0");

  Rebuild("zok_test_module.so.orig");
  CheckTwice(module);
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_EQ(Count("event Re_OnUnload 0 0 0"), unloads);  // nobody to unload
  EXPECT_EQ(module.Dispatch(Re_OnCycle, 0, 0, 0), 1);
}

// With RollbackOnFailedReload=1, a new build that fails before its first
// frame gives way to the previous copy again.
class HotReloadRollback : public HotReload {
 protected:
  void SetUp() override {
    HotReload::SetUp();
    WriteIni(
        "[modules]\n1=modules/zok_test_module.so\nPutRecompiledModulesTo_linux=copies/\n"
        "CheckIfModulesAreRecompiledPeriod=100\nRollbackOnFailedReload=1\n");
  }
  size_t ConsoleCount(const std::string& text) const {
    const std::string console = Console();
    size_t n = 0;
    for (size_t at = 0; (at = console.find(text, at)) != std::string::npos; ++at) ++n;
    return n;
  }
  static constexpr char kRolledBack[] =
      "The new build of zok_test_module.so failed; rolled back to the previous build; its state "
      "is kept; fix the error above and rebuild.";
  static constexpr char kTried[] = "Trying to replace the module zok_test_module.so";
};

TEST_F(HotReloadRollback, ABuildThatCannotBindGivesWayToThePreviousCopy) {
  TModule& module = Start();
  const std::string original = tree_.Read("copies/zok_test_module.so");
  Rebuild("zok_test_module_no_callback.so");
  CheckTwice(module);
  ASSERT_TRUE(module.InService()) << Console();
  EXPECT_TRUE(module.RolledBack());
  EXPECT_EQ(ConsoleCount(kRolledBack), 1u) << Console();
  EXPECT_LT(Console().find("Attempt failed. "), Console().find(kRolledBack));
  EXPECT_EQ(Count("init"), 2);  // the start and the rollback
  EXPECT_EQ(Record().back(), "event Re_OnLoad 0 0 0");
  // The copy is the previous build again, ready to be kept at the next reload.
  EXPECT_EQ(tree_.Read("copies/zok_test_module.so"), original);
  EXPECT_FALSE(platform::FileExists(tree_ / "copies/zok_test_module.back"));

  // The failed file is left alone, and Space is the module's.
  CheckTwice(module);
  EXPECT_EQ(ConsoleCount(kTried), 1u);
  module.Dispatch(Re_OnPress, keys::kSpace, 0, 0);
  EXPECT_EQ(Count("event Re_OnPress " + std::to_string(keys::kSpace) + " 0 0"), 1);
  EXPECT_EQ(ConsoleCount(kTried), 1u);

  Rebuild("zok_test_module.so.orig");
  CheckTwice(module);
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_FALSE(module.RolledBack());
  EXPECT_EQ(ConsoleCount(kRolledBack), 1u);
  EXPECT_EQ(Count("init"), 3);
}

// When the previous copy fails as well, or there is no live module to go
// back to, the reload fails as it would without rollback.
struct NoRollbackCase {
  const char* name;
  bool crash_first;  // out of service before the reload
};

class HotReloadNoRollback : public HotReloadRollback,
                            public testing::WithParamInterface<NoRollbackCase> {};

TEST_P(HotReloadNoRollback, LeavesTheModuleOutOfService) {
  const NoRollbackCase& c = GetParam();
  TModule& module = Start();
  if (c.crash_first) {
    setenv("ZOK_TEST_CRASH_AT", "Re_OnCycle", 1);
    setenv("ZOK_TEST_CRASH_KIND", "exception", 1);
    module.Dispatch(Re_OnCycle, 0, 0, 0);
    ASSERT_FALSE(module.InService());
  }
  // Every build fails in init now, the previous one too.
  setenv("ZOK_TEST_CRASH_AT", "init", 1);
  setenv("ZOK_TEST_CRASH_KIND", "exception", 1);
  Rebuild("zok_test_module_host_0_13_9999.so");
  CheckTwice(module);
  EXPECT_FALSE(module.InService()) << Console();
  EXPECT_FALSE(module.RolledBack());
  EXPECT_EQ(ConsoleCount(kRolledBack), 0u) << Console();
  EXPECT_EQ(ConsoleCount("Rolling back to the previous build of zok_test_module.so failed too, "
                         "so the module is out of service"),
            c.crash_first ? 0u : 1u)
      << Console();
  // As without rollback: Space retries the new build.
  const size_t attempts = ConsoleCount("Attempt failed. ");
  module.Dispatch(Re_OnPress, keys::kSpace, 0, 0);
  EXPECT_EQ(ConsoleCount("Attempt failed. "), attempts + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, HotReloadNoRollback,
                         testing::Values(NoRollbackCase{"previous_build_fails_too", false},
                                         NoRollbackCase{"crashed_before_the_reload", true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
