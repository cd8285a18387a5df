// The numbered host functions a module reaches through HostLookup. The
// numbers are the contract between host and module builds and never
// change. Integers and booleans are 32-bit, pointers native, wide texts
// UTF-16; a 64-bit stamp travels as two 32-bit halves, low first, where an
// entry takes one. A null text argument counts as empty.
//
// A failure reaches the module as a C++ exception thrown through the
// call: EDying for the host's fatal errors, whose text is already in the
// error list, and other std::exception types for the rest. Wide texts the
// host returns stay valid until the next call of the same entry. A
// container's bytes stay valid until that container is created, loaded or
// deleted again; a zok-file chunk until the next read or the end of the
// file; the write buffer until the next write or the end. The module's
// function slots are null until it binds them in setcallback, and null
// again in each load after an unload.
#pragma once

#include <cstdint>

// Entry by entry: what it does; what it returns; how it fails ("-": it
// does not). Container entries other than ContainerSize refuse a container
// an open zok-file or a decode is using (fatal MI_ERROR_PROGRAMMER_NO_BAKA).
//  5 AddLogSuccess: ends the open log line with the success text; -; -.
//  7 ReturnOne: nothing; 1; -.
//  8 ReturnNull: nothing; null; -.
// 10 GetGLProcAddress: looks up a GL library export; it, or null; -.
// 12 GetGLExtProcAddress: looks up a GL extension function; it, or null; -.
// 13 ValidateTypesets: compares the module's highest message identifier
//    (kind 0) or event code (kind 1) with the host's; -; fatal
//    MI_ERROR_TYPESETS_MISMATCH when they differ or the kind is unknown.
// 14 RequestExit: ends the main loop after the current pass; -; -.
// 16 FinishDecodingPicture: decodes the started picture into pixels; -;
//    fatal MI_CRASHED_DECODING_PIC.
// 17 EncodePicture: writes pixels as a picture file of the name's type,
//    whole or not at all; -; fatal MI_CRASHED_ENCODING_PIC.
// 18 CheckHostVersion: accepts a module built for this host version or an
//    older one; -; fatal MI_VERSIONS_MISMATCH.
// 19 ProgramDirectory: -; the program's folder; -.
// 20 CreateContainer: clears and sizes the named container, registering a
//    new one; its bytes, null for a size <= 0; -.
// 21 ContainerData: -; the named container's bytes, null if unknown; -.
// 22 ContainerSize: -; its size, 0 if unknown; -.
// 23 DeleteContainer: forgets the named container; -; -.
// 24 SaveContainer: replaces the file with the container's bytes; -; fatal
//    MI_ERROR_ATTEMPT_TO_STORE_NONEXISTENT_CONTAINER, std::runtime_error
//    when the file cannot be written (the old one stays).
// 25 LoadContainer: reads a whole file into the named container; its bytes
//    and, through size, its size; fatal MI_ERROR_FILE_NOT_FOUND, an
//    exception on a read error (the container is left empty).
// 26 IsFullscreen: -; 1 in a full-screen video mode; -.
// 27 RestoreDefaultVideoMode: goes back to the desktop's mode; -; -.
// 28 SwitchVideoMode: goes full screen at that size; -; a refused mode
//    falls back to the desktop's, which IsFullscreen tells.
// 29 ScreenWidth, 30 ScreenHeight: -; the window's size, 0 without one; -.
// 31 SwapTheBuffers: shows the frame drawn; 1, 0 without a window; -.
// 35 MillisecondsSinceStart: -; milliseconds since the host started; -.
// 36 StartDecodingPicture: starts decoding the named container's picture;
//    its size and layout through the pointers; fatal MI_CRASHED_DECODING_PIC
//    (the container is deleted then).
// 37 BuildMipmaps: uploads an RGBA picture and its smaller levels into the
//    bound texture; -; -.
// 39 ErrorReported: -; 1 while a recorded fatal error is not taken; -.
// 40 TakeErrorText: takes the recorded errors; their text, or the handled
//    exception's when none is recorded; -.
// 43 ShowInfoBox: shows an 8-bit text in a message box; -; -.
// 44 FatalErrorText: records the text as a fatal error; -; always EDying.
// 45 AddLog: adds a log line; -; -.
// 46 GetMessageText: -; the identifier's text, empty if it has none; -.
// 47 IsDeveloperMode, 48 IsDebugMode: -; the host's flag, 1 or 0; -.
// 49 ZokFileBeginWrite: starts a zok-file of the variant in the low byte
//    of format, closing one left open; -; fatal MI_ZOKFILE_*.
// 50 ZokFileBeginRead: opens a zok-file, checking header and digest; the
//    variant through format; fatal MI_ZOKFILE_*, MI_ERROR_FILE_NOT_FOUND,
//    MI_CONTAINER_DOESNT_EXIST.
// 51 ZokFileRead: -; the next chunk and its size, null and 0 at the end;
//    fatal MI_ZOKFILE_ERROR_READ, MI_ZOKFILE_CORRUPT.
// 52 ZokFileWrite: appends the first size bytes of the write buffer; -;
//    fatal MI_ZOKFILE_ERROR_WRITE.
// 53 ZokFileEnd: finishes the open file, and with flag set writes a
//    container file to the disk file file_name; -; fatal MI_ZOKFILE_*.
// 54 IsRussianLanguage: -; 1 when the texts are Russian; -.
// 55 ZokFileWriteBuffer: -; the buffer for the next write, its capacity
//    through size; -.
// 56 FrameBufferHasAlpha: -; 1 when the frame buffer has alpha bits; -.
// 57 RunStamp: -; the stamp new zok-file headers carry; -.
// 58 RenewRunStamp: takes a new run stamp; -; -.
// 59 ConfigWriteInteger: stores a setting; -; fatal
//    MI_ERROR_MAININI_READ_ONLY.
// 60 ConfigReadInteger: -; the setting; fatal
//    MI_ERROR_INVALID_CONFIG_PARAMETER_NO_LIM when it is no integer.
// 61 NewTexture: makes a texture name; its stamp and, through name, the
//    name, both 0 when OpenGL gives none; -.
// 62 RestampTexture: -; a new stamp for a texture the host holds; fatal
//    MI_ERROR_PROGRAMMER_NO_BAKA for any other name.
// 63 MarkTexture: marks a texture if the stamp is current; -; -.
// 64 ClaimTexture: unmarks it; 1 when the stamp is current; -.
// 65 ClearTextureMarks: unmarks every texture; -; -.
// 66 DeleteMarkedTextures: deletes every marked texture; -; -.
// 67 DeleteTexture: deletes a texture if the stamp is current; -; -.
// 68 ConfigReadIntegerInRange: -; the setting, or the value in range
//    nearest 0 when absent; fatal MI_ERROR_INVALID_CONFIG_PARAMETER
//    outside the range, as ConfigReadInteger otherwise.
// 69 ZokFileReadStamp: -; the stamp of the file last opened for reading; -.
// 70 FrameTime: -; seconds since the previous call; -.
// 71 FileExistsInWorkingDir: -; 1 for a regular file of that name; -.
// 72 ReplaceFileInWorkingDir: renames a file over another in one step; -;
//    fatal with the system's reason.

