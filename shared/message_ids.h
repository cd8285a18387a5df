// Message identifiers shared by host and module. The module's copy must have
// exactly these names and order: the host compares the highest value when a
// module starts.
#pragma once

#include <cstdint>

// X(identifier, key): the key names the text in the language files and is
// the identifier without "MI_", upper-cased. The values count from 0 in
// this order. The end marker never has a text, so it has no key.
#define ZOK_MESSAGE_IDS(X)                                                                     \
  X(MI_ZOK_TITLE, "ZOK_TITLE")                                                                 \
  X(MI_VERSION_INFO, "VERSION_INFO")                                                           \
  X(MI_ERROR_INVALID_CONFIG_PARAMETER, "ERROR_INVALID_CONFIG_PARAMETER")                       \
  X(MI_ERROR_INVALID_CONFIG_PARAMETER_NO_LIM, "ERROR_INVALID_CONFIG_PARAMETER_NO_LIM")         \
  X(MI_WIN32_EXPLAINS, "WIN32_EXPLAINS")                                                       \
  X(MI_ERROR_CANTSWITCHTOFULLSCREN, "ERROR_CANTSWITCHTOFULLSCREN")                             \
  X(MI_CANT_CONNECT_TO_X_SERVER, "CANT_CONNECT_TO_X_SERVER")                                   \
  X(MI_ERROR_OPENGLDLLNOTFOUND, "ERROR_OPENGLDLLNOTFOUND")                                     \
  X(MI_LOG_SUCCESS, "LOG_SUCCESS")                                                             \
  X(MI_LOG_OPENGLINIT, "LOG_OPENGLINIT")                                                       \
  X(MI_ERROR_CANTINITOPENGL, "ERROR_CANTINITOPENGL")                                           \
  X(MI_LOG_Choosenpixelformat, "LOG_CHOOSENPIXELFORMAT")                                       \
  X(MI_ERROR_OPENGLNOTACCELERATED, "ERROR_OPENGLNOTACCELERATED")                               \
  X(MI_LOG_OGLINITIALIZED, "LOG_OGLINITIALIZED")                                               \
  X(MI_ERROR_ACCESSING, "ERROR_ACCESSING")                                                     \
  X(MI_ERROR_INVALID_UNICODE_TEXT, "ERROR_INVALID_UNICODE_TEXT")                               \
  X(MI_ERROR_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND")                                           \
  X(MI_ERROR_MAININI_READ_ONLY, "ERROR_MAININI_READ_ONLY")                                     \
  X(MI_ERROR_GLEXTENSIONSMISSING, "ERROR_GLEXTENSIONSMISSING")                                 \
  X(MI_LOG_OGL_VERSION, "LOG_OGL_VERSION")                                                     \
  X(MI_LOG_OGLEXTENSIONS, "LOG_OGLEXTENSIONS")                                                 \
  X(MI_LOG_SWITCHEDTOVIDEOMODE, "LOG_SWITCHEDTOVIDEOMODE")                                     \
  X(MI_LOG_SWITCHEDTODEFAULTVIDEOMODE, "LOG_SWITCHEDTODEFAULTVIDEOMODE")                       \
  X(MI_LOG_STARTED, "LOG_STARTED")                                                             \
  X(MI_LOG_DESTROYING_ENGINE_OBJECT, "LOG_DESTROYING_ENGINE_OBJECT")                           \
  X(MI_ERROR_ENGINE_OBJECT_CRASHED_AT_DESTROYING, "ERROR_ENGINE_OBJECT_CRASHED_AT_DESTROYING") \
  X(MI_EABSTRACT_EXPLAIN, "EABSTRACT_EXPLAIN")                                                 \
  X(MI_ERROR_EXCEPTION, "ERROR_EXCEPTION")                                                     \
  X(MI_ERROR_X_SERVER_FATAL, "ERROR_X_SERVER_FATAL")                                           \
  X(MI_OS_VERSION, "OS_VERSION")                                                               \
  X(MI_ERROR_FUNCTION_NOT_FOUND_IN_DLL, "ERROR_FUNCTION_NOT_FOUND_IN_DLL")                     \
  X(MI_ERROR_DLL_NOT_FOUND, "ERROR_DLL_NOT_FOUND")                                             \
  X(MI_ERROR_MULTIPLE_INSTANCES_NOT_ALLOWED, "ERROR_MULTIPLE_INSTANCES_NOT_ALLOWED")           \
  X(MI_ERROR_CANNOT_DESTROY_FILE, "ERROR_CANNOT_DESTROY_FILE")                                 \
  X(MI_ERROR_MODULE_MISSING, "ERROR_MODULE_MISSING")                                           \
  X(MI_ERROR_CANNOT_LOAD_MODULE, "ERROR_CANNOT_LOAD_MODULE")                                   \
  X(MI_ERROR_MODULE_CRASHED_AT_LOADING, "ERROR_MODULE_CRASHED_AT_LOADING")                     \
  X(MI_LOG_ATTACHING_MODULE, "LOG_ATTACHING_MODULE")                                           \
  X(MI_ERROR_INVALID_MODULE, "ERROR_INVALID_MODULE")                                           \
  X(MI_LOG_INITIALIZING_MODULE, "LOG_INITIALIZING_MODULE")                                     \
  X(MI_LOG_ACTIVATING_MODULE, "LOG_ACTIVATING_MODULE")                                         \
  X(MI_ERROR_TYPESETS_MISMATCH, "ERROR_TYPESETS_MISMATCH")                                     \
  X(MI_CRASHED_ENCODING_PIC, "CRASHED_ENCODING_PIC")                                           \
  X(MI_UNDEFINED, "UNDEFINED")                                                                 \
  X(MI_CRASHED_DECODING_PIC, "CRASHED_DECODING_PIC")                                           \
  X(MI_VERSIONS_MISMATCH, "VERSIONS_MISMATCH")                                                 \
  X(MI_ERROR_INVALID_CONFIG_PARAMETER_STR, "ERROR_INVALID_CONFIG_PARAMETER_STR")               \
  X(MI_INVALID_HOST_HOTKEY_RECORD, "INVALID_HOST_HOTKEY_RECORD")                               \
  X(MI_LOG_UNLOADING_MODULE, "LOG_UNLOADING_MODULE")                                           \
  X(MI_CRASHED, "CRASHED")                                                                     \
  X(MI_ERROR_ATTEMPT_TO_STORE_NONEXISTENT_CONTAINER,                                           \
    "ERROR_ATTEMPT_TO_STORE_NONEXISTENT_CONTAINER")                                            \
  X(MI_CANNOT_COPY_MODULE_DLL, "CANNOT_COPY_MODULE_DLL")                                       \
  X(MI_ERROR_MODULE_CRASHED, "ERROR_MODULE_CRASHED")                                           \
  X(MI_CRASHED_IN, "CRASHED_IN")                                                               \
  X(MI_SIMPLE_EXCEPTION_TALE, "SIMPLE_EXCEPTION_TALE")                                         \
  X(MI_DIED_INITIALIZING, "DIED_INITIALIZING")                                                 \
  X(MI_LOG_RECOMPILE_DETECTED, "LOG_RECOMPILE_DETECTED")                                       \
  X(MI_ERROR_PROGRAMMER_NO_BAKA, "ERROR_PROGRAMMER_NO_BAKA")                                   \
  X(MI_BASKET_FAIL_LOAD, "BASKET_FAIL_LOAD")                                                   \
  X(MI_BASKET_FAIL_SAVE, "BASKET_FAIL_SAVE")                                                   \
  X(MI_BASKET_EXPLAIN_UNKNOWN, "BASKET_EXPLAIN_UNKNOWN")                                       \
  X(MI_BASKET_UNKNOWN_CLASS, "BASKET_UNKNOWN_CLASS")                                           \
  X(MI_BASKET_UNKNOWN_TYPE, "BASKET_UNKNOWN_TYPE")                                             \
  X(MI_BASKET_UNKNOWN_OBJECT_FIELD, "BASKET_UNKNOWN_OBJECT_FIELD")                             \
  X(MI_BASKET_UNKNOWN_FIELD, "BASKET_UNKNOWN_FIELD")                                           \
  X(MI_BASKET_WRONG_FIELD_TYPE, "BASKET_WRONG_FIELD_TYPE")                                     \
  X(MI_BASKET_TYPE_SIZE_MISMATCH, "BASKET_TYPE_SIZE_MISMATCH")                                 \
  X(MI_OPENGL_VERSION_TOO_LOW, "OPENGL_VERSION_TOO_LOW")                                       \
  X(MI_BASKET_MISSING_FIELD, "BASKET_MISSING_FIELD")                                           \
  X(MI_CRASHED_UNLOADING_MODULE, "CRASHED_UNLOADING_MODULE")                                   \
  X(MI_SHIT_HAPPENS_SEE_BELOW, "SHIT_HAPPENS_SEE_BELOW")                                       \
  X(MI_ERROR_MESSAGE_IS, "ERROR_MESSAGE_IS")                                                   \
  X(MI_DEVMODE_MODULE_UNLOADED, "DEVMODE_MODULE_UNLOADED")                                     \
  X(MI_BASKET_UNKNOWN_ENUM, "BASKET_UNKNOWN_ENUM")                                             \
  X(MI_BASKET_NOT_EVERYTHING_IS_FINE_AND_DANDY, "BASKET_NOT_EVERYTHING_IS_FINE_AND_DANDY")     \
  X(MI_ZOKFILE_ERROR_READ, "ZOKFILE_ERROR_READ")                                               \
  X(MI_ZOKFILE_ERROR_WRITE, "ZOKFILE_ERROR_WRITE")                                             \
  X(MI_ZOKFILE_CORRUPT, "ZOKFILE_CORRUPT")                                                     \
  X(MI_ZOKFILE_UNSUPPORTED, "ZOKFILE_UNSUPPORTED")                                             \
  X(MI_CONTAINER_DOESNT_EXIST, "CONTAINER_DOESNT_EXIST")                                       \
  X(MI_LOADING, "LOADING")                                                                     \
  X(MI_SAVING, "SAVING")                                                                       \
  X(MI_OF_SESSION, "OF_SESSION")                                                               \
  X(MI_OF_GAME, "OF_GAME")                                                                     \
  X(MI_OF_MODEL, "OF_MODEL")                                                                   \
  X(MI_OF_ANIMATION, "OF_ANIMATION")                                                           \
  X(MI_OF_SCENARIO, "OF_SCENARIO")                                                             \
  X(MI_ERROR_LOADING, "ERROR_LOADING")                                                         \
  X(MI_ERROR_SAVING, "ERROR_SAVING")                                                           \
  X(MI_BASKET_ENUM_CHANGED, "BASKET_ENUM_CHANGED")                                             \
  X(MI_BASKET_CONVERSION, "BASKET_CONVERSION")                                                 \
  X(MI_DUAL_PROCESSOR_TIMER_ROLLBACK, "DUAL_PROCESSOR_TIMER_ROLLBACK")                         \
  X(MI_FREQ_UNSTABLE_TIMER_ROLLBACK, "FREQ_UNSTABLE_TIMER_ROLLBACK")                           \
  X(MI_CORE_MIDs_END, "")

// An int32_t base gives each identifier the width of the int32_t id that GetMessageText takes and
// of the highest value that ValidateTypesets compares with kind 0. Host and module builds
// therefore agree on the value as well as the name.
enum TMessageID : int32_t {
// Each X(id, key) becomes a bare "id," and the key is dropped. No enumerator has an explicit
// value, so each one is the previous one plus 1. Inserting, removing or swapping an entry in
// ZOK_MESSAGE_IDS renumbers every identifier after it.
#define ZOK_MESSAGE_ID_ENUMERATOR(id, key) id,
  // MI_CORE_MIDs_END is expanded last, so it takes the largest value. The 93 entries before it
  // hold values 0 to 92, so the end marker's value also counts the identifiers that have texts.
  ZOK_MESSAGE_IDS(ZOK_MESSAGE_ID_ENUMERATOR)
#undef ZOK_MESSAGE_ID_ENUMERATOR
};
// This pins both ends of the numbering. Adding or deleting an entry anywhere moves the end marker,
// and the build fails until this assertion is updated on purpose. For example, one new entry makes
// MI_CORE_MIDs_END 94, so the second test fails.
static_assert(MI_ZOK_TITLE == 0 && MI_CORE_MIDs_END == 93);
// This pins two values in the middle, which catches changes that leave both ends in place. For
// example, removing one entry before MI_INVALID_HOST_HOTKEY_RECORD and adding one after
// MI_CORE_MIDs_END's predecessor keeps the end at 93. But it makes the hotkey record 46 and
// MI_BASKET_FAIL_LOAD 57, so this fails. A swap of two entries that both lie before 47 still
// passes.
static_assert(MI_INVALID_HOST_HOTKEY_RECORD == 47 && MI_BASKET_FAIL_LOAD == 58);
// The count includes the end marker, so it is 94. Tables indexed by any TMessageID need this many
// rows, as the static_assert in message_ids.cpp requires of kMessageIdNames. IsKnownId accepts
// exactly 0 to 93.
constexpr int32_t kMessageIdCount = MI_CORE_MIDs_END + 1;

// The enumerator's name ("MI_LOG_SUCCESS") and its key ("LOG_SUCCESS");
// empty for a value outside the enumeration.
const char* MessageIdName(TMessageID id);
// The key is read by index from the constexpr table in message_ids.cpp, and the result points to a
// string literal that stays valid for the whole program. A negative value or one above 93 gives
// "". MI_CORE_MIDs_END is in range but also gives "", because its key is empty. An empty result
// therefore does not by itself mean the value is out of range.
const char* MessageKey(TMessageID id);
