// Where a zok-file is written: a registered container, or a disk file that
// takes the place of the one under its name only when complete. A name
// beginning with '$' is a container, any other a disk file next to the
// program (or at an absolute path).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/containers/byte_stream.h"
#include "host/containers/cl_container.h"
#include "host/files/zok_header.h"
#include "host/platform/replacing_file.h"

bool IsZokContainerName(const std::string& name);
std::string ZokDiskPath(const std::string& name);

// A container an open zok-file works through, pinned while held; one a
// picture decode or another zok-file holds already is refused.
class TContainerHold {
 public:
  TContainerHold(TContainer& container, const std::string& name);
  ~TContainerHold() { container_.Unpin(); }
  TContainerHold(const TContainerHold&) = delete;
  TContainerHold& operator=(const TContainerHold&) = delete;

  TContainer& Container() const { return container_; }

 private:
  TContainer& container_;
};

// Bytes go in through Write (a copy) or through Buffer and Commit (filled
// in place, where the sink can). Failures throw; an unfinished sink that
// is dropped leaves no trace of a disk file, and a container as far as
// written.
class TZokSink : public TByteSink {
 public:
  // Room for the next piece of up to kZokChunkSize bytes.
  virtual uint8_t* Buffer() = 0;
  // Appends the first n bytes of the room from Buffer.
  virtual void Commit(int32_t n) = 0;
  // Whether Write copies the bytes, so that the caller may keep them
  // where they are for someone else to read.
  virtual bool CopiesPieces() const = 0;
  // A chance to do useful work while the writer waits for something else.
  virtual void WhileWaiting() {}
  // Sets the data size in header, puts the header in front of the data
  // and finishes the file.
  virtual void Complete(TZokHeader& header) = 0;
  // Writes the complete content to the disk file disk_name as well; a
  // disk file is there already.
  virtual void SaveCopy(const std::string& /*disk_name*/) {}
};

class TContainerSink final : public TZokSink {
 public:
  // Holds the container and clears it.
  TContainerSink(TContainer& container, const std::string& name);
  ~TContainerSink() override;

  void Write(const void* source, int64_t n) override;
  uint8_t* Buffer() override;
  void Commit(int32_t n) override;
  // A full buffer becomes a chunk itself, not a copy.
  bool CopiesPieces() const override { return false; }
  void Complete(TZokHeader& header) override;
  void SaveCopy(const std::string& disk_name) override;

  TContainer& Container() const { return hold_.Container(); }

 private:
  TContainerHold hold_;
  uint8_t* block_ = nullptr;  // from TContainer::NewBlock
};

class TDiskFileSink final : public TZokSink {
 public:
  // Starts the file at path, making missing folders when told to. Failures
  // here and later throw std::runtime_error naming the path.
  TDiskFileSink(std::string path, bool make_folders);

  void Write(const void* source, int64_t n) override;
  uint8_t* Buffer() override;
  void Commit(int32_t n) override;
  bool CopiesPieces() const override { return true; }
  // Takes some of the file being replaced out of the page cache, which
  // the rename would do at the end.
  void WhileWaiting() override;
  void Complete(TZokHeader& header) override;
  // Puts the file under its name.
  void PutInPlace();

 private:
  std::string path_;
  platform::TReplacingFile file_;
  uint8_t* in_place_ = nullptr;       // room in the gathered output, handed out
  std::unique_ptr<uint8_t[]> block_;  // when the gathered output is full
  bool shedding_ = true;
};

// The sink for the zok-file name, with header already in it.
std::unique_ptr<TZokSink> OpenZokSink(const std::string& name, const TZokHeader& header);
