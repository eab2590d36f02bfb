// The buffer information record across the seam: what the kernel board
// objects write into a captured set's record is what the library's board
// classes read from it, and what the simulated boards write too. Each case
// runs the kernel object on kcore, then hands the very record it filled to
// the library's readers.

#include "QuarlFFixture.h"

#include "core/Boards/QuarlF/QuarlFBoard.h"
#include "core/Boards/QuarlF/QuarlFHmiBoard.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "kernel/QuarlG/QuarlGDrvBoard.h"
#include "sim/core/SimStreamState.h"
#include "sim/models/SimModels.h"

#include <map>
#include <string>
#include <vector>

using SkelDrvProtocol_NS::_BUFFER_INFO;
using namespace SimState_NS;

namespace {

// 10:20:30:12 at 25 frame/s, user group 1 = 0xA, and the reader's status:
// valid, rate code 2.
constexpr uint64_t LTC_WORD = 2ull | 0xAull << 4 | 1ull << 8 | 3ull << 24 | 2ull << 40 | 1ull << 56;
constexpr uint32_t LTC_HIGH = static_cast<uint32_t>(LTC_WORD >> 32), LTC_LOW = static_cast<uint32_t>(LTC_WORD);
constexpr uint32_t LTC_STATUS = 1 | 2 << 1;
constexpr uint64_t STAMP = 0x0123456789ABCDEFull;
constexpr uint32_t STAMP_HIGH = static_cast<uint32_t>(STAMP >> 32), STAMP_LOW = static_cast<uint32_t>(STAMP);
constexpr uint32_t CRC_ERRORS = 31;

// What a library reader answers for a record.
struct ANSWER {
  uint32_t TimeCodeError_UL;
  ZEP_TIMECODE Tc_X;
  int64_t Stamp_LL;
  int Fully_i;
};

template <class BOARD> ANSWER Read(const _BUFFER_INFO &Info_X) {
  ANSWER A_X{};
  A_X.TimeCodeError_UL = BOARD::InfoTimeCode(Info_X, &A_X.Tc_X);
  A_X.Stamp_LL = BOARD::InfoHardwareTimeStamp(Info_X);
  A_X.Fully_i = BOARD::InfoFullyCaptured(Info_X);
  return A_X;
}

void ExpectTheKnownFrame(const ANSWER &A_X, int Fully_i) {
  ASSERT_EQ(ZEPERR_NOERROR, A_X.TimeCodeError_UL);
  EXPECT_EQ(10, A_X.Tc_X.Hours_UB);
  EXPECT_EQ(20, A_X.Tc_X.Minutes_UB);
  EXPECT_EQ(30, A_X.Tc_X.Seconds_UB);
  EXPECT_EQ(12, A_X.Tc_X.Frames_UB);
  EXPECT_EQ(0xAu, A_X.Tc_X.UserBits_UL);
  EXPECT_EQ(static_cast<int64_t>(STAMP), A_X.Stamp_LL);
  EXPECT_EQ(Fully_i, A_X.Fully_i);
}

// A set of receive channel Rx_UL as the simulator stamps it: the generic
// device's LTC, board time and CRC line errors, then the board model's own
// stamp, then its receiver's (a device that raises no status flag).
_BUFFER_INFO SimulatedSet(const char *pDriver_c, uint32_t Rx_UL = 0, uint32_t SubFrame_UL = 0) {
  _BUFFER_INFO Info_X{};
  const SimModels_NS::SimModel *pModel_X = SimModels_NS::FindModel(pDriver_c);
  EXPECT_NE(nullptr, pModel_X) << pDriver_c;
  if (pModel_X == nullptr)
    return Info_X;
  uint32_t *pWord_UL = Info_X.pDriverWord_UL;
  pWord_UL[SIM_DRIVER_WORD_LTC_HIGH] = LTC_HIGH;
  pWord_UL[SIM_DRIVER_WORD_LTC_LOW] = LTC_LOW;
  pWord_UL[SIM_DRIVER_WORD_LTC_INFO] = LTC_STATUS;
  pWord_UL[SIM_DRIVER_WORD_BOARD_TIME_HIGH] = STAMP_HIGH;
  pWord_UL[SIM_DRIVER_WORD_BOARD_TIME_LOW] = STAMP_LOW;
  pWord_UL[SIM_DRIVER_WORD_CRC_ERRORS] = CRC_ERRORS;
  pModel_X->StampSet(pWord_UL, STAMP);
  static const SimDevice Device_X{};
  if (pModel_X->StampReceiver != nullptr)
    pModel_X->StampReceiver(Device_X, Rx_UL, SubFrame_UL, pWord_UL);
  return Info_X;
}

// ---- QuarlG ----------------------------------------------------------------------------------------

// A QuarlG board on kcore whose block RAMs answer by word address.
class QuarlGContractTest : public ::testing::Test {
protected:
  KCore_NS::CKDevice K{"quarlg", 3};
  KDEVICE *pDev_X = K.Dev();
  std::map<uint32_t, uint32_t> mRam; // word address -> word, one RAM for the channel under test
  uint32_t mAddrReg_UL = 0, mDataReg_UL = 0, mAddress_UL = 0;

