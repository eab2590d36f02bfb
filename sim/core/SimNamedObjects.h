#pragma once
// The library's named objects inside a namespace. A namespace is one whole
// simulated host, so the objects the library names machine-wide on a real
// host (the lock files of its named mutexes, the anchor files and System V
// segments of its shared blocks, its named semaphores) are moved into the
// namespace by the interposer:
//
//   "/dev/shm/<name>"  ->  "/dev/shm/zephrinhd-sim-<ns>.o.<name>"
//   semaphore "/<name>" -> "/zephrinhd-sim-<ns>.s.<name>" ("/dev/shm/sem.zephrinhd-sim-<ns>.s.<name>")
//
// for the names the library gives its objects: "zepi..." (its library-wide
// mutexes), "filemap-..." (board shared blocks) and "mutex-..." (board,
// gateway and component mutexes). The segment behind a shared block is a
// private segment whose identifier the object's anchor file holds, so two
// namespaces never meet through a System V key either.
//
// Header only (each file its own copy, so the interposer's stays free of
// sanitizer instrumentation) and free of allocation on the path the
// interposer uses: it runs inside open() and ftok() of any process, also
// while a sanitizer runtime starts.

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace SimNamedObjects_NS {

constexpr const char SHM_DIRECTORY_c[] = "/dev/shm/";
constexpr const char STATE_PREFIX_c[] = "zephrinhd-sim-";
constexpr const char OBJECT_TAG_c[] = ".o.";
constexpr const char SEMAPHORE_TAG_c[] = ".s.";
constexpr size_t NAMESPACE_BYTES = 96;

// The namespace this process runs in: ZEPHRINHD_SIM_NS, or "default" when it
// is unset or not a plain short name.
static inline const char *CurrentNamespace() {
  const char *pNamespace_c = std::getenv("ZEPHRINHD_SIM_NS");
  if (pNamespace_c == nullptr || *pNamespace_c == '\0' || std::strlen(pNamespace_c) >= NAMESPACE_BYTES ||
      std::strchr(pNamespace_c, '/') != nullptr)
    return "default";
  return pNamespace_c;
}

// What starts the names of the namespaces the test suite makes:
// ZEPHRINHD_TEST_RUN and "-" when it is set to a short plain name, so that a
// run's namespaces (and what it leaves behind) are told apart from those of
// other runs on the host; nothing otherwise. (The test suite's, off the
// interposer's path.)
static inline std::string TestRunPrefix() {
  const char *pRun_c = std::getenv("ZEPHRINHD_TEST_RUN");
  if (pRun_c == nullptr || *pRun_c == '\0' || std::strlen(pRun_c) > 24 || std::strchr(pRun_c, '/') != nullptr)
    return std::string();
  return std::string(pRun_c) + "-";
}

// True for a name the library gives one of its cross-process objects.
static inline bool IsLibraryName(const char *pName_c) {
  return std::strncmp(pName_c, "zepi", 4) == 0 || std::strncmp(pName_c, "filemap-", 8) == 0 ||
         std::strncmp(pName_c, "mutex-", 6) == 0;
}

// The object name of a path "/dev/shm/<name>" (the library writes its names
// with a leading "/": "/dev/shm//mutex-..."); null when the path is not one
// of the library's objects.
static inline const char *LibraryObjectName(const char *pPath_c) {
  if (pPath_c == nullptr || std::strncmp(pPath_c, SHM_DIRECTORY_c, sizeof(SHM_DIRECTORY_c) - 1) != 0)
    return nullptr;
  const char *pName_c = pPath_c + sizeof(SHM_DIRECTORY_c) - 1;
  while (*pName_c == '/')
    ++pName_c;
  return IsLibraryName(pName_c) && std::strchr(pName_c, '/') == nullptr ? pName_c : nullptr;
}

// The path of a library object inside the current namespace, written into
// pBuffer_c; the caller's own path when it is not a library object (or the
// namespaced one would not fit).
static inline const char *NamespacedPath(const char *pPath_c, char *pBuffer_c, size_t Size_sz) {
  const char *pName_c = LibraryObjectName(pPath_c);
  if (pName_c == nullptr)
    return pPath_c;
  int Length_i = std::snprintf(pBuffer_c, Size_sz, "%s%s%s%s%s", SHM_DIRECTORY_c, STATE_PREFIX_c, CurrentNamespace(),
                               OBJECT_TAG_c, pName_c);
  return Length_i > 0 && static_cast<size_t>(Length_i) < Size_sz ? pBuffer_c : pPath_c;
}

// The name of a named semaphore inside the current namespace; the caller's
// name when it is empty (the C library refuses it as it is).
static inline const char *NamespacedSemaphore(const char *pName_c, char *pBuffer_c, size_t Size_sz) {
  if (pName_c == nullptr)
    return pName_c;
  const char *pPlain_c = pName_c;
  while (*pPlain_c == '/')
    ++pPlain_c;
  if (*pPlain_c == '\0')
    return pName_c;
  int Length_i = std::snprintf(pBuffer_c, Size_sz, "/%s%s%s%s", STATE_PREFIX_c, CurrentNamespace(), SEMAPHORE_TAG_c,
                               pPlain_c);
  return Length_i > 0 && static_cast<size_t>(Length_i) < Size_sz ? pBuffer_c : pName_c;
}

// The segment an object's anchor file names ("shm <id> <creator pid>"), as
// long as it exists and was made by that process (an identifier the kernel
// reused for another segment is not taken for it); -1 when none.
static inline int AnchoredSegment(int File_i, shmid_ds *pInfo_X) {
  char pText_c[48] = {};
  ssize_t Read_sz = pread(File_i, pText_c, sizeof(pText_c) - 1, 0);
  int Id_i = -1;
  long Creator_l = -1;
  if (Read_sz <= 4 || std::sscanf(pText_c, "shm %d %ld", &Id_i, &Creator_l) != 2 || Id_i < 0)
    return -1;
  if (shmctl(Id_i, IPC_STAT, pInfo_X) != 0 || static_cast<long>(pInfo_X->shm_cpid) != Creator_l)
    return -1;
  return Id_i;
}

// Removes every named object of a namespace: the segments behind its shared
// blocks, its lock and anchor files, its semaphores. Processes that still
// have a segment attached keep it until they detach, as after IPC_RMID.
static inline void RemoveObjects(const char *pNamespace_c) {
  const std::string Objects = std::string(STATE_PREFIX_c) + pNamespace_c + OBJECT_TAG_c;
  const std::string Semaphores = std::string("sem.") + STATE_PREFIX_c + pNamespace_c + SEMAPHORE_TAG_c;
  DIR *pDir_X = opendir(SHM_DIRECTORY_c);
  if (pDir_X == nullptr)
    return;
  while (dirent *pEntry_X = readdir(pDir_X)) {
    const char *pName_c = pEntry_X->d_name;
    if (std::strncmp(pName_c, Objects.c_str(), Objects.size()) == 0) {
      int File_i = openat(dirfd(pDir_X), pName_c, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
      if (File_i >= 0) {
        shmid_ds Info_X;
        int Id_i = AnchoredSegment(File_i, &Info_X);
        if (Id_i >= 0)
          shmctl(Id_i, IPC_RMID, nullptr);
        close(File_i);
      }
      unlinkat(dirfd(pDir_X), pName_c, 0);
    } else if (std::strncmp(pName_c, Semaphores.c_str(), Semaphores.size()) == 0) {
      unlinkat(dirfd(pDir_X), pName_c, 0);
    }
  }
  closedir(pDir_X);
}

} // namespace SimNamedObjects_NS
