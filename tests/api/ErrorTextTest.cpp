// The error text and the "**ERR: " trace lines of real exported calls on a
// simulated board: a failed check names the exported call wherever the check
// runs, and a call that succeeds leaves the text empty while the refusals its
// work expects (absent device nodes, the first opener's reset) stay in the
// trace.

#include "ZephrinHD.h"
#include "ZephrinHD_PcieBenchmark.h"
#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "support/StderrCapture.h"

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string &Text) {
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);)
    Out.push_back(Line);
  return Out;
}

std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

// One simulated QuarlA at node 0 (nodes 1 to 15 absent), opened through the
// exported calls, with a receive stream running at 1080i50.
class ErrorTextTest : public CSimTest {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarla:std=2"));
    // Named board mutexes and shared blocks of parallel test processes must not meet.
    ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarla0", SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX,
                                            static_cast<uint32_t>(getpid()) * 4));
  }
  void TearDown() override {
    GL_DbgMask_UL = 0;
    if (mSlot)
      ZEP_UnlockSlotHandle(mSlot);
    if (mStream)
      ZEP_CloseStreamHandle(mStream);
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  void OpenAndRun() {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
    int32_t Lock_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &mStream,
                                                   nullptr))
        << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR,
              ZEP_SetStreamProperty(mStream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mStream)) << ErrorText();
    SimControl_NS::AdvanceClockNs(3 * 40000000ull);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mStream, &mSlot)) << ErrorText();
  }
  void *mBoard = nullptr;
  void *mStream = nullptr;
  void *mSlot = nullptr;
};

TEST_F(ErrorTextTest, AFailedCheckNamesTheExportedCallWhereverItRuns) {
  ASSERT_NO_FATAL_FAILURE(OpenAndRun());
  // A handle of another kind stands for a bad handle of each kind.
  void *const Board = mBoard, *const Stream = mStream;
  struct Row {
    const char *pCall_c;
    const char *pMessage_c;
    uint32_t Expected_UL;
    std::function<uint32_t()> Call;
  };
  uint32_t Value_UL = 0;
  int32_t Flag_i = 0;
  int Capable_i = 0;
  void *Out = nullptr;
  ZEP_VBILINE pLines_X[2] = {};
  ZEP_ASI_TIMESTAMP Stc_X{};
  ZEP_PCIE_BANDWIDTH_MEASURE Measure_X{};
  const Row Rows[] = {
      {"ZEP_GetBoardProperty", "Invalid board handle", ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_GetBoardProperty(Stream, ZEP_CORE_BP_NB_RXCHANNELS, &Value_UL); }},
      {"ZEP_GetBoardCapability", "Invalid received board handle", ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_GetBoardCapability(Stream, ZEP_CORE_BOARD_CAP_GENLOCK, &Value_UL); }},
      {"ZEP_GetBoardCapTimerSource", nullptr, ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_GetBoardCapTimerSource(Stream, ZEP_TIMER_SOURCE_GENLOCK, &Capable_i); }},
      {"ZEP_GetStreamProperty", "Invalid stream handle", ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_GetStreamProperty(Board, ZEP_CORE_SP_IO_TIMEOUT, &Value_UL); }},
      {"ZEP_GetSlotID", "Invalid slot handle", ZEPERR_INVALIDHANDLE, [&] { return ZEP_GetSlotID(Board, &Value_UL); }},
      {"ZEP_StartTimer", nullptr, ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_StartTimer(Stream, ZEP_TIMER_SOURCE_GENLOCK, &Out); }},
      {"ZEP_StopTimer", "Invalid timer handle", ZEPERR_INVALIDHANDLE, [&] { return ZEP_StopTimer(Board); }},
      {"ZEP_GetGatewayProperty", "Invalid received gateway handle", ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_GetGatewayProperty(Board, ZEP_CORE_GATEWAYPROPERTY(0x30000000), &Value_UL); }},
      {"ZEP_GetApplicationBuffersSize", nullptr, ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_GetApplicationBuffersSize(Board, 0, &Value_UL); }},
      {"ZEP_SetSlotParity", nullptr, ZEPERR_INVALIDHANDLE, [&] { return ZEP_SetSlotParity(Board, 0); }},
      {"ZEP_PCIeBandwidthMeasure", "Invalid received board handle", ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_PCIeBandwidthMeasure(Stream, static_cast<ZEP_PCIEBENCHMARK_DIRECTION>(0), 4096, 0, 1, 1, nullptr, nullptr, &Measure_X); }},
      {"ZEP_SlotGetNbCrcLineErrors", nullptr, ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_SlotGetNbCrcLineErrors(Board, &Value_UL); }},
      {"ZEP_VbiSetCaptureLines", nullptr, ZEPERR_INVALIDHANDLE, [&] { return ZEP_VbiSetCaptureLines(Board, pLines_X); }},
      {"ZEP_GetBoardCapSDIInterface", "Invalid received board handle", ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_GetBoardCapSDIInterface(Stream, ZEP_ST_RX0, ZEP_INTERFACE(0), &Flag_i); }},
      {"ZEP_SlotAncGetNbPackets", nullptr, ZEPERR_INVALIDHANDLE,
       [&] { return ZEP_SlotAncGetNbPackets(Board, 9, ZEP_SAMPLETYPE(0), &Flag_i); }},
      {"ZEP_GetSTC", nullptr, ZEPERR_INVALIDHANDLE, [&] { return ZEP_GetSTC(Stream, &Stc_X); }},
      // Bad arguments, refused by helpers of the calls.
      {"ZEP_GetPTPTime", "Invalid input pointers", ZEPERR_INVALIDPOINTER,
       [&] { return ZEP_GetPTPTime(Board, nullptr, nullptr); }},
      {"ZEP_ReadEEDIDEx", "Invalid E-EDID buffer pointer received", ZEPERR_INVALIDPOINTER,
       [&] { return ZEP_ReadEEDIDEx(Board, ZEP_ST_TX0, nullptr, &Value_UL); }},
  };
  for (const Row &Row_X : Rows) {
    SCOPED_TRACE(Row_X.pCall_c);
    GL_DbgMask_UL = DBG_MASK_ERROR;
    StderrCapture Capture;
    EXPECT_EQ(Row_X.Expected_UL, Row_X.Call());
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    const std::string Text = ErrorText();
    const std::string Name = std::string("[") + Row_X.pCall_c + "] [";
    ASSERT_FALSE(Text.empty());
    for (const std::string &Line : Lines(Text))
      EXPECT_EQ(0u, Line.find(Name)) << Line;
    if (Row_X.pMessage_c) {
      EXPECT_NE(std::string::npos, Text.find(std::string("] ") + Row_X.pMessage_c + "\n")) << Text;
    }
    size_t Errors_sz = 0;
    for (const std::string &Line : Lines(Trace))
      if (Line.find("**ERR: ") != std::string::npos) {
        ++Errors_sz;
        EXPECT_NE(std::string::npos, Line.find(" ZEP " + Name)) << Line;
      }
    EXPECT_EQ(Lines(Text).size(), Errors_sz) << Trace;
  }
}

