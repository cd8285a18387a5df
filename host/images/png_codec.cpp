/*
 * Binds libpng to containers: a read callback pulls PNG bytes from a container, and a write
 * callback appends them to one. Each libpng call that can fail runs inside Guarded, whose setjmp
 * is where OnError longjmps after copying libpng's message into error_text_; the failure then
 * becomes a FatalErrorText. Decoding needs PrepareToDecode first, which reads the header and picks
 * transformations giving 8-bit RGB or RGBA. Decode then reads all rows into the caller's buffer
 * through rows_. DestroyStructures releases the libpng structures at the end of each decode and
 * encode, and on destruction.
 */
#include "host/images/png_codec.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "host/base/log.h"
#include "host/images/cl_libpng.h"

namespace {

[[noreturn]] void FailedCall(const char* name) {
  FatalErrorText(std::string("libpng: failed call to ") + name);
}

}  // namespace

TPngCodec::~TPngCodec() {
  DestroyStructures();
}

// libpng calls this on an error. The codec arrives as the error pointer passed at creation, and
// the longjmp lands in the setjmp of the Guarded call that is running.
void TPngCodec::OnError(png_structp png, png_const_charp message) {
  const libpng::TEntryPoints& api = libpng::Api();
  auto* codec = static_cast<TPngCodec*>(api.get_error_ptr(png));
  std::snprintf(codec->error_text_, sizeof codec->error_text_, "%s", message ? message : "");
  api.longjmp(png, 1);
}

void TPngCodec::OnWarning(png_structp, png_const_charp message) {
  try {
    VerboseLog(std::string("libpng reported a warning: ") + (message ? message : ""));
  } catch (...) {
    // A warning that cannot be logged is not worth stopping libpng for.
  }
}

// libpng's read callback; the io pointer is the container given to set_read_fn. A request above
// INT32_MAX bytes, a short read or a thrown exception all count as incomplete.
void TPngCodec::ReadFromContainer(png_structp png, png_bytep data, size_t length) {
  const libpng::TEntryPoints& api = libpng::Api();
  auto* container = static_cast<TContainer*>(api.get_io_ptr(png));
  bool complete = false;
  try {
    complete =
        length <= static_cast<size_t>(INT32_MAX) &&
        container->ReadBytes(data, static_cast<int32_t>(length)) == static_cast<int32_t>(length);
  } catch (...) {
  }
  // Raised outside the handler: the error exit must not skip its cleanup.
  if (!complete) api.error(png, "Read beyond the end of the picture's data");
}

// libpng's write callback. Each block libpng emits is appended to the container, so the file grows
// in the order libpng writes it.
void TPngCodec::WriteToContainer(png_structp png, png_bytep data, size_t length) {
  const libpng::TEntryPoints& api = libpng::Api();
  auto* container = static_cast<TContainer*>(api.get_io_ptr(png));
  bool written = false;
  try {
    if (length <= static_cast<size_t>(INT32_MAX)) {
      container->AppendCopy(data, static_cast<int32_t>(length));
      written = true;
    }
  } catch (...) {
  }
  if (!written) api.error(png, "The picture does not fit in a container");
}

template <typename Step>
void TPngCodec::Guarded(Step step) {
  // setjmp returns 0 on the first pass. It returns again, non-zero, only when OnError longjmps out
  // of step, and then the stored message is reported.
  if (setjmp(*error_exit_) == 0) {
    step();
    return;
  }
  FatalErrorText(std::string("libpng reported an error: ") + error_text_);
}

void TPngCodec::CreateReader() {
  const libpng::TEntryPoints& api = libpng::Api();
  // Set here so that DestroyStructures picks the read destroy function.
  writing_ = false;
  png_ = api.create_read_struct(libpng::VersionString().c_str(), this, &OnError, &OnWarning);
  if (png_ == nullptr) FailedCall("png_create_read_struct");
  // The jump buffer libpng returns is the one Guarded arms with setjmp.
  error_exit_ = api.set_longjmp_fn(png_, &std::longjmp, sizeof(std::jmp_buf));
  info_ = api.create_info_struct(png_);
  if (info_ == nullptr) FailedCall("png_create_info_struct");
}

