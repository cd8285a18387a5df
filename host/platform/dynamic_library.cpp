#include "host/platform/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "host/platform/module_code.h"

namespace platform {

namespace {

// The loader's text for the last failure; clears it as dlerror does.
std::string LoaderError() {
  const char* text = dlerror();
  return text != nullptr ? text : "unknown dynamic loader error";
}

struct SpanSearch {
  const link_map* map;
  uintptr_t start = UINTPTR_MAX;
  uintptr_t end = 0;
};

int FindSpan(dl_phdr_info* info, size_t, void* data) {
  auto* search = static_cast<SpanSearch*>(data);
  if (info->dlpi_addr != search->map->l_addr || info->dlpi_name == nullptr ||
      std::strcmp(info->dlpi_name, search->map->l_name) != 0) {
    return 0;
  }
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_LOAD) continue;
    const uintptr_t begin = info->dlpi_addr + header.p_vaddr;
    search->start = std::min(search->start, begin);
    search->end = std::max(search->end, begin + header.p_memsz);
  }
  return 1;
}

}  // namespace

std::string CodeAddressText(uintptr_t address) {
  char offset[32];
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(address), &info) == 0 || info.dli_fname == nullptr) {
    std::snprintf(offset, sizeof offset, "0x%jx", static_cast<uintmax_t>(address));
    return offset;
  }
  std::string text = info.dli_fname;
  const size_t slash = text.rfind('/');
  if (slash != std::string::npos) text.erase(0, slash + 1);
  std::snprintf(offset, sizeof offset, "+0x%jx",
                static_cast<uintmax_t>(address - reinterpret_cast<uintptr_t>(info.dli_fbase)));
  text += offset;
  if (info.dli_sname != nullptr) text += std::string(" (") + info.dli_sname + ")";
  return text;
}

Result<std::unique_ptr<DynamicLibrary>> DynamicLibrary::Open(const std::string& path) {
  dlerror();  // drop any stale text
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) return Status::Failure(LoaderError());
  return std::unique_ptr<DynamicLibrary>(new DynamicLibrary(handle, path));
}

bool DynamicLibrary::IsMapped(const std::string& path) {
  // RTLD_NOLOAD finds an already loaded object (by name or by file
  // identity) without loading it; a hit raises its reference count, so give
  // that back at once.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle == nullptr) {
    dlerror();  // do not leave the miss behind for someone else's dlerror
    return false;
  }
  dlclose(handle);
  return true;
}

DynamicLibrary::~DynamicLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

void* DynamicLibrary::Resolve(const char* name) const {
  if (handle_ == nullptr || name == nullptr) return nullptr;
  void* address = dlsym(handle_, name);
  if (address == nullptr) dlerror();  // missing symbol: clear the text
  return address;
}

void DynamicLibrary::MarkAsModuleCode() const {
  link_map* map = nullptr;
  if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) {
    dlerror();  // the library is still usable; only its faults look like the host's
    return;
  }
  SpanSearch search{map};
  dl_iterate_phdr(FindSpan, &search);
  RecordModuleCode(search.start, search.end);
}

Status DynamicLibrary::Close() {
  if (handle_ == nullptr) return Status();
  void* handle = handle_;
  // Whatever the loader says, this handle must not be used or closed again.
  handle_ = nullptr;
  dlerror();
  if (dlclose(handle) != 0) return Status::Failure(LoaderError());
  return Status();
}

}  // namespace platform
