// The QuarlC board through the public calls on its simulated board: it
// opens, answers its capabilities per model from the two feature words, and
// keeps its bidirectional split behind the one-handle rule.

#include "platforms/QuarlC/QuarlCTestFixture.h"

#include "core/Boards/QuarlC/QuarlCBoard.h"
#include "core/Boards/QuarlCommon/AncPlaylist.h"
#include "Repository/Video/SdiVideoStd.h"
#include "sim/control/SimGenlockControl.h"

#include <cstring>

using namespace CQuarlCDrvIF_NS;

namespace {
class QuarlCBoardTest : public QuarlCTest {};
} // namespace

TEST_F(QuarlCBoardTest, CapabilitiesPerModel) {
  // Columns: models 36, 37, 38, 39 (36 also has TICO; 38 and 39 the keyer's
  // advanced configurations).
  const struct {
    const char *pName_c;
    uint32_t Id_UL;
    uint32_t pValue_UL[4];
  } Rows[] = {
      {"genlock circuits", ZEP_CORE_BOARD_CAP_GENLOCK, {2, 2, 2, 2}},
      {"keyer modules", ZEP_KEYER_BOARD_CAP_KEYER, {2, 4, 2, 2}},
      {"advanced keyer input", ZEP_KEYER_BOARD_CAP_ADVANCED_INPUT_CONFIG, {0, 0, 1, 1}},
      {"on-board LTC", ZEP_CORE_BOARD_CAP_LTC_ONBOARD, {0, 0, 1, 1}},
      {"relays", ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK, {2, 2, 2, 2}},
      {"watchdog passthrough", ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH, {1, 1, 1, 1}},
      {"bidirectional", ZEP_CORE_BOARD_CAP_BIDIR, {1, 1, 1, 1}},
      {"HDMI monitoring", ZEP_CORE_BOARD_CAP_HDMI_MONITORING, {0, 0, 0, 0}},
      {"fan", ZEP_CORE_BOARD_CAP_FAN_SPEED_CONTROLLABLE, {1, 1, 1, 1}},
      {"frame decimation", ZEP_CORE_BOARD_CAP_FRAME_DECIMATION, {0, 0, 0, 0}},
      {"thumbnails", ZEP_CORE_BOARD_CAP_THUMBNAILS, {1, 1, 1, 1}},
      {"MRRS", ZEP_CORE_BOARD_CAP_CONTROL_MRRS, {1, 1, 1, 1}},
  };
  for (uint32_t m = 0; m < 4; ++m) {
    const uint32_t Model_UL = 36 + m;
    SCOPED_TRACE(Model_UL);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:model=" + std::to_string(Model_UL)));
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    for (const auto &Row : Rows)
      EXPECT_EQ(Row.pValue_UL[m], Capability(Row.Id_UL)) << Row.pName_c;
    uint32_t Type_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_CORE_BP_BOARD_TYPE, &Type_UL));
    EXPECT_EQ(7u, Type_UL); // product family 4: 3G with keyer
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
    mBoard = nullptr;
  }
}

// The configurations of the 8-channel board (the first and the last of the
// four): 3G boards without keyer, offering the 3G 8-channel configuration
// set.
TEST_F(QuarlCBoardTest, EightChannelConfigurationsAre3GBoardsWithoutKeyer) {
  for (uint32_t Model_UL : {60u, 20u}) {
    SCOPED_TRACE(Model_UL);
    ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:model=" + std::to_string(Model_UL) + ":rx=4:tx=4"));
    uint32_t Set_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardConfigSet(0, &Set_UL)) << ErrorText();
    EXPECT_EQ(uint32_t(ZEP_CORE_BRD_CONFIG_SET_3G_8C_BOARDS), Set_UL);
    ASSERT_NO_FATAL_FAILURE(OpenBoard());
    for (auto Expected : {std::pair<uint32_t, uint32_t>{ZEP_CORE_BP_BOARD_TYPE, ZEP_BOARDTYPE_3G},
                          std::pair<uint32_t, uint32_t>{ZEP_CORE_BP_TX3_TYPE, ZEP_CHNTYPE_3GSDI}}) {
      uint32_t Value_UL = 0xDEADBEEF;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, Expected.first, &Value_UL)) << ErrorText();
      EXPECT_EQ(Expected.second, Value_UL) << Expected.first;
    }
    EXPECT_EQ(0u, Capability(ZEP_KEYER_BOARD_CAP_KEYER));
    EXPECT_EQ(1u, Capability(ZEP_CORE_BOARD_CAP_BIDIR));
    CloseBoard();
  }
}

