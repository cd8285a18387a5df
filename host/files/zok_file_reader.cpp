#include "host/files/zok_file_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "host/base/log.h"
#include "host/containers/cl_container.h"
#include "host/containers/container_registry.h"
#include "host/containers/file_source.h"
#include "host/files/md5_digest.h"
#include "host/files/zok_sink.h"
#include "host/messages/message_container.h"
#include "shared/text_codes.h"

namespace {

// Signed disk files are checked whole before the first chunk is handed out.
constexpr const char* kScratchContainer = "$$ZOKFILE";

// Reasons of MI_ZOKFILE_CORRUPT in the configured language. They are wide:
// 8-bit string arguments are formatted as raw bytes, not as Cyrillic.
std::u16string Reason(std::u16string_view russian, std::u16string_view english) {
  return std::u16string(IsRussianLanguage() ? russian : english);
}
std::u16string WrongSignatureText() {
  return Reason(u"Неверная сигнатура", u"Wrong signature");
}
std::u16string SizeMismatchText() {
  return Reason(u"Не совпадает размер", u"Size mismatch");
}
std::u16string DigestMismatchText() {
  return Reason(u"Не совпадает контрольная сумма MD5", u"MD5 sum mismatch");
}
std::u16string ChunkSizeText() {
  const std::u16string four = u"4";
  return Reason(u"Размер куска данных не кратен " + four + u" байтам",
                u"Data chunk size is not divisible by " + four + u" bytes");
}
std::u16string HeaderChunkText() {
  return Reason(u"Неверный размер куска заголовка в контейнере",
                u"Container's header chunk size mismatch");
}

[[noreturn]] void BecameShorter(const std::string& path) {
  throw std::runtime_error("The file \"" + path + "\" became shorter while read.");
}

// Digests what passes through, so a signed file is checked while it loads.
class TDigestingSource : public TByteSource {
 public:
  TDigestingSource(TByteSource& source, TMd5& md5) : source_(source), md5_(md5) {}
  int64_t Size() override { return source_.Size(); }
  int64_t Position() override { return source_.Position(); }
  int64_t Read(void* target, int64_t n) override {
    const int64_t got = source_.Read(target, n);
    md5_.Update(target, static_cast<size_t>(got));
    return got;
  }

 private:
  TByteSource& source_;
  TMd5& md5_;
};

// A container's chunks as they are; a signed one is digested as it goes.
class TContainerData final : public TZokFileReader::TData {
 public:
  TContainerData(TContainer& container, const std::string& name) : hold_(container, name) {
    container.Rewind();
  }
  TContainer& Container() const { return hold_.Container(); }
  void Digest() {
    md5_ = std::make_unique<TMd5>();
    md5_->Start();
  }
  const uint8_t* Next(int32_t& size) override {
    const auto* chunk = static_cast<const uint8_t*>(Container().NextChunk(size));
    if (md5_ != nullptr) md5_->Update(chunk, static_cast<size_t>(size));
    return chunk;
  }
  // A caller may stop before the end; the digest covers all the data.
  std::optional<TMd5Digest> DigestAtEnd() override {
    if (md5_ == nullptr) return std::nullopt;
    int32_t size = 0;
    while (const void* chunk = Container().NextChunk(size)) md5_->Update(chunk, size);
    return md5_->Finish();
  }

 private:
  TContainerHold hold_;
  std::unique_ptr<TMd5> md5_;  // signed only
};

// A plain disk file, read a chunk at a time.
class TDiskData final : public TZokFileReader::TData {
 public:
  TDiskData(std::unique_ptr<TFileSource> in, std::string path, std::string name)
      : in_(std::move(in)), path_(std::move(path)), name_(std::move(name)) {}
  const uint8_t* Next(int32_t& size) override {
    try {
      size = static_cast<int32_t>(std::min<int64_t>(in_->Size() - in_->Position(), kZokChunkSize));
      if (size > 0 && in_->Read(buffer_.data(), size) != size) BecameShorter(path_);
    } catch (...) {
      in_.reset();
      FatalError(MI_ZOKFILE_ERROR_READ, {Utf8ToWide(name_)});
    }
    return size > 0 ? buffer_.data() : nullptr;
  }

