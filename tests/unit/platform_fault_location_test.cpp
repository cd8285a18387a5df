// Faults and throws are named where they happened: the fault handler keeps
// the addresses, and the description names function, file and line from
// the debug information, else the function from the symbol table, else the
// library and offset; an address outside the library named gets nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/platform/dynamic_library.h"
#include "host/platform/fault_guard.h"
#include "host/platform/fault_location.h"
#include "host/platform/throw_sites.h"

namespace {

const std::string kThisFile = "tests/unit/platform_fault_location_test.cpp";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int g_fault_line = 0;
int g_throw_line = 0;
int g_rethrow_line = 0;

__attribute__((noinline)) void FaultHere() {
  volatile int* volatile target = nullptr;
  g_fault_line = __LINE__ + 1;
  *target = 1;
}

__attribute__((noinline)) void CallsFaultHere() {
  FaultHere();
  asm volatile("");  // no tail call: this frame stays on the stack
}

int g_inlined_fault_line = 0;
int g_inlining_call_line = 0;

__attribute__((always_inline)) inline void StoreThrough(volatile int* target) {
  g_inlined_fault_line = __LINE__ + 1;
  *target = 1;
}

__attribute__((noinline)) void FaultInInlinedCode() {
  volatile int* volatile target = nullptr;
  g_inlining_call_line = __LINE__ + 1;
  StoreThrough(target);
  asm volatile("");
}

__attribute__((noinline)) void ThrowHere() {
  g_throw_line = __LINE__ + 1;
  throw std::runtime_error("thrown here");
}

__attribute__((noinline)) void ThrowWhileHandling() {
  g_rethrow_line = __LINE__ + 1;
  throw std::logic_error("thrown while handling");
}

// Functions whose demangled names carry what the short name leaves out:
// parameters, template arguments in brackets, an operator's own brackets.
struct Widget {
  int value;
};

namespace located {

struct Inner {
  __attribute__((noinline)) static int Run(const std::string& text, int (*pick)(int)) {
    return pick(static_cast<int>(text.size()));
  }
};

}  // namespace located

template <typename T>
__attribute__((noinline)) T Twice(T value) {
  return value + value;
}

__attribute__((noinline)) bool operator<(const Widget& left, const Widget& right) {
  return left.value < right.value;
}

bool GuardIsOn() {
  return platform::InstallFaultHandlers(nullptr) == platform::FaultGuard::On;
}

struct FaultCase {
  const char* name;
  void (*body)();
  // Function and line of each frame, innermost first; a null line is not
  // checked.
  std::vector<std::pair<std::string, const int*>> frames;
};

class FaultLocationOfAFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultLocationOfAFault, NamesFunctionsFilesAndLines) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer owns the fault signals in this build";
#endif
  if (!GuardIsOn()) GTEST_SKIP() << "the fault guard is off";
  const FaultCase& c = GetParam();
  ASSERT_EQ(platform::RunGuarded([&c] { c.body(); }), SIGSEGV);
  const std::vector<uintptr_t> frames = platform::TakeCapturedFrames();
  const std::vector<platform::TCodeLocation> locations =
      platform::DescribeFrames(frames, platform::ProgramPath(), c.frames.size());
  ASSERT_EQ(locations.size(), c.frames.size());
  for (size_t i = 0; i < locations.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(locations[i].function, c.frames[i].first);
    EXPECT_TRUE(EndsWith(locations[i].file, kThisFile)) << locations[i].file;
    if (c.frames[i].second != nullptr) {
      EXPECT_EQ(locations[i].line, *c.frames[i].second);
    }
  }
  // Taken once: a later fault never shows these.
  EXPECT_TRUE(platform::TakeCapturedFrames().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Platform, FaultLocationOfAFault,
    testing::Values(FaultCase{"withItsCaller",
                              &CallsFaultHere,
                              {{"FaultHere()", &g_fault_line}, {"CallsFaultHere()", nullptr}}},
                    FaultCase{"inInlinedCode",
                              &FaultInInlinedCode,
                              {{"StoreThrough()", &g_inlined_fault_line},
                               {"FaultInInlinedCode()", &g_inlining_call_line}}}),
    [](const testing::TestParamInfo<FaultCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Runs in a fresh process: a fault whose stack cannot be walked must still
// come back to the guard, not end the process inside the handler.
[[noreturn]] void FaultWithAStackNoOneCanRead() {
  platform::InstallFaultHandlers(nullptr);
  // Mapped but unreadable: what a walker checking for mapped pages still
  // reads, and faults on.
  static char* const page =
      static_cast<char*>(mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  const int fault = platform::RunGuarded([] {
    asm volatile("mov %0, %%rsp\n\tmovl $1, 0" ::"r"(page + 2048) : "memory");
  });
  std::exit(fault == SIGSEGV ? 3 : 4);
}

TEST(FaultLocation, AFaultOnAStackTooDamagedToWalkStillComesBack) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer owns the fault signals in this build";
#endif
  if (!GuardIsOn()) GTEST_SKIP() << "the fault guard is off";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(FaultWithAStackNoOneCanRead(), testing::ExitedWithCode(3), "");
}

struct NameCase {
  const char* name;
  uintptr_t address;
  const char* expected;
};

class FaultLocationName : public testing::TestWithParam<NameCase> {};

TEST_P(FaultLocationName, LeavesOutParametersAndTheAnonymousNamespace) {
  const std::vector<platform::TCodeLocation> locations =
      platform::DescribeFrames({GetParam().address}, platform::ProgramPath(), 1);
  ASSERT_EQ(locations.size(), 1u);
  EXPECT_EQ(locations[0].function, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Platform, FaultLocationName,
    testing::Values(NameCase{"anonymousNamespace", reinterpret_cast<uintptr_t>(&CallsFaultHere),
                             "CallsFaultHere()"},
                    NameCase{"staticMember", reinterpret_cast<uintptr_t>(&located::Inner::Run),
                             "located::Inner::Run()"},
                    NameCase{"template", reinterpret_cast<uintptr_t>(&Twice<long>),
                             "Twice<long>()"},
                    NameCase{"operator",
                             reinterpret_cast<uintptr_t>(
                                 static_cast<bool (*)(const Widget&, const Widget&)>(&operator<)),
                             "operator<()"}),
    [](const testing::TestParamInfo<NameCase>& param_info) {
      return std::string(param_info.param.name);
    });

struct NothingCase {
  const char* name;
  uintptr_t address;
  std::string library;
};

class FaultLocationOutside : public testing::TestWithParam<NothingCase> {};

TEST_P(FaultLocationOutside, GivesNothingRatherThanAWrongName) {
  const NothingCase& c = GetParam();
  EXPECT_TRUE(platform::DescribeFrames({c.address}, c.library, 4).empty());
  EXPECT_FALSE(platform::DescribeCallSite(c.address + 1, c.library).has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Platform, FaultLocationOutside,
    testing::Values(NothingCase{"unmappedAddress", 0x10, platform::ProgramPath()},
                    NothingCase{"inAnotherLibrary", reinterpret_cast<uintptr_t>(&getpid),
                                platform::ProgramPath()},
                    NothingCase{"libraryNotLoaded", reinterpret_cast<uintptr_t>(&FaultHere),
                                "/nonexistent/libnothing.so"},
                    NothingCase{"noLibrary", reinterpret_cast<uintptr_t>(&FaultHere), ""}),
    [](const testing::TestParamInfo<NothingCase>& param_info) {
      return std::string(param_info.param.name);
    });

struct LibraryCase {
  const char* name;
  const char* path;
  bool symbols;     // the symbol table names the function
  bool debug_info;  // file and line are known
};

class FaultLocationInLibrary : public testing::TestWithParam<LibraryCase> {};

TEST_P(FaultLocationInLibrary, NamesWhatTheLibraryKnows) {
  const LibraryCase& c = GetParam();
  auto opened = platform::DynamicLibrary::Open(c.path);
  ASSERT_TRUE(opened.Ok()) << opened.Error().Text();
  const std::unique_ptr<platform::DynamicLibrary> library = std::move(opened).Value();
  auto hidden = reinterpret_cast<void* (*)()>(library->Resolve("zok_locatedlib_hidden"));
  ASSERT_NE(hidden, nullptr);
  const auto address = reinterpret_cast<uintptr_t>(hidden());

  const std::vector<platform::TCodeLocation> locations =
      platform::DescribeFrames({address}, c.path, 4);
  ASSERT_EQ(locations.size(), 1u);
  const platform::TCodeLocation& location = locations[0];
  if (c.symbols) {
    EXPECT_EQ(location.function, "HiddenWork()");
  } else {
    Dl_info info{};
    ASSERT_NE(dladdr(hidden(), &info), 0);
    char expected[64];
    std::snprintf(expected, sizeof expected, "+0x%zx",
                  static_cast<size_t>(address - reinterpret_cast<uintptr_t>(info.dli_fbase)));
    const std::string path = c.path;
    EXPECT_EQ(location.function, path.substr(path.rfind('/') + 1) + expected);
  }
  if (c.debug_info) {
    EXPECT_TRUE(EndsWith(location.file, "tests/fixtures/located_lib.cpp")) << location.file;
    EXPECT_GT(location.line, 0);
  } else {
    EXPECT_EQ(location.file, "");
    EXPECT_EQ(location.line, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Platform, FaultLocationInLibrary,
    testing::Values(LibraryCase{"withDebugInfo", ZOK_TEST_LOCATEDLIB_PATH, true, true},
                    LibraryCase{"withSymbolsOnly", ZOK_TEST_LOCATEDLIB_NODEBUG_PATH, true, false},
                    LibraryCase{"stripped", ZOK_TEST_LOCATEDLIB_STRIPPED_PATH, false, false}),
    [](const testing::TestParamInfo<LibraryCase>& param_info) {
      return std::string(param_info.param.name);
    });

std::string CallSiteText(uintptr_t return_address) {
  const auto location = platform::DescribeCallSite(return_address, platform::ProgramPath());
  if (!location) return "nowhere";
  const std::string file = location->file;
  return location->function + " at " + file.substr(file.rfind('/') + 1) + ":" +
         std::to_string(location->line);
}

TEST(ThrowSites, LeadFromTheExceptionToTheThrowsBehindIt) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "the address sanitizer's runtime owns __cxa_throw in this build";
#endif
  EXPECT_TRUE(platform::ThrowSitesOfCurrentException().empty());
  const std::string file = "platform_fault_location_test.cpp:";
  try {
    ThrowHere();
  } catch (const std::exception&) {
    const std::vector<uintptr_t> sites = platform::ThrowSitesOfCurrentException();
    ASSERT_EQ(sites.size(), 1u);
    EXPECT_EQ(CallSiteText(sites[0]), "ThrowHere() at " + file + std::to_string(g_throw_line));
    // A failure raised while handling it leads back to it, as the host's
    // report of a module's exception does.
    try {
      ThrowWhileHandling();
    } catch (const std::exception&) {
      const std::vector<uintptr_t> chain = platform::ThrowSitesOfCurrentException();
      ASSERT_EQ(chain.size(), 2u);
      EXPECT_EQ(CallSiteText(chain[0]),
                "ThrowWhileHandling() at " + file + std::to_string(g_rethrow_line));
      EXPECT_EQ(CallSiteText(chain[1]), "ThrowHere() at " + file + std::to_string(g_throw_line));
    }
  }
  // Thrown while nothing was handled: no earlier exception is its cause,
  // though one of them may have had the same address.
  try {
    ThrowWhileHandling();
  } catch (const std::exception&) {
    EXPECT_EQ(platform::ThrowSitesOfCurrentException().size(), 1u);
  }
}

// libunwind defines the _Unwind_* functions of C++ exceptions too: linked
// ahead of libgcc_s it would take over every exception of the program.
// (The address sanitizer's runtime puts its own in front; that is fine.)
TEST(ThrowSites, ExceptionsKeepTheCompilersUnwinder) {
  void* raise = dlsym(RTLD_DEFAULT, "_Unwind_RaiseException");
  ASSERT_NE(raise, nullptr);
  Dl_info info{};
  ASSERT_NE(dladdr(raise, &info), 0);
  EXPECT_EQ(std::string(info.dli_fname).find("libunwind"), std::string::npos) << info.dli_fname;
}

}  // namespace
