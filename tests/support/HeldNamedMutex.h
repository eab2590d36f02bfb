#pragma once
// Another holder of one of the library's named mutexes: a lock file of its
// own on the mutex's file ("/dev/shm" + name; under the simulator that file
// lies in the test's namespace), locked exclusively for the holder's life.
//
// A mutex that waits without limit never gives up on such a holder; Call()
// runs a call while the calling thread is interrupted every few milliseconds
// by a signal whose handler does not restart system calls, so that a wait on
// the held mutex fails as a wait the system interrupts would.

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

class CHeldNamedMutex {
public:
  explicit CHeldNamedMutex(const std::string &Name) {
    mFd_i = open(("/dev/shm" + Name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    mHeld_B = mFd_i >= 0 && flock(mFd_i, LOCK_EX | LOCK_NB) == 0;
  }
  ~CHeldNamedMutex() { Release(); }
  CHeldNamedMutex(const CHeldNamedMutex &) = delete;
  CHeldNamedMutex &operator=(const CHeldNamedMutex &) = delete;

  bool Held() const { return mHeld_B; }
  void Release() {
    if (mFd_i >= 0)
      close(mFd_i); // drops the lock with the descriptor
    mFd_i = -1;
    mHeld_B = false;
  }

  template <class CallT> auto Call(CallT Run) -> decltype(Run()) {
    // The handler stays: a signal still on its way must find it.
    struct sigaction Action_X = {};
    Action_X.sa_handler = [](int) {};
    sigemptyset(&Action_X.sa_mask);
    sigaction(SIGUSR2, &Action_X, nullptr);
    const pthread_t Caller = pthread_self();
    std::atomic<bool> Done_B{false};
    std::thread Interrupter([&] {
      while (!Done_B.load()) {
        pthread_kill(Caller, SIGUSR2);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    struct Joiner {
      std::atomic<bool> &Done_B;
      std::thread &Thread;
      ~Joiner() {
        Done_B = true;
        Thread.join();
      }
    } Join_X{Done_B, Interrupter};
    return Run();
  }

private:
  int mFd_i = -1;
  bool mHeld_B = false;
};
