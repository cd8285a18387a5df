// The fault guard turns a fault in a guarded call into a return, unless
// ZOK_FAULT_GUARD=0 leaves faults to the system (a debugger or a core dump).
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <string>

#include "host/platform/fault_guard.h"

namespace {

// Runs in a fresh process (threadsafe death tests re-run the binary), so
// the handlers are installed there for the first time.
[[noreturn]] void FaultUnderTheGuard(const char* variable_value) {
  if (variable_value) setenv(platform::kFaultGuardVariable, variable_value, 1);
  const platform::FaultGuard guard = platform::InstallFaultHandlers(nullptr);
  const int fault = platform::RunGuarded([] { raise(SIGSEGV); });
  std::exit(guard == platform::FaultGuard::On && fault == SIGSEGV ? 3 : 4);
}

struct GuardCase {
  const char* name;
  const char* variable_value;  // null: not set
  bool contained;
};

class FaultGuardSetting : public testing::TestWithParam<GuardCase> {};

TEST_P(FaultGuardSetting, DecidesWhetherAFaultIsContained) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer owns the fault signals in this build";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const GuardCase& c = GetParam();
  if (c.contained) {
    EXPECT_EXIT(FaultUnderTheGuard(c.variable_value), testing::ExitedWithCode(3), "");
  } else {
    EXPECT_EXIT(FaultUnderTheGuard(c.variable_value), testing::KilledBySignal(SIGSEGV), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Platform, FaultGuardSetting,
                         testing::Values(GuardCase{"unset", nullptr, true},
                                         GuardCase{"one", "1", true}, GuardCase{"empty", "", true},
                                         GuardCase{"zero", "0", false}),
                         [](const testing::TestParamInfo<GuardCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
