// The SDI/ASI variant of the QuarlF platform on its simulated device, through
// the public calls: idle ASI channels run in autodetection from the first
// open, a stream's settings become the channel's command word and baud
// value, the PID filter and system time clock reach the application, and
// transport-stream packets come back intact through the loopback with their
// bit rate and packet size detected.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Board/Board.h"
#include "core/Boards/QuarlF/QuarlFSdiAsiBoard.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/models/QuarlF/SimQuarlFAsi.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace SimQuarlFAsi_NS;
using namespace CQuarlFSdiAsiDrvIF_NS;

namespace {

// Board mutex names leave two digits after this driver's name; the cases of
// this suite hold one lock (see CMakeLists.txt), and no other suite numbers
// an SDI/ASI board this way.
constexpr uint32_t BOARD_NUMBER = 57;
constexpr uint32_t STOPPED_RX = 0x420000; // automatic polarity, 100 ms period
constexpr uint32_t AUTODETECT_DEVIATION = 2673786;

class QuarlFSdiAsiTest : public CSimTest {
protected:
  void SetUp() override {
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf-asisdi:loopback=1"));
    ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, BOARD_NUMBER));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  }
  void TearDown() override {
    if (mBoard)
      ZEP_CloseBoardHandle(mBoard);
    ZEPI_Destroy_ZephrinHD();
  }
  static std::string Node() { return "kavra-quarlf-asisdi0"; }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }
  static uint32_t Shadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(Node(), Index_UL, &Value_UL));
    return Value_UL;
  }
  static uint32_t Register(uint32_t Offset_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekRegister(Node(), 1, Offset_UL, &Value_UL));
    return Value_UL;
  }
  static uint32_t RxCommand(uint32_t n) { return Shadow(QUARLF_ASI_SHADOW_RX_CMD_0 + n); }
  static uint32_t TxCommand(uint32_t n) { return Shadow(QUARLF_ASI_SHADOW_TX_CMD_0 + n); }
  void *Open(uint32_t Type_UL) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, static_cast<ZEP_STREAMTYPE>(Type_UL),
                                                   ZEP_ASI_STPROC_DEFAULT, &Lock_i, &Stream, nullptr))
        << ErrorText();
    return Stream;
  }
  static void Set(void *Stream, uint32_t Property_UL, uint32_t Value_UL) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, Property_UL, Value_UL)) << ErrorText();
  }
  // Opens receiver 0 and transmitter 0 (looped back) with one packet type and
  // buffer size, and starts the transmitter at Bitrate_UL.
  void OpenPair(void **pRx, void **pTx, uint32_t PacketType_UL, uint32_t Bytes_UL, uint32_t Bitrate_UL) {
    *pRx = Open(ZEP_ST_RX0);
    *pTx = Open(ZEP_ST_TX0);
    ASSERT_TRUE(*pRx && *pTx);
    for (void *Stream : {*pRx, *pTx}) {
      Set(Stream, ZEP_ASI_SP_PACKET_TYPE, PacketType_UL);
      Set(Stream, ZEP_ASI_SP_BUFFER_SIZE, Bytes_UL);
    }
    Set(*pTx, ZEP_ASI_SP_BITRATE, Bitrate_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(*pTx)) << ErrorText();
  }
  static void ClosePair(void *Rx, void *Tx) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
  }
  // Locks the next slot of a stream: its transport-stream buffer, which must
  // hold Bytes_UL bytes; null (with a failure) otherwise.
  static uint8_t *LockBuffer(void *Stream, uint32_t Bytes_UL, void **pSlot) {
    uint8_t *pBuffer = nullptr;
    uint32_t Size_UL = 0;
    if (ZEP_LockSlotHandle(Stream, pSlot) != ZEPERR_NOERROR ||
        ZEP_GetSlotBuffer(*pSlot, ZEP_ASI_BT_TS, &pBuffer, &Size_UL) != ZEPERR_NOERROR || Size_UL != Bytes_UL) {
      ADD_FAILURE() << "slot of " << Size_UL << " bytes, not " << Bytes_UL << ": " << ErrorText();
      return nullptr;
    }
    return pBuffer;
  }

  void *mBoard = nullptr;
};

