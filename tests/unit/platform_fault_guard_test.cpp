// The fault guard turns a fault in a guarded call into a return, unless
// ZOK_FAULT_GUARD=0 leaves faults to the system (a debugger or a core dump).
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/platform/fault_guard.h"
#include "host/platform/module_code.h"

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

__attribute__((noinline)) void WriteThroughNull() {
  // Through a volatile pointer: a plain null store lets g++ drop the calls.
  volatile int* volatile target = nullptr;
  *target = 1;
}

// A fault on a second thread inside its own guarded call returns there,
// while the main thread's guarded call goes on undisturbed.
[[noreturn]] void FaultOnASecondThreadInItsOwnGuard() {
  platform::InstallFaultHandlers(nullptr);
  int second = -1;
  const int main = platform::RunGuarded([&] {
    std::thread other([&] { second = platform::RunGuarded([] { WriteThroughNull(); }); });
    other.join();
  });
  std::exit(main == 0 && second == SIGSEGV && platform::GuardDepth() == 0 ? 3 : 4);
}

// Module code faulting on a thread of its own, outside any guarded call:
// the thread is parked and the main thread hears which one and why.
[[noreturn]] void FaultOnAModuleThread() {
  platform::InstallFaultHandlers(nullptr);
  // Stands in for a module library's range.
  const auto start = reinterpret_cast<uintptr_t>(&WriteThroughNull);
  platform::RecordModuleCode(start, start + 64);
  std::atomic<int> tid{0};
  std::thread worker([&] {
    pthread_setname_np(pthread_self(), "worker");
    tid = gettid();
    WriteThroughNull();
  });
  worker.detach();
  platform::ThreadStop stop;
  for (int i = 0; i < 1000 && !platform::TakeThreadStop(stop); ++i) usleep(10000);
  const bool told = stop.tid == tid && stop.thread_name == "worker" &&
                    stop.signal_number == SIGSEGV && stop.exit_code == 0 &&
                    platform::InModuleCode(reinterpret_cast<const void*>(stop.pc));
  // Taken once.
  platform::ThreadStop again;
  std::exit(told && !platform::TakeThreadStop(again) ? 3 : 4);
}

// Host code faulting on a thread without a guard ends the process, as
// before.
[[noreturn]] void FaultOnAHostThread() {
  platform::InstallFaultHandlers(nullptr);
  std::thread worker(WriteThroughNull);
  worker.join();
  std::exit(4);
}

TEST(PlatformFaultGuard, AFaultOffTheMainThreadStaysOnItsOwnThread) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer owns the fault signals in this build";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FaultOnASecondThreadInItsOwnGuard(), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(FaultOnAModuleThread(), testing::ExitedWithCode(3), "");
  EXPECT_EXIT(FaultOnAHostThread(), testing::KilledBySignal(SIGSEGV), "");
}

struct StopCase {
  int code;
  platform::GuardStop::Kind kind;
  int signal_number;
  std::string exit_function;
  int exit_status;
};

TEST(PlatformFaultGuard, StopCodesReadBack) {
  using Kind = platform::GuardStop::Kind;
  using platform::ExitFunction;
  const StopCase cases[] = {
      {SIGSEGV, Kind::Fault, SIGSEGV, "", 0},
      {SIGABRT, Kind::Fault, SIGABRT, "", 0},
      {platform::kStopHungCall, Kind::Hang, 0, "", 0},
      {platform::kStopForQuit, Kind::Quit, 0, "", 0},
      {platform::ExitStopCode(ExitFunction::Exit, 3), Kind::Exit, 0, "exit", 3},
      {platform::ExitStopCode(ExitFunction::UnderscoreExit, 0), Kind::Exit, 0, "_exit", 0},
      {platform::ExitStopCode(ExitFunction::CapitalExit, 255), Kind::Exit, 0, "_Exit", 255},
      // What the process would have passed on: the low byte.
      {platform::ExitStopCode(ExitFunction::QuickExit, 256 + 7), Kind::Exit, 0, "quick_exit", 7},
      {platform::ExitStopCode(ExitFunction::Exit, -1), Kind::Exit, 0, "exit", 255},
  };
  for (const StopCase& c : cases) {
    const platform::GuardStop stop = platform::DescribeStop(c.code);
    EXPECT_EQ(stop.kind, c.kind) << c.code;
    EXPECT_EQ(stop.signal_number, c.signal_number) << c.code;
    EXPECT_EQ(stop.exit_function, c.exit_function) << c.code;
    EXPECT_EQ(stop.exit_status, c.exit_status) << c.code;
  }
}

}  // namespace
