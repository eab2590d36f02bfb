// Calls that name a device or a TX channel of a two-device QuarlF card reach
// that device only: register access and its recording, and the TX timing
// offset written on the offset registers of the device serving the output.

#include "platforms/QuarlF/QuarlFStreams.h"

#include "core/Sdi/SdiBrdRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class QuarlFSecondDevice : public QuarlFCardTest {
protected:
  void SetUp() override {
    QuarlFCardTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenCard());
  }
  // Values written to one register of a device since the log was cleared.
  static std::vector<uint32_t> Writes(uint32_t Device_UL, uint32_t Offset_UL) {
    std::vector<uint32_t> Values;
    for (const CSimRequestLogEntry &E : RequestLog())
      if (E.Code_UL == IOCTL_REGISTER_ACCESS && E.pWord_UL[0] == REGISTER_ACCESS_SET && E.pWord_UL[2] == Offset_UL &&
          E.Device_UL == Device_UL)
        Values.push_back(E.pWord_UL[3]);
    return Values;
  }
};

TEST_F(QuarlFSecondDevice, RegisterAccessNamesTheDevice) {
  ASSERT_TRUE(PokeRegister(Node(0), 1, 0x44, 0x11));
  ASSERT_TRUE(PokeRegister(Node(1), 1, 0x44, 0x1234ABCD));
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_StartLowLevelAccessesRecording(mBoard));
  uint32_t Value_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetHwRegister(mBoard, 1, 0x44, &Value_UL, 1)) << ErrorText();
  EXPECT_EQ(0x1234ABCDu, Value_UL);
  // Recorded by the device that was asked.
  const std::vector<ZEP_LOW_LEVEL_RECORD_LIST> Lists = ZEPI_GetLowLevelAccessesRecordsEx(mBoard);
  ASSERT_EQ(2u, Lists.size());
  EXPECT_TRUE(Lists[0].empty());
  EXPECT_EQ(1u, Lists[1].size());
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_StopLowLevelAccessesRecording(mBoard));
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetHwRegister(mBoard, 1, 0x44, &Value_UL, 0));
  EXPECT_EQ(0x11u, Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_SetHwRegister(mBoard, 1, 0x48, 0x55, 1)) << ErrorText();
  uint32_t First_UL = 0, Second_UL = 0;
  ASSERT_TRUE(PeekRegister(Node(0), 1, 0x48, &First_UL));
  ASSERT_TRUE(PeekRegister(Node(1), 1, 0x48, &Second_UL));
  EXPECT_EQ(0u, First_UL);
  EXPECT_EQ(0x55u, Second_UL);
  // No third device.
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_GetHwRegister(mBoard, 1, 0x44, &Value_UL, 2));
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_SetHwRegister(mBoard, 1, 0x48, 0x66, 2));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetHwRegister(mBoard, 1, 0x44, nullptr, 1));
}

// Without genlock components the offset, less the output's pipeline delay,
// is written in samples of the output for each link, from the serving
// device's local channel, then latched.
TEST_F(QuarlFSecondDevice, TxOffsetIsWrittenOnTheServingDevice) {
  struct CASE {
    const char *pName_c;
    uint32_t Tx_UL, Std_UL, Interface_UL, Offset_UL;
    uint32_t Device_UL;
    std::vector<uint32_t> Writes;
  };
  const CASE pCase_X[] = {
      // 3G: 50 samples of delay.
      {"1080p50 on board TX4", 4, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_3G_A_425_1, 1050, 1,
       {0x20800000u | 1000, 0xF0000001u}},
      // Before the delay: the end of the previous frame (2640 x 1125 samples).
      {"offset 0 wraps", 5, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_3G_A_425_1, 0, 1,
       {0x30800000u | (2640u * 1125 - 50), 0xF0000002u}},
      // Exactly the delay: no offset, no enable bit.
      // Four 3G links of one picture, from the device's first channel on.
      {"2160p50 on 4 x 3G", 4, ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_INTERFACE_4X3G_A_425_5, 1050, 1,
       {0x20800000u | 1000, 0x30800000u | 1000, 0x40800000u | 1000, 0x50800000u | 1000, 0xF000000Fu}},
      {"offset of the delay", 0, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_3G_A_425_1, 50, 0,
       {0x20000000u, 0xF0000001u}},
  };
  // The outputs' own standard as the master timing standard: offsets are
  // not converted to another sample rate.
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080p_50Hz, 0)) << ErrorText();
  for (const CASE &C : pCase_X) {
    SCOPED_TRACE(C.pName_c);
    ClearRequestLog();
    const SDI_TX_OFFSET_PARAM Param_X{ZEP_ST_TX0 + C.Tx_UL, C.Std_UL, C.Interface_UL, C.Offset_UL};
    ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetTxOffset(C.Tx_UL, &Param_X)) << ErrorText();
    EXPECT_EQ(C.Writes, Writes(C.Device_UL, 0xB8));
    EXPECT_TRUE(Writes(1 - C.Device_UL, 0xB8).empty());
  }
  // Refused before any write: no such channel, links beyond the device's
  // channels, no record.
  ClearRequestLog();
  const SDI_TX_OFFSET_PARAM Beyond_X{ZEP_ST_TX0 + 8, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_3G_A_425_1, 0};
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_SetTxOffset(8, &Beyond_X));
  const SDI_TX_OFFSET_PARAM Quad_X{ZEP_ST_TX0 + 3, ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_INTERFACE_4X3G_A_425_5, 0};
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_SetTxOffset(3, &Quad_X));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, Board()->SDI_SetTxOffset(0, nullptr));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

