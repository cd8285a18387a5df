/*
 * Holds the one decode in progress in a function-static state and drives the picture codecs for
 * the host calls. HostStartDecodingPicture finds the container, chooses a codec by the file's
 * extension, records the codec, container and names, and lets the codec read the header.
 * HostFinishDecodingPicture has that same codec fill the caller's buffer and then forgets the
 * state. A failure in either step forgets the state before reporting, so the next start finds
 * nothing left over. Encoding shares no state: it builds the file in a fresh container and writes
 * it out in one step.
 */
#include "host/images/picture_io.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "host/base/log.h"
#include "host/base/paths.h"
#include "host/base/text_utils.h"
#include "host/containers/container_functions.h"
#include "host/containers/container_registry.h"
#include "host/images/cl_piccodec.h"
#include "host/messages/message_container.h"
#include "host/platform/atomic_file.h"
#include "shared/format.h"
#include "shared/text_codes.h"
#include "shared/zok_protocol.h"

namespace {

// The decode between its start and its finish. The codec is non-null exactly while one is pending,
// which is what PictureDecodePending reports.
struct TDecodingState {
  std::unique_ptr<TImageCodec> codec;
  TContainer* container = nullptr;
  std::string file_name;
  std::string container_name;
};

TDecodingState& Decoding() {
  static TDecodingState state;
  return state;
}

// Resets all four fields together. AbandonDecodeOf relies on container being null once no decode
// is pending.
void ForgetDecode() {
  TDecodingState& state = Decoding();
  state.codec.reset();
  state.container = nullptr;
  state.file_name.clear();
  state.container_name.clear();
}

[[noreturn]] void UnsupportedDecoding(const std::string& extension) {
  FatalErrorWide(Format(ChooseLiteral(u"%0 v%1.%2 не поддерживает графический формат \"%3\"!",
                                      u"%0 v%1.%2 doesn't support image file format \"%3\"!"),
                        {GetMessageText(MI_ZOK_TITLE), kHostVersion.major, kHostVersion.minor,
                         Utf8ToWide(extension)}));
}

[[noreturn]] void UnsupportedEncoding(const std::string& extension) {
  FatalErrorWide(Format(ChooseLiteral(u"Сохранение картинок в формате \"%0\" не поддерживается!",
                                      u"Writing images in the \"%0\" format isn't supported!"),
                        {Utf8ToWide(extension)}));
}

}  // namespace

void HostStartDecodingPicture(const char* container_name, int32_t* width, int32_t* height,
                              int32_t* mode) {
  ForgetDecode();
  TDecodingState& state = Decoding();
  const std::string name = TextFromCString(container_name);
  // The crash report names the base class until a codec has been chosen.
  std::string codec_class = "TImageCodec";
  try {
    TContainer* container = FindUnpinnedContainer(name);
    if (container == nullptr) FatalError(MI_CONTAINER_DOESNT_EXIST, {Utf8ToWide(name)});
    const std::string extension = UpperExtension(container->FileName());
    std::unique_ptr<TImageCodec> codec = CodecForExtension(extension);
    if (!codec) UnsupportedDecoding(extension);
    codec_class = codec->ClassName();
    state.codec = std::move(codec);
    state.container = container;
    state.file_name = container->FileName();
    state.container_name = name;
    int32_t picture_width = 0;
    int32_t picture_height = 0;
    TImageMode picture_mode = Im_RGB;
    state.codec->PrepareToDecode(*container, picture_width, picture_height, picture_mode);
    if (width) *width = picture_width;
    if (height) *height = picture_height;
    if (mode) *mode = picture_mode;
  } catch (...) {
    ForgetDecode();
    // Freed and unregistered together: the registry must not keep a
    // pointer to a freed container.
    DeleteRegisteredContainer(name);
    FatalError(MI_CRASHED_DECODING_PIC, {Utf8ToWide(name), codec_class});
  }
}

void HostFinishDecodingPicture(void* buffer) {
  TDecodingState& state = Decoding();
  // Copied before the try, because ForgetDecode in the handler clears the state these come from
  // and the report still needs them.
  const std::string file_name = state.file_name;
  const std::string codec_class = state.codec ? state.codec->ClassName() : "TImageCodec";
  try {
    // Without a preceding start, this goes through the same crash report, naming TImageCodec with
    // an empty file name.
    if (!state.codec) throw std::logic_error("FinishDecodingPicture without StartDecodingPicture");
    state.codec->Decode(buffer);
  } catch (...) {
    ForgetDecode();
    FatalError(MI_CRASHED_DECODING_PIC, {Utf8ToWide(file_name), codec_class});
  }
  ForgetDecode();
}

void HostEncodePicture(const char* file_name, const void* buffer, int32_t width, int32_t height,
                       int32_t mode) {
  std::string file = TextFromCString(file_name);
  std::string codec_class = "TImageCodec";
  try {
    file = NormalizePath(file);
    const std::string extension = UpperExtension(file);
    std::unique_ptr<TImageCodec> codec = CodecForExtension(extension);
    if (!codec) UnsupportedEncoding(extension);
    codec_class = codec->ClassName();
    // Checks size and mode before the codec sees the buffer; an invalid one throws and ends as the
    // encoding crash report.
    PictureBytes(width, height, mode);
    // The codec appends the whole encoded file to this empty container, and nothing is written to
    // disk until encoding has returned.
    TContainer encoded(0);
    codec->Encode(encoded, buffer, width, height, static_cast<TImageMode>(mode));
    codec.reset();
    const std::string_view bytes(static_cast<const char*>(encoded.Data()),
                                 static_cast<size_t>(encoded.Size()));
    const platform::Status written = platform::WriteFileAtomically(ContainerFilePath(file), bytes);
    if (!written.Ok()) throw std::runtime_error("Cannot write \"" + file + "\": " + written.Text());
  } catch (...) {
    FatalError(MI_CRASHED_ENCODING_PIC, {Utf8ToWide(file), codec_class});
  }
}

bool PictureDecodePending() {
  return Decoding().codec != nullptr;
}

void AbandonDecodeOf(const TContainer& container) {
  // Compares addresses, so the decode is dropped only when it was started on this very container.
  if (Decoding().container == &container) ForgetDecode();
}
