// Every request the stream life sends, failed by the simulated driver in each
// way it can fail: the public calls report an error, and once the handles
// are closed no board lock is held, no thread of the library runs, and the
// board serves the same life again without a fault.

#include "stream/StreamTestFixture.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <set>
#include <sys/file.h>

using namespace SkelDrvProtocol_NS;

namespace {

// The ways a request can fail, as the simulator gives them.
struct FailureKind {
  const char *pWhat_c;
  int Errno_i;
  uint32_t Status_UL;
};
const FailureKind FAILURE_KINDS[] = {
    {"errno EIO", EIO, 0},
    {"driver status", 0, DRV_STS_IO_ERROR},
    {"removed device", ENODEV, 0},
    {"low power", EBUSY, 0},
    {"wake-up", ECONNRESET, 0},
};

// Requests whose failure the library outlives by design: reads made only for
// information at open, the DMA queue setup (its failure is kept as a flag),
// and what the closes send (the handle is given back whatever the driver
// says). Their failures must still leave everything clean.
const std::set<uint32_t> OUTLIVED = {IOCTL_PCIE_ID_TABLE,      IOCTL_DRIVER_VERSION,      IOCTL_DMA_QUEUE_SETUP,
                                     IOCTL_DMA_BUFFER_FLAGS,   IOCTL_CLR_DPC_INT_MASK,    IOCTL_COMMON_BUFFER_FREE,
                                     IOCTL_BUFFER_QUEUE_CLOSE};

size_t ThreadCount() {
  size_t Count_sz = 0;
  if (DIR *pDir = opendir("/proc/self/task")) {
    while (dirent *pEntry = readdir(pDir))
      if (pEntry->d_name[0] != '.')
        ++Count_sz;
    closedir(pDir);
  }
  return Count_sz;
}

class FaultInjectionTest : public StreamTest {
protected:
  // Board 0 opened afresh, an RX and a TX stream through their whole life.
  // The first failed step ends the life; the handles are closed whatever
  // happened. The first error, or 0.
  uint32_t StreamLife() {
    uint32_t Error_UL = ZEPERR_NOERROR;
    auto Step = [&Error_UL](uint32_t Result_UL) {
      if (Error_UL == ZEPERR_NOERROR)
        Error_UL = Result_UL;
      return Error_UL == ZEPERR_NOERROR;
    };
    auto pBoard = std::make_unique<CStreamTestBoard>();
    void *Rx = nullptr, *Tx = nullptr, *Slot = nullptr;
    if (Step(pBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) &&
        Step(ZEP_OpenStreamHandle(pBoard->GetHandle(), ZEP_ST_RX0, 0, nullptr, &Rx, nullptr)) &&
        Step(ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_IO_TIMEOUT, 100)) && Step(ZEP_StartStream(Rx))) {
      SimControl_NS::AdvanceClockFrames(2);
      if (Step(ZEP_LockSlotHandle(Rx, &Slot)) && Step(ZEP_UnlockSlotHandle(Slot)))
        Step(ZEP_StopStream(Rx));
    }
    if (Error_UL == ZEPERR_NOERROR &&
        Step(ZEP_OpenStreamHandle(pBoard->GetHandle(), ZEP_ST_TX0, 0, nullptr, &Tx, nullptr)) &&
        Step(ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_IO_TIMEOUT, 100)) && Step(ZEP_StartStream(Tx))) {
      if (Step(ZEP_LockSlotHandle(Tx, &Slot)) && Step(ZEP_UnlockSlotHandle(Slot)))
        Step(ZEP_StopStream(Tx));
    }
    // Closes count too, after a life that went well so far.
    if (Rx)
      Step(ZEP_CloseStreamHandle(Rx));
    if (Tx)
      Step(ZEP_CloseStreamHandle(Tx));
    Step(pBoard->CloseBoard());
    pBoard.reset();
    return Error_UL;
  }

  // No board lock is held: each lock file takes an exclusive lock at once.
  static std::string HeldLock() {
    for (uint32_t Id_UL = 0; Id_UL <= 8; ++Id_UL) {
      int File_i = open(LockFile(0, Id_UL).c_str(), O_RDONLY | O_CLOEXEC);
      if (File_i < 0)
        continue;
      bool Free_B = flock(File_i, LOCK_EX | LOCK_NB) == 0;
      close(File_i);
      if (!Free_B)
        return LockFile(0, Id_UL);
    }
    return "";
  }
};

TEST_F(FaultInjectionTest, EveryRequestOfTheStreamLifeFailsCleanlyInEveryWay) {
  Unwire();
  mpBoard.reset();
  const size_t Threads_sz = ThreadCount();
  SimControl_NS::ClearRequestLog();
  ASSERT_EQ(ZEPERR_NOERROR, StreamLife()) << Trelvane::Dbg::GetErrorMessage();
  // The requests of the protocol table that the life sends.
  std::set<uint32_t> Sent;
  for (const SimControl_NS::CSimRequestLogEntry &Entry_X : SimControl_NS::RequestLog())
    if (FindDrvRequest(Entry_X.Code_UL))
      Sent.insert(Entry_X.Code_UL);
  ASSERT_GE(Sent.size(), 10u);

  for (const DRV_REQUEST_INFO &Request_X : GL_pDrvRequests_X) {
    if (!Sent.count(Request_X.Code_UL))
      continue;
    for (const FailureKind &Kind_X : FAILURE_KINDS) {
      SCOPED_TRACE(std::string(Request_X.pName_c) + ", " + Kind_X.pWhat_c);
      ASSERT_TRUE(SimControl_NS::InjectFault(Request_X.Code_UL, Kind_X.Errno_i, Kind_X.Status_UL));
      const uint32_t Result_UL = StreamLife();
      if (!OUTLIVED.count(Request_X.Code_UL)) {
        EXPECT_NE(ZEPERR_NOERROR, Result_UL);
      }
      SimControl_NS::ClearFaults();
      EXPECT_EQ("", HeldLock());
      EXPECT_EQ(Threads_sz, ThreadCount());
      // Nothing half-done stays behind: the same life runs again.
      EXPECT_EQ(ZEPERR_NOERROR, StreamLife()) << Trelvane::Dbg::GetErrorMessage();
      Trelvane::Dbg::ClearErrorMessage();
    }
  }
}

} // namespace
