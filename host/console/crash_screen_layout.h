// The crash screen's picture as both its generator
// (tools/make_crash_picture.cpp) and the console see it: one half per
// language, each stretched over the whole window, its message in a band
// along the bottom that the console leaves free of text.
#pragma once

constexpr int kCrashPictureWidth = 1024;
// English in the top half, Russian in the bottom one.
constexpr int kCrashPictureHalfHeight = 512;
// The band is the last rows of each half.
constexpr int kCrashMessageBandHeight = 160;

// Window rows from the top that the console may write over the crash
// screen: the band takes the same share of the window as of its half,
// rounded up so that no text row touches it.
constexpr int CrashScreenTextHeight(int window_height) {
  const int band = (window_height * kCrashMessageBandHeight + kCrashPictureHalfHeight - 1) /
                   kCrashPictureHalfHeight;
  return window_height - band;
}
