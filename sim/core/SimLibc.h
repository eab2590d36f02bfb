#pragma once
// The C library's own open, close, ioctl, mmap, read and write (and the
// calls on named objects: ftok, shmget, sem_open, sem_unlink, unlink,
// access, symlink), found lazily
// with dlsym(RTLD_NEXT) so that the simulator never calls the functions it
// interposes. No static constructor: each pointer is resolved on first use.

#include <cstddef>
#include <semaphore.h>
#include <sys/ipc.h>
#include <sys/types.h>

namespace SimLibc_NS {
int Open(const char *pPath_c, int Flags_i, mode_t Mode);
int OpenAt(int DirFile_i, const char *pPath_c, int Flags_i, mode_t Mode);
int Close(int File_i);
int Ioctl(int File_i, unsigned long Request_UL, void *pArg);
void *Mmap(void *pAddress, size_t Length_sz, int Prot_i, int Flags_i, int File_i, off_t Offset);
int Munmap(void *pAddress, size_t Length_sz);
ssize_t Read(int File_i, void *pBuffer, size_t Count_sz);
ssize_t Write(int File_i, const void *pBuffer, size_t Count_sz);
key_t Ftok(const char *pPath_c, int Project_i);
int Shmget(key_t Key_X, size_t Size_sz, int Flags_i);
sem_t *SemOpen(const char *pName_c, int Flags_i, mode_t Mode, unsigned int Value_UL);
int SemUnlink(const char *pName_c);
int Unlink(const char *pPath_c);
int Access(const char *pPath_c, int Mode_i);
int Symlink(const char *pTarget_c, const char *pPath_c);
} // namespace SimLibc_NS
