// The system calls the simulated driver answers. Calls on a device node path
// or a simulated descriptor go to the simulator core; everything else goes
// to the C library unchanged. Linked into a test executable, or built as
// libzephrinhd_sim.so for LD_PRELOAD.
//
// Rules: no static constructors or destructors (the descriptor table is
// zero-initialised plain data, libc is found lazily), never call an
// interposed function from here, and keep the fast path (a descriptor that
// is not simulated) to one atomic load.
//
// A sanitizer runtime calls open and mmap while it initialises itself, and
// those calls land here. So this file and the libc lookup are built without
// thread instrumentation, and a call reaches the simulator core (which may
// be instrumented) only for a device node path or a simulated descriptor.

#include "sim/core/SimDriver.h"
#include "sim/core/SimLibc.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

using SimDriver_NS::SimHandle;

namespace {

constexpr int FD_TABLE_SIZE = 65536;

// Entry per descriptor number: 0 when not simulated; else the namespace slot
// + 1 in bits 0-7, the shared descriptor entry in bits 8-23 and the entry's
// serial in bits 24-63.
std::atomic<uint64_t> GL_pFdTable_X[FD_TABLE_SIZE];

uint64_t Pack(const SimHandle &Handle_X) {
  return static_cast<uint64_t>(Handle_X.Slot_i + 1) | (static_cast<uint64_t>(Handle_X.Descriptor_UL) << 8) |
         (Handle_X.Serial_ULL << 24);
}

bool Lookup(int File_i, SimHandle *pHandle_X) {
  if (File_i < 0 || File_i >= FD_TABLE_SIZE)
    return false;
  uint64_t Entry_ULL = GL_pFdTable_X[File_i].load(std::memory_order_acquire);
  if (Entry_ULL == 0)
    return false;
  pHandle_X->Slot_i = static_cast<int>(Entry_ULL & 0xFF) - 1;
  pHandle_X->Descriptor_UL = static_cast<uint32_t>((Entry_ULL >> 8) & 0xFFFF);
  pHandle_X->Serial_ULL = Entry_ULL >> 24;
  return true;
}

// Checked here, without a library call, before the core sees the path.
bool IsDevicePath(const char *pPath_c) {
  if (pPath_c == nullptr)
    return false;
  for (const char *pPrefix_c = "/dev/"; *pPrefix_c != '\0'; pPrefix_c++, pPath_c++)
    if (*pPath_c != *pPrefix_c)
      return false;
  return true;
}

// Opens a device node; false when the path is not one (the caller then
// passes the call on).
bool OpenNode(const char *pPath_c, int Flags_i, int *pResult_i) {
  if (!IsDevicePath(pPath_c))
    return false;
  const char *pDriverName_c = nullptr;
  uint32_t Node_UL = 0;
  if (!SimDriver_NS::ParseNodePath(pPath_c, &pDriverName_c, &Node_UL))
    return false;
  SimHandle Handle_X;
  int File_i = SimDriver_NS::OpenDevice(pDriverName_c, Node_UL, (Flags_i & O_CLOEXEC) != 0, &Handle_X);
  if (File_i < 0) {
    errno = -File_i;
    *pResult_i = -1;
    return true;
  }
  if (File_i >= FD_TABLE_SIZE) {
    SimDriver_NS::CloseDevice(Handle_X);
    SimLibc_NS::Close(File_i);
    errno = EMFILE;
    *pResult_i = -1;
    return true;
  }
  GL_pFdTable_X[File_i].store(Pack(Handle_X), std::memory_order_release);
  *pResult_i = File_i;
  return true;
}

// The library's machine-wide named objects ("/dev/shm/zepi...": its library,
// firmware-upgrade and firmware-protection mutexes) move under the prefix in
// ZEPHRINHD_SIM_SHM_PREFIX when it is set, so that two runs on one host (a
// plain and a sanitizer test run) never share them. The path the call uses:
// the caller's, or the prefixed one in pBuffer_c.
const char *SharedObjectPath(const char *pPath_c, char (&pBuffer_c)[PATH_MAX]) {
  static const char SHM_DIRECTORY_c[] = "/dev/shm/";
  if (pPath_c == nullptr || std::strncmp(pPath_c, SHM_DIRECTORY_c, sizeof(SHM_DIRECTORY_c) - 1) != 0)
    return pPath_c;
  // The library names its objects with a leading "/": "/dev/shm//zepi...".
  const char *pName_c = pPath_c + sizeof(SHM_DIRECTORY_c) - 1;
  while (*pName_c == '/')
    ++pName_c;
  if (std::strncmp(pName_c, "zepi", 4) != 0)
    return pPath_c;
  const char *pRunPrefix_c = std::getenv("ZEPHRINHD_SIM_SHM_PREFIX");
  // A prefix is a plain name: it keeps the object inside /dev/shm.
  if (pRunPrefix_c == nullptr || *pRunPrefix_c == '\0' || std::strchr(pRunPrefix_c, '/') != nullptr)
    return pPath_c;
  int Length_i = std::snprintf(pBuffer_c, PATH_MAX, "%s%s%s", SHM_DIRECTORY_c, pRunPrefix_c, pName_c);
  return Length_i > 0 && Length_i < PATH_MAX ? pBuffer_c : pPath_c;
}

bool NeedsMode(int Flags_i) { return (Flags_i & O_CREAT) != 0 || (Flags_i & O_TMPFILE) == O_TMPFILE; }

int OpenCommon(const char *pPath_c, int Flags_i, mode_t Mode) {
  int Result_i = -1;
  if (OpenNode(pPath_c, Flags_i, &Result_i))
    return Result_i;
  char pBuffer_c[PATH_MAX];
  return SimLibc_NS::Open(SharedObjectPath(pPath_c, pBuffer_c), Flags_i, Mode);
}

int OpenAtCommon(int DirFile_i, const char *pPath_c, int Flags_i, mode_t Mode) {
  int Result_i = -1;
  // Device paths are absolute, so the directory does not matter.
  if (OpenNode(pPath_c, Flags_i, &Result_i))
    return Result_i;
  char pBuffer_c[PATH_MAX];
  return SimLibc_NS::OpenAt(DirFile_i, SharedObjectPath(pPath_c, pBuffer_c), Flags_i, Mode);
}

} // namespace

