// Which library the module manager loads, and what it does without one.
#include "host/platform/dynamic_library.h"
#include "module_host/module_host_fixture.h"

namespace {

using ModulePaths = ModuleHostTest;

TEST_F(ModulePaths, MissingConfiguredModuleIsStillTheMostRecentOne) {
  tree_.Write("config.ini", "[session]\nMostRecentUsedModule=3\n");
  TModule& module = Start();
  EXPECT_FALSE(module.InService());
  EXPECT_TRUE(ConsoleHas(MI_ERROR_MODULE_MISSING, {tree_ / "modules/not_there.so"})) << Console();
  EXPECT_TRUE(ConsoleHas(MI_ERROR_CANNOT_LOAD_MODULE, {std::string("not_there.so")}));
  EXPECT_EQ(g_config->ReadInt("session", "MostRecentUsedModule"), 3);
}

// A setting that cannot be kept is a configuration problem, reported as
// one; the module it was about still runs.
TEST_F(ModulePaths, ARefusedMostRecentModuleIsASettingNotAModuleFailure) {
  WriteIni(
      "[modules]\n1=modules/zok_test_module.so\nPutRecompiledModulesTo_linux=copies/\n"
      "[session]\nMostRecentUsedModule=1\n");
  TModule& module = Start();
  EXPECT_TRUE(module.InService()) << Console();
  const std::string refused = WideToCp1251(FormatMessage(
      MI_ERROR_MAININI_READ_ONLY,
      {std::string("session"), std::string("MostRecentUsedModule"), std::string("1")}));
  EXPECT_NE(Console().find("Setting not saved: " + refused), std::string::npos) << Console();
  EXPECT_FALSE(ConsoleHasStartOf(MI_ERROR_EXCEPTION)) << Console();
  EXPECT_FALSE(ConsoleHasStartOf(MI_DEVMODE_MODULE_UNLOADED)) << Console();
}

// Without config.ini, or with one that names no module, the first module
// starts and the check period has its default.
TEST_F(ModulePaths, WithoutAnyStoredChoiceTheFirstModuleStarts) {
  WriteIni("[modules]\n1=modules/zok_test_module.so\nPutRecompiledModulesTo_linux=copies/\n");
  for (const char* config : {"", "[session]\n", "[session]\nMostRecentUsedModule=\n"}) {
    SCOPED_TRACE(config);
    tree_.Write("config.ini", config);
    EXPECT_TRUE(Start().InService()) << Console();
  }
}

TEST_F(ModulePaths, SlashesDotDotAndDllNames) {
  struct Case {
    const char* configured;
  };
  for (const Case& c :
       {Case{"modules/../modules/zok_test_module.so"}, Case{"modules\\zok_test_module.dll"},
        Case{"./modules//zok_test_module.so"}}) {
    SCOPED_TRACE(c.configured);
    WriteIni(std::string("[modules]\n1=") + c.configured +
             "\nPutRecompiledModulesTo_linux=copies/\nCheckIfModulesAreRecompiledPeriod=500\n");
    TModule& module = Start();
    EXPECT_TRUE(module.InService()) << Console();
    EXPECT_EQ(module.ModuleDirectory(), tree_ / "modules/");
    EXPECT_EQ(module.LibraryFileName(), "zok_test_module.so");
  }
}

TEST_F(ModulePaths, AbsoluteBasePathAndCommandLine) {
  WriteIni("[modules]\n1=" + tree_ / "modules/zok_test_module.so" +
           "\nPutRecompiledModulesTo_linux=copies/\nCheckIfModulesAreRecompiledPeriod=500\n");
  EXPECT_TRUE(Start().InService()) << Console();

  tree_.Write("config.ini", "[session]\nMostRecentUsedModule=2\n");
  TModule& module = Start({"modules/zok_test_module.so"});
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_EQ(g_config->ReadInt("session", "MostRecentUsedModule"), 2);
}

TEST_F(ModulePaths, ALibraryTheLoaderRefusesIsReportedWithTheLoadersReason) {
  tree_.Write("modules/not_there.so", "this is no shared library");
  tree_.Write("config.ini", "[session]\nMostRecentUsedModule=3\n");
  TModule& module = Start();
  EXPECT_FALSE(module.InService());
  const std::string console = Console();
  const size_t zero = console.find("LoadLibrary() returned zero.");
  ASSERT_NE(zero, std::string::npos) << console;
  // The loader's own words follow.
  EXPECT_NE(console.find("not_there.so", zero), std::string::npos) << console;
  EXPECT_TRUE(ConsoleHas(MI_ERROR_CANNOT_LOAD_MODULE, {std::string("not_there.so")}));
}

TEST_F(ModulePaths, UnwritableCopyDirectory) {
  tree_.Write("copies", "a file where the folder should be");
  TModule& module = Start();
  EXPECT_FALSE(module.InService());
  EXPECT_TRUE(ConsoleHas(MI_CANNOT_COPY_MODULE_DLL, {tree_ / "modules/zok_test_module.so",
                                                     tree_ / "copies/zok_test_module.so"}))
      << Console();
  // The reason is the folder's, which could not be made.
  EXPECT_NE(Console().find("File exists"), std::string::npos) << Console();
}

TEST_F(ModulePaths, WithoutAModuleOnlySpaceAndEscapeMeanSomething) {
  tree_.Write("config.ini", "[session]\nMostRecentUsedModule=3\n");
  TModule& module = Start();
  ASSERT_FALSE(module.InService());
  for (int32_t key : {keys::kEnter, keys::kTilde, 30}) {
    EXPECT_EQ(module.Dispatch(Re_OnPress, key, 0, 0), 0);
  }
  EXPECT_FALSE(QuitRequested());

  // Space retries: while it fails, the crash screen keeps the console open;
  // once the library is there, it loads and the game is shown again.
  console_.SetOpen(true);
  EXPECT_EQ(module.Dispatch(Re_OnPress, keys::kSpace, 0, 0), 0);
  EXPECT_TRUE(console_.IsOpen());
  std::filesystem::copy_file(tree_ / "modules/zok_test_module.so", tree_ / "modules/not_there.so");
  EXPECT_EQ(module.Dispatch(Re_OnPress, keys::kSpace, 0, 0), 0);
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_FALSE(console_.IsOpen());

  module.Unload();
  EXPECT_EQ(module.Dispatch(Re_OnPress, keys::kEscape, 0, 0), 0);
  EXPECT_TRUE(QuitRequested());
}

TEST_F(ModulePaths, ShutdownDeliversDestroyOnlyToAModuleInService) {
  TModule& module = Start();
  module.Destroy();
  const std::vector<std::string> record = Record();
  EXPECT_EQ(record.back(), "event Re_OnDestroy 0 0 0");
  EXPECT_FALSE(platform::DynamicLibrary::IsMapped(tree_ / "copies/zok_test_module.so"));
  EXPECT_TRUE(Host().alive);
  EXPECT_EQ(ErrorCount(), 0u);
}

// A module that fails on its way out has not saved its session: the host
// ends with a report of it, not with success.
TEST_F(ModulePaths, AModuleThatFailsAtShutdownIsInTheFinalReport) {
  TModule& module = Start();
  setenv("ZOK_TEST_CRASH_AT", "Re_OnDestroy", 1);
  setenv("ZOK_TEST_CRASH_KIND", "exception", 1);
  module.Destroy();
  EXPECT_FALSE(Host().alive);
  const std::u16string report = JoinErrors();
  EXPECT_EQ(report.rfind(FormatMessage(MI_ERROR_MODULE_CRASHED, {std::string("zok_test_module.so"),
                                                                 std::string("Re_OnDestroy")}),
                         0),
            0u)
      << WideToUtf8(report);
  EXPECT_NE(report.find(u"the test module failed on purpose"), std::u16string::npos);
}

}  // namespace
