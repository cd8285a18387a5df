// The module manager with real module libraries: loading, refusing,
// dispatching, and surviving modules that crash.
#include <fenv.h>

#include <algorithm>

#include "host/modules/host_functions.h"
#include "host/platform/dynamic_library.h"
#include "module_host/module_host_fixture.h"
#include "shared/host_function_table.h"

namespace {

// Builds the record lines the test module is expected to write while binding: one "lookup N" per
// entry of kHostFunctionBindingOrder, kept in that order.
std::vector<std::string> ExpectedLookups() {
  std::vector<std::string> lines;
  for (int32_t index : kHostFunctionBindingOrder)
    lines.push_back("lookup " + std::to_string(index));
  return lines;
}

using ModuleManager = ModuleHostTest;

// The record opens with "init" and the lookups, so binding comes before anything else; "start"
// then carries the module path, the session path and the save path. The 58-line slice only equals
// ExpectedLookups if the binding order lists 58 indices.
TEST_F(ModuleManager, BindsAllFunctionsInOrderBeforeAnythingElseAndAgainOnReload) {
  TModule& module = Start();
  ASSERT_TRUE(module.InService()) << Console();
  std::vector<std::string> record = Record();
  // Needs at least 60 lines: "init" at index 0, lookups at 1 through 58, and "start" at 59.
  ASSERT_GE(record.size(), 60u);
  EXPECT_EQ(record[0], "init");
  const std::vector<std::string> lookups(record.begin() + 1, record.begin() + 59);
  EXPECT_EQ(lookups, ExpectedLookups());
  EXPECT_EQ(record[59],
            "start modules/zok_test_module.so " + tree_ / "sessions/ " + tree_ / "saves/");

  // Switch(1) reloads the same module. The second "init" is searched for from index 60, past the
  // first load. The unload event must be recorded before that second "init".
  module.Switch(1);
  ASSERT_TRUE(module.InService());
  record = Record();
  const auto second = std::find(record.begin() + 60, record.end(), "init");
  ASSERT_NE(second, record.end());
  EXPECT_EQ(std::vector<std::string>(second + 1, second + 59), ExpectedLookups());
  EXPECT_NE(std::find(record.begin(), second, "event Re_OnUnload 0 0 0"), second);

  // Counts the "DEMO #1" hits, moving one character past each hit. Two loads are expected to give
  // exactly two lines.
  size_t version_lines = 0;
  for (size_t at = 0; (at = Console().find("DEMO #1", at)) != std::string::npos; ++at)
    ++version_lines;
  EXPECT_EQ(version_lines, 2u);
}

// Forwarded events return 1. Focus and create events return 0 through both Dispatch and Send. The
// record must end with exactly the three forwarded events, so none of the dropped events left a
// line.
TEST_F(ModuleManager, DispatchForwardsEventsAndDropsFocusAndCreate) {
  TModule& module = Start();
  EXPECT_EQ(module.Dispatch(Re_OnCycle, 0, 0, 0), 1);
  EXPECT_EQ(module.Dispatch(Re_OnPress, 57, 0, 0), 1);
  EXPECT_EQ(module.Dispatch(Re_OnMouseMove, 10, 20, 0), 1);
  for (int32_t dropped : {Re_OnGetFocus, Re_OnLoseFocus, Re_OnCreate}) {
    EXPECT_EQ(module.Dispatch(dropped, 0, 0, 0), 0);
  }
  EXPECT_EQ(module.Send(Re_OnCreate, 0, 0, 0), 0);
  const std::vector<std::string> record = Record();
  const std::vector<std::string> events(record.end() - 3, record.end());
  EXPECT_EQ(events, (std::vector<std::string>{"event Re_OnCycle 0 0 0", "event Re_OnPress 57 0 0",
                                              "event Re_OnMouseMove 10 20 0"}));
}

// name becomes the test name suffix. library is the file under modules/. first_error and
// first_arguments give the message expected first. An argument starting with "@TREE@" is made
// absolute inside the temporary tree.
struct RefusedCase {
  const char* name;
  const char* library;
  TMessageID first_error;
  std::vector<std::string> first_arguments;
};

class ModuleManagerRefuses : public ModuleHostTest,
                             public testing::WithParamInterface<RefusedCase> {};

TEST_P(ModuleManagerRefuses, WithItsMessageAndStaysOutOfService) {
  const RefusedCase& c = GetParam();
  WriteIni(std::string("[modules]\n1=modules/") + c.library +
           "\nPutRecompiledModulesTo_linux=copies/\nCheckIfModulesAreRecompiledPeriod=500\n");
  TModule& module = Start();
  EXPECT_FALSE(module.InService());
  std::vector<std::string> arguments = c.first_arguments;
  for (std::string& a : arguments) {
    // rfind with position 0 only matches at the start. substr(6) drops the six-character marker,
    // so "@TREE@modules/not_there.so" becomes the tree path followed by "modules/not_there.so".
    if (a.rfind("@TREE@", 0) == 0) a = tree_.Path() + a.substr(6);
  }
  const std::vector<TMsgArg> args(arguments.begin(), arguments.end());
  const std::u16string first =
      Format(GetMessageText(c.first_error), args.data(), static_cast<int32_t>(args.size()) - 1);
  EXPECT_NE(Console().find(WideToCp1251(first)), std::string::npos) << Console();
  // Either general load-failure message is accepted. The unload note must follow in every case.
  EXPECT_TRUE(ConsoleHasStartOf(MI_ERROR_CANNOT_LOAD_MODULE) ||
              ConsoleHasStartOf(MI_ERROR_MODULE_CRASHED_AT_LOADING))
      << Console();
  EXPECT_TRUE(ConsoleHasStartOf(MI_DEVMODE_MODULE_UNLOADED)) << Console();
  // A refused module takes no events. Its copy under copies/ must not stay mapped either.
  EXPECT_EQ(module.Dispatch(Re_OnCycle, 0, 0, 0), 0);
  EXPECT_FALSE(platform::DynamicLibrary::IsMapped(tree_ / "copies/" + c.library));
}

// Each case's name, returned by the lambda below, becomes the suffix of its test name, for example
// Cases/ModuleManagerRefuses.WithItsMessageAndStaysOutOfService/missing.
INSTANTIATE_TEST_SUITE_P(Cases, ModuleManagerRefuses,
                         testing::Values(RefusedCase{"missing",
                                                     "not_there.so",
                                                     MI_ERROR_MODULE_MISSING,
                                                     {"@TREE@modules/not_there.so"}},
                                         RefusedCase{"no_setcallback",
                                                     "zok_test_module_no_callback.so",
                                                     MI_ERROR_INVALID_MODULE,
                                                     {"zok_test_module_no_callback.so"}},
                                         RefusedCase{"host_0_14",
                                                     "zok_test_module_host_0_14.so",
                                                     MI_VERSIONS_MISMATCH,
                                                     {"0.14.0000", "0.13.0071"}},
                                         RefusedCase{"messages_95",
                                                     "zok_test_module_95_messages.so",
                                                     MI_ERROR_TYPESETS_MISMATCH,
                                                     {"TMessageId"}}),
                         [](const testing::TestParamInfo<RefusedCase>& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
