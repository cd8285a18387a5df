#include "host/config/ini_file.h"

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <utility>

#include "host/platform/atomic_file.h"
#include "host/platform/readable_file.h"
#include "shared/text_codes.h"

namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const size_t begin = text.find_first_not_of(kBlanks);
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kBlanks) - begin + 1);
}

// False for a missing file; throws with the system's text when the file is
// there but cannot be read. A file where a folder of the path should be is
// reported, not taken for no file.
bool ReadIniText(const std::string& path, std::string& text) {
  platform::Result<std::string> read = platform::ReadWholeFile(path);
  if (read.Error().Code() == ENOENT) return false;
  if (!read.Ok()) throw std::runtime_error(read.Error().Text());
  text = std::move(read).Value();
  return true;
}

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != text.npos;
}

// Reading drops them, and before a key they would hide a ';', '#' or '['
// that turns the line into a comment or a header.
bool HasOuterBlanks(std::string_view text) {
  return !text.empty() &&
         (text.front() == ' ' || text.front() == '\t' || text.back() == ' ' || text.back() == '\t');
}

// Names and values that would not read back as written, or would break the
// file's structure, are refused instead of being stored.
void CheckWritable(std::string_view section, std::string_view key, std::string_view value) {
  const bool bad_section = section.empty() || HasLineBreak(section) ||
                           section.find(']') != section.npos || HasOuterBlanks(section);
  const bool bad_key = key.empty() || HasLineBreak(key) || key.find('=') != key.npos ||
                       key.find_first_of(";#[") == 0 || HasOuterBlanks(key);
  if (bad_section || bad_key || HasLineBreak(value) || HasOuterBlanks(value)) {
    throw std::invalid_argument("An INI file cannot hold the value of \"" + std::string(key) +
                                "\" in section \"" + std::string(section) + "\".");
  }
}

}  // namespace

TIniFile::TIniFile(std::string path) : path_(std::move(path)) {
  std::string text;
  if (ReadIniText(path_, text)) Parse(std::move(text));
}

bool TIniFile::HoldsSettings() const {
  for (const Section& section : sections_) {
    if (!section.entries.empty()) return true;
  }
  return false;
}

std::string TIniFile::ReadString(std::string_view section, std::string_view key,
                                 std::string_view default_value) const {
  const auto s = section_index_.find(AsciiUpper(section));
  if (s != section_index_.end()) {
    const Section& found = sections_[s->second];
    const auto e = found.index.find(AsciiUpper(key));
    if (e != found.index.end()) return found.entries[e->second].value;
  }
  return std::string(default_value);
}

void TIniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  CheckWritable(section, key, value);
  const size_t place = SectionPlace(section);
  Section& s = sections_[place];
  const auto [found, added] = s.index.try_emplace(AsciiUpper(key), s.entries.size());
  if (!added) {
    Entry& e = s.entries[found->second];
    if (e.value == value) return;
    e.value = value;
    e.changed = true;
    modified_ = true;
    return;
  }
  Entry& e = s.entries.emplace_back();
  e.key = key;
  e.value = value;
  e.changed = true;
  modified_ = true;
}

void TIniFile::UpdateFile() {
  if (!modified_) return;
  std::string text = Render();
  const platform::Status written = platform::WriteFileAtomically(path_, text);
  if (!written.Ok()) throw std::runtime_error("Cannot write \"" + path_ + "\": " + written.Text());
  // The written text is now the file: take its line numbers afresh.
  Parse(std::move(text));
}

void TIniFile::Parse(std::string text) {
  text_ = std::move(text);
  lines_.clear();
  sections_.clear();
  section_index_.clear();
  modified_ = false;
  std::string_view rest = text_;
  byte_order_mark_ = rest.starts_with(kUtf8Mark);
  if (byte_order_mark_) rest.remove_prefix(kUtf8Mark.size());
  const size_t first_break = rest.find('\n');
  crlf_ = first_break != rest.npos && first_break > 0 && rest[first_break - 1] == '\r';

  lines_.reserve(std::count(rest.begin(), rest.end(), '\n') + 1);
  while (!rest.empty()) {
    const size_t end = rest.find('\n');
    const size_t size = end == rest.npos ? rest.size() : end;
    const bool cr = size > 0 && rest[size - 1] == '\r';
    lines_.push_back({static_cast<size_t>(rest.data() - text_.data()), size - cr});
    rest.remove_prefix(end == rest.npos ? rest.size() : end + 1);
  }

  size_t current = kNoSection;
  for (size_t i = 0; i < lines_.size(); ++i) ParseLine(i, current);

  // Each section's index is made once its keys are counted, so that it
  // never grows while the file is read. Of repeated keys the first is kept,
  // as the first value is the one read.
  for (Section& s : sections_) {
    s.index.reserve(s.entries.size());
    size_t kept = 0;
    for (size_t i = 0; i < s.entries.size(); ++i) {
      if (!s.index.try_emplace(AsciiUpper(s.entries[i].key), kept).second) continue;
      if (kept != i) s.entries[kept] = std::move(s.entries[i]);
      ++kept;
    }
    s.entries.erase(s.entries.begin() + kept, s.entries.end());
  }
}

