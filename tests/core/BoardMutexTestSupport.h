#pragma once
// A driver name of this test process alone, so that parallel runs never
// share a board mutex; removes the lock files its mutexes created.

#include <string>
#include <unistd.h>

class TestDriverName {
public:
  TestDriverName() : mName("zt" + std::to_string(getpid())) {}
  ~TestDriverName() {
    for (int Board_i = 0; Board_i < 100; ++Board_i)
      for (int Id_i = 0; Id_i <= 8; ++Id_i)
        unlink(LockFile(static_cast<unsigned>(Board_i), static_cast<unsigned>(Id_i)).c_str());
  }
  TestDriverName(const TestDriverName &) = delete;
  TestDriverName &operator=(const TestDriverName &) = delete;

  const std::string &Name() const { return mName; }
  std::string MutexName(unsigned int Board_UL, unsigned int Id_UL) const {
    return "/mutex-" + mName + std::to_string(Board_UL) + "-" + std::to_string(Id_UL);
  }
  std::string LockFile(unsigned int Board_UL, unsigned int Id_UL) const {
    return "/dev/shm" + MutexName(Board_UL, Id_UL);
  }

private:
  std::string mName;
};
