// Host functions of containers, container files and time.
#include "host/containers/container_functions.h"
#include "host/files/timer.h"
#include "host/files/zokfile_functions.h"
#include "host/modules/host_functions.h"

namespace hf {

// Each function here forwards its arguments unchanged to the subsystem function it is named after
// and returns that function's result. None adds a null check or a default the way the other host
// function files do, so a null name reaches the container code as the caller passed it.
void* CreateContainer(const char* name, int32_t size) {
  return HostCreateContainer(name, size);
}
void* ContainerData(const char* name) {
  return HostContainerData(name);
}
int32_t ContainerSize(const char* name) {
  return HostContainerSize(name);
}
void DeleteContainer(const char* name) {
  HostDeleteContainer(name);
}
void SaveContainer(const char* name, const char* file_name) {
  HostSaveContainer(name, file_name);
}
void* LoadContainer(const char* name, const char* file_name, int32_t* size) {
  return HostLoadContainer(name, file_name, size);
}

// The file calls forward to zokfile_entry with the same arguments. Pointer parameters such as
// format and size are handed on untouched, so whatever is written through them comes from
// zokfile_entry.
void ZokFileBeginWrite(const char* file_name, int32_t format) {
  zokfile_entry::ZokFileBeginWrite(file_name, format);
}
void ZokFileBeginRead(const char* file_name, uint8_t* format) {
  zokfile_entry::ZokFileBeginRead(file_name, format);
}
void* ZokFileRead(int32_t* size) {
  return zokfile_entry::ZokFileRead(size);
}
void ZokFileWrite(int32_t size) {
  zokfile_entry::ZokFileWrite(size);
}
void ZokFileEnd(int32_t flag, const char* file_name) {
  zokfile_entry::ZokFileEnd(flag, file_name);
}
void* ZokFileWriteBuffer(int32_t* size) {
  return zokfile_entry::ZokFileWriteBuffer(size);
}
uint64_t ZokFileReadStamp() {
  return zokfile_entry::ZokFileReadStamp();
}

// The run stamp and the frame time come straight from the timer, with no conversion.
uint64_t RunStamp() {
  return HostRunStamp();
}
void RenewRunStamp() {
  HostRenewRunStamp();
}
float FrameTime() {
  return HostFrameTime();
}

}  // namespace hf
