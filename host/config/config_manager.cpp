/*
 * Merges settings from several INI files held in inis_. File 0 is the program's own INI;
 * AttachConfigFiles adds the files it lists. overrides_ runs parallel to inis_ and holds the
 * sections each file may override. Reads go through every file, and a later file wins where it
 * may. Writes go to the file WriteTarget picks and stay in memory until WriteBack, which the
 * destructor calls if nothing else has. Before the message container is ready, failures are thrown
 * as std::runtime_error with fixed English texts; after that they go through FatalError.
 */
#include "host/config/config_manager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "host/base/globals.h"
#include "host/base/language.h"
#include "host/base/log.h"
#include "host/base/paths.h"
#include "host/base/text_utils.h"
#include "host/platform/file_system.h"
#include "shared/text_codes.h"

namespace {

constexpr std::string_view kMainSection = "MAIN";

// This build keeps the platform-specific keys under their Linux names.
std::string PlatformKey(const std::string& key) {
  // The suffix is compared in upper case: "SCREEN_win32" and "SCREEN_WIN32" both become
  // "SCREEN_linux".
  constexpr std::string_view kWindowsSuffix = "_WIN32";
  if (key.size() < kWindowsSuffix.size()) return key;
  const size_t stem = key.size() - kWindowsSuffix.size();
  if (AsciiUpper(std::string_view(key).substr(stem)) != kWindowsSuffix) return key;
  return key.substr(0, stem) + "_linux";
}

// Relative values are taken from the working directory.
std::string FromWorkingDirectory(const std::string& path) {
  if (IsAbsolutePath(path)) return path;
  return JoinPath(Host().working_directory, path);
}

// The fixed English texts for failures before the message container exists.
std::string CannotFindText(const std::string& path) {
  return "Configuration manager crashed.\n\rCannot find the main configuration file,\n\r\"" + path +
         "\"\n\r\n\r";
}

std::string NotAnIniText(const std::string& path, const std::string& why) {
  return "Configuration manager crashed.\n\rThe main configuration file,\n\r\"" + path + "\"\n\r" +
         why;
}

std::string UnreadableText(const std::string& path, const std::string& failure) {
  return "Configuration manager crashed.\n\rMost probably, unable to read the main "
         "configuration file,\n\r\"" +
         path + "\"\n\r\n\rThe error message is \"" + failure + "\".";
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t") == text.npos;
}

// Decimal only, with an optional sign and surrounding blanks; the value
// must fit 32 bits. Empty text is 0.
bool ParseConfigInt(std::string_view text, int32_t& value) {
  if (IsBlank(text)) {
    value = 0;
    return true;
  }
  const size_t begin = text.find_first_not_of(" \t");
  // The text is not blank here, so begin and find_last_not_of both find a character and the
  // trimmed text is not empty.
  text = text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
  const bool negative = text.front() == '-';
  if (text.front() == '-' || text.front() == '+') text.remove_prefix(1);
  // A lone "+" or "-" is rejected.
  if (text.empty()) return false;
  // The negative limit is 2147483648, so "-2147483648" is accepted and becomes INT32_MIN. Checking
  // the limit after each digit keeps magnitude small enough that it cannot overflow.
  const int64_t limit = negative ? -int64_t{INT32_MIN} : INT32_MAX;
  int64_t magnitude = 0;
  for (char c : text) {
    // Inner blanks and doubled signs fail: "1 2", "--1" and "12a" are all invalid.
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

TConfigManager::TConfigManager(const std::string& own_ini_path) : file_name_(own_ini_path) {
  inis_.Owns = true;
  // Entry 0 stays empty, so the own INI never has override rights and overrides_ stays parallel to
  // inis_.
  overrides_.Add("");
  // The duplicate check in AttachFile starts at index 1, so the own INI is always attached as file
  // 0.
  AttachFile(own_ini_path);
}

std::string TConfigManager::OwnIniProblem() const {
  const TIniFile& own = *inis_[0];
  // The checks run in this order, and only the first problem found is reported.
  if (own.HoldsZeroBytes()) {
    return NotAnIniText(file_name_,
                        "is not a text file in UTF-8: it holds zero bytes (UTF-16 text, "
                        "perhaps). Save it as UTF-8.");
  }
  if (!own.HoldsSettings()) {
    return NotAnIniText(file_name_, "holds no settings: it is empty, or it is not an INI file.");
  }
  if (own.ReadString("main", "language", "").empty()) {
    return NotAnIniText(file_name_,
                        "sets no language: put language=english (or russian) in its [main] "
                        "section.");
  }
  return {};
}

TConfigManager::~TConfigManager() {
  if (!written_back_) WriteBack();
}

bool TConfigManager::WriteBack() {
  written_back_ = true;
  bool saved = true;
  // Index 0 is skipped, so the own INI is never saved.
  for (int32_t i = 1; i < inis_.Length; ++i) {
    try {
      inis_[i]->UpdateFile();
    } catch (const std::exception& e) {
      saved = false;
      // RecordFailure swallows the EDying, so the loop goes on to save the remaining files.
      RecordFailure([&] {
        FatalErrorWide(Format(ChooseLiteral(u"Менеджер настроек не может сохранить \"%0\": %1",
                                            u"Configuration manager cannot save \"%0\": %1"),
                              {Utf8ToWide(inis_[i]->FileName()), Utf8ToWide(e.what())}));
      });
    }
  }
  return saved;
}

bool TConfigManager::AttachFile(const std::string& path) {
  const std::string upper_path = AsciiUpper(path);
  for (int32_t i = 1; i < inis_.Length; ++i) {
    // Paths are compared without regard to case, and only among configuration files, never the own
    // INI.
    if (AsciiUpper(inis_[i]->FileName()) == upper_path) return false;
  }
  const bool container_ready = Host().container_ready;
  if (!container_ready && !platform::FileExists(path))
    throw std::runtime_error(CannotFindText(path));

  std::unique_ptr<TIniFile> ini;
  try {
    ini = std::make_unique<TIniFile>(path);
  } catch (const std::exception& e) {
    if (!container_ready) throw std::runtime_error(UnreadableText(path, e.what()));
    FatalError(MI_ERROR_ACCESSING, {Utf8ToWide(path)});
  }
  inis_.Add(ini.get());
  // After Add, the pointer is released, which leaves inis_, set to own its entries, as the only
  // holder.
  ini.release();
  // Keeps overrides_ the same length as inis_; AttachConfigFiles then sets the last entry.
  overrides_.Resize(inis_.Length);
  VerboseLog(" %0 attached at pos %1.", {Utf8ToWide(path), inis_.HighIndex()});
  return true;
}

void TConfigManager::AttachConfigFiles() {
  std::string default_file = "config.ini";
  std::string default_overrides = "video audio controls";
  // Only file0 has defaults (config.ini, with video audio controls), so without a [config] section
  // config.ini alone is attached; from file1 on, the first missing name ends the list.
  for (int i = 0;; ++i) {
    const std::string number = std::to_string(i);
    const std::string name = inis_[0]->ReadString("config", "file" + number, default_file);
    if (name.empty()) return;
    const std::string overrides = inis_[0]->ReadString(
        "config", "file" + number + "_override_sections_allowed", default_overrides);
    // A path that is already attached is not added again, and its override list is not applied.
    if (AttachFile(NormalizePath(FromWorkingDirectory(name))))
      overrides_.SetLast(AsciiUpper(overrides));
    default_file.clear();
    default_overrides.clear();
  }
}

std::string TConfigManager::ReadString(const std::string& section, const std::string& key) {
  const std::string upper_section = AsciiUpper(section);
  const std::string upper_key = AsciiUpper(PlatformKey(key));
  // Reset first, so a value found only in the own INI, or found nowhere, reports source 0.
  source_ = 0;
  const std::string base = inis_[0]->ReadString(upper_section, upper_key, "");
  if (upper_section == kMainSection) return base;

  std::string result = base;
  for (int32_t i = 1; i < inis_.Length; ++i) {
    std::string value = inis_[i]->ReadString(upper_section, upper_key, "");
    if (value.empty()) continue;
    // A file can always supply a key the own INI lacks. Otherwise it needs rights: with width=800
    // in the own INI's [video] and width=1024 in config.ini, which has default rights, the result
    // is 1024 and the source is 1.
    if (base.empty() || MayOverride(i, upper_section)) {
      result = std::move(value);
      source_ = i;
    } else {
      LogRefusedOverride(i, upper_section, upper_key, value);
    }
  }
  return result;
}

std::string TConfigManager::ReadPath(const std::string& section, const std::string& key) {
  // An empty value gives the working directory itself.
  const std::string path = FromWorkingDirectory(ReadString(section, key));
  const std::string name = FileNamePart(path);
  // The replacement works on the whole path, but the file name is taken from before it, so
  // "{$PLATFORM}" in a file name stays as it is.
  return NormalizeDirectory(ReplaceAll(path, "{$PLATFORM}", "linux")) + name;
}

int32_t TConfigManager::ReadInt(const std::string& section, const std::string& key) {
  const std::string text = ReadString(section, key);
  int32_t value = 0;
  if (ParseConfigInt(text, value)) return value;

  // source_ was set by the ReadString call above, so the message names the file whose text failed.
  const std::string& path = inis_[source_]->FileName();
  if (!Host().container_ready) {
    throw std::runtime_error(UnreadableText(path, "'" + text + "' is not a valid integer value"));
  }
  FatalError(
      MI_ERROR_INVALID_CONFIG_PARAMETER_NO_LIM,
      {Utf8ToWide(path), Utf8ToWide(section), Utf8ToWide(PlatformKey(key)), Utf8ToWide(text)});
}

int32_t TConfigManager::ReadIntLimited(const std::string& section, const std::string& key,
                                       int32_t min, int32_t max, int32_t absent_value) {
  // Blank text counts as absent; ReadInt then reads again and sets source_ for the range message.
  if (IsBlank(ReadString(section, key))) return absent_value;
  const int32_t value = ReadInt(section, key);
  if (value >= min && value <= max) return value;
  FatalError(MI_ERROR_INVALID_CONFIG_PARAMETER,
             {Utf8ToWide(inis_[source_]->FileName()), Utf8ToWide(section),
              Utf8ToWide(PlatformKey(key)), value, min, max});
}

int32_t TConfigManager::ReadIntLimited(const std::string& section, const std::string& key,
                                       int32_t min, int32_t max) {
  // 0 is moved into range: min 5 and max 10 give 5, and -3..3 gives 0. The guard matters because
  // std::clamp needs min <= max, so when min > max the default is min.
  return ReadIntLimited(section, key, min, max, min <= max ? std::clamp(0, min, max) : min);
}

bool TConfigManager::ReadBool(const std::string& section, const std::string& key) {
  // "2" reads as false, and text that is not a number is fatal.
  return ReadInt(section, key) == 1;
}

void TConfigManager::WriteString(const std::string& section, const std::string& key,
                                 const std::string& value) {
  const std::string file_key = PlatformKey(key);
  // Only the own INI is attached, so nothing can be written.
  if (inis_.Length < 2) {
    // The own INI lists no configuration file, so there is nowhere to keep it.
    VerboseLog("No configuration file is attached: \"%0\" of \"%1\" is not saved.",
               {Utf8ToWide(file_key), Utf8ToWide(section)});
    return;
  }
  const int32_t target = WriteTarget(section, file_key);
  if (target == 0) {
    FatalError(MI_ERROR_MAININI_READ_ONLY,
               {Utf8ToWide(section), Utf8ToWide(file_key), Utf8ToWide(value)});
  }
  // The change stays in memory until WriteBack saves the file.
  inis_[target]->WriteString(section, file_key, value);
}

void TConfigManager::WriteInt(const std::string& section, const std::string& key, int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TConfigManager::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

int32_t TConfigManager::WriteTarget(const std::string& section, const std::string& key) {
  const std::string upper_section = AsciiUpper(section);
  const std::string file_key = PlatformKey(key);
  const std::string base = inis_[0]->ReadString(upper_section, file_key, "");
  // A key the own INI lacks starts out going to file 1; a key the own INI holds starts at 0, which
  // means it cannot be written.
  int32_t target = base.empty() ? 1 : 0;
  for (int32_t i = 1; i < inis_.Length; ++i) {
    const std::string value = inis_[i]->ReadString(upper_section, file_key, "");
    // File 1 always qualifies, as does any file that already holds the key or whose [CONFIG]
    // WRITE_SECTIONS names the section. A later file that qualifies replaces an earlier one.
    const bool candidate =
        i == 1 || !value.empty() ||
        AsciiUpper(inis_[i]->ReadString("CONFIG", "WRITE_SECTIONS", "")).find(upper_section) !=
            std::string::npos;
    if (!candidate) continue;
    if (base.empty() || MayOverride(i, upper_section)) {
      target = i;
    } else {
      LogRefusedOverride(i, upper_section, file_key, value);
    }
  }
  return target;
}

bool TConfigManager::MayOverride(int32_t index, const std::string& upper_section) const {
  // MAIN can never be overridden, and the empty entry 0 gives the own INI no rights.
  return upper_section != kMainSection &&
         overrides_[index].find(upper_section) != std::string::npos;
}

void TConfigManager::LogRefusedOverride(int32_t index, const std::string& section,
                                        const std::string& key, const std::string& value) const {
  VerboseLog(
      "The config file \"%0\" has no rights to override \"%1\" parameter of \"%2\" section "
      "with value \"%3\".",
      {Utf8ToWide(inis_[index]->FileName()), Utf8ToWide(key), Utf8ToWide(section),
       Utf8ToWide(value)});
}