void TPngCodec::CreateWriter() {
  const libpng::TEntryPoints& api = libpng::Api();
  writing_ = true;
  png_ = api.create_write_struct(libpng::VersionString().c_str(), this, &OnError, &OnWarning);
  if (png_ == nullptr) FailedCall("png_create_write_struct");
  error_exit_ = api.set_longjmp_fn(png_, &std::longjmp, sizeof(std::jmp_buf));
  info_ = api.create_info_struct(png_);
  if (info_ == nullptr) FailedCall("png_create_info_struct");
}

void TPngCodec::DestroyStructures() {
  rows_.clear();
  error_exit_ = nullptr;
  container_ = nullptr;
  // A repeated call, or one before any structure exists, stops here after clearing the other
  // fields.
  if (png_ == nullptr) return;
  // Without the library the structures went with it.
  if (libpng::IsLoaded()) {
    const libpng::TEntryPoints& api = libpng::Api();
    if (writing_) {
      api.destroy_write_struct(&png_, &info_);
    } else {
      api.destroy_read_struct(&png_, &info_, nullptr);
    }
  }
  png_ = nullptr;
  info_ = nullptr;
}

void TPngCodec::PointRowsAt(const void* buffer) {
  // Rows lie back to back with no padding. For width 100 at 3 bytes per pixel, row 2 starts 600
  // bytes into the buffer.
  const size_t stride = static_cast<size_t>(width_) * static_cast<size_t>(BytesPerPixel(mode_));
  // libpng takes mutable rows even for writing; it does not change them.
  auto* first = static_cast<png_bytep>(const_cast<void*>(buffer));
  rows_.resize(static_cast<size_t>(height_));
  for (size_t i = 0; i < rows_.size(); ++i) rows_[i] = first + i * stride;
}

TImageMode TPngCodec::ChooseTransformations() {
  const libpng::TEntryPoints& api = libpng::Api();
  Guarded([&] {
    // A palette image becomes RGB, or RGBA when a tRNS chunk supplies transparency.
    if ((color_type_ & PNG_COLOR_MASK_PALETTE) != 0) {
      api.set_palette_to_rgb(png_);
      color_type_ = api.get_valid(png_, info_, PNG_INFO_tRNS) != 0 ? PNG_COLOR_TYPE_RGB_ALPHA
                                                                   : PNG_COLOR_TYPE_RGB;
      bit_depth_ = 8;
    }
    // A gray image at a low depth is widened to 8 bits and then copied into three channels. ORing
    // in the color bit keeps any alpha bit, so gray with alpha ends as RGB_ALPHA.
    if ((color_type_ & PNG_COLOR_MASK_COLOR) == 0) {
      if (bit_depth_ < 8) {
        api.set_expand_gray_1_2_4_to_8(png_);
        bit_depth_ = 8;
      }
      api.set_gray_to_rgb(png_);
      color_type_ |= PNG_COLOR_MASK_COLOR;
    }
    // For example, a 16-bit gray-alpha file goes through the gray branch to RGB_ALPHA and is
    // stripped to 8 bits here, giving Im_RGBA.
    if (bit_depth_ == 16) {
      api.set_strip_16(png_);
      bit_depth_ = 8;
    }
  });
  // The fields now describe the transformed rows; any other combination is refused.
  if (bit_depth_ == 8 && color_type_ == PNG_COLOR_TYPE_RGB) return Im_RGB;
  if (bit_depth_ == 8 && color_type_ == PNG_COLOR_TYPE_RGB_ALPHA) return Im_RGBA;
  FatalErrorText("TPngCodec.PrepareToDecode failed to convert image to RGB or RGBA");
}

