/*
 * Clears pending floating-point flags, disables their traps, then loads the x87 control word
 * directly.
 */
#include "module/base/floating_point.h"

#include <fenv.h>

#include <cstdint>

void SetModuleFloatingPoint() {
  feclearexcept(FE_ALL_EXCEPT);
  fedisableexcept(FE_ALL_EXCEPT);
  const uint16_t control_word = 0x133F;
  asm volatile("fldcw %0" : : "m"(control_word));
}