TEST_F(QuarlFSdiAsiTest, OpensWithIdleAsiReceiversInAutodetection) {
  uint32_t Type_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_BOARDTYPE_MIXEDINTERFACE), Type_UL);
  // The ASI receivers run without a stream: automatic polarity, 100 ms,
  // any bit rate; their bit rate is measured.
  for (uint32_t n : {0u, 1u}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(STOPPED_RX, RxCommand(n));
    EXPECT_EQ(0u, Register(ConfigStore(n, QUARLF_ASI_CFG_RX_BAUD)));
    EXPECT_EQ(5076u, Register(ConfigStore(n, QUARLF_ASI_CFG_RX_THRESHOLD)));
    EXPECT_EQ(AUTODETECT_DEVIATION, Register(ConfigStore(n, QUARLF_ASI_CFG_RX_DEVIATION)));
    // A transmitter on its local bit-rate source stays stopped.
    EXPECT_EQ(0u, TxCommand(n));
  }

  // A stream's stop brings the autodetection run back.
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetStreamProperty(Rx, ZEP_ASI_SP_BITRATE_INT_PERIOD, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  EXPECT_EQ(1u, RxCommand(0) & 1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  EXPECT_EQ(STOPPED_RX, RxCommand(0));
  // A new integration period restarts the idle run with it.
  Set(Rx, ZEP_ASI_SP_BITRATE_INT_PERIOD, ZEP_ASI_INTPER_1000);
  EXPECT_EQ(0x620000u, RxCommand(0)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The command words and register values of started streams, on an SDI/ASI
// channel switched to ASI (the local ASI oscillator is a choice of those).
TEST_F(QuarlFSdiAsiTest, StreamSettingsBecomeCommandWordsAndBaudValues) {
  // A mode the channel cannot run is refused and changes nothing.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetChannelProperty(mBoard, ZEP_RX_CHANNEL, 2, ZEP_CORE_CP_MODE, 5));
  uint32_t Mode_UL = 7;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, 2, ZEP_CORE_CP_MODE, &Mode_UL));
  EXPECT_EQ(uint32_t(ZEP_CHANNEL_MODE_SDI), Mode_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetChannelProperty(mBoard, ZEP_RX_CHANNEL, 2, ZEP_CORE_CP_MODE, 1)) << ErrorText();
  EXPECT_EQ(1u << 2 | 1u << 18, Shadow(QUARLF_ASI_SHADOW_CHANNEL_MODE));
  void *Rx = Open(ZEP_ST_RX2);
  void *Tx = Open(ZEP_ST_TX2);
  ASSERT_TRUE(Rx && Tx);
  Set(Rx, ZEP_ASI_SP_PACKET_TYPE, ZEP_ASI_PKT_204);
  Set(Rx, ZEP_ASI_SP_RX_TIMESTAMP, 1);
  Set(Rx, ZEP_ASI_SP_BUFFER_SIZE, 212 * 16); // time-stamped packets, whole 64-byte blocks
  Set(Tx, ZEP_ASI_SP_PACKET_TYPE, ZEP_ASI_PKT_188);
  Set(Tx, ZEP_ASI_SP_BUFFER_SIZE, 188 * 64);
  Set(Tx, ZEP_ASI_SP_BYTE_MODE, 0);
  Set(Tx, ZEP_ASI_SP_USE_LOCAL_CLK, 1);
  Set(Tx, ZEP_ASI_SP_BITRATE, QUARLF_ASI_BITRATE_MAX);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  // RX: enable, timestamps, 204-byte packets, the stored 100 ms period, the
  // stream's polarity (automatic on a receiver).
  EXPECT_EQ(0x1u | 0x20 | 0x4 | 0x400000 | 0x20000, RxCommand(2));
  EXPECT_EQ(212u * 16, Register(ConfigStore(2, QUARLF_ASI_CFG_RX_THRESHOLD)));
  // TX: enable, packet mode, 188-byte packets, 100 ms, the local bit-rate
  // source on the local ASI oscillator.
  EXPECT_EQ(0x1u | 0x800 | 0x400000 | 0x400 | 0x40000000, TxCommand(2) & ~0x1000u);
  EXPECT_EQ(188u * 64, Register(ConfigStore(2, QUARLF_ASI_CFG_TX_THRESHOLD)));
  // 213,902,912 bit/s on the transmitter's baud generator.
  EXPECT_EQ(0xFD83u, Register(ConfigStore(2, QUARLF_ASI_CFG_TX_BAUD_HIGH)));
  EXPECT_EQ(0xBA5C087Eu, Register(ConfigStore(2, QUARLF_ASI_CFG_TX_BAUD_LOW)));
  EXPECT_EQ(0xA00u, Shadow(2) & 0xF00) << "RX2 interrupt bits";
  EXPECT_EQ(0xA00u, Shadow(4) & 0xF00) << "TX2 interrupt bits";
  // The stop clears the transmitter and its interrupt bits.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  EXPECT_EQ(0u, TxCommand(2));
  EXPECT_EQ(0u, Shadow(4) & 0xF00);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlFSdiAsiTest, AChannelIsNoBitrateSourceOfItselfWhileChannelsTurnRound) {
  // Channel 2 in ASI mode (one mode for both directions).
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetChannelProperty(mBoard, ZEP_RX_CHANNEL, 2, ZEP_CORE_CP_MODE, 1)) << ErrorText();
  void *Tx = Open(ZEP_ST_TX2);
  ASSERT_NE(nullptr, Tx);
  // The driver's dynamic bidirectional mode, read afresh by each request.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 362, 1));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_TX_BITRATE_SRC, ZEP_ASI_BR_SRC_RX2));
  EXPECT_NE(std::string::npos, ErrorText().find("BitrateSrcAvailability -> Channel index cannot be set as bitrate "
                                                "source because it is the current stream"))
      << ErrorText();
  // The line names the availability check, the operation that refuses.
  EXPECT_NE(std::string::npos, ErrorText().find("[BitrateSrcAvailability] [")) << ErrorText();
  // Another receiver is a source as before.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_TX_BITRATE_SRC, ZEP_ASI_BR_SRC_RX3)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), 362, 0));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_ASI_SP_TX_BITRATE_SRC, ZEP_ASI_BR_SRC_RX2)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(QuarlFSdiAsiTest, GenlockSourcesOfTheVariant) {
  auto *pBoard = dynamic_cast<CQuarlFSdiAsiBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  Trelvane::Dbg::ClearErrorMessage();
  const uint32_t ROWS[][2] = {{ZEP_GENLOCK_LOCAL, 0},           {ZEP_GENLOCK_RX1, 0x03000001},
                              {ZEP_GENLOCK_BB0, 0x01000000},    {ZEP_GENLOCK_RX7, 0x06000001},
                              {ZEP_GENLOCK_BB1, 0x07000000},    {ZEP_GENLOCK_LOCAL_ADJUSTABLE, 0},
                              {ZEP_GENLOCK_RX8, 0xFFFFFFFF},    {ZEP_GENLOCK_ASI_RX4_DEPRECATED, 0xFFFFFFFF}};
  for (const auto &R : ROWS)
    EXPECT_EQ(R[1], pBoard->ZEP2DRV_GnlkSrc(R[0])) << R[0];
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid genlock source value (00000010h)")) << ErrorText();
}