 private:
  std::unique_ptr<TFileSource> in_;
  std::string path_;
  std::string name_;
  alignas(16) std::array<uint8_t, kZokChunkSize> buffer_;
};

// A signed disk file, loaded into the scratch container while digested, so
// that a damaged file is refused before the caller sees any of it. The
// data stays one block, handed out in pieces: thousands of small chunks
// would cost far more than the digest itself.
class TCheckedData final : public TZokFileReader::TData {
 public:
  TCheckedData() : scratch_(GetOrCreateContainer(kScratchContainer), kScratchContainer) {}
  ~TCheckedData() override { scratch_.Container().Clear(); }
  // Not in the constructor, so that the destructor clears what a failed
  // load left.
  void Load(TFileSource& in, const std::string& path, TMd5& md5) {
    TContainer& scratch = scratch_.Container();
    TDigestingSource source(in, md5);
    scratch.LoadFromStream(source, 0);
    if (scratch.Size() != in.Size() - zok_header::kSize) BecameShorter(path);
    next_ = static_cast<const uint8_t*>(scratch.Data());
    left_ = scratch.Size();
  }
  const uint8_t* Next(int32_t& size) override {
    size = static_cast<int32_t>(std::min<int64_t>(left_, kZokChunkSize));
    const uint8_t* chunk = size > 0 ? next_ : nullptr;
    next_ += size;
    left_ -= size;
    return chunk;
  }

 private:
  TContainerSink scratch_;
  const uint8_t* next_ = nullptr;
  int64_t left_ = 0;
};

}  // namespace

TZokFileReader::TZokFileReader(const std::string& name, uint64_t& stamp) : name_(name) {
  try {
    if (IsZokContainerName(name)) {
      OpenContainer(stamp);
    } else {
      OpenDiskFile(stamp);
    }
  } catch (...) {
    data_.reset();
    FatalError(MI_ZOKFILE_ERROR_READ, {Utf8ToWide(name)});
  }
}

TZokFileReader::~TZokFileReader() = default;

void TZokFileReader::OpenContainer(uint64_t& stamp) {
  TContainer* container = FindContainer(name_);
  if (container == nullptr) FatalError(MI_CONTAINER_DOESNT_EXIST, {Utf8ToWide(name_)});
  auto data = std::make_unique<TContainerData>(*container, name_);
  int32_t size = 0;
  const void* first = container->NextChunk(size);
  if (size != zok_header::kSize) Corrupt(HeaderChunkText);
  std::memcpy(header_.data(), first, header_.size());
  if (CheckHeader(container->Size(), stamp)) data->Digest();
  data_ = std::move(data);
}

void TZokFileReader::OpenDiskFile(uint64_t& stamp) {
  const std::string path = ZokDiskPath(name_);
  std::unique_ptr<TFileSource> in = TFileSource::OpenExisting(path);
  if (!in) FatalError(MI_ERROR_FILE_NOT_FOUND, {Utf8ToWide(name_)});
  if (in->Read(header_.data(), zok_header::kSize) != zok_header::kSize) {
    Corrupt(SizeMismatchText);
  }
  if (!CheckHeader(in->Size(), stamp)) {
    data_ = std::make_unique<TDiskData>(std::move(in), path, name_);
    return;
  }
  TMd5 md5;
  md5.Start();
  auto data = std::make_unique<TCheckedData>();
  data->Load(*in, path, md5);
  in.reset();
  CheckDigest(md5.Finish());
  data_ = std::move(data);
}

bool TZokFileReader::CheckHeader(int64_t length, uint64_t& stamp) {
  if (!zok_header::HasSignature(header_.data())) Corrupt(WrongSignatureText);
  const bool is_signed = zok_header::IsSigned(name_, Variant());
  stamp = zok_header::Field<uint64_t>(header_.data(), zok_header::kStamp);
  if (length - zok_header::kSize !=
      zok_header::Field<int64_t>(header_.data(), zok_header::kDataSize)) {
    Corrupt(SizeMismatchText);
  }
  return is_signed;
}

void TZokFileReader::CheckDigest(const TMd5Digest& digest) const {
  if (digest != zok_header::Field<TMd5Digest>(header_.data(), zok_header::kDigest)) {
    Corrupt(DigestMismatchText);
  }
}

void TZokFileReader::Corrupt(std::u16string (*reason)()) const {
  FatalError(MI_ZOKFILE_CORRUPT, {Utf8ToWide(name_), reason()});
}

void TZokFileReader::RefuseChunk() const {
  Corrupt(ChunkSizeText);
}

void TZokFileReader::Finish() {
  if (const std::optional<TMd5Digest> digest = data_->DigestAtEnd()) CheckDigest(*digest);
}