// The index-based information records hold what the board properties say.
TEST_F(QuarlCBoardTest, BoardInfoRecordsHoldTheBoardsProperties) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  auto Property = [&](uint32_t Id_UL) {
    uint32_t Value_UL = 0xDEADBEEF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, Id_UL, &Value_UL)) << std::hex << Id_UL;
    return Value_UL;
  };
  ZEP_BOARDINFO_EX Ex_X;
  std::memset(&Ex_X, 0xA5, sizeof(Ex_X));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardInfoEx(0, &Ex_X)) << ErrorText();
  const uint64_t Serial_ULL = uint64_t{Property(ZEP_CORE_BP_SERIALNUMBER_PART2)} << 32 |
                              Property(ZEP_CORE_BP_SERIALNUMBER_PART1_LSW);
  EXPECT_EQ(Property(ZEP_CORE_BP_DRIVER_VERSION), Ex_X.DriverVersion_UL);
  EXPECT_EQ(Property(ZEP_CORE_BP_FIRMWARE_FPGA_VERSION), Ex_X.FirmwareVersion_UL);
  EXPECT_EQ(Serial_ULL, Ex_X.SerialNumber_ULL);
  EXPECT_EQ(Property(ZEP_CORE_BP_BOARD_TYPE), Ex_X.BoardType_E);
  EXPECT_EQ(Property(ZEP_CORE_BP_NBOF_LANE) != 0 ? 1 : 0, Ex_X.PCIeBus_B);
  EXPECT_EQ(Property(ZEP_SDI_BP_GENLOCK_CIRCUITRY), Ex_X.GenlockCircuitry_UL);
  EXPECT_EQ(static_cast<int32_t>(Property(ZEP_CORE_BP_LOWPROFILE)), Ex_X.LowProfile_B);
  EXPECT_EQ(Property(ZEP_CORE_BP_NB_RXCHANNELS), Ex_X.NbRxChannels_UL);
  EXPECT_EQ(Property(ZEP_CORE_BP_NB_TXCHANNELS), Ex_X.NbTxChannels_UL);
  EXPECT_EQ(0u, Ex_X.Reserved_ULL);
  ZEP_BOARDINFO Base_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardInfo(0, &Base_X)) << ErrorText();
  EXPECT_EQ(Ex_X.DriverVersion_UL, Base_X.DriverVersion_UL);
  EXPECT_EQ(Ex_X.FirmwareVersion_UL, Base_X.FirmwareVersion_UL);
  EXPECT_EQ(Serial_ULL, Base_X.SerialNumber_ULL);
  EXPECT_EQ(Ex_X.BoardType_E, Base_X.BoardType_E);
}

TEST_F(QuarlCBoardTest, BidirectionalSplitNeedsTheOnlyHandle) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:rx=4:tx=4"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_SETUPLOCKED, ZEP_SetBiDirCfg(0, 1));
  // A reference count the driver fails to read answers that failure, not a
  // lock by another handle: the read of the count is failed alone.
  int Skip_i = -1, Reads_i = 0;
  for (const SimControl_NS::CSimRequestLogEntry &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == SkelDrvProtocol_NS::IOCTL_DRIVER_PROPERTY) {
      if (Entry_X.pWord_UL[2] == SkelDrvProtocol_NS::DRVPROP_REF_COUNT)
        Skip_i = Reads_i;
      ++Reads_i;
    }
  ASSERT_GE(Skip_i, 0);
  ASSERT_TRUE(SimControl_NS::InjectFault(SkelDrvProtocol_NS::IOCTL_DRIVER_PROPERTY, 0,
                                         SkelDrvProtocol_NS::DRV_STS_IO_ERROR, 1, "", Skip_i));
  EXPECT_EQ(CBoard::DrvSts2ZEPErr(SkelDrvProtocol_NS::DRV_STS_IO_ERROR), ZEP_SetBiDirCfg(0, 1));
  SimControl_NS::ClearFaults();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseBoardHandle(mBoard));
  mBoard = nullptr;
  // 8 channels: configuration 1 is 7 RX / 1 TX.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBiDirCfg(0, 1)) << ErrorText();
  EXPECT_EQ(7u, Property(39));
  EXPECT_EQ(1u, Property(40));
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetBiDirCfg(0, 9));
}