// The one device of the variant is no multi-card sync master: both sync
// calls answer 1 and nothing reaches the device.
TEST_F(QuarlFSdiAsiTest, MultiCardSyncFindsNoMasterDevice) {
  auto *pBoard = dynamic_cast<CQuarlFSdiAsiBoard *>(CBoard::ValidateHandle(mBoard));
  ASSERT_NE(nullptr, pBoard);
  EXPECT_EQ(CQuarlFBoard::NO_MASTER, pBoard->GetMasterDeviceIndex());
  SimControl_NS::ClearRequestLog();
  uint32_t Standard_UL = 0xDEADBEEF, Divisor_UL = 0xDEADBEEF;
  EXPECT_EQ(uint32_t(ZEPERR_FATALERROR), pBoard->SDI_SetMultiCardSyncOutputSrc(1));
  EXPECT_EQ(uint32_t(ZEPERR_FATALERROR), pBoard->SDI_GetMulticardSyncFormat(&Standard_UL, &Divisor_UL));
  EXPECT_EQ(0xDEADBEEFu, Standard_UL);
  EXPECT_TRUE(SimControl_NS::RequestLog().empty());
}

TEST_F(QuarlFSdiAsiTest, PidFilterIsLoadedInListOrder) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  int32_t Pids[] = {0x100, 0x1FFF, 0x21, -1};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Rx, Pids)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  ASSERT_EQ(3u, Register(PidCount(0)));
  EXPECT_EQ(0x100u, Register(PidStore(0, 0)));
  EXPECT_EQ(0x1FFFu, Register(PidStore(0, 1)));
  EXPECT_EQ(0x21u, Register(PidStore(0, 2)));
  // Filter on, with the count less one in the top byte.
  EXPECT_EQ(0x800000u | 2u << 24, RxCommand(0) & 0xFF800000u);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(QuarlFSdiAsiTest, SystemTimeClockCountsAt90kHzWithIts27MHzExtension) {
  ZEP_ASI_TIMESTAMP First_X{}, Second_X{};
  // The raw register words go to the hardware detail trace.
  GL_DbgMask_UL = DBG_MASK_DEBUG;
  StderrCapture Capture;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSTC(mBoard, &First_X)) << ErrorText();
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("] MSW=")) << Trace;
  SimControl_NS::AdvanceClockNs(1000000000ull + 100); // one second and 2.7 ticks
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSTC(mBoard, &Second_X)) << ErrorText();
  auto Ticks = [](const ZEP_ASI_TIMESTAMP &T_X) {
    return ((uint64_t{T_X.BaseMsb_UB} << 32 | T_X.BaseLsb_UL) * 300) + T_X.Extension_UW;
  };
  EXPECT_LT(First_X.Extension_UW, 300u);
  EXPECT_LT(Second_X.Extension_UW, 300u);
  const uint64_t Elapsed_ULL = Ticks(Second_X) - Ticks(First_X);
  EXPECT_GE(Elapsed_ULL, 27000002u);
  EXPECT_LE(Elapsed_ULL, 27000003u);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSTC(mBoard, nullptr));
}

