#pragma once
// The body of a forked child that plays another process running a firmware
// upgrade: it takes "/zepifwumutex" as any process of the library would (an
// exclusive lock on its lock file), says 'L', and lets go when told 'Q'.

#include "support/ForkedChild.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

inline int HoldUpgradeMutex(ForkedChild::Channel &Parent) {
  int Fd_i = open("/dev/shm/zepifwumutex", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (Fd_i < 0 || flock(Fd_i, LOCK_EX) != 0)
    return 10;
  Parent.Send('L');
  if (!Parent.Receive('Q'))
    return 11;
  flock(Fd_i, LOCK_UN);
  close(Fd_i);
  return 0;
}
