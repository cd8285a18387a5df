/*
 * Reads a little-endian UTF-16 text file into lines. ReadUtf16TextLines checks that the file
 * exists, reads all of its bytes, decodes them in pairs, requires a leading byte order mark and
 * splits the rest into lines. Each failure throws EUtf16TextFile, whose message ReportText builds
 * from the reason and the file name. ReadUtf16TextFile catches that exception and passes it to
 * ReportUtf16TextFileFailure, which reports it with the raw text or with a message identifier.
 */
#include "host/messages/utf16_text_file.h"

#include <optional>

#include "host/base/exceptions.h"
#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/platform/file_system.h"
#include "host/platform/readable_file.h"
#include "shared/text_codes.h"

namespace {

constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr char16_t kCarriageReturn = 0x000D;

std::string ReportText(EUtf16TextFile::TReason reason, const std::string& file_name) {
  switch (reason) {
    case EUtf16TextFile::TReason::kMissing:
      return "File \"" + file_name + "\" does not exist.";
    case EUtf16TextFile::TReason::kNotUtf16:
      return "\"" + file_name + "\"\n\rtext is not in the UNICODE (utf-16) encoding\n\r";
    case EUtf16TextFile::TReason::kUnreadable:
      break;
  }
  return "\"" + file_name + "\"\n\rfile cannot be read.\n\r";
}

// Little-endian units; a lone trailing byte is not a unit and is ignored.
std::u16string DecodeLittleEndian(const std::string& bytes) {
  // Byte 2i is the low half and byte 2i+1 the high half: the bytes 0x41 0x00 give the unit 0x0041.
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) {
    const auto low = static_cast<unsigned char>(bytes[2 * i]);
    const auto high = static_cast<unsigned char>(bytes[2 * i + 1]);
    units[i] = static_cast<char16_t>(low | (high << 8));
  }
  return units;
}

}  // namespace

EUtf16TextFile::EUtf16TextFile(TReason reason, const std::string& file_name)
    : std::runtime_error(ReportText(reason, file_name)), reason_(reason), file_name_(file_name) {}

// Only a carriage return ends a line. Other control units, line feed included, are dropped, and so
// is a space while the line is still empty. For example, CR, space, space, "ab", LF, CR gives {"",
// "ab"}. A last line with no carriage return is kept only when it is not empty.
std::vector<std::u16string> SplitUtf16Lines(std::u16string_view units) {
  std::vector<std::u16string> lines;
  std::u16string line;
  for (const char16_t unit : units) {
    if (unit == kCarriageReturn) {
      lines.push_back(std::move(line));
      line.clear();
    } else if (unit < u' ' || (unit == u' ' && line.empty())) {
      continue;
    } else {
      line += unit;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::u16string> ReadUtf16TextLines(const std::string& file_name) {
  using TReason = EUtf16TextFile::TReason;
  if (!platform::FileExists(file_name)) throw EUtf16TextFile(TReason::kMissing, file_name);
  const platform::Result<std::string> bytes = platform::ReadWholeFile(file_name);
  if (!bytes.Ok()) throw EUtf16TextFile(TReason::kUnreadable, file_name);
  const std::u16string units = DecodeLittleEndian(bytes.Value());
  if (units.empty() || units.front() != kByteOrderMark) {
    throw EUtf16TextFile(TReason::kNotUtf16, file_name);
  }
  // The byte order mark is dropped before splitting, so it never lands in the first line.
  return SplitUtf16Lines(std::u16string_view(units).substr(1));
}

void ReportUtf16TextFileFailure(const EUtf16TextFile& failure) {
  // Before the container is ready, no message texts exist, so the exception's own text is what
  // gets reported.
  if (!Host().container_ready) CrashedAtStartup(failure.what());
  const TMessageID id = failure.reason() == EUtf16TextFile::TReason::kMissing
                            ? MI_ERROR_FILE_NOT_FOUND
                            : MI_ERROR_INVALID_UNICODE_TEXT;
  FatalError(id, {Utf8ToWide(failure.file_name())});
}

std::vector<std::u16string> ReadUtf16TextFile(const std::string& file_name) {
  std::optional<EUtf16TextFile> failure;
  try {
    return ReadUtf16TextLines(file_name);
  } catch (const EUtf16TextFile& e) {
    failure = e;
  }
  // Reported outside the handler: FatalError would otherwise add the
  // description of our own exception to the error text.
  ReportUtf16TextFileFailure(*failure);
}