TEST_F(QuarlFSdiAsiTest, PacketsComeBackIntactThroughTheLoopbackWithTheirRateDetected) {
  constexpr uint32_t PACKETS = 16, FRAMES = 3, PACKET_BYTES = 204;
  constexpr uint32_t BYTES = PACKETS * PACKET_BYTES;
  constexpr uint32_t BITRATE = 27000000;
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenPair(&Rx, &Tx, ZEP_ASI_PKT_204, BYTES, BITRATE));
  // The idle receiver measures and detects what the transmitter plays.
  uint32_t Value_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(BITRATE, Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_ASI_SP_PACKET_TYPE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_ASI_PKT_204), Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();

  auto Fill = [](uint8_t *p, uint32_t Frame_UL, uint32_t Packet_UL) {
    p[0] = 0x47;
    p[1] = static_cast<uint8_t>(0x40 | ((Packet_UL >> 8) & 0x1F));
    p[2] = static_cast<uint8_t>(Packet_UL);
    p[3] = static_cast<uint8_t>(0x10 | (Frame_UL & 0x0F));
    for (uint32_t i = 4; i < PACKET_BYTES; ++i)
      p[i] = static_cast<uint8_t>(Frame_UL * 31 + Packet_UL * 7 + i);
  };
  for (uint32_t f = 0; f < FRAMES; ++f) {
    void *Slot = nullptr;
    uint8_t *pBuffer = LockBuffer(Tx, BYTES, &Slot);
    ASSERT_NE(nullptr, pBuffer);
    for (uint32_t k = 0; k < PACKETS; ++k)
      Fill(pBuffer + k * PACKET_BYTES, f, k);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockFrames(FRAMES + 1);
  std::vector<uint8_t> Expected(PACKET_BYTES);
  for (uint32_t f = 0; f < FRAMES; ++f) {
    void *Slot = nullptr;
    const uint8_t *pBuffer = LockBuffer(Rx, BYTES, &Slot);
    ASSERT_NE(nullptr, pBuffer);
    for (uint32_t k = 0; k < PACKETS; ++k) {
      Fill(Expected.data(), f, k);
      ASSERT_EQ(0, std::memcmp(Expected.data(), pBuffer + k * PACKET_BYTES, PACKET_BYTES))
          << "frame " << f << " packet " << k;
    }
    void *pStatus = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotStatus(Slot, &pStatus)) << ErrorText();
    ASSERT_NE(nullptr, pStatus);
    EXPECT_EQ(8u, static_cast<ZEP_ASI_SLOTSTATUS *>(pStatus)->Size_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  ClosePair(Rx, Tx);
}

// A transmitter that runs out of buffers stuffs the link with null packets:
// the receiver looped back to it gets every packet played once, then null
// packets (PID 0x1FFF) while the transmitter counts its underruns.
TEST_F(QuarlFSdiAsiTest, UnderrunSendsNullPacketsAndNoPacketTwice) {
  constexpr uint32_t PACKETS = 16, PLAYED = 3, SLOTS = 6, PACKET_BYTES = 188, BYTES = PACKETS * PACKET_BYTES;
  void *Rx = nullptr, *Tx = nullptr;
  ASSERT_NO_FATAL_FAILURE(OpenPair(&Rx, &Tx, ZEP_ASI_PKT_188, BYTES, 27000000));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // Packet k of the stream: PID 0x100, its serial number in bytes 4 and 5.
  for (uint32_t f = 0; f < PLAYED; ++f) {
    void *Slot = nullptr;
    uint8_t *pBuffer = LockBuffer(Tx, BYTES, &Slot);
    ASSERT_NE(nullptr, pBuffer);
    for (uint32_t k = 0; k < PACKETS; ++k) {
      uint8_t *p = pBuffer + k * PACKET_BYTES;
      std::memset(p, 0xA5, PACKET_BYTES);
      const uint32_t Serial_UL = f * PACKETS + k;
      p[0] = 0x47, p[1] = 0x01, p[2] = 0x00, p[3] = static_cast<uint8_t>(0x10 | (Serial_UL & 0x0F));
      p[4] = static_cast<uint8_t>(Serial_UL >> 8), p[5] = static_cast<uint8_t>(Serial_UL);
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  // Each receive slot waits for its buffer, the clock moving on by itself.
  SimControl_NS::UseAutoAdvance(true);
  std::vector<uint32_t> Seen(PLAYED * PACKETS, 0);
  uint32_t Nulls_UL = 0;
  for (uint32_t s = 0; s < SLOTS; ++s) {
    void *Slot = nullptr;
    const uint8_t *pBuffer = LockBuffer(Rx, BYTES, &Slot);
    ASSERT_NE(nullptr, pBuffer);
    for (uint32_t k = 0; k < PACKETS; ++k) {
      const uint8_t *p = pBuffer + k * PACKET_BYTES;
      ASSERT_EQ(0x47, p[0]) << "slot " << s << " packet " << k;
      const uint32_t Pid_UL = (p[1] & 0x1Fu) << 8 | p[2];
      if (Pid_UL == 0x1FFF) {
        ++Nulls_UL;
        continue;
      }
      ASSERT_EQ(0x100u, Pid_UL) << "slot " << s << " packet " << k;
      const uint32_t Serial_UL = p[4] << 8 | p[5];
      ASSERT_LT(Serial_UL, Seen.size());
      EXPECT_EQ(0u, Seen[Serial_UL]++) << "packet " << Serial_UL << " arrives again in slot " << s;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::UseAutoAdvance(false);
  EXPECT_EQ(std::vector<uint32_t>(PLAYED * PACKETS, 1), Seen) << "every packet played arrives once";
  EXPECT_EQ((SLOTS - PLAYED) * PACKETS, Nulls_UL);
  uint32_t Underruns_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED, &Underruns_UL)) << ErrorText();
  EXPECT_LE(SLOTS - PLAYED, Underruns_UL);
  ClosePair(Rx, Tx);
}

// A preloaded transmitter is stopped and armed with its first slot, and its
// last preloaded slot starts it without a stop, which would drop the slots
// it holds.
TEST_F(QuarlFSdiAsiTest, PreloadArmsTheTransmitterThenStartsItWithoutAStop) {
  constexpr uint32_t BYTES = 188 * 64;
  void *Tx = Open(ZEP_ST_TX0);
  ASSERT_NE(nullptr, Tx);
  Set(Tx, ZEP_ASI_SP_PACKET_TYPE, ZEP_ASI_PKT_188);
  Set(Tx, ZEP_ASI_SP_BUFFER_SIZE, BYTES);
  Set(Tx, ZEP_ASI_SP_BITRATE, 27000000);
  Set(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  const auto Stops = [] {
    uint32_t Count_UL = 0;
    for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
      Count_UL += E_X.Code_UL == SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS &&
                          E_X.pWord_UL[0] == SkelDrvProtocol_NS::REGISTER_ACCESS_SET &&
                          E_X.pWord_UL[2] == QUARLF_ASI_REG_TX_INTERRUPT
                      ? 1
                      : 0;
    return Count_UL;
  };
  const uint32_t pCommands_UL[] = {QUARLF_ASI_TX_CMD_ARM_PRELOAD, 0};
  const uint32_t pStops_UL[] = {1, 0};
  for (uint32_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    void *Slot = nullptr;
    ASSERT_NE(nullptr, LockBuffer(Tx, BYTES, &Slot));
    SimControl_NS::ClearRequestLog();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    EXPECT_EQ(pStops_UL[k], Stops());
    if (pCommands_UL[k] != 0) {
      EXPECT_EQ(pCommands_UL[k], TxCommand(0));
    }
  }
  EXPECT_EQ(1u, TxCommand(0) & 1) << "running after the preloaded slots";
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

// The ASI clock source programs the device's reference clock field (a
// local source keeps the last reference and needs the ASI oscillator); its
// status is the presence of that reference.
TEST_F(QuarlFSdiAsiTest, ClockSourceProgramsTheReferenceAndItsStatusIsItsPresence) {
  constexpr uint32_t FIELD = 0x7C00, ACTIVATE = 0x4000, PRESENT = 0x400, OSCILLATOR = 1u << 30;
  constexpr uint32_t GSTS = 0x00;
  const auto Field = [] { return Shadow(CQuarlFDrvIF_NS::QUARLF_SHADOW_GCMD) & FIELD; };
  const auto Status = [&] {
    uint32_t Status_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_ASI_BP_CLK_STATUS, &Status_UL)) << ErrorText();
    return Status_UL;
  };
  const uint32_t Plain_UL = Register(GSTS);
  const struct {
    uint32_t Source_UL, Result_UL, Field_UL, Gsts_UL;
    const char *pText_c;
  } Cases[] = {
      {ZEP_ASI_CLKSRC_RX1, ZEPERR_NOERROR, 2 << 10 | ACTIVATE, Plain_UL, nullptr},
      {ZEP_ASI_CLKSRC_RX2, ZEPERR_NOERROR, 3 << 10 | ACTIVATE, Plain_UL, nullptr},
      // No external clock input on this board: refused, the field kept.
      {ZEP_ASI_CLKSRC_EXT0, ZEPERR_BADARG, 3 << 10 | ACTIVATE, Plain_UL, nullptr},
      {ZEP_ASI_CLKSRC_LOCAL, ZEPERR_NOERROR, 3 << 10 | ACTIVATE, Plain_UL, nullptr},
      {ZEP_ASI_CLKSRC_RX1, ZEPERR_NOERROR, 2 << 10 | ACTIVATE, Plain_UL & ~OSCILLATOR, nullptr},
      {ZEP_ASI_CLKSRC_LOCAL, ZEPERR_BADARG, 2 << 10 | ACTIVATE, Plain_UL & ~OSCILLATOR,
       "Local ASI oscillator is not mounted"},
  };
  for (const auto &C_X : Cases) {
    SCOPED_TRACE(C_X.Source_UL);
    ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, GSTS, C_X.Gsts_UL));
    EXPECT_EQ(C_X.Result_UL, ZEP_SetBoardProperty(mBoard, ZEP_ASI_BP_CLK_SOURCE, C_X.Source_UL)) << ErrorText();
    EXPECT_EQ(C_X.Field_UL, Field());
    if (C_X.pText_c != nullptr) {
      EXPECT_NE(std::string::npos, ErrorText().find(C_X.pText_c)) << ErrorText();
    }
  }
  // Receiver 1 is the reference (the refused local choice changed nothing):
  // locked while the device sees it, not locked (bit 0) without it.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, GSTS, Plain_UL | PRESENT));
  EXPECT_EQ(0u, Status());
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, GSTS, Plain_UL & ~PRESENT));
  EXPECT_EQ(1u, Status());
  // The local clock answers without the device.
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, GSTS, Plain_UL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_ASI_BP_CLK_SOURCE, ZEP_ASI_CLKSRC_LOCAL));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, GSTS, Plain_UL & ~PRESENT));
  EXPECT_EQ(0u, Status());
}