#define SIM_EXPORT extern "C" __attribute__((visibility("default")))

// The mode argument of a variadic open, present only when a file may be made.
#define SIM_MODE_ARGUMENT(Mode, Flags_i)                                                   \
  mode_t Mode = 0;                                                                         \
  if (NeedsMode(Flags_i)) {                                                                \
    va_list Args;                                                                          \
    va_start(Args, Flags_i);                                                               \
    Mode = static_cast<mode_t>(va_arg(Args, int));                                         \
    va_end(Args);                                                                          \
  }

SIM_EXPORT int open(const char *pPath_c, int Flags_i, ...) {
  SIM_MODE_ARGUMENT(Mode, Flags_i);
  return OpenCommon(pPath_c, Flags_i, Mode);
}

SIM_EXPORT int open64(const char *pPath_c, int Flags_i, ...) {
  SIM_MODE_ARGUMENT(Mode, Flags_i);
  return OpenCommon(pPath_c, Flags_i | O_LARGEFILE, Mode);
}

SIM_EXPORT int __open_2(const char *pPath_c, int Flags_i) { return OpenCommon(pPath_c, Flags_i, 0); }

SIM_EXPORT int __open64_2(const char *pPath_c, int Flags_i) {
  return OpenCommon(pPath_c, Flags_i | O_LARGEFILE, 0);
}

SIM_EXPORT int openat(int DirFile_i, const char *pPath_c, int Flags_i, ...) {
  SIM_MODE_ARGUMENT(Mode, Flags_i);
  return OpenAtCommon(DirFile_i, pPath_c, Flags_i, Mode);
}

SIM_EXPORT int openat64(int DirFile_i, const char *pPath_c, int Flags_i, ...) {
  SIM_MODE_ARGUMENT(Mode, Flags_i);
  return OpenAtCommon(DirFile_i, pPath_c, Flags_i | O_LARGEFILE, Mode);
}

