/*
 * Builds the path of a named file under /dev/shm and opens it, creating it when absent; callers
 * build the path first and pass it on.
 */
#include "Repository/OS/ShmFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int BuildShmPath(const char *pName_c, char (&pPath_c)[SHM_PATH_SIZE]) {
  pPath_c[0] = '\0';
  if (!pName_c)
    return EINVAL;
  int Length_i = snprintf(pPath_c, SHM_PATH_SIZE, "/dev/shm/%s", pName_c);
  // snprintf returns the length it needed without the terminator, so a result equal to the size
  // already means truncation.
  if (Length_i < 0 || Length_i >= SHM_PATH_SIZE) {
    pPath_c[0] = '\0';
    return ENAMETOOLONG;
  }
  return 0;
}

int OpenShmFile(const char *pPath_c) {
  const int Flags_i = O_RDONLY | O_SYNC | O_CLOEXEC;
  // A file removed between the two opens is simply created on the next turn.
  for (int Attempt_i = 0; Attempt_i < 8; ++Attempt_i) {
    // O_EXCL reveals whether this call made the file, so only its creator sets the mode, which the
    // umask may have narrowed.
    int Fd_i = open(pPath_c, Flags_i | O_CREAT | O_EXCL, SHM_FILE_MODE);
    if (Fd_i >= 0) {
      (void)fchmod(Fd_i, SHM_FILE_MODE);
      return Fd_i;
    }
    if (errno != EEXIST)
      return -1;
    Fd_i = open(pPath_c, Flags_i);
    if (Fd_i >= 0 || errno != ENOENT)
      return Fd_i;
  }
  // Eight rounds of losing to creation and removal end with EAGAIN rather than looping forever.
  errno = EAGAIN;
  return -1;
}