// A running receiver reports its nominal rate plus what it counted beyond
// it over its integration period: 240 bit/s below 50 Mbit/s is 3 bytes
// short per 100 ms.
TEST_F(QuarlFSdiAsiTest, MeasuredBitrateIsTheNominalPlusTheCountedDifference) {
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
  mBoard = nullptr;
  mpNamespace_X.reset();
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf-asisdi"));
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(), SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, BOARD_NUMBER));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &mBoard, nullptr, 0)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, InputBitrate(0), 50000000 - 240));
  ASSERT_TRUE(SimControl_NS::PokeRegister(Node(), 1, InputPacketBytes(0), 188));
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  Set(Rx, ZEP_ASI_SP_BITRATE, 50000000);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  uint32_t Value_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Rx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(50000000u - 3 * 10 * 8, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// Muting the transport stream sets the queue's enabled data types as every
// stream of the platform does: the low half, then the high half, and a
// refused half refuses the call and keeps the stream's mask.
TEST_F(QuarlFSdiAsiTest, MutingWritesBothHalvesOfTheEnabledDataTypes) {
  void *Rx = Open(ZEP_ST_RX0);
  ASSERT_NE(nullptr, Rx);
  Set(Rx, ZEP_ASI_SP_BUFFER_SIZE, 16 * 188);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  const std::vector<SimControl_NS::CSimQueueState> Queues = SimControl_NS::QueueStates(Node());
  ASSERT_EQ(1u, Queues.size());
  auto UserWord = [&](uint32_t Index_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_TRUE(SimControl_NS::PeekQueueUserParam(Node(), Queues[0].Handle_UL, Index_UL, &Value_UL));
    return Value_UL;
  };
  EXPECT_EQ(1u, UserWord(0));
  Set(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, 1);
  EXPECT_EQ(0u, UserWord(0));
  EXPECT_EQ(0u, UserWord(1));

  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_BUFFER_QUEUE_SET_USER_DATA, 0,
                                         SkelDrvProtocol_NS::DRV_STS_IO_ERROR, 1, Node(), 1));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_NE(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, 0));
  EXPECT_NE(std::string::npos, ErrorText().find("CBufferQueue::SetUserData fails")) << ErrorText();
  uint32_t Mask_UL = 0xDEADBEEF;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_CORE_SP_MUTED_DATA_MASK, &Mask_UL)) << ErrorText();
  EXPECT_EQ(1u, Mask_UL);
  SimControl_NS::ClearFaults();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// ASI registers exist for channels 0 to 7 only: a channel from 8 up, even
