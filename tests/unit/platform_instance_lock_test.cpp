/*
 * Tests InstanceLock, which lets one holder at a time own a name through a lock file: refusal
 * within the process, a lock path that cannot be opened, release that keeps the file, separate
 * names, a lock freed by its holder's death, and where the file goes depending on XDG_RUNTIME_DIR.
 * Each test builds its name from the process id and its own test name so neither concurrent runs
 * nor other tests share a file, and TearDown unlinks it. The TryAcquire helper expects no error,
 * so null there means only that another holder has the lock.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <utility>

#include "host/platform/instance_lock.h"
#include "support/scoped_env.h"

namespace {

using platform::InstanceLock;

class PlatformInstanceLock : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps concurrent runs of this binary apart.
    name_ = "zok_platform_test_lock_" + std::to_string(getpid()) + "_" +
            testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = InstanceLock::LockFilePath(name_);
  }
  // The lock never removes its file; the test does, to leave nothing behind.
  void TearDown() override { unlink(path_.c_str()); }

  std::string name_;
  // The lock, or null when another holds it; a failure fails the test.
  std::unique_ptr<InstanceLock> TryAcquire(const std::string& name) {
    platform::Result<std::unique_ptr<InstanceLock>> lock = InstanceLock::TryAcquire(name);
    EXPECT_TRUE(lock.Ok()) << "a held lock is no error: " << lock.Error().Text();
    return std::move(lock).Value();
  }

  std::string path_;
};

TEST_F(PlatformInstanceLock, SecondAcquireInSameProcessFails) {
  auto first = TryAcquire(name_);
  ASSERT_NE(first, nullptr);
  // A refusal changes nothing: the second attempt gets the same null value and empty error text.
  for (int i = 0; i < 2; ++i) {
    auto again = InstanceLock::TryAcquire(name_);
    EXPECT_EQ(again.Value(), nullptr);
    EXPECT_EQ(again.Error().Text(), "") << "a held lock is no error";
  }
}

// Only a living holder means "already running": a lock file that cannot be
// opened is reported as what it is.
TEST_F(PlatformInstanceLock, ALockFileThatCannotBeOpenedSaysWhy) {
  // A directory at the lock path makes opening fail; the error must name both the path and the
  // reason.
  ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
  auto lock = InstanceLock::TryAcquire(name_);
  EXPECT_EQ(lock.Value(), nullptr);
  EXPECT_FALSE(lock.Ok());
  const std::string& error = lock.Error().Text();
  EXPECT_NE(error.find(path_), std::string::npos) << error;
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  rmdir(path_.c_str());
}

TEST_F(PlatformInstanceLock, ReleaseFreesTheLockButKeepsTheFile) {
  auto first = TryAcquire(name_);
  ASSERT_NE(first, nullptr);
  first.reset();
  struct stat st;
  EXPECT_EQ(stat(path_.c_str(), &st), 0) << "the lock file must stay";
  // The 0077 mask keeps the group and other bits, which must all be clear.
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the lock file is private to the user";
  auto again = TryAcquire(name_);
  EXPECT_NE(again, nullptr);
}

TEST_F(PlatformInstanceLock, DifferentNamesDoNotCollide) {
  auto first = TryAcquire(name_);
  ASSERT_NE(first, nullptr);
  const std::string other = name_ + "_other";
  auto second = TryAcquire(other);
  EXPECT_NE(second, nullptr);
  second.reset();
  // This name's file is not path_, so TearDown does not remove it.
  unlink(InstanceLock::LockFilePath(other).c_str());
}

TEST_F(PlatformInstanceLock, LockOfKilledProcessIsFree) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Child: take the lock, report, and wait to be killed (alarm as a
    // safety net should the parent fail before killing it).
    close(pipe_fds[0]);
    // Without a signal handler, SIGALRM ends the child after 30 s should the parent never kill it.
    alarm(30);
    auto lock = TryAcquire(name_);
    const char report = lock != nullptr ? '1' : '0';
    if (write(pipe_fds[1], &report, 1) != 1) _exit(2);
    for (;;) pause();
  }
  close(pipe_fds[1]);
  char report = 0;
  ssize_t got;
  // The read is retried if interrupted; a result of 0 means the child closed the pipe without
  // reporting.
  do {
    got = read(pipe_fds[0], &report, 1);
  } while (got < 0 && errno == EINTR);
  close(pipe_fds[0]);
  EXPECT_EQ(got, 1);
  EXPECT_EQ(report, '1') << "the child could not take the lock";

  EXPECT_EQ(TryAcquire(name_), nullptr) << "a living holder keeps the lock";

  ASSERT_EQ(kill(child, SIGKILL), 0);
  int status = 0;
  // Reaping the child makes sure it is dead before the lock is tried again.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  EXPECT_NE(TryAcquire(name_), nullptr) << "a dead holder's lock is free";
}

TEST_F(PlatformInstanceLock, LockFilePathPrefersUsableRuntimeDir) {
  char dir[] = "/tmp/zok_platform_rundir_XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  {
    ScopedEnv env("XDG_RUNTIME_DIR", dir);
    EXPECT_EQ(InstanceLock::LockFilePath(name_), std::string(dir) + "/" + name_);
    auto lock = TryAcquire(name_);
    EXPECT_NE(lock, nullptr);
    struct stat st;
    EXPECT_EQ(stat((std::string(dir) + "/" + name_).c_str(), &st), 0);
    lock.reset();
    unlink((std::string(dir) + "/" + name_).c_str());
  }
  rmdir(dir);

  struct Case {
    const char* runtime_dir;  // null: unset
  };
  // An unset, empty or nonexistent runtime directory all fall back to /tmp.
  for (const Case& c : {Case{nullptr}, Case{""}, Case{"/nonexistent-zok-runtime-dir"}}) {
    ScopedEnv env("XDG_RUNTIME_DIR", c.runtime_dir);
    EXPECT_EQ(InstanceLock::LockFilePath(name_), "/tmp/" + name_)
        << "XDG_RUNTIME_DIR=" << (c.runtime_dir ? c.runtime_dir : "(unset)");
  }
}

}  // namespace
