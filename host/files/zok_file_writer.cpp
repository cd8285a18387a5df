/*
 * Writes a zok-file through a sink chosen by name, digesting the data of a signed file as it
 * passes. The constructor opens the sink with the header already in it. Each piece is then taken
 * with WriteBuffer and appended with Write, and Finish puts the digest into the header before the
 * sink completes the file. Any failure drops digest and sink before it is recorded.
 */
#include "host/files/zok_file_writer.h"

#include <utility>

#include "host/base/exceptions.h"
#include "host/base/log.h"
#include "shared/text_codes.h"

namespace {

[[noreturn]] void ProgrammingError(const char* what) {
  FatalError(MI_ERROR_PROGRAMMER_NO_BAKA, {what});
}

}  // namespace

TZokFileWriter::TZokFileWriter(const std::string& name, char variant, uint64_t stamp)
    : name_(name), header_(zok_header::Make(variant, stamp)) {
  const bool is_signed = zok_header::IsSigned(name, variant);
  try {
    sink_ = OpenZokSink(name, header_);
  } catch (...) {
    FailWrite();
  }
  if (is_signed) {
    digest_ = std::make_unique<TMd5Stream>(kZokChunkSize, sink_->CopiesPieces(),
                                           [this] { sink_->WhileWaiting(); });
  }
}

uint8_t* TZokFileWriter::WriteBuffer() {
  if (taken_ == nullptr) taken_ = DigestKeepsPieces() ? digest_->Buffer() : sink_->Buffer();
  return taken_;
}

void TZokFileWriter::Write(int32_t n) {
  if (taken_ == nullptr) {
    ProgrammingError("Attempt to write to zok-file without taking a write buffer first.");
  }
  if (n < 0 || n > kZokChunkSize) {
    ProgrammingError("Attempt to write to zok-file more bytes than the write buffer holds.");
  }
  // taken_ is cleared before writing, so a second Write without a fresh WriteBuffer is refused
  // even after a failed one.
  const uint8_t* piece = std::exchange(taken_, nullptr);
  try {
    // Here the piece sits in the digest's own buffer, so the sink copies it first and the digest
    // then keeps it.
    if (DigestKeepsPieces()) {
      sink_->Write(piece, n);
      digest_->Add(piece, static_cast<size_t>(n));
    } else {
      // Digested before the sink takes it over.
      if (digest_ != nullptr) digest_->Add(piece, static_cast<size_t>(n));
      sink_->Commit(n);
    }
  } catch (...) {
    FailWrite();
  }
}

void TZokFileWriter::Finish(bool save, const std::string& disk_name) {
  try {
    if (digest_ != nullptr) {
      zok_header::SetField(header_.data(), zok_header::kDigest, digest_->Finish());
    }
    sink_->Complete(header_);
  } catch (const EDying&) {
    throw;  // a programming error, not the file's
  } catch (...) {
    FailWrite();
  }
  if (save) sink_->SaveCopy(disk_name);
}

void TZokFileWriter::FailWrite() {
  // The digest goes first because its waiting callback calls into sink_.
  digest_.reset();
  sink_.reset();
  FatalError(MI_ZOKFILE_ERROR_WRITE, {Utf8ToWide(name_)});
}
