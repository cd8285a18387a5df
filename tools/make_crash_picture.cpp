// Makes the crash screen's picture, the English screen in the top half and
// the Russian one below, laid out as host/console/crash_screen_layout.h
// says. The console's white text covers each half down to its message band,
// so the message sits in the band alone, in a paler blue than the console's
// white so that the two never read as one.
// Usage: zok_make_crash_picture SANS.ttf OUT.png
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/console/crash_screen_layout.h"
#include "pictures/canvas.h"
#include "pictures/text_raster.h"

namespace {

constexpr int kWidth = kCrashPictureWidth;
constexpr int kHalf = kCrashPictureHalfHeight;
constexpr int kBandTop = kHalf - kCrashMessageBandHeight;
constexpr int kEdge = 4;         // the bright line along the band's top
constexpr int kSideMargin = 24;  // no text nearer the sides
// Baselines from the band's top. The band's last rows stay empty: the
// message keeps off the window's bottom edge, which a taskbar or a
// display's overscan may hide.
constexpr int kTitleBaseline = 44;
constexpr int kBodyBaseline = 74;
constexpr int kBodyStep = 23;
constexpr int kClearBelow = 32;
constexpr int kTitleHeight = 30;
constexpr int kBodyHeight = 19;
// Each half is stretched over the window: a 4:3 window shows it this much
// taller than wide, so the glyphs are drawn that much wider to look right.
constexpr double kGlyphWidening = 3.0 * kWidth / (4.0 * kHalf);

// Dark blue under the console, so that its white text reads; the band a
// brighter blue, its text pale.
const TColour kBackground{0, 0, 40, 255};
const TColour kBand{0, 0, 150, 255};
const TColour kEdgeColour{190, 200, 255, 255};
const TColour kText{170, 205, 255, 255};
const TColour kQuiet{160, 195, 245, 255};

struct TScreenText {
  std::string title;
  std::vector<std::string> body;
};

int Widened(int pixel_height) {
  return static_cast<int>(pixel_height * kGlyphWidening + 0.5);
}

// A message that does not fit its place stops the build.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

void DrawCentred(TCanvas& canvas, TTextRaster& raster, int baseline, const std::string& text,
                 TColour colour) {
  const int width = raster.Measure(text);
  if (width > kWidth - 2 * kSideMargin) {
    Fail("the crash picture's line \"" + text + "\" is " + std::to_string(width) +
         " pixels wide, more than " + std::to_string(kWidth - 2 * kSideMargin));
  }
  raster.Draw(canvas, (kWidth - width) / 2, baseline, text, colour);
}

void DrawScreen(TCanvas& canvas, TTextRaster& title_font, TTextRaster& body_font, int top,
                const TScreenText& text) {
  const int band = top + kBandTop;
  canvas.FillRect(0, band, kWidth, kCrashMessageBandHeight, kBand);
  canvas.FillRect(0, band, kWidth, kEdge, kEdgeColour);
  DrawCentred(canvas, title_font, band + kTitleBaseline, text.title, kText);
  int baseline = band + kBodyBaseline;
  for (const std::string& line : text.body) {
    DrawCentred(canvas, body_font, baseline, line, kQuiet);
    baseline += kBodyStep;
  }
  // Descenders reach about a quarter of the height below the baseline.
  const int bottom = baseline - kBodyStep + kBodyHeight / 4;
  if (bottom > band + kCrashMessageBandHeight - kClearBelow) {
    Fail("the crash picture's message reaches row " + std::to_string(bottom - top) +
         ", into the empty rows at the bottom of its band");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s SANS.ttf OUT.png\n", argv[0]);
    return 2;
  }
  TTextRaster title_font(argv[1], kTitleHeight, Widened(kTitleHeight));
  TTextRaster body_font(argv[1], kBodyHeight, Widened(kBodyHeight));
  TCanvas picture(kWidth, 2 * kHalf, 3, kBackground);
  DrawScreen(
      picture, title_font, body_font, 0,
      {"The module is out of service",
       {"The host goes on running; the log above tells why.",
        "Rebuild the module to load it again,", "or switch to another one with its hot key."}});
  DrawScreen(picture, title_font, body_font, kHalf,
             {"Модуль выведен из работы",
              {"Программа продолжает работать; причина — в журнале.",
               "Пересоберите модуль, и он загрузится снова,",
               "или переключитесь на другой модуль его клавишей."}});
  WritePng(picture, argv[2]);
  return 0;
}
