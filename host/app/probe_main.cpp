// zokprobe: loads a module library in a process of its own, so that the
// host learns what its static constructors do before it loads the library
// itself (host/platform/library_probe.h).
#include "host/platform/library_probe.h"

int main(int argc, char** argv) {
  return platform::RunLibraryProbe(argc, argv);
}
