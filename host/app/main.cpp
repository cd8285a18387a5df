/*
 * Entry point: RunHost runs the whole host and returns the exit code.
 */
#include "host/app/startup.h"

int main(int argc, char** argv) {
  return RunHost(argc, argv);
}
