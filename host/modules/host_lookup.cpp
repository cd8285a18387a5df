// Which host function implements each entry of the host function table,
// and the lookup that hands their addresses to a module.
#include <string>

#include "host/base/log.h"
#include "host/base/quit_request.h"
#include "host/containers/container_functions.h"
#include "host/display/gl_host.h"
#include "host/files/timer.h"
#include "host/files/zokfile_functions.h"
#include "host/images/host_textures.h"
#include "host/images/picture_io.h"
#include "host/messages/message_container.h"
#include "host/modules/host_functions.h"
#include "shared/text_codes.h"

// X(entry, host function)
#define ZOK_HOST_IMPLEMENTATIONS(X)                         \
  X(AddLogSuccess, AddLogSuccess)                           \
  X(ReturnOne, HostReturnOne)                               \
  X(ReturnNull, HostReturnNull)                             \
  X(GetGLProcAddress, GetGLProcAddress)                     \
  X(GetGLExtProcAddress, GetGLExtProcAddress)               \
  X(ValidateTypesets, HostValidateTypesets)                 \
  X(RequestExit, RequestQuit)                               \
  X(FinishDecodingPicture, HostFinishDecodingPicture)       \
  X(EncodePicture, HostEncodePicture)                       \
  X(CheckHostVersion, HostCheckHostVersion)                 \
  X(ProgramDirectory, HostProgramDirectory)                 \
  X(CreateContainer, HostCreateContainer)                   \
  X(ContainerData, HostContainerData)                       \
  X(ContainerSize, HostContainerSize)                       \
  X(DeleteContainer, HostDeleteContainer)                   \
  X(SaveContainer, HostSaveContainer)                       \
  X(LoadContainer, HostLoadContainer)                       \
  X(IsFullscreen, HostIsFullscreen)                         \
  X(RestoreDefaultVideoMode, HostRestoreDefaultVideoMode)   \
  X(SwitchVideoMode, HostSwitchVideoMode)                   \
  X(ScreenWidth, HostScreenWidth)                           \
  X(ScreenHeight, HostScreenHeight)                         \
  X(SwapTheBuffers, HostSwapTheBuffers)                     \
  X(MillisecondsSinceStart, HostMillisecondsSinceStart)     \
  X(StartDecodingPicture, HostStartDecodingPicture)         \
  X(BuildMipmaps, UploadMipmappedTexture)                   \
  X(ErrorReported, HostErrorReported)                       \
  X(TakeErrorText, HostTakeErrorText)                       \
  X(ShowInfoBox, HostShowInfoBox)                           \
  X(FatalErrorText, HostFatalErrorText)                     \
  X(AddLog, HostAddLog)                                     \
  X(GetMessageText, HostGetMessageText)                     \
  X(IsDeveloperMode, HostIsDeveloperMode)                   \
  X(IsDebugMode, HostIsDebugMode)                           \
  X(ZokFileBeginWrite, zokfile_entry::ZokFileBeginWrite)    \
  X(ZokFileBeginRead, zokfile_entry::ZokFileBeginRead)      \
  X(ZokFileRead, zokfile_entry::ZokFileRead)                \
  X(ZokFileWrite, zokfile_entry::ZokFileWrite)              \
  X(ZokFileEnd, zokfile_entry::ZokFileEnd)                  \
  X(IsRussianLanguage, HostIsRussianLanguage)               \
  X(ZokFileWriteBuffer, zokfile_entry::ZokFileWriteBuffer)  \
  X(FrameBufferHasAlpha, HostFrameBufferHasAlpha)           \
  X(RunStamp, HostRunStamp)                                 \
  X(RenewRunStamp, HostRenewRunStamp)                       \
  X(ConfigWriteInteger, HostConfigWriteInteger)             \
  X(ConfigReadInteger, HostConfigReadInteger)               \
  X(NewTexture, HostNewTexture)                             \
  X(RestampTexture, HostRestampTexture)                     \
  X(MarkTexture, HostMarkTexture)                           \
  X(ClaimTexture, HostClaimTexture)                         \
  X(ClearTextureMarks, HostClearTextureMarks)               \
  X(DeleteMarkedTextures, HostDeleteMarkedTextures)         \
  X(DeleteTexture, HostDeleteTexture)                       \
  X(ConfigReadIntegerInRange, HostConfigReadIntegerInRange) \
  X(ZokFileReadStamp, zokfile_entry::ZokFileReadStamp)      \
  X(FrameTime, HostFrameTime)                               \
  X(FileExistsInWorkingDir, HostFileExistsInWorkingDir)     \
  X(ReplaceFileInWorkingDir, HostReplaceFileInWorkingDir)

namespace {
// A function pointer converts only from a function of exactly the entry's
// type, so a wrong signature fails to build here; an entry left out fails
// in the lookup below.
#define ZOK_HOST_IMPLEMENTATION(entry, function) \
  constexpr THostFn_##entry kImplementationOf##entry = &function;
// Expands the implementation list once per entry into one typed constant. For example, X(AddLog,
// HostAddLog) becomes kImplementationOfAddLog = &HostAddLog of type THostFn_AddLog, which builds
// only if HostAddLog has exactly that type. Adapters that change a signature therefore belong in
// host_functions.h, and subsystem functions that already match are listed directly.
ZOK_HOST_IMPLEMENTATIONS(ZOK_HOST_IMPLEMENTATION)
#undef ZOK_HOST_IMPLEMENTATION
}  // namespace

// Fills *slot for one table index and returns 0. The switch is generated from the table itself, so
// any number the table defines is answered and any other index falls through to the fatal error
// below. slot is written without a check and must point to writable storage.
int32_t HostLookup(int32_t index, void** slot) {
  switch (index) {
// Each table entry supplies its number and name. The result and params are not used here because
// the constant's type already fixed the signature. The slot holds only a void*, so the caller gets
// a callable function back by converting it to that entry's own THostFn type.
#define ZOK_HOST_FUNCTION_CASE(number, name, result, params)  \
  case number:                                                \
    *slot = reinterpret_cast<void*>(kImplementationOf##name); \
    return 0;
    // Two table entries with the same number would give duplicate case labels and fail to build,
    // so each index maps to one host function.
    ZOK_HOST_FUNCTIONS(ZOK_HOST_FUNCTION_CASE)
#undef ZOK_HOST_FUNCTION_CASE
  }
  // Names the index the module asked for, in Russian or English as ChooseLiteral picks. An index
  // of 70 with no entry, for example, gives "exported functions list (there is no entry #70)".
  const std::u16string what =
      Format(ChooseLiteral(u"списка експортирумых функций (нет в ём элементу за нумером %0)",
                           u"exported functions list (there is no entry #%0)"),
             {index});
  // An unknown index is reported with the same message as a failed type-set check. The text fills
  // the slot where HostValidateTypesets puts "TMessageId" or "TCbMessage".
  FatalError(MI_ERROR_TYPESETS_MISMATCH, {what});
}
