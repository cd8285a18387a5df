// A zok-file being written: the header, then the data in pieces of at most
// kZokChunkSize bytes, each filled by the caller in a buffer the writer
// gives. A signed file's digest is taken while the data passes; that of a
// long disk file on a thread of its own.
//
// Failures are FatalErrors, but for those of the disk copy a saved
// container makes, which are the file system's. A writer that fails or is
// dropped unfinished leaves the file it would have replaced as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/files/md5_thread.h"
#include "host/files/zok_header.h"
#include "host/files/zok_sink.h"

class TZokFileWriter {
 public:
  // Starts the file name; an unknown variant is refused before anything
  // is written.
  TZokFileWriter(const std::string& name, char variant, uint64_t stamp);

  // The room for the next Write; asking again before it gives the same.
  uint8_t* WriteBuffer();
  // Appends the first n bytes of the room from WriteBuffer.
  void Write(int32_t n);
  // Completes the file. A container written with save set is also written
  // to the disk file disk_name.
  void Finish(bool save, const std::string& disk_name);

 private:
  // Whether pieces must stay in the digest's buffers until it is done
  // with them.
  bool DigestKeepsPieces() const { return digest_ != nullptr && digest_->WantsItsBuffer(); }
  // Records the failure of the file, having dropped it first.
  [[noreturn]] void FailWrite();

  std::string name_;
  TZokHeader header_;
  std::unique_ptr<TZokSink> sink_;
  std::unique_ptr<TMd5Stream> digest_;  // signed files only
  uint8_t* taken_ = nullptr;            // the room handed out, not written yet
};
