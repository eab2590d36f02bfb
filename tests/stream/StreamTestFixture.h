#pragma once
// Fixture of the stream tests: two simulated "kavra-quarlk" boards, the first
// with TX looped back to RX, every channel of HD-SDI type (or as a test pokes
// them before SetUp opens board 0), and board 0 opened through the test
// platform with its streaming extension.

#include "board/BoardTestFixture.h"
#include "stream/StreamTestBoard.h"

#include "ZephrinHD.h"
#include "sim/control/SimControl.h"
#include "sim/core/SimStreamState.h"

#include <functional>
#include <map>
#include <unistd.h>


enum : uint32_t { DRV_CHNTYPE_HD_SDI = 2, DRV_CHNTYPE_3G_SDI_ASI = 11, NB_CHANNELS = 2 };

// A second process on board 0: the child opens the board through the test
// platform, runs Step on it, reports the step's result (1 when the board did
// not open) through a pipe and then waits to be killed.
struct CBoardUserChild {
  pid_t Pid = -1;
  ssize_t Read_sz = 0; // bytes of the report read by the parent (1 expected)
  char Result_c = 1;
};

inline CBoardUserChild ForkBoardUser(const std::function<uint32_t(CStreamTestBoard &)> &Step) {
  CBoardUserChild Child_X;
  int pFds_i[2];
  if (pipe(pFds_i) != 0)
    return Child_X;
  Child_X.Pid = fork();
  if (Child_X.Pid == 0) {
    CStreamTestBoard *pBoard = new CStreamTestBoard();
    char Result_c = 1;
    if (pBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0) == ZEPERR_NOERROR)
      Result_c = static_cast<char>(Step(*pBoard));
    if (write(pFds_i[1], &Result_c, 1) != 1)
      _exit(2);
    for (;;)
      pause();
  }
  close(pFds_i[1]);
  if (Child_X.Pid != -1)
    Child_X.Read_sz = read(pFds_i[0], &Child_X.Result_c, 1);
  close(pFds_i[0]);
  return Child_X;
}

class StreamTest : public CBoardTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBoardTest::SetUp());
    // The base set is replaced by one whose first board loops TX back to RX.
    ASSERT_NO_FATAL_FAILURE(UseLoopbackBoards(
        NB_CHANNELS, [this](uint32_t c) { return mRxDriverTypes.count(c) ? mRxDriverTypes[c] : uint32_t(DRV_CHNTYPE_HD_SDI); },
        [](uint32_t) { return uint32_t(DRV_CHNTYPE_HD_SDI); }));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_STREAM_FEATURES, mStreamFeatures_UL));
    mpBoard = std::make_unique<CStreamTestBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  }
  void TearDown() override {
    mpBoard.reset();
    CBoardTest::TearDown();
  }

  void *Board() { return mpBoard->GetHandle(); }
  // RX0 of board 0 then captures its input pattern instead of TX0.
  static void Unwire() { ASSERT_TRUE(SimControl_NS::WireLoopback(Node(0), 0xFFFFFFFF, 0)); }
  void *Open(uint32_t Type_UL, uint32_t Mode_UL = 0, uint32_t Expected_UL = ZEPERR_NOERROR) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(Expected_UL, ZEP_OpenStreamHandle(Board(), static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i,
                                                &Stream, nullptr))
        << Trelvane::Dbg::GetErrorMessage();
    return Stream;
  }
  static CTestStream *Kind(void *Stream) { return static_cast<CTestStream *>(CBrdStream::ValidateHandle(Stream)); }
  uint32_t State(void *Stream) { return mpBoard->Ext()->GetStreamState(Kind(Stream)->GetStrmIdx()); }
  static uint32_t *Words(void *Slot, uint32_t *pSize_UL) {
    uint8_t *pBuffer = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, 0, &pBuffer, pSize_UL));
    return reinterpret_cast<uint32_t *>(pBuffer);
  }

  std::unique_ptr<CStreamTestBoard> mpBoard;
  // Driver channel types of RX channels other than HD-SDI (set before SetUp).
  std::map<uint32_t, uint32_t> mRxDriverTypes;
  // Stream features the driver of board 0 reports (set before SetUp); bit 0:
  // slot buffers in the process's own memory.
  uint32_t mStreamFeatures_UL = 0;
};

