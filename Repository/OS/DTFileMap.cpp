#include "Repository/OS/DTFileMap.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/ShmFile.h"

#include <cerrno>
#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>

#if defined(__SANITIZE_THREAD__)
#define ZEPHRINHD_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define ZEPHRINHD_TSAN 1
#endif
#endif

namespace {

// Attaches a segment. ThreadSanitizer does not see shmat: the segment may
// land where an ended thread's stack and thread-local words were, and what
// it remembers of those is then taken for accesses to the block (a race
// reported between a board reset and a thread long gone). Built with it, the
// room is first mapped (which it sees as new memory of the attaching thread)
// and the segment attached over it.
void *Attach(int SegmentId_i) {
#ifdef ZEPHRINHD_TSAN
  shmid_ds Info_X;
  if (shmctl(SegmentId_i, IPC_STAT, &Info_X) == 0 && Info_X.shm_segsz != 0) {
    void *pRoom = mmap(nullptr, Info_X.shm_segsz, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (pRoom != MAP_FAILED) {
      void *pAddress = shmat(SegmentId_i, pRoom, SHM_REMAP);
      if (pAddress != reinterpret_cast<void *>(-1))
        return pAddress;
      munmap(pRoom, Info_X.shm_segsz);
    }
  }
#endif
  return shmat(SegmentId_i, nullptr, 0);
}

bool RemoveIfUnattached(key_t Key_X) {
  int Old_i = shmget(Key_X, 0, 0);
  shmid_ds Info_X;
  if (Old_i == -1 || shmctl(Old_i, IPC_STAT, &Info_X) != 0 || Info_X.shm_nattch != 0)
    return false;
  return shmctl(Old_i, IPC_RMID, nullptr) == 0;
}

} // namespace

DTFileMap::DTFileMap() = default;

DTFileMap::~DTFileMap() { Close(); }

int DTFileMap::Init(int Size_i, const char *pKey_c, int *pCreated_i) {
  ZEP_OPERATION;
  char pPath_c[SHM_PATH_SIZE];
  int Error_i = BuildShmPath(pKey_c, pPath_c);
  key_t Key_X = -1;
  if (Error_i == 0) {
    // Only the existence of the file matters: it anchors the key.
    int Fd_i = OpenShmFile(pPath_c);
    if (Fd_i >= 0)
      close(Fd_i);
    Key_X = ftok(pPath_c, 'A');
    if (Key_X == -1)
      Error_i = errno;
  }
  if (Error_i != 0) {
    ZEP_ERROR("Error on ft_ok for key %s (err=%u)\n", pKey_c ? pKey_c : "NULL",
              static_cast<unsigned>(Error_i));
    return Error_i;
  }

  // shmget takes the mode as given: the umask does not narrow it.
  const size_t Size_sz = static_cast<size_t>(Size_i);
  int Id_i = shmget(Key_X, Size_sz, IPC_CREAT | IPC_EXCL | SHM_FILE_MODE);
  int Created_i = 1;
  if (Id_i == -1 && errno == EEXIST) {
    Id_i = shmget(Key_X, Size_sz, IPC_CREAT | SHM_FILE_MODE);
    Created_i = 0;
    // A segment too small that nobody is attached to was left by a process
    // that died (or by an older library with a smaller block): it would
    // refuse every open until the machine restarts, so it is made anew.
    if (Id_i == -1 && errno == EINVAL && RemoveIfUnattached(Key_X)) {
      Id_i = shmget(Key_X, Size_sz, IPC_CREAT | IPC_EXCL | SHM_FILE_MODE);
      Created_i = 1;
      if (Id_i == -1)
        errno = EINVAL;
    }
  }
  if (Id_i == -1) {
    Error_i = errno;
    ZEP_ERROR("FileMappingHandle::CreateFileMapping, (err=%u) for %s\n",
              static_cast<unsigned>(Error_i), pKey_c);
    return Error_i;
  }
  if (pCreated_i)
    *pCreated_i = Created_i;
  mSegmentId_i = Id_i;
  mValid_i = 1;
  return 0;
}

unsigned int DTFileMap::MapPointerOn(void **ppPointer) {
  ZEP_OPERATION;
  void *pAddress = Attach(mSegmentId_i);
  if (pAddress == reinterpret_cast<void *>(-1)) {
    ZEP_ERROR("DTFileMap::MapPointerOn, err to map on pointer (errno=%u)\n",
              static_cast<unsigned>(errno));
    if (ppPointer)
      *ppPointer = nullptr;
    return DTFILEMAP_FAILED;
  }
  if (!ppPointer) {
    // Nowhere to hand the address: do not leave an attachment nobody owns.
    shmdt(pAddress);
    ZEP_ERROR("DTFileMap::MapPointerOn, err to map on pointer (errno=%u)\n",
              static_cast<unsigned>(EINVAL));
    return DTFILEMAP_FAILED;
  }
  *ppPointer = pAddress;
  return 0;
}

unsigned int DTFileMap::UnmapPointer(void *pPointer) {
  ZEP_OPERATION;
  int Rc_i = shmdt(pPointer);
  if (Rc_i != 0) {
    ZEP_ERROR("shmdt returns %u (errno=%u)\n", static_cast<unsigned>(Rc_i),
              static_cast<unsigned>(errno));
    return DTFILEMAP_FAILED;
  }
  return 0;
}

void DTFileMap::Close() {
  if (mValid_i) {
    shmid_ds Info_X;
    if (shmctl(mSegmentId_i, IPC_STAT, &Info_X) == 0 && Info_X.shm_nattch == 0)
      shmctl(mSegmentId_i, IPC_RMID, nullptr);
  }
  mValid_i = 0;
  mSegmentId_i = -1;
}