// X(index, name, result, parameters)
#define ZOK_HOST_FUNCTIONS(X)                                                                 \
  X(5, AddLogSuccess, void, (void))                                                           \
  X(7, ReturnOne, int32_t, (void))                                                            \
  X(8, ReturnNull, void*, (void* ignored))                                                    \
  X(10, GetGLProcAddress, void*, (const char* name))                                          \
  X(12, GetGLExtProcAddress, void*, (const char* name))                                       \
  X(13, ValidateTypesets, void, (int32_t highest, int32_t kind))                              \
  X(14, RequestExit, void, (void))                                                            \
  X(16, FinishDecodingPicture, void, (void* pixels))                                          \
  X(17, EncodePicture, void,                                                                  \
    (const char* file_name, const void* pixels, int32_t width, int32_t height, int32_t mode)) \
  X(18, CheckHostVersion, void, (int32_t major, int32_t minor, int32_t build))                \
  X(19, ProgramDirectory, const char16_t*, (void))                                            \
  X(20, CreateContainer, void*, (const char* name, int32_t size))                             \
  X(21, ContainerData, void*, (const char* name))                                             \
  X(22, ContainerSize, int32_t, (const char* name))                                           \
  X(23, DeleteContainer, void, (const char* name))                                            \
  X(24, SaveContainer, void, (const char* name, const char* file_name))                       \
  X(25, LoadContainer, void*, (const char* name, const char* file_name, int32_t* size))       \
  X(26, IsFullscreen, int32_t, (void))                                                        \
  X(27, RestoreDefaultVideoMode, void, (void))                                                \
  X(28, SwitchVideoMode, void, (int32_t width, int32_t height, int32_t refresh_rate))         \
  X(29, ScreenWidth, int32_t, (void))                                                         \
  X(30, ScreenHeight, int32_t, (void))                                                        \
  X(31, SwapTheBuffers, int32_t, (void))                                                      \
  X(35, MillisecondsSinceStart, int64_t, (void))                                              \
  X(36, StartDecodingPicture, void,                                                           \
    (const char* container, int32_t* width, int32_t* height, int32_t* mode))                  \
  X(37, BuildMipmaps, void, (int32_t width, int32_t height, const void* pixels))              \
  X(39, ErrorReported, int32_t, (void))                                                       \
  X(40, TakeErrorText, const char16_t*, (void))                                               \
  X(43, ShowInfoBox, void, (const char* text))                                                \
  X(44, FatalErrorText, void, (const char16_t* text))                                         \
  X(45, AddLog, void, (const char16_t* text))                                                 \
  X(46, GetMessageText, const char16_t*, (int32_t id))                                        \
  X(47, IsDeveloperMode, int32_t, (void))                                                     \
  X(48, IsDebugMode, int32_t, (void))                                                         \
  X(49, ZokFileBeginWrite, void, (const char* file_name, int32_t format))                     \
  X(50, ZokFileBeginRead, void, (const char* file_name, uint8_t* format))                     \
  X(51, ZokFileRead, void*, (int32_t * size))                                                 \
  X(52, ZokFileWrite, void, (int32_t size))                                                   \
  X(53, ZokFileEnd, void, (int32_t flag, const char* file_name))                              \
  X(54, IsRussianLanguage, int32_t, (void))                                                   \
  X(55, ZokFileWriteBuffer, void*, (int32_t * size))                                          \
  X(56, FrameBufferHasAlpha, int32_t, (void))                                                 \
  X(57, RunStamp, uint64_t, (void))                                                           \
  X(58, RenewRunStamp, void, (void))                                                          \
  X(59, ConfigWriteInteger, void, (const char* section, const char* key, int32_t value))      \
  X(60, ConfigReadInteger, int32_t, (const char* section, const char* key))                   \
  X(61, NewTexture, uint64_t, (uint32_t * name))                                              \
  X(62, RestampTexture, uint64_t, (uint32_t name))                                            \
  X(63, MarkTexture, void, (uint32_t name, uint32_t stamp_low, uint32_t stamp_high))          \
  X(64, ClaimTexture, int32_t, (uint32_t name, uint32_t stamp_low, uint32_t stamp_high))      \
  X(65, ClearTextureMarks, void, (void))                                                      \
  X(66, DeleteMarkedTextures, void, (void))                                                   \
  X(67, DeleteTexture, void, (uint32_t name, uint32_t stamp_low, uint32_t stamp_high))        \
  X(68, ConfigReadIntegerInRange, int32_t,                                                    \
    (const char* section, const char* key, int32_t lowest, int32_t highest))                  \
  X(69, ZokFileReadStamp, uint64_t, (void))                                                   \
  X(70, FrameTime, float, (void))                                                             \
  X(71, FileExistsInWorkingDir, int32_t, (const char* name))                                  \
  X(72, ReplaceFileInWorkingDir, void, (const char* old_name, const char* new_name))

// One pointer type per entry: THostFn_AddLogSuccess and so on.
#define ZOK_DECLARE_HOST_FUNCTION_TYPE(index, name, result, params) \
  using THostFn_##name = result(*) params;
ZOK_HOST_FUNCTIONS(ZOK_DECLARE_HOST_FUNCTION_TYPE)
#undef ZOK_DECLARE_HOST_FUNCTION_TYPE

constexpr int32_t kHostFunctionCount = 58;
constexpr int32_t kLowestHostFunction = 5;
constexpr int32_t kHighestHostFunction = 72;

// The order in which a module binds the table when it starts.
constexpr int32_t kHostFunctionBindingOrder[kHostFunctionCount] = {
    5,  7,  8,  10, 12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
    29, 30, 31, 35, 36, 37, 39, 40, 43, 44, 45, 46, 47, 48, 49, 50, 51, 55, 52, 53,
    69, 71, 72, 54, 56, 57, 58, 59, 60, 68, 61, 62, 63, 64, 65, 66, 67, 70};
