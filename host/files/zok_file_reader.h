// A zok-file being read: its header checked at opening, then its data in
// chunks, in whole words. A disk file comes in chunks of kZokChunkSize
// bytes, a container in the chunks it holds. A signed disk file is checked
// whole before the first chunk is handed out; a signed container is
// digested while read and judged when finished.
//
// Failures are FatalErrors; a reader that fails lets go of what it holds
// before the failure is recorded.
#pragma once

#include <cstdint>
#include <memory>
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
  const uint8_t* Read(int32_t& size);
  // Checks what could only be checked at the end, read or not.
  void Finish();

  // The data, chunk by chunk, as the file's kind gives it.
  class TData;

 private:
  void OpenContainer(uint64_t& stamp);
  void OpenDiskFile(uint64_t& stamp);
  // Checks the header against the data's length; returns whether the
  // data is signed.
  bool CheckHeader(int64_t length, uint64_t& stamp);
  void CheckDigest(const TMd5Digest& digest) const;
  [[noreturn]] void Corrupt(const std::u16string& reason) const;

  std::string name_;
  TZokHeader header_{};
  std::unique_ptr<TData> data_;
};
