// One INI file held in memory: read once when created, written back on
// request. Section and key names compare case-insensitively (ASCII).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "shared/zok_object.h"

class TIniFile : public TObject {
 public:
  // Reads the whole file; a missing file gives an empty object. Throws
  // std::runtime_error with the system's text when the file exists but
  // cannot be read.
  explicit TIniFile(std::string path);

  const char* ClassName() const override { return "TIniFile"; }
  const std::string& FileName() const { return path_; }

  // The value of key in section, or default_value when either is absent. A
  // key that is present with an empty value gives the empty value.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view default_value) const;

  // Changes the value in memory only. Throws std::invalid_argument for names
  // and values that one INI line cannot hold (line breaks, '=' in a key,
  // ']' in a section name, an empty section or key name, blanks at either
  // end of a name or value).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

  // True while written values have not reached the disk.
  bool Modified() const { return modified_; }

  // What tells a file that is no INI file at all: not one key, or zero
  // bytes, which no text in UTF-8 holds (UTF-16 text does).
  bool HoldsSettings() const;
  bool HoldsZeroBytes() const { return text_.find('\0') != std::string::npos; }

  // Writes the file back when something changed, keeping every line that
  // was not written to, comments included. The old file is replaced only
  // by a complete new one. Throws std::runtime_error on failure.
  void UpdateFile();

 private:
  static constexpr size_t kNoLine = static_cast<size_t>(-1);
  static constexpr size_t kNoSection = static_cast<size_t>(-1);

  struct Entry {
    std::string key;  // as spelt where it was first seen
    std::string value;
    size_t line = kNoLine;    // kNoLine: not in the file yet
    size_t value_column = 0;  // where the value starts in that line
    bool changed = false;
  };
  struct Section {
    std::string name;            // as spelt where it was first seen
    size_t last_line = kNoLine;  // header or last key; kNoLine: not in the file yet
    std::vector<Entry> entries;  // in file order, then in the order written
    std::unordered_map<std::string, size_t> index;  // upper-cased key to its entry
  };
  struct Line {
    size_t begin;  // in text_
    size_t size;   // without the line break
  };

  void Parse(std::string text);
  void ParseLine(size_t index, size_t& current);
  std::string_view LineText(size_t index) const;
  std::string Render() const;
  // The place of the section in sections_, added when absent.
  size_t SectionPlace(std::string_view name);

  std::string path_;
  std::string text_;  // the file as last read or written
  std::vector<Line> lines_;
  std::vector<Section> sections_;  // in the order they first appear
  // Hash indexes keep loading, reading and writing in time proportional to
  // the file's size. They hold places, not pointers, so that a copy of the
  // object stays sound.
  std::unordered_map<std::string, size_t> section_index_;  // by upper-cased name

  bool byte_order_mark_ = false;  // UTF-8 mark before the first line
  bool crlf_ = false;             // the file breaks its lines with "\r\n"
  bool modified_ = false;
};
