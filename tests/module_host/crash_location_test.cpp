// A module's crash report says where in the module it happened: the
// faulting function, its file and line and the callers above it; for an
// exception, where the module threw it.
#include <fstream>
#include <string>

#include "host/platform/watchdog.h"
#include "module_host/module_host_fixture.h"

namespace {

// The line of test_module.cpp that holds marker.
std::string SourceLineOf(const std::string& marker) {
  std::ifstream source(ZOK_TEST_MODULE_SOURCE);
  std::string line;
  for (int number = 1; std::getline(source, line); ++number) {
    if (line.find(marker) != std::string::npos) return std::to_string(number);
  }
  return "no line holds " + marker;
}

// The file name and line written after place in text, as "file.cpp:12";
// empty when text does not hold place.
std::string FileLineAfter(const std::string& text, const std::string& place) {
  const size_t at = text.find(place);
  if (at == std::string::npos) return {};
  const size_t end = text.find('\n', at);
  const std::string named = text.substr(at + place.size(), end - at - place.size());
  return named.substr(named.rfind('/') + 1);
}

// Runs one frame of the test module crashing in the way kind names.
class CrashInFrame : public ModuleHostTest {
 protected:
  std::string FailureTextOf(const char* kind) {
    setenv("ZOK_TEST_CRASH_KIND", kind, 1);
    setenv("ZOK_TEST_CRASH_AT", "Re_OnCycle", 1);
    TModule& module = Start();
    module.Dispatch(Re_OnCycle, 0, 0, 0);
    return WideToUtf8(module.LastFailureText());
  }
};

struct LocationCase {
  const char* name;
  const char* kind;
  const char* point;  // where the module crashes: an event or "init"
  // The start of the line that names the place, then the function and the
  // marker comment on the line it names; null for a failure whose place is
  // not in the module.
  const char* lead;
  const char* function;
  const char* marker;
};

class CrashLocation : public ModuleHostTest, public testing::WithParamInterface<LocationCase> {};

TEST_P(CrashLocation, TheFailureTextSaysWhereInTheModule) {
  const LocationCase& c = GetParam();
  setenv("ZOK_TEST_CRASH_KIND", c.kind, 1);
  setenv("ZOK_TEST_CRASH_AT", c.point, 1);
  TModule& module = Start();
  if (module.InService()) module.Dispatch(Re_OnCycle, 0, 0, 0);
  ASSERT_FALSE(module.InService());
  const std::string text = WideToUtf8(module.LastFailureText());
  if (c.lead == nullptr) {
    EXPECT_EQ(text.find(" at "), std::string::npos) << text;
    EXPECT_EQ(text.find("thrown in"), std::string::npos) << text;
    return;
  }
  const std::string place = std::string(c.lead) + c.function + " at ";
  EXPECT_EQ(FileLineAfter(text, place), "test_module.cpp:" + SourceLineOf(c.marker)) << text;
  // The failure was reported once; the next one starts without this place.
  EXPECT_EQ(text.find(place, text.find(place) + 1), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CrashLocation,
    testing::Values(
        LocationCase{"null", "null", "Re_OnCycle", "in the module in ", "CrashOnNull()",
                     "// the null fault"},
        LocationCase{"exception", "exception", "Re_OnCycle", "The exception was thrown in ",
                     "ThrowOnPurpose()", "// the thrown exception"},
        LocationCase{"exceptionAtInit", "exception", "init", "The exception was thrown in ",
                     "ThrowOnPurpose()", "// the thrown exception"},
        LocationCase{"nullInConstructor", "null", "constructor", "Segmentation fault (SIGSEGV) in ",
                     "CrashOnNull()", "// the null fault"},
        LocationCase{"exceptionInConstructor", "exception", "constructor", "thrown in ",
                     "ThrowOnPurpose()", "// the thrown exception"},
        LocationCase{"exitInConstructor", "exit", "constructor",
                     "A static constructor called exit(3) in ", "CrashIfAskedAt()",
                     "std::exit(3);"},
        LocationCase{"hostfatal", "hostfatal", "Re_OnCycle", nullptr, nullptr, nullptr},
        LocationCase{"divzero", "divzero", "Re_OnCycle", "in the module in ", "CrashIfAskedAt()",
                     "volatile int result = one / zero;"}),
    [](const testing::TestParamInfo<LocationCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST_F(CrashInFrame, AFaultNamesItsCallersInTheModuleOnly) {
  const std::string text = FailureTextOf("null");
  EXPECT_NE(text.find("\n\r  called from CrashIfAskedAt() at "), std::string::npos) << text;
  EXPECT_NE(text.find("\n\r  called from ModuleMessageHandler() at "), std::string::npos) << text;
  // The host's own frames below the module are no part of it.
  EXPECT_EQ(text.find("TModule::"), std::string::npos) << text;
  EXPECT_EQ(text.find("RunGuarded"), std::string::npos) << text;
}

TEST_F(CrashInFrame, ARecursionThatOverflowsTheStackIsOneLineWithItsCount) {
  const std::string text = FailureTextOf("recursion");
  EXPECT_NE(text.find("in the module in Recurse() at "), std::string::npos) << text;
  // The overflow hits either at the recursive call itself, whose line its
  // callers share (one line in all), or inside the function before it (one
  // line for the fault, one for its callers): never a line per frame.
  const std::string place = "Recurse() at ";
  size_t places = 0;
  for (size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + 1)) {
    ++places;
  }
  EXPECT_GE(places, 1u) << text;
  EXPECT_LE(places, 2u) << text;
  EXPECT_NE(text.find(" times)"), std::string::npos) << text;
}

TEST_F(CrashInFrame, ACallTheWatchdogStopsSaysWhereItWas) {
  platform::StartWatchdog(1);
  const std::string text = FailureTextOf("spin");
  platform::StartWatchdog(0);
  EXPECT_EQ(FileLineAfter(text, "was stopped in CrashIfAskedAt() at "),
            "test_module.cpp:" + SourceLineOf("for (;;) turns = turns + 1;"))
      << text;
}

}  // namespace
