/*
 * Forwards each call to the next definition of its symbol in the dynamic linker's search order,
 * past any function of the same name in this library. Each wrapper hands Resolve a pointer slot
 * and a symbol name, then calls the result with its own arguments unchanged. The slots are plain
 * static pointers that start null, so the wrappers need no initialisation before their first call.
 * If the lookup finds nothing, errno becomes ENOSYS and the wrapper returns that call's own
 * failure value.
 */
#include "sim/core/SimLibc.h"
#include "sim/core/SimRawAtomic.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/mman.h>

namespace {
// Resolved once per symbol; a race resolves the same address twice.
// (Plain words with the builtins' steps: see SimRawAtomic.h.)
template <typename FunctionType> FunctionType Resolve(void *&Slot_X, const char *pName_c) {
  void *pFunction = SimLoadAcquire(&Slot_X);
  if (pFunction == nullptr) {
    // A failed lookup stores null again, so a missing symbol is searched for at each call instead
    // of being remembered as absent.
    pFunction = dlsym(RTLD_NEXT, pName_c);
    SimStoreRelease(&Slot_X, pFunction);
  }
  return reinterpret_cast<FunctionType>(pFunction);
}

// A slot holds an untyped address, and the wrapper supplies the signature. Each slot must
// therefore stay paired with one symbol name and one function type.
void *GL_pOpen;
void *GL_pOpenAt;
void *GL_pClose;
void *GL_pIoctl;
void *GL_pMmap;
void *GL_pMunmap;
void *GL_pRead;
void *GL_pWrite;
void *GL_pFtok;
void *GL_pShmget;
void *GL_pSemOpen;
void *GL_pSemUnlink;
void *GL_pUnlink;
void *GL_pAccess;
void *GL_pSymlink;
} // namespace

namespace SimLibc_NS {

int Open(const char *pPath_c, int Flags_i, mode_t Mode) {
  // The type is variadic like the real open, since some ABIs pass variadic arguments differently.
  // The mode is handed over in every case; open looks at it only when the flags ask for creation.
  auto pFunction = Resolve<int (*)(const char *, int, ...)>(GL_pOpen, "open");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return pFunction(pPath_c, Flags_i, Mode);
}

int OpenAt(int DirFile_i, const char *pPath_c, int Flags_i, mode_t Mode) {
  auto pFunction = Resolve<int (*)(int, const char *, int, ...)>(GL_pOpenAt, "openat");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return pFunction(DirFile_i, pPath_c, Flags_i, Mode);
}

int Close(int File_i) {
  auto pFunction = Resolve<int (*)(int)>(GL_pClose, "close");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return pFunction(File_i);
}

int Ioctl(int File_i, unsigned long Request_UL, void *pArg) {
  // The real ioctl is variadic too; this wrapper fixes the optional argument to a single pointer.
  auto pFunction = Resolve<int (*)(int, unsigned long, ...)>(GL_pIoctl, "ioctl");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return pFunction(File_i, Request_UL, pArg);
}

void *Mmap(void *pAddress, size_t Length_sz, int Prot_i, int Flags_i, int File_i, off_t Offset) {
  auto pFunction = Resolve<void *(*)(void *, size_t, int, int, int, off_t)>(GL_pMmap, "mmap");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    // mmap reports failure with MAP_FAILED, not null, so callers can use the same test for a
    // missing symbol as for a failed mapping.
    return MAP_FAILED;
  }
  return pFunction(pAddress, Length_sz, Prot_i, Flags_i, File_i, Offset);
}

int Munmap(void *pAddress, size_t Length_sz) {
  auto pFunction = Resolve<int (*)(void *, size_t)>(GL_pMunmap, "munmap");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return pFunction(pAddress, Length_sz);
}

ssize_t Read(int File_i, void *pBuffer, size_t Count_sz) {
  auto pFunction = Resolve<ssize_t (*)(int, void *, size_t)>(GL_pRead, "read");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return pFunction(File_i, pBuffer, Count_sz);
}

ssize_t Write(int File_i, const void *pBuffer, size_t Count_sz) {
  auto pFunction = Resolve<ssize_t (*)(int, const void *, size_t)>(GL_pWrite, "write");
  if (pFunction == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return pFunction(File_i, pBuffer, Count_sz);
}

// Each of these answers ENOSYS when the C library has no such function.
#define SIM_LIBC_CALL(Slot, Name, Type, Failed, ...)                                                               \
  auto pFunction = Resolve<Type>(Slot, Name);                                                                      \
  if (pFunction == nullptr) {                                                                                      \
    errno = ENOSYS;                                                                                                \
    return Failed;                                                                                                 \
  }                                                                                                                \
  return pFunction(__VA_ARGS__)

key_t Ftok(const char *pPath_c, int Project_i) {
  // The macro expands to the whole body including its return, so nothing placed after it would
  // run. The commas in the function type are inside parentheses, which keeps the type a single
  // macro argument.
  SIM_LIBC_CALL(GL_pFtok, "ftok", key_t (*)(const char *, int), -1, pPath_c, Project_i);
}

int Shmget(key_t Key_X, size_t Size_sz, int Flags_i) {
  SIM_LIBC_CALL(GL_pShmget, "shmget", int (*)(key_t, size_t, int), -1, Key_X, Size_sz, Flags_i);
}

sem_t *SemOpen(const char *pName_c, int Flags_i, mode_t Mode, unsigned int Value_UL) {
  // Mode and value are passed even when no semaphore is to be created, as sem_open reads them only
  // with O_CREAT. Its failure value is SEM_FAILED, not -1.
  SIM_LIBC_CALL(GL_pSemOpen, "sem_open", sem_t *(*)(const char *, int, ...), SEM_FAILED, pName_c, Flags_i, Mode,
                Value_UL);
}

int SemUnlink(const char *pName_c) {
  SIM_LIBC_CALL(GL_pSemUnlink, "sem_unlink", int (*)(const char *), -1, pName_c);
}

int Unlink(const char *pPath_c) { SIM_LIBC_CALL(GL_pUnlink, "unlink", int (*)(const char *), -1, pPath_c); }

int Access(const char *pPath_c, int Mode_i) {
  SIM_LIBC_CALL(GL_pAccess, "access", int (*)(const char *, int), -1, pPath_c, Mode_i);
}

int Symlink(const char *pTarget_c, const char *pPath_c) {
  SIM_LIBC_CALL(GL_pSymlink, "symlink", int (*)(const char *, const char *), -1, pTarget_c, pPath_c);
}

#undef SIM_LIBC_CALL

} // namespace SimLibc_NS