// The SDI answers the board gives from its feature words and constants, and
// the settings they open: black-burst format detection, the RX recoveries
// and the HDR words of a transmitter.
TEST_F(QuarlCBoardTest, SdiCapabilitiesAndTheSettingsTheyOpen) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  // The simulated board has every RX status report (feature A bits 24 to
  // 31), the three recoveries (feature B bits 9 to 11) and US/EU clock
  // mixing on its transmitters (feature B bit 19).
  for (uint32_t Id_UL = ZEP_SDI_BOARD_CAP_RX_STATUS_OUT_OF_RANGE; Id_UL <= ZEP_SDI_BOARD_CAP_RX_RECOVERING_LINE_NB;
       ++Id_UL)
    EXPECT_EQ(1u, Capability(Id_UL)) << std::hex << Id_UL;
  EXPECT_EQ(1u, Capability(ZEP_SDI_BOARD_CAP_BLACKBURST_FORMAT_DETECTION));
  EXPECT_EQ(1u, Capability(ZEP_SDI_BOARD_CAP_SIMULTANEOUS_EU_US_TRANSMISSION));

  // Black-burst format detection passes the capability check: off, it
  // fails for want of detection; on, the board's format word answers: no
  // signal without a black burst, else the standard and clock divisor of the
  // one plugged in.
  uint32_t Std_UL = 0, Divisor_UL = 0;
  EXPECT_EQ(ZEPERR_OPERATIONFAILED, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_STANDARD, &Std_UL)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(mBoard, ZEP_SDI_BP_BLACKBURST0_DETECTION_ENABLE, 1)) << ErrorText();
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_STANDARD, &Std_UL)) << ErrorText();
  ASSERT_TRUE(SimControl_NS::SetGenlockLayout(Node(), SimGenlock_NS::SimGenlockLayout{}));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_STANDARD, &Std_UL)) << ErrorText();
  const struct {
    SDI_VIDEOSTD Std_E;
    uint32_t Public_UL, Divisor_UL;
  } BLACK_BURSTS[] = {{SDI_VIDSTD_S259M_PAL, ZEP_VIDEOSTD_S259M_PAL, ZEP_CLOCKDIV_1},
                      {SDI_VIDSTD_S259M_NTSC, ZEP_VIDEOSTD_S259M_NTSC_487, ZEP_CLOCKDIV_1001}};
  for (const auto &B : BLACK_BURSTS) {
    const uint32_t Code_UL = static_cast<uint32_t>(SDI_VIDEOSTD2SCP_SDI_VIDEOSTD(B.Std_E));
    ASSERT_TRUE(SimControl_NS::SetGenlockReference(Node(), {1, Code_UL, Code_UL, 9, SimGenlock_NS::SIM_GENLOCK_LOCK_FOLLOW}));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_STANDARD, &Std_UL)) << ErrorText();
    EXPECT_EQ(B.Public_UL, Std_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_CLOCK_DIV, &Divisor_UL)) << ErrorText();
    EXPECT_EQ(B.Divisor_UL, Divisor_UL);
  }
  // A black burst whose code has no public standard: no usable signal.
  ASSERT_TRUE(SimControl_NS::SetGenlockReference(Node(), {1, 0xFF, 0xFF, 9, SimGenlock_NS::SIM_GENLOCK_LOCK_FOLLOW}));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_STANDARD, &Std_UL));
  // Unplugged, or a reference that is not a black burst: no signal.
  ASSERT_TRUE(SimControl_NS::SetGenlockReference(Node(), {0, 0x10, 0x10, 9, SimGenlock_NS::SIM_GENLOCK_LOCK_FOLLOW}));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_STANDARD, &Std_UL));
  ASSERT_TRUE(SimControl_NS::SetGenlockReference(Node(), {1, 0x10, 0x10, 1, SimGenlock_NS::SIM_GENLOCK_LOCK_FOLLOW}));
  EXPECT_EQ(ZEPERR_BADREFERENCESIGNAL, ZEP_GetBoardProperty(mBoard, ZEP_SDI_BP_BB0_STANDARD, &Std_UL));

  void *Rx = nullptr, *Tx = nullptr;
  int32_t Lock_i = -1;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Rx, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED, &Lock_i, &Tx, nullptr));
  for (uint32_t Property_UL :
       {ZEP_SDI_SP_RECOVERFROM_OUT_OF_RANGE, ZEP_SDI_SP_RECOVERFROM_SYNC, ZEP_SDI_SP_RECOVERFROM_LINE_NB}) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, Property_UL, 1)) << std::hex << Property_UL << ErrorText();
  }
  for (uint32_t Property_UL :
       {ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, ZEP_SDI_SP_COLORIMETRY, ZEP_SDI_SP_SIGNAL_PACKING}) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, Property_UL, 1)) << std::hex << Property_UL << ErrorText();
    uint32_t Value_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, Property_UL, &Value_UL));
    EXPECT_EQ(1u, Value_UL);
  }
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

