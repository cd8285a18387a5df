// What the host learns from a probe process: its ending and its report
// decide whether the library may be loaded. /bin/sh stands in for the
// probe, running the "library" as a script, so that each case can end the
// way a real probe would.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "host/platform/library_probe.h"
#include "support/temp_dir.h"

namespace {

using Outcome = platform::ProbeResult::Outcome;

struct ProbeCase {
  const char* name;
  const char* script;
  Outcome outcome;
  const char* report;  // the report starts with it
};

class ProbeLibraryEnding : public testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeLibraryEnding, DecidesTheOutcomeAndKeepsTheReport) {
  const ProbeCase& c = GetParam();
  TempDir dir;
  dir.Write("probe.sh", c.script);
  const platform::ProbeResult result = platform::ProbeLibrary("/bin/sh", dir / "probe.sh", 100);
  EXPECT_EQ(result.outcome, c.outcome) << result.report;
  EXPECT_EQ(result.report.rfind(c.report, 0), 0u) << result.report;
  EXPECT_TRUE(result.report.empty() || result.report.back() != '\n') << result.report;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeLibraryEnding,
    testing::Values(
        ProbeCase{"loaded", "exit 0", Outcome::Loaded, ""},
        ProbeCase{"notLoadable", "echo 'x.so: cannot open shared object file'; exit 3",
                  Outcome::NotLoadable, "x.so: cannot open shared object file"},
        ProbeCase{"reported",
                  "printf 'Segmentation fault (SIGSEGV) in F()\\n  called from G()\\n'; exit 4",
                  Outcome::Failed, "Segmentation fault (SIGSEGV) in F()\n  called from G()"},
        // Killed by what it loaded before it could say anything.
        ProbeCase{"killedSilently", "kill -SEGV $$", Outcome::Failed,
                  "Segmentation fault (SIGSEGV)"},
        ProbeCase{"endedSilently", "exit 9", Outcome::Failed,
                  "The probe process ended with status 9"},
        // A process the library started keeps the report's pipe open: the
        // probe's own ending still counts.
        ProbeCase{"pipeHeldOpen", "sleep 3 & exit 0", Outcome::Loaded, ""},
        ProbeCase{"hung", "echo 'started'; exec sleep 30", Outcome::Failed,
                  "The static constructors did not return within 0.1 s and were stopped\nstarted"},
        ProbeCase{"usage", "echo 'Usage: zokprobe'; exit 64", Outcome::NotRun,
                  "The probe did not take its arguments: Usage: zokprobe"}),
    [](const testing::TestParamInfo<ProbeCase>& param_info) {
      return std::string(param_info.param.name);
    });

TEST(ProbeLibrary, AMissingProbeIsNotRunAndSaysWhichFile) {
  const platform::ProbeResult result =
      platform::ProbeLibrary("/nonexistent/zokprobe", "/nonexistent/x.so", 100);
  EXPECT_EQ(result.outcome, Outcome::NotRun);
  EXPECT_NE(result.report.find("/nonexistent/zokprobe"), std::string::npos) << result.report;
}

// With SIGCHLD ignored the system reaps the probe itself, and how it ended
// is lost: that is no verdict on the library.
TEST(ProbeLibrary, AnEndingTheSystemReapedIsNotRun) {
  TempDir dir;
  dir.Write("probe.sh", "exit 0");
  struct sigaction ignore {};
  struct sigaction saved {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGCHLD, &ignore, &saved);
  const platform::ProbeResult result = platform::ProbeLibrary("/bin/sh", dir / "probe.sh", 1000);
  sigaction(SIGCHLD, &saved, nullptr);
  EXPECT_EQ(result.outcome, Outcome::NotRun) << result.report;
  EXPECT_NE(result.report.find("waitpid"), std::string::npos) << result.report;
}

}  // namespace
