// A module that crashes in any way leaves the host running with the module
// out of service; a fixed library then loads and runs.
#include <fenv.h>

#include <algorithm>
#include <cmath>

#include "host/platform/dynamic_library.h"
#include "host/platform/watchdog.h"
#include "module_host/module_host_fixture.h"

namespace {

struct CrashCase {
  const char* kind;
};

class CrashContainment : public ModuleHostTest, public testing::WithParamInterface<CrashCase> {};

// Each crash kind runs the same cycle: run normally, crash in Re_OnCycle, check that the host
// stays up with the module out of service, then bring the module back with Space.
TEST_P(CrashContainment, InCycleTheModuleGoesOutOfServiceAndComesBack) {
  TModule& module = Start();
  ASSERT_TRUE(module.InService()) << Console();
  // These two variables steer the test module: the first names the point where it crashes, the
  // second how it crashes.
  setenv("ZOK_TEST_CRASH_AT", "Re_OnCycle", 1);
  setenv("ZOK_TEST_CRASH_KIND", GetParam().kind, 1);

  // A cycle that crashes returns 0 to the host instead of ending the process.
  EXPECT_EQ(module.Dispatch(Re_OnCycle, 0, 0, 0), 0);
  EXPECT_FALSE(module.InService());
  EXPECT_TRUE(ConsoleHas(MI_ERROR_MODULE_CRASHED,
                         {std::string("zok_test_module.so"), std::string("Re_OnCycle")}))
      << Console();
  EXPECT_TRUE(ConsoleHasStartOf(MI_DEVMODE_MODULE_UNLOADED)) << Console();
  // The crashed library's copy is unmapped as well, so a later load starts from the file again.
  EXPECT_FALSE(platform::DynamicLibrary::IsMapped(tree_ / "copies/zok_test_module.so"));
  EXPECT_EQ(ErrorCount(), 0u);                         // the report took the texts
  EXPECT_EQ(module.Dispatch(Re_OnCycle, 0, 0, 0), 0);  // the fallback screen from now on

  // Only the crash point is cleared, so the leftover kind has nothing to act on.
  unsetenv("ZOK_TEST_CRASH_AT");
  module.Dispatch(Re_OnPress, keys::kSpace, 0, 0);  // no module: Space retries
  ASSERT_TRUE(module.InService()) << Console();
  // A cycle run by the live module returns 1, unlike the 0 of the fallback screen.
  EXPECT_EQ(module.Dispatch(Re_OnCycle, 0, 0, 0), 1);
}

// The generator names each case by its kind, such as Kinds/CrashContainment/divzero.
INSTANTIATE_TEST_SUITE_P(Kinds, CrashContainment,
                         testing::Values(CrashCase{"exception"}, CrashCase{"null"},
                                         CrashCase{"divzero"}, CrashCase{"abort"},
                                         CrashCase{"recursion"}, CrashCase{"hostfatal"}),
                         [](const testing::TestParamInfo<CrashCase>& param_info) {
                           return std::string(param_info.param.kind);
                         });

// A crash at the "init" point gets the loading message rather than MI_ERROR_MODULE_CRASHED, and
// each kind starts the module afresh.
TEST_F(ModuleHostTest, CrashWhileStartingIsReportedAsCrashedAtLoading) {
  setenv("ZOK_TEST_CRASH_AT", "init", 1);
  for (const char* kind : {"exception", "null"}) {
    SCOPED_TRACE(kind);
    setenv("ZOK_TEST_CRASH_KIND", kind, 1);
    TModule& module = Start();
    EXPECT_FALSE(module.InService());
    EXPECT_TRUE(ConsoleHas(MI_ERROR_MODULE_CRASHED_AT_LOADING, {std::string("zok_test_module.so")}))
        << Console();
    EXPECT_FALSE(platform::DynamicLibrary::IsMapped(tree_ / "copies/zok_test_module.so"));
  }
}

// Static constructors run while the library loads, before any guarded
// call: the probe runs them first, and a library whose constructors fail
// is never loaded into the host.
struct ConstructorCase {
  const char* kind;
  const char* says;  // what the failure text says the constructors did
};

class ConstructorFailure : public ModuleHostTest,
                           public testing::WithParamInterface<ConstructorCase> {};

// Failures in the static constructors stop the start before "init" is recorded. Once the crash
// point is cleared, the host still loads the same library on Space.
TEST_P(ConstructorFailure, FailsTheStartAndTheHostGoesOn) {
  const ConstructorCase& c = GetParam();
  setenv("ZOK_TEST_CRASH_AT", "constructor", 1);
  setenv("ZOK_TEST_CRASH_KIND", c.kind, 1);
  // A spinning constructor has the watchdog's time.
  platform::StartWatchdog(1);
  // Only the start runs under the one-second limit, since it is set back to 0 straight after.
  TModule& module = Start();
  platform::StartWatchdog(0);

  EXPECT_FALSE(module.InService());
  const std::string text = WideToUtf8(module.LastFailureText());
  EXPECT_NE(text.find(WideToUtf8(
                FormatMessage(MI_ERROR_CANNOT_LOAD_MODULE, {std::string("zok_test_module.so")}))),
            std::string::npos)
      << text;
  // Each expected text ends at " at ", because the file and line that follow it are not fixed
  // here.
  EXPECT_NE(text.find(std::string("The module's static constructors failed: ") + c.says),
            std::string::npos)
      << text;
  const std::vector<std::string> record = Record();
  // The crash is recorded exactly once and init never, so the module's own start was not reached.
  EXPECT_EQ(std::count(record.begin(), record.end(), "crash " + std::string(c.kind)), 1);
  EXPECT_EQ(std::count(record.begin(), record.end(), "init"), 0);
  EXPECT_FALSE(platform::DynamicLibrary::IsMapped(tree_ / "copies/zok_test_module.so"));

  unsetenv("ZOK_TEST_CRASH_AT");
  module.Dispatch(Re_OnPress, keys::kSpace, 0, 0);
  ASSERT_TRUE(module.InService()) << Console();
  EXPECT_EQ(module.Dispatch(Re_OnCycle, 0, 0, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ConstructorFailure,
    testing::Values(
        ConstructorCase{"null", "Segmentation fault (SIGSEGV) in CrashOnNull() at "},
        ConstructorCase{"exception",
                        "An exception escaped a static constructor: std::runtime_error: the "
                        "test module failed on purpose\n\r  thrown in ThrowOnPurpose() at "},
        ConstructorCase{"exit", "A static constructor called exit(3) in CrashIfAskedAt() at "},
        ConstructorCase{"abort", "Aborted (SIGABRT) in CrashIfAskedAt() at "},
        ConstructorCase{"spin",
                        "The static constructors did not return within 1 s and were stopped in "
                        "CrashIfAskedAt() at "}),
    [](const testing::TestParamInfo<ConstructorCase>& param_info) {
      return std::string(param_info.param.kind);
    });

TEST_F(ModuleHostTest, WithoutTheProbeTheLibraryLoadsAsItIsAndTheLogSaysSo) {
  // Without zokprobe no constructors are run ahead of the load, and the library loads directly.
  std::filesystem::remove(tree_ / "zokprobe");
  TModule& module = Start();
  EXPECT_TRUE(module.InService()) << Console();
  EXPECT_NE(Console().find("zokprobe is not next to the program"), std::string::npos) << Console();
}

TEST_F(ModuleHostTest, CrashWhileUnloadingForASwitchLoadsNothingNew) {
  TModule& module = Start();
  setenv("ZOK_TEST_CRASH_AT", "Re_OnUnload", 1);
  setenv("ZOK_TEST_CRASH_KIND", "exception", 1);
  // Inits are counted first, so the check below sees only what the switch adds.
  const std::vector<std::string> before = Record();
  const auto inits_before = std::count(before.begin(), before.end(), "init");
  module.Switch(1);
  EXPECT_FALSE(module.InService());
  const std::vector<std::string> record = Record();
  // The crash in Re_OnUnload ends the switch before any new library is started.
  EXPECT_EQ(std::count(record.begin(), record.end(), "init"), inits_before);
}

TEST_F(ModuleHostTest, FloatingPointExceptionsAreMaskedOnceAModuleStarted) {
  // Divide-by-zero traps are unmasked before Start, so the test shows that starting a module masks
  // them again.
  feenableexcept(FE_DIVBYZERO);
  Start();
  // volatile keeps the division for run time, where the trap state applies.
  volatile double zero = 0.0;
  volatile double result = 1.0 / zero;  // would raise SIGFPE while unmasked
  EXPECT_TRUE(std::isinf(result));
  EXPECT_EQ(fegetexcept() & FE_DIVBYZERO, 0);
}

}  // namespace
