// The watchdog stops a watched call into the module that does not return,
// spinning or waiting on a lock, and a quit signal stops it even with the
// watchdog off; without a limit, or outside a watched call, nothing is
// stopped.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

#include "host/platform/fault_guard.h"
#include "host/platform/quit_signal.h"
#include "host/platform/watchdog.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bounded, so that a watchdog that fails to act fails the test instead of
// hanging it. Far beyond the limit the cases use.
constexpr auto kBound = std::chrono::seconds(4);

void Spin() {
  const Clock::time_point end = Clock::now() + kBound;
  while (Clock::now() < end) {
  }
}

void WaitOnAHeldLock() {
  static std::timed_mutex mutex;
  mutex.lock();
  (void)mutex.try_lock_for(kBound);  // held by this thread: waits to the bound
}

enum class Body { Spin, Lock };

struct WatchCase {
  const char* name;
  int limit_seconds;
  bool watched;
  bool quit;
  platform::WatchedCall::OnQuit on_quit;
  Body body;
  int expected;  // what the guarded call returns
};

// In a fresh process each (threadsafe death tests re-run the binary): the
// watchdog and the handlers start once per process.
[[noreturn]] void RunCase(const WatchCase& c) {
  platform::InstallQuitSignals();
  platform::StartWatchdog(c.limit_seconds);
  if (c.quit) raise(SIGTERM);
  int code = -1;
  {
    const platform::WatchedCall watched(c.on_quit);
    code = platform::RunGuarded([&] {
      if (!c.watched) {
        // Only the outermost call is watched, and this one is not.
        return;
      }
      if (c.body == Body::Spin) Spin();
      if (c.body == Body::Lock) WaitOnAHeldLock();
    });
  }
  if (!c.watched) code = platform::RunGuarded([] { Spin(); });
  std::exit(code == c.expected ? 3 : 4);
}

constexpr auto kCut = platform::WatchedCall::OnQuit::CutShort;
constexpr auto kFinish = platform::WatchedCall::OnQuit::Finish;

class WatchdogCase : public testing::TestWithParam<WatchCase> {};

TEST_P(WatchdogCase, StopsOnlyWhatItShould) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer owns the signals in this build";
#endif
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunCase(GetParam()), testing::ExitedWithCode(3), "");
}

INSTANTIATE_TEST_SUITE_P(
    Platform, WatchdogCase,
    testing::Values(
        WatchCase{"spin", 1, true, false, kCut, Body::Spin, platform::kStopHungCall},
        WatchCase{"held_lock", 1, true, false, kCut, Body::Lock, platform::kStopHungCall},
        WatchCase{"limit_off", 0, true, false, kCut, Body::Spin, 0},
        WatchCase{"unwatched", 1, false, false, kCut, Body::Spin, 0},
        WatchCase{"quit_with_limit_off", 0, true, true, kCut, Body::Spin, platform::kStopForQuit},
        WatchCase{"quit_before_the_limit", 60, true, true, kCut, Body::Lock,
                  platform::kStopForQuit},
        // The save at exit is not cut short by a quit signal.
        WatchCase{"quit_in_a_call_that_finishes", 60, true, true, kFinish, Body::Spin, 0}),
    [](const testing::TestParamInfo<WatchCase>& param_info) {
      return std::string(param_info.param.name);
    });

}  // namespace
