/*
 * Implements the host's named-container entry points on top of the registry and TContainer: each
 * turns the C-string name into a registry key, looks the container up and works on it. A lookup
 * that may free, replace or merge chunks goes through FindUnpinnedContainer, and AbandonDecodeOf
 * runs before chunks are dropped. Saving writes the merged bytes with an atomic file write.
 * Loading reads a file source into the container and registers a new container only once the load
 * succeeds.
 */
#include "host/containers/container_functions.h"

#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "host/base/globals.h"
#include "host/base/log.h"
#include "host/base/paths.h"
#include "host/base/text_utils.h"
#include "host/containers/container_registry.h"
#include "host/containers/file_source.h"
#include "host/platform/atomic_file.h"
#include "shared/text_codes.h"

std::string ContainerFilePath(const std::string& file_name) {
  // Both separators are accepted: a name written data\pic.png becomes data/pic.png and, being
  // relative, is joined to the program directory.
  const std::string path = ReplaceAll(file_name, "\\", "/");
  return IsAbsolutePath(path) ? path : JoinPath(Host().program_directory, path);
}

// The host functions below change or merge a container's chunks: a
// container an open zok-file works through is refused, and a decode left
// unfinished in one is dropped before its chunks go.

void* HostCreateContainer(const char* name, int32_t size) {
  const std::string key = TextFromCString(name);
  if (TContainer* existing = FindUnpinnedContainer(key)) {
    AbandonDecodeOf(*existing);
    // SetSize leaves at most one chunk, so Data returns that chunk without merging; a size <= 0
    // leaves none and Data returns null.
    existing->SetSize(size);
    return existing->Data();
  }
  return RegisterContainer(key, std::make_unique<TContainer>(size)).Data();
}

void* HostContainerData(const char* name) {
  TContainer* container = FindUnpinnedContainer(TextFromCString(name));
  return container ? container->Data() : nullptr;
}

int32_t HostContainerSize(const char* name) {
  const TContainer* container = FindContainer(TextFromCString(name));
  return container ? container->Size() : 0;
}

void HostDeleteContainer(const char* name) {
  const std::string key = TextFromCString(name);
  if (const TContainer* container = FindUnpinnedContainer(key)) AbandonDecodeOf(*container);
  DeleteRegisteredContainer(key);
}

void HostSaveContainer(const char* name, const char* file_name) {
  const std::string key = TextFromCString(name);
  const std::string file = TextFromCString(file_name);
  TContainer* container = FindUnpinnedContainer(key);
  if (!container)
    FatalError(MI_ERROR_ATTEMPT_TO_STORE_NONEXISTENT_CONTAINER,
               {Utf8ToWide(key), Utf8ToWide(file)});
  // Data merges the chunks so the view covers one contiguous block; an empty container gives a
  // null, zero-length view.
  const std::string_view bytes(static_cast<const char*>(container->Data()),
                               static_cast<size_t>(container->Size()));
  const platform::Status written = platform::WriteFileAtomically(ContainerFilePath(file), bytes);
  if (!written.Ok()) throw std::runtime_error("Cannot write \"" + file + "\": " + written.Text());
}

void* HostLoadContainer(const char* name, const char* file_name, int32_t* size) {
  const std::string key = TextFromCString(name);
  const std::string file = TextFromCString(file_name);
  // The file is opened before the container is looked up or cleared.
  const std::unique_ptr<TFileSource> source = TFileSource::OpenExisting(ContainerFilePath(file));
  if (!source) FatalError(MI_ERROR_FILE_NOT_FOUND, {Utf8ToWide(file)});

  TContainer* container = FindUnpinnedContainer(key);
  std::unique_ptr<TContainer> fresh;
  if (!container) {
    fresh = std::make_unique<TContainer>(0);
    container = fresh.get();
  }
  AbandonDecodeOf(*container);
  container->Clear();
  container->SetFileName(file);
  try {
    container->LoadFromStream(*source, 0);
  } catch (...) {
    // Half a file must not pass for the file.
    container->Clear();
    throw;
  }
  // A new container is registered only after a complete load, so a failed load under a new name
  // leaves nothing registered.
  if (fresh) RegisterContainer(key, std::move(fresh));
  if (size) *size = container->Size();
  return container->Data();
}
