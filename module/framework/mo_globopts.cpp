/*
 * Holds the module's global options as copies of configuration keys. The constructor and
 * ReadOptions fill the fields through the host's range-checked read. Each setter checks its value
 * against the same range before changing the field and writing the key back. Video settings are
 * not copied: each getter reads its key anew on every call. SessionFormatKind turns the stored
 * index into one of two kind codes.
 */
#include "module/framework/mo_globopts.h"

#include <string>

#include "module/base/host_functions.h"
#include "module/base/module_report.h"

namespace {

// Indexed by the session format option, whose range of 0 to 1 matches the two entries.
constexpr int32_t kSessionFormatKinds[] = {'0', 's'};
constexpr int32_t kSessionFormatKindCount = 2;

// One configuration key and the values the module accepts in it.
struct TOptionKey {
  const char* section;
  const char* key;
  int32_t lowest;
  int32_t highest;
};

// Each key's lowest and highest values bound both the read in ReadOptions and the check in
// WriteOption.
constexpr TOptionKey kStoreLoResTextures{"general", "store_texture_tumbnails_in_saves", 0, 1};
constexpr TOptionKey kStoreImpostors{"general", "store_impostors_in_saves", 0, 1};
constexpr TOptionKey kLoResMipOffset{"general", "tumbnail_is_powers_of_2_smaller", 1, 3};
constexpr TOptionKey kCompressionPolicy{"video", "texture_compression_policy", 0, 2};
constexpr TOptionKey kMinSizeToCompress{"video", "min_texture_size_to_compress", 0, 2048};
constexpr TOptionKey kSessionFormatIndex{"persistency", "session_save_format_index", 0, 1};

int32_t ReadOption(const TOptionKey& option) {
  // The range goes to the host with the key; how an absent or out-of-range value is handled is up
  // to the host function.
  return hf::ConfigReadIntegerInRange(option.section, option.key, option.lowest, option.highest);
}

// A value ReadOptions would refuse is refused here too: written to the
// configuration it would stop every later start of the module.
void WriteOption(const TOptionKey& option, int32_t value, int32_t& field) {
  // For example, SetLoResTexturesMipOffset(4) fails here against 1 to 3, leaving both the field
  // and the configuration as they were.
  if (value < option.lowest || value > option.highest) {
    ModuleFatalError(
        MI_ERROR_PROGRAMMER_NO_BAKA,
        {WideText("TGlobalOptions: [" + std::string(option.section) + "] " + option.key + "=" +
                  std::to_string(value) + " is outside " + std::to_string(option.lowest) + " to " +
                  std::to_string(option.highest) + ".")});
  }
  field = value;
  hf::ConfigWriteInteger(option.section, option.key, value);
}

}  // namespace

TGlobalOptions::TGlobalOptions() {
  ReadOptions();
}

void TGlobalOptions::RegisterFields() {
  TTrulyPersistent::RegisterFields();
  // These fields go through RegSkip, not RegField as in the other classes here. Their values come
  // from the configuration in the constructor and ReadOptions.
  RegSkip("f_StoreLoResTexturesInSaves", f_StoreLoResTexturesInSaves, zt::LongBool);
  RegSkip("f_StoreImpostorsInSaves", f_StoreImpostorsInSaves, zt::LongBool);
  RegSkip("f_LoResTexturesMipOffset", f_LoResTexturesMipOffset, zt::LongInt);
  RegSkip("f_TexturesCompressionPolicy", f_TexturesCompressionPolicy, zt::LongInt);
  RegSkip("f_MinSizeToEmployTextureCompression", f_MinSizeToEmployTextureCompression, zt::LongInt);
  RegSkip("f_SessionAutosaveFormatIndex", f_SessionAutosaveFormatIndex, zt::LongInt);
}

void TGlobalOptions::ReadOptions() {
  // Only 1 counts as true; any other value the host returns stores 0.
  f_StoreLoResTexturesInSaves = ReadOption(kStoreLoResTextures) == 1 ? 1 : 0;
  f_StoreImpostorsInSaves = ReadOption(kStoreImpostors) == 1 ? 1 : 0;
  f_LoResTexturesMipOffset = ReadOption(kLoResMipOffset);
  f_TexturesCompressionPolicy = ReadOption(kCompressionPolicy);
  f_MinSizeToEmployTextureCompression = ReadOption(kMinSizeToCompress);
  f_SessionAutosaveFormatIndex = ReadOption(kSessionFormatIndex);
}

int32_t TGlobalOptions::SessionFormatKind() const {
  // The index comes range-checked from the configuration; a zeroed object
  // still names a valid kind.
  const int32_t index = f_SessionAutosaveFormatIndex;
  // Index 1 gives the second kind; a value outside 0 to 1 falls back to the first.
  return index >= 0 && index < kSessionFormatKindCount ? kSessionFormatKinds[index]
                                                       : kSessionFormatKinds[0];
}

void TGlobalOptions::SetStoreLoResTexturesInSaves(bool value) {
  // A bool maps to 0 or 1, both inside the range, so this setter never fails the check.
  WriteOption(kStoreLoResTextures, value ? 1 : 0, f_StoreLoResTexturesInSaves);
}

void TGlobalOptions::SetStoreImpostorsInSaves(bool value) {
  WriteOption(kStoreImpostors, value ? 1 : 0, f_StoreImpostorsInSaves);
}

void TGlobalOptions::SetLoResTexturesMipOffset(int32_t value) {
  // The integer setters take the caller's value as it is, so any of them can fail the range check
  // fatally.
  WriteOption(kLoResMipOffset, value, f_LoResTexturesMipOffset);
}

void TGlobalOptions::SetTexturesCompressionPolicy(int32_t value) {
  WriteOption(kCompressionPolicy, value, f_TexturesCompressionPolicy);
}

void TGlobalOptions::SetMinSizeToEmployTextureCompression(int32_t value) {
  WriteOption(kMinSizeToCompress, value, f_MinSizeToEmployTextureCompression);
}

void TGlobalOptions::SetSessionAutosaveFormatIndex(int32_t value) {
  WriteOption(kSessionFormatIndex, value, f_SessionAutosaveFormatIndex);
}

int32_t TGlobalOptions::VideoWidth() const {
  // Read from the configuration on each call, not cached in a field.
  return hf::ConfigReadInteger("video", "width");
}

int32_t TGlobalOptions::VideoHeight() const {
  return hf::ConfigReadInteger("video", "height");
}

bool TGlobalOptions::Video16Bit() const {
  // Any nonzero value counts as set.
  return hf::ConfigReadInteger("video", "16_bit") != 0;
}

bool TGlobalOptions::VideoFullscreen() const {
  return hf::ConfigReadInteger("video", "fullscreen") != 0;
}
