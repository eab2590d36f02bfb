#pragma once
// A name under /dev/shm of this test process alone (so that parallel runs
// never meet), removed with the System V segment keyed on it, if any.

#include <string>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

class ShmName {
public:
  explicit ShmName(const char *pTag_c) {
    static unsigned int Counter_UL = 0;
    mName = std::string("zeptest-") + pTag_c + "-" + std::to_string(getpid()) + "-" + std::to_string(++Counter_UL);
  }
  ~ShmName() {
    key_t Key_X = ftok(Path().c_str(), 'A');
    if (Key_X != -1) {
      int Id_i = shmget(Key_X, 0, 0);
      if (Id_i != -1)
        shmctl(Id_i, IPC_RMID, nullptr);
    }
    unlink(Path().c_str());
  }
  ShmName(const ShmName &) = delete;
  ShmName &operator=(const ShmName &) = delete;

  const char *Name() const { return mName.c_str(); }
  std::string Path() const { return "/dev/shm/" + mName; }

private:
  std::string mName;
};
