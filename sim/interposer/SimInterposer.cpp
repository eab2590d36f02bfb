// The system calls the simulated driver answers. Calls on a device node path
// or a simulated descriptor go to the simulator core; calls on the library's
// named objects (open, unlink, access and symlink of their files, ftok and
// shmget of their shared blocks, sem_open and sem_unlink) go to the C
// library on the object of the process's namespace
// (core/SimNamedObjects.h); everything else goes to the C library unchanged. Linked into a test executable, or
// built as libzephrinhd_sim.so for LD_PRELOAD.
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
#include "sim/core/SimNamedObjects.h"
#include "sim/core/SimRawAtomic.h"

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

using SimDriver_NS::SimHandle;

namespace {

constexpr int FD_TABLE_SIZE = 65536;

// Entry per descriptor number: 0 when not simulated; else the namespace slot
// + 1 in bits 0-7, the shared descriptor entry in bits 8-23 and the entry's
// serial in bits 24-63.
uint64_t GL_pFdTable_X[FD_TABLE_SIZE];

uint64_t Pack(const SimHandle &Handle_X) {
  return static_cast<uint64_t>(Handle_X.Slot_i + 1) | (static_cast<uint64_t>(Handle_X.Descriptor_UL) << 8) |
         (Handle_X.Serial_ULL << 24);
}

bool Lookup(int File_i, SimHandle *pHandle_X) {
  if (File_i < 0 || File_i >= FD_TABLE_SIZE)
    return false;
  uint64_t Entry_ULL = SimLoadAcquire(&GL_pFdTable_X[File_i]);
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
  SimStoreRelease(&GL_pFdTable_X[File_i], Pack(Handle_X));
  *pResult_i = File_i;
  return true;
}

// The library's named objects ("/dev/shm/zepi...", "/dev/shm/filemap-...",
// "/dev/shm/mutex-...") live in the namespace of the process (see
// core/SimNamedObjects.h). The path the call uses: the caller's, or the
// namespaced one in pBuffer_c.
const char *SharedObjectPath(const char *pPath_c, char (&pBuffer_c)[PATH_MAX]) {
  return SimNamedObjects_NS::NamespacedPath(pPath_c, pBuffer_c, sizeof(pBuffer_c));
}

// ---- System V keys of the library's shared blocks ---------------------------
// ftok on a library object answers a key of this process's own table; shmget
// on such a key finds the namespace's segment through the object's anchor
// file (which holds its identifier), or makes a private segment and writes
// its identifier there. The kernel's keys are never used for them, so two
// namespaces cannot meet on a key (ftok folds a file's inode into 16 bits).
constexpr int KEY_TABLE_SIZE = 1024;
constexpr key_t KEY_BASE = 0x5A5E0000;
constexpr size_t KEY_PATH_BYTES = 256; // a namespaced object path is shorter

struct KeyEntry {
  int Project_i;
  char pPath_c[KEY_PATH_BYTES];
};
KeyEntry GL_pKey_X[KEY_TABLE_SIZE];
int GL_KeyCount_i;
bool GL_KeyLock_B;

// The key of a namespaced anchor file; -1 when the table is full (or the
// path too long for it).
key_t RegisterKey(const char *pPath_c, int Project_i) {
  if (std::strlen(pPath_c) >= KEY_PATH_BYTES)
    return -1;
  while (!SimTryLock(&GL_KeyLock_B)) {
  }
  int Count_i = SimLoadRelaxed(&GL_KeyCount_i);
  int Found_i = -1;
  for (int Index_i = 0; Index_i < Count_i && Found_i == -1; Index_i++) {
    if (GL_pKey_X[Index_i].Project_i == Project_i && std::strcmp(GL_pKey_X[Index_i].pPath_c, pPath_c) == 0)
      Found_i = Index_i;
  }
  if (Found_i == -1 && Count_i < KEY_TABLE_SIZE) {
    GL_pKey_X[Count_i].Project_i = Project_i;
    std::snprintf(GL_pKey_X[Count_i].pPath_c, KEY_PATH_BYTES, "%s", pPath_c);
    SimStoreRelease(&GL_KeyCount_i, Count_i + 1);
    Found_i = Count_i;
  }
  SimUnlock(&GL_KeyLock_B);
  return Found_i == -1 ? -1 : KEY_BASE + Found_i;
}

// The anchor file of a key of the table; null for any other key.
const char *KeyPath(key_t Key_X) {
  if (Key_X < KEY_BASE || Key_X >= KEY_BASE + SimLoadAcquire(&GL_KeyCount_i))
    return nullptr;
  return GL_pKey_X[Key_X - KEY_BASE].pPath_c;
}

// shmget on a namespaced shared block, with the kernel's answers: the
// segment, EEXIST (IPC_CREAT | IPC_EXCL on an existing one), EINVAL (larger
// than the segment), ENOENT (none, without IPC_CREAT).
int NamespacedShmget(const char *pAnchor_c, size_t Size_sz, int Flags_i) {
  int File_i = SimLibc_NS::Open(pAnchor_c, O_RDWR | O_CLOEXEC, 0);
  if (File_i == -1)
    return -1;
  // Processes of the namespace making the block at once agree on one segment.
  while (flock(File_i, LOCK_EX) != 0 && errno == EINTR) {
  }
  shmid_ds Info_X;
  int Id_i = SimNamedObjects_NS::AnchoredSegment(File_i, &Info_X);
  int Error_i = 0;
  if (Id_i >= 0 && (Info_X.shm_perm.mode & SHM_DEST) != 0)
    Id_i = -1; // removed, only still attached: a new block is made
  if (Id_i >= 0) {
    if ((Flags_i & IPC_CREAT) && (Flags_i & IPC_EXCL))
      Error_i = EEXIST;
    else if (Size_sz > Info_X.shm_segsz)
      Error_i = EINVAL;
  } else if (!(Flags_i & IPC_CREAT)) {
    Error_i = ENOENT;
  } else {
    Id_i = SimLibc_NS::Shmget(IPC_PRIVATE, Size_sz, IPC_CREAT | (Flags_i & 0777));
    if (Id_i == -1) {
      Error_i = errno;
    } else {
      char pText_c[48];
      int Length_i = std::snprintf(pText_c, sizeof(pText_c), "shm %d %ld\n", Id_i, static_cast<long>(getpid()));
      if (ftruncate(File_i, 0) != 0 || pwrite(File_i, pText_c, static_cast<size_t>(Length_i), 0) != Length_i) {
        Error_i = errno;
        shmctl(Id_i, IPC_RMID, nullptr);
      }
    }
  }
  flock(File_i, LOCK_UN);
  SimLibc_NS::Close(File_i);
  if (Error_i != 0) {
    errno = Error_i;
    return -1;
  }
  return Id_i;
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
    uint64_t Entry_ULL = SimExchange(&GL_pFdTable_X[File_i], uint64_t(0));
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

SIM_EXPORT int munmap(void *pAddress, size_t Length_sz) noexcept {
  if (SimLoadAcquire(&SimDriver_NS::KeptMapCount_UL) != 0 && SimDriver_NS::KeepUnmapped(pAddress, Length_sz))
    return 0;
  return SimLibc_NS::Munmap(pAddress, Length_sz);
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

// ---- Named objects --------------------------------------------------------------

SIM_EXPORT key_t ftok(const char *pPath_c, int Project_i) {
  char pBuffer_c[PATH_MAX];
  const char *pAnchor_c = SharedObjectPath(pPath_c, pBuffer_c);
  if (pAnchor_c == pPath_c)
    return SimLibc_NS::Ftok(pPath_c, Project_i);
  struct stat Stat_X;
  if (stat(pAnchor_c, &Stat_X) != 0)
    return -1;
  key_t Key_X = RegisterKey(pAnchor_c, Project_i);
  // A process with more shared blocks than the table holds gets the kernel's key.
  return Key_X != -1 ? Key_X : SimLibc_NS::Ftok(pAnchor_c, Project_i);
}

SIM_EXPORT int shmget(key_t Key_X, size_t Size_sz, int Flags_i) {
  const char *pAnchor_c = KeyPath(Key_X);
  if (pAnchor_c == nullptr)
    return SimLibc_NS::Shmget(Key_X, Size_sz, Flags_i);
  return NamespacedShmget(pAnchor_c, Size_sz, Flags_i);
}

SIM_EXPORT sem_t *sem_open(const char *pName_c, int Flags_i, ...) {
  mode_t Mode = 0;
  unsigned int Value_UL = 0;
  if (Flags_i & O_CREAT) {
    va_list Args;
    va_start(Args, Flags_i);
    Mode = static_cast<mode_t>(va_arg(Args, int));
    Value_UL = va_arg(Args, unsigned int);
    va_end(Args);
  }
  char pBuffer_c[PATH_MAX];
  return SimLibc_NS::SemOpen(SimNamedObjects_NS::NamespacedSemaphore(pName_c, pBuffer_c, sizeof(pBuffer_c)), Flags_i,
                             Mode, Value_UL);
}

SIM_EXPORT int sem_unlink(const char *pName_c) {
  char pBuffer_c[PATH_MAX];
  return SimLibc_NS::SemUnlink(SimNamedObjects_NS::NamespacedSemaphore(pName_c, pBuffer_c, sizeof(pBuffer_c)));
}

SIM_EXPORT int unlink(const char *pPath_c) {
  char pBuffer_c[PATH_MAX];
  return SimLibc_NS::Unlink(SharedObjectPath(pPath_c, pBuffer_c));
}

// A link made at a library object's name is made in the namespace (the
// link's own path; its target is left as given).
SIM_EXPORT int symlink(const char *pTarget_c, const char *pPath_c) {
  char pBuffer_c[PATH_MAX];
  return SimLibc_NS::Symlink(pTarget_c, SharedObjectPath(pPath_c, pBuffer_c));
}

SIM_EXPORT int access(const char *pPath_c, int Mode_i) {
  char pBuffer_c[PATH_MAX];
  return SimLibc_NS::Access(SharedObjectPath(pPath_c, pBuffer_c), Mode_i);
}
