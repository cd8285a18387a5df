/*
 * Random-walks the crash screen's noise bytes, reflecting steps that would leave the byte range.
 */
#include "host/console/console_noise.h"

uint8_t StepNoiseByte(uint8_t value, int step) {
  const int moved = value + step;
  // Example: 230 with step +40 would give 270, so it becomes 190.
  return static_cast<uint8_t>(moved < 0 || moved > 255 ? value - step : moved);
}

void StepNoise(TNoise& noise, std::minstd_rand& random) {
  std::uniform_int_distribution<int> step(-kNoiseMaxStep, kNoiseMaxStep);
  for (uint8_t& value : noise) value = StepNoiseByte(value, step(random));
}
