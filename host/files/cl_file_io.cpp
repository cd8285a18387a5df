#include "host/files/cl_file_io.h"

#include <array>
#include <memory>
#include <utility>

#include "host/base/log.h"
#include "host/containers/container_registry.h"
#include "host/files/zok_file_reader.h"
#include "host/files/zok_file_writer.h"

namespace {

[[noreturn]] void ProgrammingError(const char* what) {
  FatalError(MI_ERROR_PROGRAMMER_NO_BAKA, {what});
}

// The one open zok-file: a writer, a reader or neither.
class TOpenZokFile {
 public:
  // The containers are to outlive a file left open at exit, which lets go
  // of its container when it ends: made first, they end last.
  TOpenZokFile() { static_cast<void>(ContainerCount()); }

 private:
  // Runs body; whatever escapes it leaves the file closed.
  template <class F>
  auto ClosingOnFailure(F&& body) {
    try {
      return body();
    } catch (...) {
      Close();
      throw;
    }
  }

  // An unfinished disk file is dropped.
  void Close() {
    writer_.reset();
    reader_.reset();
  }

 public:
  void BeginWrite(const std::string& name, char variant) {
    Close();
    ClosingOnFailure([&] {
      writer_ =
          std::make_unique<TZokFileWriter>(name, variant, stamp_source_ ? stamp_source_() : 0);
    });
  }

  uint8_t* WriteBuffer(int32_t& size) {
    size = kZokChunkSize;
    return writer_ != nullptr ? writer_->WriteBuffer() : stray_buffer_.data();
  }

  void Write(int32_t n) {
    ClosingOnFailure([&] {
      if (writer_ == nullptr) {
        ProgrammingError(reader_ != nullptr
                             ? "Attempt to write to zok-file while it is open for reading."
                             : "Attempt to write to zok-file while it wasn't opened yet.");
      }
      writer_->Write(n);
    });
  }

  char BeginRead(const std::string& name) {
    Close();
    stamp_read_ = 0;
    return ClosingOnFailure([&] {
      reader_ = std::make_unique<TZokFileReader>(name, stamp_read_);
      return reader_->Variant();
    });
  }

  const uint8_t* Read(int32_t& size) {
    return ClosingOnFailure([&] {
      if (reader_ == nullptr) {
        ProgrammingError(writer_ != nullptr
                             ? "Attempt to read from zok-file while it is open for writing."
                             : "Attempt to read from zok-file while it wasn't opened yet.");
      }
      return reader_->Read(size);
    });
  }

  void End(bool save, const std::string& disk_name) {
    if (writer_ == nullptr && reader_ == nullptr) {
      ProgrammingError("Attempt to close the already closed zok-file.");
    }
    ClosingOnFailure([&] {
      if (writer_ != nullptr) {
        writer_->Finish(save, disk_name);
      } else {
        reader_->Finish();
      }
    });
    Close();
  }

  uint64_t StampRead() const { return stamp_read_; }
  void SetStampSource(std::function<uint64_t()> source) { stamp_source_ = std::move(source); }

 private:
  std::unique_ptr<TZokFileWriter> writer_;
  std::unique_ptr<TZokFileReader> reader_;
  uint64_t stamp_read_ = 0;
  std::function<uint64_t()> stamp_source_;
  // What a module asking for a buffer with no file open for writing gets:
  // it may fill it before its write is refused.
  alignas(16) std::array<uint8_t, kZokChunkSize> stray_buffer_;
};

// Not behind a function: a module reads a file a few bytes a call.
TOpenZokFile g_zok_file;

TOpenZokFile& OpenZokFile() {
  return g_zok_file;
}

}  // namespace

void ZokFileBeginWrite(const std::string& name, char variant) {
  OpenZokFile().BeginWrite(name, variant);
}

uint8_t* ZokFileWriteBuffer(int32_t& size) {
  return OpenZokFile().WriteBuffer(size);
}

void ZokFileWrite(int32_t n) {
  OpenZokFile().Write(n);
}

char ZokFileBeginRead(const std::string& name) {
  return OpenZokFile().BeginRead(name);
}

const uint8_t* ZokFileRead(int32_t& size) {
  return OpenZokFile().Read(size);
}

uint64_t ZokFileReadStamp() {
  return OpenZokFile().StampRead();
}

void ZokFileEnd(bool save, const std::string& disk_name) {
  OpenZokFile().End(save, disk_name);
}

void SetZokFileStampSource(std::function<uint64_t()> source) {
  OpenZokFile().SetStampSource(std::move(source));
}