SIM_EXPORT int __openat_2(int DirFile_i, const char *pPath_c, int Flags_i) {
  return OpenAtCommon(DirFile_i, pPath_c, Flags_i, 0);
}

SIM_EXPORT int __openat64_2(int DirFile_i, const char *pPath_c, int Flags_i) {
  return OpenAtCommon(DirFile_i, pPath_c, Flags_i | O_LARGEFILE, 0);
}

SIM_EXPORT int close(int File_i) {
  if (File_i >= 0 && File_i < FD_TABLE_SIZE) {
    // Cleared before the real close, so a reused number is never taken for ours.
    uint64_t Entry_ULL = GL_pFdTable_X[File_i].exchange(0, std::memory_order_acq_rel);
    if (Entry_ULL != 0) {
      SimHandle Handle_X;
      Handle_X.Slot_i = static_cast<int>(Entry_ULL & 0xFF) - 1;
      Handle_X.Descriptor_UL = static_cast<uint32_t>((Entry_ULL >> 8) & 0xFFFF);
      Handle_X.Serial_ULL = Entry_ULL >> 24;
      SimDriver_NS::CloseDevice(Handle_X);
    }
  }
  return SimLibc_NS::Close(File_i);
}

SIM_EXPORT int ioctl(int File_i, unsigned long Request_UL, ...) noexcept {
  va_list Args;
  va_start(Args, Request_UL);
  void *pArg = va_arg(Args, void *);
  va_end(Args);
  SimHandle Handle_X;
  if (!Lookup(File_i, &Handle_X))
    return SimLibc_NS::Ioctl(File_i, Request_UL, pArg);
  int Result_i = SimDriver_NS::Ioctl(Handle_X, static_cast<uint32_t>(Request_UL), pArg);
  if (Result_i < 0) {
    errno = -Result_i;
    return -1;
  }
  return Result_i;
}

SIM_EXPORT void *mmap(void *pAddress, size_t Length_sz, int Prot_i, int Flags_i, int File_i,
                      off_t Offset) noexcept {
  SimHandle Handle_X;
  if (!Lookup(File_i, &Handle_X))
    return SimLibc_NS::Mmap(pAddress, Length_sz, Prot_i, Flags_i, File_i, Offset);
  int Errno_i = 0;
  void *pMap = SimDriver_NS::Mmap(Handle_X, pAddress, Length_sz, Prot_i, Flags_i, Offset, &Errno_i);
  if (pMap == MAP_FAILED)
    errno = Errno_i;
  return pMap;
}

SIM_EXPORT void *mmap64(void *pAddress, size_t Length_sz, int Prot_i, int Flags_i, int File_i,
                        off64_t Offset) noexcept {
  return mmap(pAddress, Length_sz, Prot_i, Flags_i, File_i, static_cast<off_t>(Offset));
}

SIM_EXPORT ssize_t read(int File_i, void *pBuffer, size_t Count_sz) {
  SimHandle Handle_X;
  if (!Lookup(File_i, &Handle_X))
    return SimLibc_NS::Read(File_i, pBuffer, Count_sz);
  // The driver offers nothing to read.
  errno = EINVAL;
  return -1;
}

SIM_EXPORT ssize_t __read_chk(int File_i, void *pBuffer, size_t Count_sz, size_t BufferSize_sz) {
  // The overflow the fortified read exists to stop.
  if (Count_sz > BufferSize_sz)
    abort();
  return read(File_i, pBuffer, Count_sz);
}

SIM_EXPORT ssize_t write(int File_i, const void *pBuffer, size_t Count_sz) {
  SimHandle Handle_X;
  if (!Lookup(File_i, &Handle_X))
    return SimLibc_NS::Write(File_i, pBuffer, Count_sz);
  ssize_t Result_sz = SimDriver_NS::Write(Handle_X, pBuffer, Count_sz);
  if (Result_sz < 0) {
    errno = static_cast<int>(-Result_sz);
    return -1;
  }
  return Result_sz;
}