// With genlock components the device's component writes the offset; links
// past the device's channels are refused before it is asked.
class QuarlFSecondDeviceGenlocked : public QuarlFSecondDevice {
protected:
  void SetUp() override {
    QuarlFCardTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenCard());
  }
};

TEST_F(QuarlFSecondDeviceGenlocked, TxOffsetWithGenlockComponentsStaysOnTheDevice) {
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetMtgVidStd(ZEP_VIDEOSTD_S274M_1080p_50Hz, 0)) << ErrorText();
  ClearRequestLog();
  const SDI_TX_OFFSET_PARAM Param_X{ZEP_ST_TX0 + 4, ZEP_VIDEOSTD_S274M_1080p_50Hz, ZEP_INTERFACE_3G_A_425_1, 1050};
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_SetTxOffset(4, &Param_X)) << ErrorText();
  EXPECT_FALSE(Writes(1, 0xB8).empty());
  EXPECT_TRUE(Writes(0, 0xB8).empty());
  ClearRequestLog();
  const SDI_TX_OFFSET_PARAM Quad_X{ZEP_ST_TX0 + 3, ZEP_VIDEOSTD_3840x2160p_50Hz, ZEP_INTERFACE_4X3G_A_425_5, 0};
  EXPECT_EQ(ZEPERR_BADARG, Board()->SDI_SetTxOffset(3, &Quad_X));
  EXPECT_EQ(0u, CountRequests(IOCTL_REGISTER_ACCESS));
}

} // namespace

// The status of a board channel and the underrun and aborted-DMA counts of a
// stream come from the device that carries the channel, read at its local
// index: board TX 4 is the second device's TX 0.
TEST_F(QuarlFSecondDevice, ChannelStatusAndUnderrunsComeFromTheServingDevice) {
  const uint32_t STATUS_UL = SkelDrvProtocol_NS::DRVPROP_TX_CHN_STATUS_0;
  const uint32_t UNDERRUN_UL = SkelDrvProtocol_NS::DRVPROP_TX_CHN_UNDERRUN_0;
  ASSERT_TRUE(PokeProperty(Node(0), STATUS_UL, 0));
  ASSERT_TRUE(PokeProperty(Node(1), STATUS_UL, 1));
  uint32_t Value_UL = 9;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_TX_CHANNEL, 4, ZEP_CORE_CP_STATUS, &Value_UL))
      << ErrorText();
  EXPECT_EQ(1u, Value_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_TX_CHANNEL, 0, ZEP_CORE_CP_STATUS, &Value_UL))
      << ErrorText();
  EXPECT_EQ(0u, Value_UL);

  void *Tx = OpenStream(ZEP_ST_TX4);
  ASSERT_NE(nullptr, Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  ASSERT_TRUE(PokeProperty(Node(0), UNDERRUN_UL, 3));
  ASSERT_TRUE(PokeProperty(Node(1), UNDERRUN_UL, 7));
  // Without preload the count reads one more than the driver's.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED, &Value_UL)) << ErrorText();
  EXPECT_EQ(8u, Value_UL);
  // Sets handed out: two pushes, less the second device's aborted DMA count
  // of its TX 0, plus the dropped count.
  ASSERT_TRUE(PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_TX_CHN_DMA_ABORTED_0, 2));
  ASSERT_TRUE(PokeProperty(Node(1), SkelDrvProtocol_NS::DRVPROP_TX_CHN_DMA_ABORTED_0, 1));
  for (int n = 0; n < 2; ++n) {
    void *Slot = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_COUNT, &Value_UL)) << ErrorText();
  EXPECT_EQ(8u + 2u - 1u, Value_UL);
  // A receive-only counter.
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_SLOTS_DROPPED_DISCARDED, &Value_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("RX-only")) << ErrorText();
}

// The on-board filled buffers of a transmit stream are the serving device's
// word at the channel's index there: board TX 4 is the second device's TX 0.
TEST_F(QuarlFSecondDevice, OnBoardFillingIsReadAtTheChannelsIndexOnItsDevice) {
  void *Tx = OpenStream(ZEP_ST_TX4);
  ASSERT_NE(nullptr, Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  const uint32_t FILLED_UL = SkelDrvProtocol_NS::DRVPROP_CHN_ONBRD_FILLED_0;
  ASSERT_TRUE(PokeProperty(Node(1), FILLED_UL, 5));
  ASSERT_TRUE(PokeProperty(Node(1), FILLED_UL + 4, 9));
  uint32_t Value_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Tx, ZEP_CORE_SP_ONBOARDBUFFER_FILLING, &Value_UL)) << ErrorText();
  EXPECT_EQ(5u, Value_UL);
}

