#pragma once
// The files under "/dev/shm/" that name the cross-process objects: the lock
// file of a DTMutex and the ftok anchor of a DTFileMap.

#include <cstddef>

enum {
  // "/dev/shm/" (9 characters) + a name of at most 41 characters + the end.
  SHM_PATH_SIZE = 51,
  // Every process of every user must be able to open the file.
  SHM_FILE_MODE = 0666,
};

// Writes "/dev/shm/" followed by the name into pPath_c; returns 0, EINVAL for
// a null name or ENAMETOOLONG for a name that does not fit.
int BuildShmPath(const char *pName_c, char (&pPath_c)[SHM_PATH_SIZE]);

// Opens the file read-only with synchronous writes and close-on-exec, creating
// it with mode SHM_FILE_MODE when it does not exist yet. The creator sets the
// mode again after the create so that the process umask cannot narrow it, and
// an existing file is opened without O_CREAT, which sticky-directory
// protection would refuse for a file of another user. Returns the descriptor,
// or -1 with errno set.
int OpenShmFile(const char *pPath_c);