// one the device has, is refused with nothing written.
class QuarlFSdiAsiDrvIFTest : public CSimTest {};

TEST_F(QuarlFSdiAsiDrvIFTest, ChannelsWithoutAsiRegistersAreRefusedBeforeAnyWrite) {
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf-asisdi:rx=10:tx=10"));
  BoardDescription Board_X;
  Board_X.FamilyIndex_UL = 0;
  CQuarlFSdiAsiDrvIF DrvIF_X(Board_X);
  ASSERT_TRUE(DrvIF_X.BoardIsOpened());
  RX_CHANNEL_START_PARAM Rx_X{};
  Rx_X.ChannelEnable_UL = 1;
  TX_CHANNEL_START_PARAM Tx_X{};
  Tx_X.ChannelEnable_UL = 1;
  uint32_t Word_UL = 0;
  int32_t Diff_i = 0;
  for (uint32_t n : {8u, 9u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(3u, DrvIF_X.Channel_AsiRx_Start(n, Rx_X));
    EXPECT_EQ(3u, DrvIF_X.Channel_AsiRx_Stop(n));
    EXPECT_EQ(3u, DrvIF_X.Channel_AsiTx_Start(n, Tx_X));
    EXPECT_EQ(3u, DrvIF_X.Channel_AsiTx_Stop(n));
    EXPECT_EQ(3u, DrvIF_X.Channel_AsiRx_GetStatus(n, &Word_UL, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(3u, DrvIF_X.Channel_AsiRx_GetBytesDiff(n, &Diff_i));
    EXPECT_EQ(3u, DrvIF_X.Channel_SetMode(n, 1));
  }
  // Nothing reached the interrupt masks, the mode switch or the registers
  // beyond channel 7's.
  for (uint32_t Shadow_UL : {2u, 3u, 4u, 5u, uint32_t(QUARLF_ASI_SHADOW_CHANNEL_MODE)}) {
    uint32_t Value_UL = 0xDEADBEEF;
    ASSERT_TRUE(SimControl_NS::PeekShadowRegister("kavra-quarlf-asisdi0", Shadow_UL, &Value_UL));
    EXPECT_EQ(0u, Value_UL) << Shadow_UL;
  }
  // A transmit start on a bit-rate source without a code writes nothing; like
  // any refused start it traces its exit as well as its entry.
  Tx_X.BitrateSource_UL = ZEP_ASI_BR_SRC_EXT0;
  GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  EXPECT_EQ(3u, DrvIF_X.Channel_AsiTx_Start(0, Tx_X));
  EXPECT_EQ(3u, DrvIF_X.Channel_AsiRx_Start(8, Rx_X));
  const std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_NE(std::string::npos, Trace.find("[Channel_AsiTx_Start] [QuarlFSdiAsiDrvIF.cpp:")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("] --> Entering Channel=8\n")) << Trace;
  EXPECT_NE(std::string::npos, Trace.find("] <-- Exiting Return_UL=00000003h\n")) << Trace;
  EXPECT_EQ(2u, static_cast<size_t>(std::count(Trace.begin(), Trace.end(), '<'))) << Trace;
  uint32_t Value_UL = 0xDEADBEEF;
  ASSERT_TRUE(SimControl_NS::PeekShadowRegister("kavra-quarlf-asisdi0", QUARLF_ASI_SHADOW_TX_CMD_0, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
}

// ---- The register values and command words, as tables ---------------------------------------------

TEST(QuarlFSdiAsiRegisters, BaudAndDeviationValues) {
  EXPECT_EQ(0xFD83BA5Cu, CQuarlFSdiAsiDrvIF::ComputeRxBaudValue(QUARLF_ASI_BITRATE_MAX));
  EXPECT_EQ(0xFD83BA5C087Eull, CQuarlFSdiAsiDrvIF::ComputeTxBaudValue(uint64_t{QUARLF_ASI_BITRATE_MAX} * 1000000));
  EXPECT_EQ(0u, CQuarlFSdiAsiDrvIF::ComputeRxBaudValue(0));
  uint32_t Value_UL = 0;
  ASSERT_TRUE(CQuarlFSdiAsiDrvIF::ComputeSomeRegisterValues({1, 2, QUARLF_ASI_BITRATE_MAX}, &Value_UL));
  EXPECT_EQ(AUTODETECT_DEVIATION, Value_UL);
  ASSERT_TRUE(CQuarlFSdiAsiDrvIF::ComputeSomeRegisterValues({0, 0, 8000}, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  EXPECT_FALSE(CQuarlFSdiAsiDrvIF::ComputeSomeRegisterValues({1, 4, 8000}, &Value_UL));
}

TEST(QuarlFSdiAsiRegisters, CommandWords) {
  struct RxRow {
    uint32_t Type_UL, Period_UL, Polarity_UL, PidCount_UL;
    int Ok_i;
    uint32_t Command_UL;
  };
  const RxRow RX[] = {
      {0, 0, 0, 0, 1, 0x1},
      {4, 3, 1, 0, 1, 0x1 | 0x8 | 0x600000 | 0x10000},
      {1, 1, 2, 2, 1, 0x1 | 0x2 | 0x200000 | 0x20000 | 0x800000 | 0x80000 | 1u << 24},
      {5, 0, 0, 0, 0, 0},
      {0, 0, 3, 0, 0, 0x1},
  };
  for (const RxRow &R : RX) {
    RX_CHANNEL_START_PARAM P_X{};
    P_X.ChannelEnable_UL = 1;
    P_X.PacketType_UL = R.Type_UL;
    P_X.IntegrationPeriod_UL = R.Period_UL;
    P_X.Polarity_UL = R.Polarity_UL;
    P_X.PidFilterLoad_UL = P_X.PidFilterEnable_UL = R.PidCount_UL != 0;
    P_X.PidCountMinusOne_UB = static_cast<uint8_t>(R.PidCount_UL ? R.PidCount_UL - 1 : 0);
    uint32_t Command_UL = 0;
    EXPECT_EQ(R.Ok_i, CQuarlFSdiAsiDrvIF::FillRxCmd(P_X, &Command_UL)) << R.Type_UL << " " << R.Polarity_UL;
    EXPECT_EQ(R.Command_UL, Command_UL) << R.Type_UL << " " << R.Polarity_UL;
  }
  struct TxRow {
    uint32_t Source_UL, Polarity_UL, PacketMode_UL, NoLocalClock_UL;
    int Ok_i;
    uint32_t Command_UL;
  };
  const TxRow TX[] = {
      {ZEP_ASI_BR_SRC_LOCAL, 0, 1, 0, 1, 0x1 | 0x400 | 0x800 | 0x40000000},
      {ZEP_ASI_BR_SRC_RX1, 1, 0, 1, 1, 0x1 | 0x80 | 0x10000},
      {ZEP_ASI_BR_SRC_RX7, 0, 0, 1, 1, 0x1 | 0x380},
      {ZEP_ASI_BR_SRC_EXT0, 0, 0, 1, 0, 0x1},
      {ZEP_ASI_BR_SRC_GPIO_0, 0, 0, 1, 0, 0x1},
      {ZEP_ASI_BR_SRC_RX0, 2, 0, 1, 0, 0x1},
  };
  for (const TxRow &R : TX) {
    TX_CHANNEL_START_PARAM P_X{};
    P_X.ChannelEnable_UL = 1;
    P_X.BitrateSource_UL = R.Source_UL;
    P_X.Polarity_UL = R.Polarity_UL;
    P_X.PacketMode_UL = R.PacketMode_UL;
    P_X.NoLocalAsiClock_UL = R.NoLocalClock_UL;
    uint32_t Command_UL = 0;
    EXPECT_EQ(R.Ok_i, CQuarlFSdiAsiDrvIF::FillTxCmd(P_X, &Command_UL)) << R.Source_UL << " " << R.Polarity_UL;
    EXPECT_EQ(R.Command_UL, Command_UL) << R.Source_UL << " " << R.Polarity_UL;
  }
}

TEST(QuarlFSdiAsiRegisters, ParameterRomWords) {
  uint32_t Word_UL = 0;
  ASSERT_EQ(1, CQuarlFSdiAsiDrvIF::GetParamRomA(1, 5, 7, 3, &Word_UL));
  EXPECT_EQ(0x3633u, Word_UL);
  ASSERT_EQ(1, CQuarlFSdiAsiDrvIF::GetParamRomA(0, 2, 0, 17, &Word_UL));
  EXPECT_EQ(0x200u + 1 + 96, Word_UL);
  EXPECT_EQ(0, CQuarlFSdiAsiDrvIF::GetParamRomA(0, 0, 0, 0, nullptr));
}

} // namespace

// A receiver of a channel without ASI registers, asked for ASI: the refusal
// says why, and the entry's reset leaves no line of its own.
TEST_F(QuarlFSdiAsiDrvIFTest, AsiOnAChannelWithoutAsiRegistersIsRefusedWithItsReason) {
  ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
  ASSERT_NO_FATAL_FAILURE(UseBoards("quarlf-asisdi:rx=10:tx=10"));
  ASSERT_TRUE(SimControl_NS::PokeProperty("kavra-quarlf-asisdi0", SkelDrvProtocol_NS::DRVPROP_BOARD_INDEX, BOARD_NUMBER));
  void *Board = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenBoardHandle(0, &Board, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  EXPECT_EQ(ZEPERR_BADCONFIG, ZEP_OpenStreamHandle(Board, ZEP_ST_RX8, ZEP_ASI_STPROC_DEFAULT, &Lock_i, &Stream, nullptr));
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(std::string::npos, Text.find("Processing mode 04000000h does not run on channel 8 in SDI mode")) << Text;
  EXPECT_EQ(std::string::npos, Text.find("invalid ASI channel")) << Text;
  ZEP_CloseBoardHandle(Board);
  ZEPI_Destroy_ZephrinHD();
}