// Keys before the first section header go to a section with an empty name.
// A repeated section continues the first one.
void TIniFile::ParseLine(size_t index, size_t& current) {
  const std::string_view line = LineText(index);
  const size_t begin = line.find_first_not_of(kBlanks);
  if (begin == line.npos || line[begin] == ';' || line[begin] == '#') return;

  if (line[begin] == '[') {
    const size_t close = line.find(']', begin);
    if (close == line.npos) return;
    current = SectionPlace(Trim(line.substr(begin + 1, close - begin - 1)));
    sections_[current].last_line = index;
    return;
  }

  const size_t equals = line.find('=', begin);
  if (equals == line.npos) return;
  const std::string_view key = Trim(line.substr(begin, equals - begin));
  if (key.empty()) return;
  if (current == kNoSection) current = SectionPlace("");
  Section& s = sections_[current];
  s.last_line = index;

  Entry& entry = s.entries.emplace_back();
  entry.key = key;
  const size_t after_equals = line.find_first_not_of(" \t", equals + 1);
  entry.value_column = after_equals == line.npos ? line.size() : after_equals;
  entry.value = Trim(line.substr(entry.value_column));
  entry.line = index;
}

std::string_view TIniFile::LineText(size_t index) const {
  return std::string_view(text_).substr(lines_[index].begin, lines_[index].size);
}

std::string TIniFile::Render() const {
  // Changed lines and the keys added after a line, in line order; keys
  // added after the same line keep the order they were written in.
  struct Edit {
    size_t line;
    bool replaces;  // else goes after the line
    std::string text;
  };
  std::vector<Edit> edits;
  std::vector<std::string> appended;
  const bool ends_blank = lines_.empty() || Trim(LineText(lines_.size() - 1)).empty();

  for (const Section& s : sections_) {
    const bool new_section = s.last_line == kNoLine;
    if (new_section) {
      if (!appended.empty() || !ends_blank) appended.emplace_back();
      appended.push_back("[" + s.name + "]");
    }
    for (const Entry& e : s.entries) {
      if (!e.changed) continue;
      if (e.line != kNoLine) {
        edits.push_back(
            {e.line, true, std::string(LineText(e.line).substr(0, e.value_column)) + e.value});
      } else if (new_section) {
        appended.push_back(e.key + "=" + e.value);
      } else {
        edits.push_back({s.last_line, false, e.key + "=" + e.value});
      }
    }
  }
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
    return a.line != b.line ? a.line < b.line : a.replaces > b.replaces;
  });

  const std::string_view line_break = crlf_ ? "\r\n" : "\n";
  size_t size = kUtf8Mark.size() + text_.size() + lines_.size() * line_break.size();
  for (const Edit& edit : edits) size += edit.text.size() + line_break.size();
  for (const std::string& line : appended) size += line.size() + line_break.size();

  std::string text(byte_order_mark_ ? kUtf8Mark : "");
  text.reserve(size);
  auto put = [&](std::string_view line) {
    text += line;
    text += line_break;
  };
  auto edit = edits.begin();
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (edit != edits.end() && edit->line == i && edit->replaces) {
      put((edit++)->text);
    } else {
      put(LineText(i));
    }
    for (; edit != edits.end() && edit->line == i; ++edit) put(edit->text);
  }
  for (const std::string& line : appended) put(line);
  return text;
}

size_t TIniFile::SectionPlace(std::string_view name) {
  const auto [found, added] = section_index_.try_emplace(AsciiUpper(name), sections_.size());
  if (added) sections_.emplace_back().name = name;
  return found->second;
}