// The trailer codes of the QuarlC playlists: the base codes without low
// latency, the paired codes for sub-frames 0 and 1 of every low-latency
// family, indexed codes from sub-frame 2 to 7, none above; all ones is a
// code like any other.
TEST(QuarlCPlaylistTrailer, CodesPerFamilyAndSubIndex) {
  const struct {
    uint32_t t, Family_UL, Sub_UL;
    bool Found_B;
    uint32_t Code_UL;
  } CASES[] = {
      {0, 0, 0, true, 4},    {9, 0, 5, true, 33},   {0, 1, 0, true, 8},     {0, 2, 1, true, 9},
      {15, 4, 0, true, 58},  {15, 3, 1, true, 59},  {0, 2, 2, true, 156},   {1, 3, 3, true, 221},
      {4, 3, 4, true, 288},  {15, 3, 7, true, 475}, {3, 1, 8, false, 0},    {16, 0, 0, false, 0},
  };
  for (const auto &C : CASES) {
    uint32_t Code_UL = 0;
    EXPECT_EQ(C.Found_B, CQuarlCBoard::PlaylistTrailerCode(C.t, C.Family_UL, C.Sub_UL, &Code_UL))
        << C.t << " " << C.Family_UL << " " << C.Sub_UL;
    if (C.Found_B) {
      EXPECT_EQ(C.Code_UL, Code_UL) << C.t << " " << C.Family_UL << " " << C.Sub_UL;
    }
  }
  std::vector<uint8_t> Buffer(64, 0);
  const uint32_t pWords_UL[3] = {20, 0xFFFFFFFF, 2};
  std::memcpy(Buffer.data(), &pWords_UL[0], 4);
  std::memcpy(Buffer.data() + 20, &pWords_UL[1], 8);
  uint32_t Filling_UL = 0;
  EXPECT_EQ(32u, AncPlaylist_NS::CheckTrailer(Buffer.data(), 64, 4, 2, &Filling_UL, false));
  EXPECT_EQ(0u, AncPlaylist_NS::CheckTrailer(Buffer.data(), 64, 0xFFFFFFFF, 2, &Filling_UL, false));
  EXPECT_EQ(20u, Filling_UL);
}

// The level-B interface rules on a 3G board: no raw processing over level B,
// and a 2x3G level-B dual stream needs its partner channel.
TEST_F(QuarlCBoardTest, LevelBInterfaceRules) {
  ASSERT_NO_FATAL_FAILURE(UseSet("quarlc:rx=4:tx=4"));
  ASSERT_NO_FATAL_FAILURE(OpenBoard());
  const struct {
    const char *pWhat_c;
    uint32_t Type_UL, Mode_UL, Interface_UL, Expected_UL;
    const char *pMessage_c;
  } Cases[] = {
      {"level B dual link in raw mode", ZEP_ST_RX0, ZEP_SDI_STPROC_RAW, ZEP_INTERFACE_3G_B_DL_425_1, ZEPERR_BADARG,
       "The processing mode ZEP_SDI_STPROC_RAW not supports the 3GB interfaces"},
      {"level B dual link joined", ZEP_ST_RX0, ZEP_SDI_STPROC_JOINED, ZEP_INTERFACE_3G_B_DL_425_1, ZEPERR_NOERROR,
       nullptr},
      {"2x3G-B dual stream on the last receiver", ZEP_ST_RX3, ZEP_SDI_STPROC_JOINED, ZEP_INTERFACE_2X3G_B_DS_425_3,
       ZEPERR_BADARG, "2x3G B DS interface can only be set on channel index multiple of 2"},
      {"2x3G-B dual stream with its partner", ZEP_ST_RX2, ZEP_SDI_STPROC_JOINED, ZEP_INTERFACE_2X3G_B_DS_425_3,
       ZEPERR_NOERROR, nullptr},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.pWhat_c);
    void *Stream = OpenStream(C.Type_UL, C.Mode_UL);
    ASSERT_NE(nullptr, Stream);
    EXPECT_EQ(C.Expected_UL, ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, C.Interface_UL)) << ErrorText();
    if (C.pMessage_c != nullptr) {
      EXPECT_NE(std::string::npos, ErrorText().find(C.pMessage_c)) << ErrorText();
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream));
  }
}