TEST_F(ErrorTextTest, ACallByIndexLeavesOnlyWhatItsNestedCloseWrote) {
  // The PCIe text call opens and closes the board by index through the
  // exported calls; the board refuses a null buffer without a line, and the
  // nested close starts the text again.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetPCIeIdentificationString(0, nullptr));
  EXPECT_EQ("", ErrorText());
  char pText_c[64];
  std::memset(pText_c, 'x', sizeof(pText_c));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetPCIeIdentificationString(0, pText_c)) << ErrorText();
  EXPECT_EQ("", ErrorText());
  // All 64 bytes of the board's text arrive, the zeros after it included.
  const size_t Length_sz = strnlen(pText_c, sizeof(pText_c));
  ASSERT_LT(0u, Length_sz);
  ASSERT_GT(sizeof(pText_c), Length_sz);
  for (size_t i = Length_sz; i < sizeof(pText_c); ++i)
    EXPECT_EQ('\0', pText_c[i]) << i;
}

TEST_F(ErrorTextTest, SuccessfulCallsLeaveNoTextAndTheirExpectedRefusalsGoToTheTrace) {
  GL_DbgMask_UL = DBG_MASK_ERROR;
  StderrCapture Capture;
  // The first open scans nodes 0 to 15 and resets the board.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  const std::string OpenText = ErrorText();
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_EQ("", OpenText);
  for (uint32_t Node_UL = 1; Node_UL < 16; ++Node_UL)
    EXPECT_NE(std::string::npos,
              Trace.find("**ERR: open failed on /dev/kavra-quarla" + std::to_string(Node_UL) + " (errno=2)\n"))
        << Node_UL;
  // What the reset's components refuse (the virtual genlock this board does
  // not have) is traced too, not added to the open's text.
  EXPECT_NE(std::string::npos,
            Trace.find("**ERR: Setting virtual genlock increment is not available on this board\n"))
      << Trace;

  int32_t Lock_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR,
            ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &mStream, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(mStream, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(mStream));
  EXPECT_EQ("", ErrorText());
  SimControl_NS::AdvanceClockNs(3 * 40000000ull);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(mStream, &mSlot));
  EXPECT_EQ("", ErrorText());

  // A second reference neither scans into the text nor resets.
  void *Second = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Second, nullptr, 0));
  EXPECT_EQ("", ErrorText());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(Second));
}

TEST_F(ErrorTextTest, AFailedOpenStillSaysWhy) {
  // Board index 1 names no present node: the scan's lines are gone, the
  // open's own refusal is there.
  void *Handle = nullptr;
  EXPECT_NE(ZEPERR_NOERROR, ZEP_OpenBoardHandle(1, &Handle, nullptr, 0));
  EXPECT_EQ(nullptr, Handle);
  const std::string Text = ErrorText();
  EXPECT_FALSE(Text.empty());
  EXPECT_EQ(std::string::npos, Text.find("open failed on")) << Text;
}

} // namespace