// Ending the last transmit stream clears the channel state word of the
// serving device at the channel's index there, not at the board's index.
TEST_F(QuarlFSecondDevice, LastStopClearsTheStateWordOfTheServingDevice) {
  const uint32_t STATE_UL = SkelDrvProtocol_NS::DRVPROP_TX_CHN_STATE_0;
  void *Tx = OpenStream(ZEP_ST_TX4);
  ASSERT_NE(nullptr, Tx);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  ASSERT_TRUE(PokeProperty(Node(1), STATE_UL, 0x55));
  ASSERT_TRUE(PokeProperty(Node(1), STATE_UL + 4, 0x66));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Tx)) << ErrorText();
  uint32_t Local_UL = 1, Beyond_UL = 0;
  ASSERT_TRUE(PeekProperty(Node(1), STATE_UL, &Local_UL));
  ASSERT_TRUE(PeekProperty(Node(1), STATE_UL + 4, &Beyond_UL));
  EXPECT_EQ(0u, Local_UL);
  EXPECT_EQ(0x66u, Beyond_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx)) << ErrorText();
}

// The queues of a receive-modify-transmit stream on the second device name
// that device's channels: board RX4 to TX5 is its RX0 and TX1.
TEST_F(QuarlFSecondDevice, ModifyStreamQueuesNameTheServingDevicesChannels) {
  auto pRx_X = std::make_unique<BUFFERQUEUE_PARAM>();
  auto pTx_X = std::make_unique<BUFFERQUEUE_PARAM>();
  const uint32_t Type_UL = 1024 + 4 * 32 + 5;
  ASSERT_EQ(ZEPERR_NOERROR, Board()->SDI_FillBufQParam(Type_UL, ZEP_SDI_STPROC_JOINED, ZEP_VIDEOSTD_S274M_1080i_50Hz,
                                                       ZEP_BUFPACK_VIDEO_YUV422_10, 0, 0, 0, 0, 0,
                                                       ZEP_INTERFACE_HD_292_1, pRx_X.get(), pTx_X.get(), 0, 0))
      << ErrorText();
  EXPECT_EQ(0u, pRx_X->pUserParam_UL[2]);
  EXPECT_EQ(1ull, pRx_X->IntMask_ULL);
  EXPECT_EQ(1u, pTx_X->pUserParam_UL[2]);
  EXPECT_EQ(1ull << 34, pTx_X->IntMask_ULL);
  EXPECT_EQ(1u << 9, pTx_X->pUserParam_UL[3]);
}

// A validation of planned channels on a two-device card measures both
// directions through the DMA engines of both devices, each at the simulated
// link rate (4 MB/s: about 244 transfers of 16,384 bytes per second, the
// reference here), and sums the devices: at most twice the reference. A
// busy machine only lowers a measure, so a quarter of it is the floor.
TEST_F(QuarlFBoardTest, ValidationOfPlannedChannelsMeasuresTheCard) {
  ASSERT_NO_FATAL_FAILURE(
      Use("quarlf:model=100:rx=4:tx=4:pcie_mbps=4,quarlf:model=100:rx=4:tx=4:pcie_mbps=4,mbs", 2));
  ASSERT_NO_FATAL_FAILURE(PairSwitch("kavra-mbs0", 0));
  ZEP_PCIE_BENCHMARK_CHANNEL_SETUP pChannel_X[] = {{16384, 244, ZEP_UNIDIRECTIONAL_BENCHMARK_RX},
                                                   {16384, 244, ZEP_UNIDIRECTIONAL_BENCHMARK_TX}};
  ZEP_PCIE_BENCHMARK_BOARD_SETUP Board_X{0, pChannel_X, 2};
  ZEP_PCIE_BENCHMARK_SETUP Setup_X{&Board_X, 1, 1, 1, 4};
  ZEP_PCIE_BENCHMARK_MEASURE Rx_X{}, Tx_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_ValidateBoardUsage(Setup_X, &Rx_X, &Tx_X, nullptr)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_UNIDIRECTIONAL_BENCHMARK_RX), Rx_X.Direction_E);
  EXPECT_EQ(uint32_t(ZEP_UNIDIRECTIONAL_BENCHMARK_TX), Tx_X.Direction_E);
  for (const ZEP_PCIE_BENCHMARK_MEASURE &M_X : {Rx_X, Tx_X}) {
    EXPECT_GE(M_X.AvgPercentage_UL, 25u);
    EXPECT_LE(M_X.AvgPercentage_UL, 210u);
    EXPECT_LE(M_X.MinPercentage_UL, M_X.AvgPercentage_UL);
    EXPECT_GE(M_X.MaxPercentage_UL, M_X.AvgPercentage_UL);
  }
  // The board handles the validation opened are closed again.
  uint32_t Open_UL = 9;
  ASSERT_TRUE(SimControl_NS::DescriptorCount(Node(0), &Open_UL));
  EXPECT_EQ(0u, Open_UL);
}
