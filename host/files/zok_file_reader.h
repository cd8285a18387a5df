// A zok-file being read: its header checked at opening, then its data in
// chunks, in whole words. A disk file comes in chunks of kZokChunkSize
// bytes, a container in the chunks it holds. A signed disk file is checked
// whole before the first chunk is handed out; a signed container is
// digested while read and judged when finished.
//
// Failures are FatalErrors; a reader that fails to open or read lets go of
// the file before the failure is recorded.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/files/zok_header.h"

class TZokFileReader {
 public:
  // Opens and checks the file name. stamp gets the header's stamp as soon
  // as the header is read, even when the file is then refused.
  TZokFileReader(const std::string& name, uint64_t& stamp);
  ~TZokFileReader();

  char Variant() const { return static_cast<char>(header_[zok_header::kVariant]); }
  // The next chunk of data and its size; null and 0 at the end. The chunk
  // stays valid until the next Read or the reader's end.
  const uint8_t* Read(int32_t& size) {
    int32_t got = 0;
    const uint8_t* chunk = data_->Next(got);
    if (got % 4 != 0) RefuseChunk();
    size = got;
    return chunk;
  }
  // Checks what could only be checked at the end, read or not.
  void Finish();

  // The data, chunk by chunk, as the file's kind gives it. Next fails as
  // Read does.
  class TData {
   public:
    virtual ~TData() = default;
    virtual const uint8_t* Next(int32_t& size) = 0;
    // The digest of all the data, where it is only known at the end.
    virtual std::optional<TMd5Digest> DigestAtEnd() { return std::nullopt; }
  };

 private:
  void OpenContainer(uint64_t& stamp);
  void OpenDiskFile(uint64_t& stamp);
  // Checks the header against the data's length; returns whether the
  // data is signed.
  bool CheckHeader(int64_t length, uint64_t& stamp);
  void CheckDigest(const TMd5Digest& digest) const;
  // Out of the way of the chunks read: the reason is made only here.
  [[noreturn, gnu::cold]] void Corrupt(std::u16string (*reason)()) const;
  [[noreturn, gnu::cold]] void RefuseChunk() const;

  std::string name_;
  TZokHeader header_{};
  std::unique_ptr<TData> data_;
};
