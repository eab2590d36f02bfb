#pragma once
// A real child process for cross-process tests, with a one-byte message
// channel each way so that both sides wait on events, never on sleeps.
//
//   ForkedChild Child([&](ForkedChild::Channel &Parent) {
//     ... Parent.Send('L'); if (!Parent.Receive('Q')) return 2; ...
//     return 0;                          // the child's exit status
//   });
//   ASSERT_TRUE(Child.Receive('L'));
//   Child.Send('Q');
//   EXPECT_EQ(0, Child.Join());
//
// The child body runs in the forked process and leaves with _exit, so no
// test-framework state of the parent is touched there; it must not use
// gtest assertions. A child still running when the object dies is killed.
//
// The channel is a pair of sockets, so that a message to a side that has
// already gone fails instead of raising SIGPIPE in the sender. The bounds
// are generous (the child's, on its parent, the longest): a loaded machine
// may keep a side busy for many seconds between two messages, and a wait
// ends at once anyway when the other side's end closes.

#include <cerrno>
#include <csignal>
#include <functional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

class ForkedChild {
public:
  enum { DEFAULT_TIMEOUT_MS = 60000, CHILD_TIMEOUT_MS = 600000 };

  // One direction pair of a pipe: reads from one end, writes to the other.
  class Channel {
  public:
    bool Send(char Message_c) {
      ssize_t Sent_sz;
      while ((Sent_sz = send(mWriteFd_i, &Message_c, 1, MSG_NOSIGNAL)) < 0 && errno == EINTR) {
      }
      return Sent_sz == 1;
    }
    // True when the next byte arrives within the channel's bound and equals
    // Expected_c.
    bool Receive(char Expected_c) { return Receive(Expected_c, mTimeoutMs_i); }
    bool Receive(char Expected_c, int TimeoutMs_i) {
      char Message_c = 0;
      return ReadByte(&Message_c, TimeoutMs_i) == 1 && Message_c == Expected_c;
    }
    // 1 a byte, 0 the other side closed, -1 time-out or error.
    int ReadByte(char *pMessage_c, int TimeoutMs_i) {
      pollfd Poll_X{mReadFd_i, POLLIN, 0};
      int Rc_i;
      while ((Rc_i = poll(&Poll_X, 1, TimeoutMs_i)) < 0 && errno == EINTR) {
      }
      if (Rc_i <= 0)
        return -1;
      ssize_t Read_sz = read(mReadFd_i, pMessage_c, 1);
      return Read_sz < 0 ? -1 : static_cast<int>(Read_sz);
    }
    void Close() {
      CloseFd(mReadFd_i);
      CloseFd(mWriteFd_i);
    }

  private:
    friend class ForkedChild;
    static void CloseFd(int &Fd_i) {
      if (Fd_i >= 0)
        close(Fd_i);
      Fd_i = -1;
    }
    int mReadFd_i = -1;
    int mWriteFd_i = -1;
    int mTimeoutMs_i = DEFAULT_TIMEOUT_MS;
  };

  explicit ForkedChild(const std::function<int(Channel &)> &Body) {
    int pToChild_i[2], pToParent_i[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pToChild_i) != 0)
      return;
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pToParent_i) != 0) {
      close(pToChild_i[0]);
      close(pToChild_i[1]);
      return;
    }
    mPid_X = fork();
    if (mPid_X == 0) {
      close(pToChild_i[1]);
      close(pToParent_i[0]);
      Channel Parent;
      Parent.mReadFd_i = pToChild_i[0];
      Parent.mWriteFd_i = pToParent_i[1];
      Parent.mTimeoutMs_i = CHILD_TIMEOUT_MS;
      int Status_i = 99;
      try {
        Status_i = Body(Parent);
      } catch (...) {
      }
      _exit(Status_i);
    }
    close(pToChild_i[0]);
    close(pToParent_i[1]);
    mChannel.mReadFd_i = pToParent_i[0];
    mChannel.mWriteFd_i = pToChild_i[1];
    if (mPid_X < 0)
      mChannel.Close();
  }

  ~ForkedChild() {
    if (mPid_X > 0) {
      kill(mPid_X, SIGKILL);
      waitpid(mPid_X, nullptr, 0);
    }
    mChannel.Close();
  }
  ForkedChild(const ForkedChild &) = delete;
  ForkedChild &operator=(const ForkedChild &) = delete;

  bool Started() const { return mPid_X > 0; }
  bool Send(char Message_c) { return mChannel.Send(Message_c); }
  bool Receive(char Expected_c, int TimeoutMs_i = DEFAULT_TIMEOUT_MS) {
    return mChannel.Receive(Expected_c, TimeoutMs_i);
  }

  // Waits, within the bound, for the child to end: its exit status, 128 +
  // the signal that ended it, or -1 when it did not end in time.
  int Join(int TimeoutMs_i = DEFAULT_TIMEOUT_MS) {
    if (mPid_X <= 0)
      return -1;
    // The channel reports the end of the child: its write end closes then.
    char Message_c;
    int Rc_i;
    while ((Rc_i = mChannel.ReadByte(&Message_c, TimeoutMs_i)) == 1) {
    }
    if (Rc_i < 0)
      return -1;
    int Status_i = 0;
    pid_t Pid_X = waitpid(mPid_X, &Status_i, 0);
    mPid_X = -1;
    if (Pid_X < 0)
      return -1;
    return WIFEXITED(Status_i) ? WEXITSTATUS(Status_i) : 128 + WTERMSIG(Status_i);
  }

  // Kills the child and reaps it.
  int Kill(int Signal_i = SIGKILL) {
    if (mPid_X > 0)
      kill(mPid_X, Signal_i);
    return Join();
  }

private:
  pid_t mPid_X = -1;
  Channel mChannel;
};
