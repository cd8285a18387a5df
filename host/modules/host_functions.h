// The host functions that adapt a subsystem to an entry of the host
// function table: a conversion, a check or a default the entry's signature
// needs. Each is named after its entry with the prefix Host. Entries that a
// subsystem implements with the exact signature are named directly in
// host_lookup.cpp, which maps every entry to its one host function.
#pragma once

#include "shared/host_function_table.h"

// Module boundary: checks, flags, paths (host_functions_core.cpp).
int32_t HostReturnOne();
void* HostReturnNull(void* ignored);
void HostValidateTypesets(int32_t highest, int32_t kind);
void HostCheckHostVersion(int32_t major, int32_t minor, int32_t build);
const char16_t* HostProgramDirectory();
int64_t HostMillisecondsSinceStart();
int32_t HostIsDeveloperMode();
int32_t HostIsDebugMode();
int32_t HostFileExistsInWorkingDir(const char* name);
void HostReplaceFileInWorkingDir(const char* old_name, const char* new_name);

// Integer settings (host_functions_config.cpp).
void HostConfigWriteInteger(const char* section, const char* key, int32_t value);
int32_t HostConfigReadInteger(const char* section, const char* key);
int32_t HostConfigReadIntegerInRange(const char* section, const char* key, int32_t lowest,
                                     int32_t highest);

// The window and the textures (host_functions_display.cpp).
int32_t HostIsFullscreen();
void HostRestoreDefaultVideoMode();
void HostSwitchVideoMode(int32_t width, int32_t height, int32_t refresh_rate);
int32_t HostScreenWidth();
int32_t HostScreenHeight();
int32_t HostSwapTheBuffers();
int32_t HostFrameBufferHasAlpha();
uint64_t HostNewTexture(uint32_t* name);
uint64_t HostRestampTexture(uint32_t name);
void HostMarkTexture(uint32_t name, uint32_t stamp_low, uint32_t stamp_high);
int32_t HostClaimTexture(uint32_t name, uint32_t stamp_low, uint32_t stamp_high);
void HostClearTextureMarks();
void HostDeleteMarkedTextures();
void HostDeleteTexture(uint32_t name, uint32_t stamp_low, uint32_t stamp_high);

// The log, the error list and the texts (host_functions_messages.cpp).
int32_t HostErrorReported();
const char16_t* HostTakeErrorText();
void HostShowInfoBox(const char* text);
[[noreturn]] void HostFatalErrorText(const char16_t* text);
void HostAddLog(const char16_t* text);
const char16_t* HostGetMessageText(int32_t id);
int32_t HostIsRussianLanguage();

// Writes the address of host function index into *slot and returns 0; an
// index without an entry is a fatal error.
int32_t HostLookup(int32_t index, void** slot);