void TPngCodec::PrepareToDecode(TContainer& container, int32_t& width, int32_t& height,
                                TImageMode& mode) {
  DestroyStructures();
  const libpng::TEntryPoints& api = libpng::Api();
  // One block up front, so that reading never allocates inside libpng.
  container.Data();
  // Reading starts from the first byte, whatever position the container had.
  container.Rewind();
  container_ = &container;
  CreateReader();
  api.set_read_fn(png_, &container, &ReadFromContainer);
  Guarded([&] { api.read_info(png_, info_); });

  const png_uint_32 file_width = api.get_image_width(png_, info_);
  const png_uint_32 file_height = api.get_image_height(png_, info_);
  bit_depth_ = api.get_bit_depth(png_, info_);
  color_type_ = api.get_color_type(png_, info_);
  const TImageMode chosen = ChooseTransformations();
  // Checks the file's size before the cast to int32. A side above INT32_MAX, a zero side or a
  // buffer above kMaxPictureBytes throws here.
  PictureBytes(file_width, file_height, chosen);
  width_ = static_cast<int32_t>(file_width);
  height_ = static_cast<int32_t>(file_height);
  mode_ = chosen;

  Guarded([&] {
    // Interlace handling lets read_image return the full rows of an interlaced file in one call.
    // read_update_info applies the chosen transformations, so get_rowbytes reports the transformed
    // row length.
    api.set_interlace_handling(png_);
    api.read_update_info(png_, info_);
  });
  const size_t row_bytes = api.get_rowbytes(png_, info_);
  const size_t expected = static_cast<size_t>(width_) * BytesPerPixel(mode_);
  // Decode points rows at width_ × bytes per pixel, so a different row length is refused before
  // any pixels are read.
  if (row_bytes != expected) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "libpng internal error : applied wrong png transformations, width %d with %d "
                  "bytes per pixel gave row byte length %zu instead of %zu",
                  width_, BytesPerPixel(mode_), row_bytes, expected);
    FatalErrorText(text);
  }
  width = width_;
  height = height_;
  mode = mode_;
}

void TPngCodec::Decode(void* buffer) {
  // Only a prepared reader can decode. DestroyStructures at the end nulls png_, so a second Decode
  // after one PrepareToDecode throws here.
  if (png_ == nullptr || writing_) throw std::logic_error("Decode without PrepareToDecode");
  if (buffer == nullptr) throw std::invalid_argument("No buffer to decode the picture into");
  const libpng::TEntryPoints& api = libpng::Api();
  PointRowsAt(buffer);
  Guarded([&] { api.read_image(png_, rows_.data()); });
  DestroyStructures();
}

void TPngCodec::Encode(TContainer& container, const void* buffer, int32_t width, int32_t height,
                       TImageMode mode) {
  DestroyStructures();
  PictureBytes(width, height, mode);
  if (buffer == nullptr) throw std::invalid_argument("No pixels to encode");
  const libpng::TEntryPoints& api = libpng::Api();
  width_ = width;
  height_ = height;
  mode_ = mode;
  // Any mode other than Im_RGB and Im_RGBA is written as 8-bit gray.
  color_type_ = mode == Im_RGB    ? PNG_COLOR_TYPE_RGB
                : mode == Im_RGBA ? PNG_COLOR_TYPE_RGB_ALPHA
                                  : PNG_COLOR_TYPE_GRAY;
  bit_depth_ = 8;
  // PointRowsAt needs width_, height_ and mode_, which are set just above.
  PointRowsAt(buffer);
  CreateWriter();
  container_ = &container;
  Guarded([&] {
    api.set_compression_level(png_, 9);
    api.set_write_fn(png_, &container, &WriteToContainer, &Flush);
    api.set_IHDR(png_, info_, static_cast<png_uint_32>(width_), static_cast<png_uint_32>(height_),
                 bit_depth_, color_type_, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    api.write_info(png_, info_);
    api.write_image(png_, rows_.data());
    api.write_end(png_, info_);
  });
  DestroyStructures();
}
