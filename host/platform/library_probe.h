// Loading a module library once in a process of its own before the host
// loads it: the library's static constructors run there first, so one that
// faults, throws, ends the process or never returns costs that process, not
// the host. (The host's own dlopen cannot be guarded: jumping out of it
// would leave the loader locked and the library half loaded.) The probe
// program is zokprobe, laid out next to zokhost.
#pragma once

#include <string>

namespace platform {

inline constexpr char kProbeProgramName[] = "zokprobe";

// How the probe program ends; a report on its standard output says why.
inline constexpr int kProbeLoaded = 0;
inline constexpr int kProbeNotLoadable = 3;  // the loader refused it: its text
inline constexpr int kProbeFault = 4;
inline constexpr int kProbeException = 5;
inline constexpr int kProbeExit = 6;
inline constexpr int kProbeHang = 7;
inline constexpr int kProbeUsage = 64;

struct ProbeResult {
  enum class Outcome {
    Loaded,       // the constructors returned: the host may load it
    NotLoadable,  // the loader refused the library; report is its text
    Failed,       // the constructors (or the library's dependencies') failed
    NotRun,       // the probe could not be started; report says why
  };
  Outcome outcome = Outcome::Loaded;
  // Lines separated by '\n', without a final one.
  std::string report;
};

// Runs probe_path on library_path with the host's environment, and waits
// up to timeout_ms for the constructors, a little longer for the report.
ProbeResult ProbeLibrary(const std::string& probe_path, const std::string& library_path,
                         int timeout_ms);

// The probe program itself: argv[1] is the library, argv[2] the time its
// constructors have in milliseconds (none when absent). Returns only the
// usage error; everything else ends the process with one of the codes above.
int RunLibraryProbe(int argc, char** argv);

}  // namespace platform