  void SetUp() override {
    KCore_NS::TakeLog();
    GL_DrvParam_X = {};
    K.Vendor_UL = QUARLG_VENDOR_ID;
    K.OnWrite = [this](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
      if (Bar_UL == 1 && Offset_UL == mAddrReg_UL) {
        mAddress_UL = Value_UL;
        return true;
      }
      return Bar_UL == 1 && Offset_UL == 0x18;
    };
    K.OnRead = [this](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
      if (Bar_UL != 1 || Offset_UL != mDataReg_UL)
        return false;
      *pValue_UL = mRam.count(mAddress_UL) ? mRam[mAddress_UL] : 0;
      return true;
    };
  }
  // Probes the board with LTC reading on (feature bit 1), and gives the
  // channel's block RAM a frame: status, hardware time stamp (words 5 low,
  // 6 high) and LTC (words 7 high, 8 low); the LTC reader's status byte.
  void Probe(uint32_t DeviceId_UL, uint32_t AddrReg_UL, uint32_t DataReg_UL) {
    K.DeviceId_UL = DeviceId_UL;
    K.Prop[QGPROP_FAMILY_FEATURES] = 0x2;
    Board_QuarlG_PreInit(pDev_X);
    ASSERT_EQ(Board_QuarlG_DeviceAdd(pDev_X), 1u);
    mAddrReg_UL = AddrReg_UL;
    mDataReg_UL = DataReg_UL;
    mRam = {{0, 0x100}, {5, STAMP_LOW}, {6, STAMP_HIGH}, {7, LTC_HIGH}, {8, LTC_LOW}};
    K.SetReg(1, 0x278, 0xA00 | LTC_STATUS);
  }
};

struct QUARLG_PATH {
  const char *pName_c;
  uint32_t DeviceId_UL, AddrReg_UL, DataReg_UL;
  bool Partial_B;
};

class QuarlGContractPathTest : public QuarlGContractTest, public ::testing::WithParamInterface<QUARLG_PATH> {};

// The SDI receive path (interrupt, then the beginning of the buffer
// handler) and the HDMI end-of-data path fill the record the library reads.
TEST_P(QuarlGContractPathTest, KernelRecordReadsBackInTheLibrary) {
  const QUARLG_PATH &P = GetParam();
  ASSERT_NO_FATAL_FAILURE(Probe(P.DeviceId_UL, P.AddrReg_UL, P.DataReg_UL));
  KCore_NS::QUEUE &Q = K.AddQueue(4);
  Q.Q_X.Channel_UL = 0;
  Q.Q_X.PartialCapture_UL = P.Partial_B ? 1 : 0;
  KCore_NS::BUFFER &B = Q.Buffers_X[9];
  if (P.DeviceId_UL == QUARLG_DEVID_HDMI) {
    Board_QuarlG_OnEodFull(pDev_X, 0, 0, 4, 9);
  } else {
    K.SetReg(1, 0x48, 0x8); // SDI RX0 buffer ready
    uint64_t Src_ULL = 0;
    Board_QuarlG_ISR(pDev_X, &Src_ULL);
    ASSERT_TRUE(Src_ULL & 1);
    uint32_t pSize_UL[KDRV_DATA_TYPES];
    ASSERT_EQ(1u, Board_QuarlG_BufMngrRxIntHandlerBeginning(pDev_X, 1, &Q.Q_X, 0, pSize_UL, &B.Info_X));
  }
  // Record words 116 to 121.
  const uint32_t *pWord_UL = reinterpret_cast<const uint32_t *>(&B.Info_X);
  EXPECT_EQ(LTC_LOW, pWord_UL[116]);
  EXPECT_EQ(LTC_HIGH, pWord_UL[117]);
  EXPECT_EQ(LTC_STATUS, pWord_UL[118]);
  EXPECT_EQ(P.Partial_B ? 0u : 1u, pWord_UL[119]);
  EXPECT_EQ(STAMP_LOW, pWord_UL[120]);
  EXPECT_EQ(STAMP_HIGH, pWord_UL[121]);
  ExpectTheKnownFrame(Read<CQuarlGBoard>(B.Info_X), P.Partial_B ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Paths, QuarlGContractPathTest,
                         ::testing::Values(QUARLG_PATH{"sdi_whole", QUARLG_DEVID_SDI_A, 0x130, 0x130, false},
                                           QUARLG_PATH{"sdi_partial", QUARLG_DEVID_SDI_A, 0x130, 0x130, true},
                                           QUARLG_PATH{"hdmi_end_of_data", QUARLG_DEVID_HDMI, 0x108, 0x120, false}),
                         [](const ::testing::TestParamInfo<QUARLG_PATH> &I) { return std::string(I.param.pName_c); });

// The simulated QuarlG stamps its sets the way the kernel object fills them.
TEST(QuarlGContract, SimulatedSetMatchesTheKernelLayout) {
  const _BUFFER_INFO Sim_X = SimulatedSet("kavra-quarlg");
  ExpectTheKnownFrame(Read<CQuarlGBoard>(Sim_X), 1);
  EXPECT_EQ(0u, CQuarlGBoard::InfoSubframeIndex(Sim_X));
}

// A reader without a locked source answers so, whatever else the record says.
TEST_F(QuarlGContractTest, UnlockedLtcReadsAsUnlocked) {
  ASSERT_NO_FATAL_FAILURE(Probe(QUARLG_DEVID_SDI_A, 0x130, 0x130));
  K.SetReg(1, 0x278, LTC_STATUS & ~1u);
  KCore_NS::QUEUE &Q = K.AddQueue(4);
  K.SetReg(1, 0x48, 0x8);
  uint64_t Src_ULL = 0;
  Board_QuarlG_ISR(pDev_X, &Src_ULL);
  _BUFFER_INFO Info_X{};
  uint32_t pSize_UL[KDRV_DATA_TYPES];
  ASSERT_EQ(1u, Board_QuarlG_BufMngrRxIntHandlerBeginning(pDev_X, 1, &Q.Q_X, 0, pSize_UL, &Info_X));
  ZEP_TIMECODE Tc_X{};
  EXPECT_EQ(ZEPERR_LTCSOURCEUNLOCKED, CQuarlGBoard::InfoTimeCode(Info_X, &Tc_X));
  EXPECT_EQ(static_cast<int64_t>(STAMP), CQuarlGBoard::InfoHardwareTimeStamp(Info_X));
}

// ---- QuarlF ----------------------------------------------------------------------------------------

const uint32_t QF_QUEUE = 5, QF_HANDLE = 7, QF_CH = 1;

class QuarlFContractTest : public QuarlFFixture {
protected:
  // Channel 1 on one link with the LTC capability: its block RAM gives a
  // clean frame, the 27 MHz time (high, low) and the LTC (high, low).
  void Frame() {
    Channels(4, 0);
    K.Prop[QFPROP_CAPS_A] = 0x80000;
    Bd().LtcStatus_UL = LTC_STATUS;
    BlockRam(QF_CH, {0x60, 0, 0, 0, 0, 0, STAMP_HIGH, STAMP_LOW, LTC_HIGH, LTC_LOW});
    Board_QuarlF_OnRxInterrupt(pDev_X, QF_CH);
  }
  // The record of a set whose frame gives checker A the status and the link
  // the two CRC counters (low and high half of Crc_UL).
  _BUFFER_INFO FilledRecord(uint32_t Status_UL, uint32_t Crc_UL) {
    Frame();
    BlockRam(QF_CH, {Status_UL, Crc_UL, 0, 0, 0, 0, STAMP_HIGH, STAMP_LOW, LTC_HIGH, LTC_LOW});
    Board_QuarlF_OnRxInterrupt(pDev_X, QF_CH);
    _BUFFER_INFO Info_X{};
    Board_QuarlF_FillBufInfo(pDev_X, QF_QUEUE, QF_CH, 0x80000, 1, &Info_X);
    return Info_X;
  }
};

TEST_F(QuarlFContractTest, KernelRecordReadsBackInTheLibrary) {
  Frame();
  KCore_NS::QUEUE &Q = K.AddQueue(QF_QUEUE);
  Q.Q_X.Channel_UL = QF_CH;
  Q.Q_X.PartialCapture_UL = 1;
  KCore_NS::BUFFER &B = Q.Buffers_X[QF_HANDLE];
  K.SetReg(1, 0xB8 + 8 * QF_CH, 0x1C000000); // locked
  Board_QuarlF_OnEodFull(pDev_X, 0, QF_CH, QF_QUEUE, QF_HANDLE);
  // Record words 117 to 122 and 132.
  const uint32_t *pWord_UL = reinterpret_cast<const uint32_t *>(&B.Info_X);
  EXPECT_EQ(STAMP_LOW, pWord_UL[117]);
  EXPECT_EQ(STAMP_HIGH, pWord_UL[118]);
  EXPECT_EQ(LTC_HIGH, pWord_UL[120]);
  EXPECT_EQ(LTC_LOW, pWord_UL[121]);
  EXPECT_EQ(LTC_STATUS, pWord_UL[122]);
  EXPECT_EQ(1u, pWord_UL[132]);
  ExpectTheKnownFrame(Read<CQuarlFBoard>(B.Info_X), 1);

  // A partial queue's prepared buffer is not whole.
  Board_QuarlF_ULLPrepareRxInterruptHandler(pDev_X, QF_QUEUE, QF_HANDLE);
  EXPECT_EQ(0, CQuarlFBoard::InfoFullyCaptured(B.Info_X));
}

// The eight receive status flags land in record words 124 to 131, in order,
// where the slot status reads them.
TEST_F(QuarlFContractTest, StatusFlagsFollowTheLineCount) {
  // Checker A flags an error, a CRC error and bit 8.
  const _BUFFER_INFO Info_X = FilledRecord(0x60 | 0x161u << 8, 0);
  uint32_t pFlag_UL[8] = {};
  Board_QuarlF_GetErrorStatus(pFlag_UL, pDev_X, QF_CH);
  ASSERT_NE(std::vector<uint32_t>(8, 0), std::vector<uint32_t>(pFlag_UL, pFlag_UL + 8));
  const uint32_t *pWord_UL = reinterpret_cast<const uint32_t *>(&Info_X);
  EXPECT_EQ(std::vector<uint32_t>(pFlag_UL, pFlag_UL + 8), std::vector<uint32_t>(pWord_UL + 124, pWord_UL + 132));
  EXPECT_EQ(1u, pWord_UL[132]);
}

// The CRC line errors the kernel object counts over the set's links are the
// count an SDI slot of the board reads, at the counter index the board gives.
TEST_F(QuarlFContractTest, CrcLineErrorsReadBackInTheSlot) {
  // Checker A flags a CRC error: the link's two counters (9 and 7) are added.
  const _BUFFER_INFO Info_X = FilledRecord(0x60 | 0x40u << 8, 0x00070009);
  const uint32_t *pWord_UL = reinterpret_cast<const uint32_t *>(&Info_X);
  ASSERT_EQ(16u, pWord_UL[119]);
  CQuarlFBoard Board_X{BoardDescription{}};
  uint32_t Index_UL = 0xFFFFFFFF;
  ASSERT_EQ(1u, Board_X.SDI_SupportsCheckCrcLine(nullptr, &Index_UL));
  uint32_t Count_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, CBrdSdiSlot::InfoNbCrcLineErrors(Info_X, Index_UL, &Count_UL));
  EXPECT_EQ(16u, Count_UL);
}

// An HDMI input's set (channel type 7, HDMI TMDS, on the simulated HDMI
// variant's first input): the words the kernel object writes are the words
// the simulated HDMI variant stamps, and the board's DV slot readers read
// the set's sub-frame index from them.
TEST_F(QuarlFContractTest, HdmiInputSetMatchesTheSimulatedOne) {
  Frame();
  Stream_SetChannelType(pDev_X, 0, QF_CH, 7);
  KCore_NS::QUEUE &Q = K.AddQueue(QF_QUEUE);
  Q.Q_X.Channel_UL = QF_CH;
  KCore_NS::BUFFER &B = Q.Buffers_X[QF_HANDLE];
  K.SetReg(1, 0xB8 + 8 * QF_CH, 0x1C000000); // locked
  pDev_X->pSubframeIdx_UL[QF_CH] = 1;        // the second half of a half-frame capture
  Board_QuarlF_OnEodFull(pDev_X, 0, QF_CH, QF_QUEUE, QF_HANDLE);
  const _BUFFER_INFO Sim_X = SimulatedSet("kavra-quarlf-hmi", 4, 1);
  // Record words 115 to 119: sub-frame index, LTC low, high and status,
  // fully captured.
  const uint32_t *pKernel_UL = reinterpret_cast<const uint32_t *>(&B.Info_X);
  const uint32_t *pSim_UL = reinterpret_cast<const uint32_t *>(&Sim_X);
  EXPECT_EQ(std::vector<uint32_t>(pSim_UL + 115, pSim_UL + 120),
            std::vector<uint32_t>(pKernel_UL + 115, pKernel_UL + 120));
  EXPECT_EQ(1u, pKernel_UL[119]);
  for (const _BUFFER_INFO *pInfo_X : {static_cast<const _BUFFER_INFO *>(&B.Info_X), &Sim_X}) {
    EXPECT_EQ(1u, CQuarlFHmiBoard::InfoDvSubframeIndex(*pInfo_X));
    EXPECT_EQ(1, CQuarlFHmiBoard::InfoDvFullyCaptured(*pInfo_X));
  }
}

// An SDI channel's set, on the QuarlF device and on the SDI channels of the
// HDMI variant: the simulated stamp reads back in the board as the kernel
// object's fill does (the known frame, the sub-frame index, the CRC count).
TEST(QuarlFContract, SimulatedSetMatchesTheKernelLayout) {
  for (const char *pDriver_c : {"kavra-quarlf", "kavra-quarlf-hmi"}) {
    SCOPED_TRACE(pDriver_c);
    const _BUFFER_INFO Info_X = SimulatedSet(pDriver_c, 0, 1);
    ExpectTheKnownFrame(Read<CQuarlFBoard>(Info_X), 1);
    EXPECT_EQ(1u, CQuarlFBoard::InfoSubframeIndex(Info_X));
    EXPECT_EQ(CRC_ERRORS, reinterpret_cast<const uint32_t *>(&Info_X)[119]);
  }
}

} // namespace
