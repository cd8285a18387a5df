/*
 * Holds a decoded picture as one flat byte buffer of width × height pixels, each
 * BytesPerPixel(mode) bytes, filled either by the host decoder or with zeros. Every pixel read
 * goes through Channel, which checks bounds; ConvertToGray rewrites the buffer in place to one
 * byte per pixel.
 */
#include "module/graphics/mo_pictures.h"

#include <stdexcept>

#include "module/base/host_functions.h"

namespace {

constexpr const char* kScratchContainer = "$ct";

// The byte count of a picture; a zero width or height gives an empty buffer, a negative one throws
// before anything is allocated.
size_t PixelBytes(int32_t width, int32_t height, TImageMode mode) {
  if (width < 0 || height < 0) throw std::invalid_argument("picture size below zero");
  return static_cast<size_t>(width) * static_cast<size_t>(height) *
         static_cast<size_t>(BytesPerPixel(mode));
}

// Weights red, green and blue by 3, 5 and 2 tenths and rounds halves to even: for pure red 255 the
// sum is 765, so 76 with rest 5, and 76 stays because it is even.
uint8_t GrayOf(uint8_t red, uint8_t green, uint8_t blue) {
  // Tenths in integers keep the halves exact: 127.5 must tie to 128.
  const int32_t tenths = 3 * red + 5 * green + 2 * blue;
  int32_t gray = tenths / 10;
  const int32_t rest = tenths % 10;
  if (rest > 5 || (rest == 5 && gray % 2 == 1)) ++gray;
  return static_cast<uint8_t>(gray);
}

}  // namespace

// A name starting with '$' is used as a container already loaded; any other name is loaded into
// the scratch container, decoded, and that container deleted. The decoder reports size and mode
// first, so the buffer is sized before the pixels are written into it.
TImage::TImage(const std::string& picture_name) {
  const bool preloaded = !picture_name.empty() && picture_name[0] == '$';
  const char* container = preloaded ? picture_name.c_str() : kScratchContainer;
  if (!preloaded) {
    int32_t size = 0;
    hf::LoadContainer(kScratchContainer, picture_name.c_str(), &size);
  }
  int32_t raw_mode = 0;
  hf::StartDecodingPicture(container, &width, &height, &raw_mode);
  mode = static_cast<TImageMode>(raw_mode);
  pixels.resize(PixelBytes(width, height, mode));
  hf::FinishDecodingPicture(pixels.data());
  if (!preloaded) hf::DeleteContainer(kScratchContainer);
}

TImage::TImage(int32_t image_width, int32_t image_height, TImageMode image_mode)
    : pixels(PixelBytes(image_width, image_height, image_mode), 0),
      width(image_width),
      height(image_height),
      mode(image_mode) {}

void TImage::ConvertToGray() {
  if (mode == Im_Gray) return;
  const size_t step = static_cast<size_t>(BytesPerPixel(mode));
  std::vector<uint8_t> gray(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < gray.size(); ++i) {
    const uint8_t* pixel = &pixels[i * step];
    gray[i] = GrayOf(pixel[0], pixel[1], pixel[2]);
  }
  pixels = std::move(gray);
  mode = Im_Gray;
}

uint8_t TImage::Channel(int32_t x, int32_t y, int32_t channel) const {
  if (x < 0 || y < 0 || x >= width || y >= height) throw std::out_of_range("pixel outside picture");
  const size_t pixel = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
  // A grey picture has one byte per pixel, so red, green and blue all read that byte and the
  // channel number is not used.
  if (mode == Im_Gray) return pixels[pixel];
  return pixels[pixel * static_cast<size_t>(BytesPerPixel(mode)) + static_cast<size_t>(channel)];
}

uint8_t TImage::Red(int32_t x, int32_t y) const {
  return Channel(x, y, 0);
}
uint8_t TImage::Green(int32_t x, int32_t y) const {
  return Channel(x, y, 1);
}
uint8_t TImage::Blue(int32_t x, int32_t y) const {
  return Channel(x, y, 2);
}

uint8_t TImage::Alpha(int32_t x, int32_t y) const {
  if (mode != Im_RGBA) {
    Channel(x, y, 0);  // the same bounds check
    return 255;
  }
  return Channel(x, y, 3);
}
