// The named board mutex: its name, its limits and its state dump.
#include "core/Board/BoardMutexMap.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"

#include "BoardMutexTestSupport.h"
#include "support/ForkedChild.h"
#include "support/StderrCapture.h"

#include "QuietTest.h"
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

using SkelDrvProtocol_NS::DRV_STS_FAILED;
using SkelDrvProtocol_NS::DRV_STS_SUCCESS;

namespace {

// Checks a named board mutex that works across processes: how its name is built, when a name is
// refused, what the state dump prints and whether a held lock survives a second Open. Each test
// constructs a CBoardMutex from the fixture's driver name, a board index and a mutex id, then
// calls Open, which builds the name. Waiting and releasing come only after a successful Open.
class MutexWrapperTest : public QuietTest {
protected:
  TestDriverName mDriver;
};

TEST_F(MutexWrapperTest, OpenBuildsTheNameAndItsLockFile) {
  CBoardMutex Mutex(MutexWrapper_NS::MUTEX_WAIT_FOREVER, 3, mDriver.Name(), BOARD_MUTEX_SCP);
  // Construction alone builds no name, so it is empty and the mutex invalid until Open.
  EXPECT_STREQ("", Mutex.GetName());
  EXPECT_FALSE(Mutex.IsValid());
  ASSERT_EQ(DRV_STS_SUCCESS, Mutex.Open(1));
  EXPECT_EQ(mDriver.MutexName(3, 2), Mutex.GetName());
  EXPECT_TRUE(Mutex.IsValid());
  EXPECT_EQ(0, access(mDriver.LockFile(3, 2).c_str(), F_OK));
  EXPECT_EQ(0u, Mutex.WaitOn());
  EXPECT_EQ(0u, Mutex.ReleaseMutex());
}

// Names of 31 characters or more are refused, never cut.
TEST_F(MutexWrapperTest, NameLengthLimit) {
  // The length is 7 for "/mutex-", plus the driver name, the board digits and 2 for "-0". Driver
  // length 19 with board 10 gives 7 + 19 + 2 + 2 = 30, which just fits.
  struct Case {
    size_t DriverLength_sz;
    unsigned int Board_UL;
    unsigned int Expected_UL;
  } Cases[] = {
      {20, 0, DRV_STS_SUCCESS}, // 30 characters
      {21, 0, DRV_STS_FAILED},  // 31
      {19, 10, DRV_STS_SUCCESS}, // 30
      {21, 10, DRV_STS_FAILED}, // 32
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.DriverLength_sz);
    Trelvane::Dbg::ClearErrorMessage();
    // Pads the fixture's name to the exact length. That name must not exceed 19 characters, or the
    // unsigned subtraction wraps.
    std::string Driver = mDriver.Name() + std::string(C.DriverLength_sz - mDriver.Name().size(), 'x');
    CBoardMutex Mutex(MutexWrapper_NS::MUTEX_WAIT_FOREVER, C.Board_UL, Driver, BOARD_MUTEX_BOARD_LOCK);
    EXPECT_EQ(C.Expected_UL, Mutex.Open(0));
    std::string Full = "/mutex-" + Driver + std::to_string(C.Board_UL) + "-0";
    std::string Error = Trelvane::Dbg::GetErrorMessage();
    if (C.Expected_UL == DRV_STS_SUCCESS) {
      EXPECT_EQ(Full, Mutex.GetName());
      EXPECT_EQ("", Error);
      unlink(("/dev/shm" + Full).c_str());
    } else {
      EXPECT_FALSE(Mutex.IsValid());
      // After a refusal GetName still gives the first 30 characters, so a filled name does not
      // mean an open mutex.
      EXPECT_EQ(Full.substr(0, 30), Mutex.GetName());
      std::string Message = "Mutex name is too long (" + Full.substr(0, 30) + " vs /mutex-" +
                            std::to_string(C.Board_UL) + Driver + "0";
      EXPECT_NE(std::string::npos, Error.find(Message)) << Error;
      EXPECT_NE(0, access(("/dev/shm" + Full).c_str(), F_OK));
    }
  }
}

TEST_F(MutexWrapperTest, StateDumpUnderInfoBitOnly) {
  CBoardMutex Mutex(MutexWrapper_NS::MUTEX_WAIT_FOREVER, 4, mDriver.Name(), BOARD_MUTEX_PCIE_BENCHMARKING);
  ASSERT_EQ(DRV_STS_SUCCESS, Mutex.Open(0));

  // With the info bit unset, the dump must write nothing.
  StderrCapture Quiet;
  Mutex.PrintInternalState();
  EXPECT_EQ("", Quiet.Take());

  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  Mutex.PrintInternalState();
  std::string Text = Capture.Take();
  const std::string Lines[] = {
      "==INFO: pMtxName_c = " + mDriver.MutexName(4, 8) + "\n",
      "==INFO: mMutex_O.IsValid() = TRUE\n",
      "==INFO: mTimeout_UL = -1\n\n",
      "==INFO: mBrdIdx_UL = 4\n\n",
      "==INFO: mDriverName_st = " + mDriver.Name() + "\n\n",
      "==INFO: mMutexId_E = 8\n",
  };
  size_t Position_sz = 0;
  // Each search starts where the last match ended, so the order of the lines is checked too. The
  // count below then rules out extra ones.
  for (const std::string &Line : Lines) {
    size_t Found_sz = Text.find(Line, Position_sz);
    ASSERT_NE(std::string::npos, Found_sz) << Line << " in\n" << Text;
    Position_sz = Found_sz + Line.size();
  }
  int Count_i = 0;
  for (size_t At_sz = Text.find("==INFO: "); At_sz != std::string::npos; At_sz = Text.find("==INFO: ", At_sz + 1))
    ++Count_i;
  EXPECT_EQ(6, Count_i);
}

// Opening a held mutex again must not drop the file lock that keeps the
// other processes out.
TEST_F(MutexWrapperTest, OpenAgainKeepsTheHeldLock) {
  CBoardMutex Mutex(MutexWrapper_NS::MUTEX_WAIT_FOREVER, 1, mDriver.Name(), BOARD_MUTEX_BOARD_LOCK);
  ASSERT_EQ(DRV_STS_SUCCESS, Mutex.Open(1));
  ASSERT_EQ(0u, Mutex.WaitOn());
  ASSERT_EQ(DRV_STS_SUCCESS, Mutex.Open(0));

  std::string Name = Mutex.GetName();
  // The attempt is made from another process, since that is whom the file lock keeps out. The
  // child returns 1 if Init fails, 2 if it gets the lock and 0 if it is refused.
  ForkedChild Child([&](ForkedChild::Channel &) {
    DTMutex Other;
    if (Other.Init(Name.c_str(), 0) != 0)
      return 1;
    // Trying without waiting matters: the parent holds the lock while it joins the child, so a
    // blocking wait would hang both.
    return Other.WaitOn(DTMutex::DTMUTEX_TRY) == 0 ? 2 : 0;
  });
  EXPECT_EQ(0, Child.Join());
  EXPECT_EQ(0u, Mutex.ReleaseMutex());
}

} // namespace
