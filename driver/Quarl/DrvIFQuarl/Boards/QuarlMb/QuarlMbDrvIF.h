#pragma once
// The driver interface of one opened QuarlMb board ("kavra-quarlmb"), the
// ST 2110 board: its channels' command registers, the essence, timing,
// filter and header records it sends the MicroBlaze to start and stop them
// (QuarlMbMailboxRecords.h), the on-board buffer addresses, the TX audio
// buffer and the two status windows through which the board's dynamic
// statuses are read.
//
// Results are driver status codes. Thread class: no lock of its own; the
// board holds board mutex 2 around starts, stops, statuses and mailbox use
// and board mutex 1 around on-board address programming.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMb/QuarlMbMailboxRecords.h"

#include <cstdint>

namespace CQuarlMbDrvIF_NS {

inline constexpr const char *QUARLMB_DRIVER_NAME = "kavra-quarlmb";
inline constexpr uint32_t QUARLMB_MODEL_NUMBER = 9;
inline constexpr uint32_t QUARLMB_AUDIO_DEPTH = 4000;
inline constexpr uint32_t QUARLMB_BUFFERS = 16;

enum IP_DATA_TYPE : uint32_t {
  IP_DATA_TYPE_NONE = 0,
  IP_DATA_TYPE_VIDEO = 1,
  IP_DATA_TYPE_AUDIO = 2,
  IP_DATA_TYPE_ANC = 3,
  IP_DATA_TYPE_ALL = 4,
};
inline constexpr CQuarlMDrvIF_NS::CHANNEL QUARLMB_RX = CQuarlMDrvIF_NS::CHANNEL_RX;
inline constexpr CQuarlMDrvIF_NS::CHANNEL QUARLMB_TX = CQuarlMDrvIF_NS::CHANNEL_TX;
// On-board buffers of a channel: the picture, then three metadata buffers
// (ancillary data and audio).
enum QuarlMbBRD_CHN_DATA_TYPE : uint32_t {
  QUARLMB_BRD_CHN_VIDEO = 0,
  QUARLMB_BRD_CHN_METADATA_1 = 1,
  QUARLMB_BRD_CHN_METADATA_2 = 2,
  QUARLMB_BRD_CHN_METADATA_3 = 3,
};
// Items of a channel's status window (by essence and port).
enum FPGA_DYN_STATUS_DATA_LIST : uint32_t {
  FPGA_DYN_STS_DISCARDED_PACKETS = 0,
  FPGA_DYN_STS_DATAGRAM_COUNT = 1,
  FPGA_DYN_STS_BIT_RATE = 2,
  FPGA_DYN_STS_MAX_INTER_ARRIVAL = 5, // in units of 6.4 ns
  FPGA_DYN_STS_TTL = 8,
  FPGA_DYN_STS_TOS = 9,
};
// Items of the board status window; 5 to 7, 13 and 15 are never read.
enum MB_DYN_STATUS_DATA_LIST : uint32_t {
  MB_DYN_STS_SENT_PACKETS = 0,
  MB_DYN_STS_RECEIVED_PACKETS = 1,
  MB_DYN_STS_ARP_SENT_PACKETS = 2,
  MB_DYN_STS_ARP_RECEIVED_PACKETS = 3,
  MB_DYN_STS_ARP_STATUS = 4,
  MB_DYN_STS_PTP_SENT_PACKETS = 8,
  MB_DYN_STS_PTP_RECEIVED_PACKETS = 9,
  MB_DYN_STS_PTP_SYNC_STATUS = 10,
  MB_DYN_STS_PTP_OFFSET_SECONDS = 11,
  MB_DYN_STS_PTP_OFFSET_NANOSECONDS = 12,
  MB_DYN_STS_PTP_DRIFT_NANOSECONDS = 14,
  MB_DYN_STS_VIDEO_MEASURE_1 = 16, // the RX channel's measured video format, 16 to 18
  MB_DYN_STS_VIDEO_MEASURE_2 = 17,
  MB_DYN_STS_VIDEO_MEASURE_3 = 18,
  MB_DYN_STS_2022_7_STREAM_0 = 20, // delay, received packets, flushed packets, valid
  MB_DYN_STS_2022_7_STREAM_1 = 24,
  MB_DYN_STS_NB_ITEMS = 28,
};
inline constexpr uint32_t QUARLMB_NB_STATUS_ITEMS = MB_DYN_STS_NB_ITEMS;
enum QUARLMB_REGISTER : uint32_t {
  QUARLMB_REG_STATUS = 0x000,
  QUARLMB_REG_BUFFER_SELECT = 0x0E0,
  QUARLMB_REG_BUFFER_ADDRESS = 0x0E8,
  QUARLMB_REG_CHANNEL_DATA_PORT1 = 0x350,
  QUARLMB_REG_BOARD_DATA = 0x3A0,
  QUARLMB_REG_BOARD_SELECT = 0x3B0,
  QUARLMB_REG_CHANNEL_PORT0 = 0x3C8,
  QUARLMB_REG_CHANNEL_SELECT_PORT1 = 0x3D0,
  QUARLMB_REG_TX_AUDIO_FILLING = 0x3F8, // + 8 per TX channel
};
enum QUARLMB_SHADOW : uint32_t { QUARLMB_SHADOW_RX_STATUS = 2, QUARLMB_SHADOW_TX_STATUS = 4 };
inline constexpr uint32_t QUARLMB_PREENGAGE_BIT = 0x20;
inline constexpr uint32_t QUARLMB_RX_VIDEO_BIT = 0x2;

struct RX_CHANNEL_START_PARAM {
  uint32_t DataType_UL, Packing_UL, VideoStandard_UL, Sampling_UL, Depth_UL, Reserved_UL, AudioNbChannels_UL,
      AudioFormat_UL, AudioSamplingRate_UL, AudioPacketTime_UL;
};
struct TX_CHANNEL_START_PARAM {
  uint32_t DataType_UL, Preload_UL, pZero_UL[3], Flag_UL, SpsEnable_UL, Packing_UL, VideoStandard_UL, Sampling_UL,
      Depth_UL, pZero2_UL[2], TrafficShaping_UL, TrOffset_UL, VideoPayloadType_UL, VideoSsrc_UL, AudioNbChannels_UL,
      AudioFormat_UL, AudioSamplingRate_UL, AudioPacketTime_UL, AudioPayloadType_UL, AudioSsrc_UL, AncPayloadType_UL,
      AncSsrc_UL;
};
static_assert(sizeof(RX_CHANNEL_START_PARAM) == 40, "RX start record");
static_assert(sizeof(TX_CHANNEL_START_PARAM) == 100, "TX start record");

struct RX_CHANNEL_STATUS {
  uint32_t VideoStandard_UL, Sampling_UL, Depth_UL, One1_UL, One2_UL, TrOffsetUs_UL, AudioNbChannels_UL,
      AudioFormat_UL, AudioSamplingRate_UL, AudioPacketTime_UL;
};

class CQuarlMbDrvIF : public CQuarlMDrvIF_NS::CQuarlMDrvIF {
public:
  explicit CQuarlMbDrvIF(const BoardDescription &Board_X);
  ~CQuarlMbDrvIF() override;

  static uint32_t GetNbBoard();
  // The board information, then the QuarlMb feature word (property 370).
  uint32_t Board_LoadDriverProperties() override;
  uint32_t GetFeatures() const { return mFeatures_UL; }
  uint32_t GetTxChannelOffset() override { return 0; }
  uint32_t GetRxChannelOffset() override { return 0; }

  // ---- Mailbox records -------------------------------------------------------------------
  template <class Record> uint32_t MailboxCommand_Set(uint32_t Opcode_UL, const Record &Record_X) {
    return Board_MicroblazeCmd(CQuarlMDrvIF_NS::MicroblazeCommandWord(Opcode_UL, Record::NB_WORDS), Record_X.Words(),
                               Record::NB_WORDS, nullptr, 0, CQuarlMDrvIF_NS::MICROBLAZE_TIMEOUT_MS);
  }
  template <class Record> uint32_t MailboxCommand_Apply(uint32_t Opcode_UL, const Record &Record_X) {
    return Board_MicroblazeCmd(CQuarlMDrvIF_NS::MicroblazeCommandWord(Opcode_UL, 1), Record_X.Words(),
                               Record::NB_WORDS, nullptr, 0, CQuarlMDrvIF_NS::MICROBLAZE_TIMEOUT_MS);
  }
  // A read: the record goes out with count 1 and comes back whole.
  template <class Record> uint32_t MailboxCommand_Read(uint32_t Opcode_UL, Record *pRecord_X) {
    return Board_MicroblazeCmd(CQuarlMDrvIF_NS::MicroblazeCommandWord(Opcode_UL, 1), pRecord_X->Words(),
                               Record::NB_WORDS, pRecord_X->Words(), Record::NB_WORDS,
                               CQuarlMDrvIF_NS::MICROBLAZE_TIMEOUT_MS);
  }

  // ---- Channels --------------------------------------------------------------------------
  // A receiver sets no driver property.
  uint32_t FillRXDriverProperties(uint32_t, const RX_CHANNEL_START_PARAM &) { return 0; }
  // A transmitter's on-board filled-buffer count (half the low-latency
  // mode's on-board buffers when First_UL is 0), its state (32; in mode 1
  // 40 or 4136 by bit 0 of Second_UL) and its interrupt-pending property;
  // the first failure ends it.
  uint32_t FillTXDriverProperties(uint32_t Channel_UL, uint32_t LowLatencyMode_UL, uint32_t First_UL,
                                  uint32_t Second_UL);
  uint32_t FillRxCmd(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL);
  uint32_t FillTxCmd(uint32_t Channel_UL, const TX_CHANNEL_START_PARAM &Param_X, uint32_t *pCommand_UL);
  uint32_t Channel_Rx_Start(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM &Param_X);
  uint32_t Channel_Rx_Stop(uint32_t Channel_UL);
  uint32_t Channel_Tx_Start(uint32_t Channel_UL, const TX_CHANNEL_START_PARAM &Param_X);
  uint32_t Channel_Tx_Stop(uint32_t Channel_UL);
  uint32_t Channel_Tx_EngagePreload(uint32_t Channel_UL);
  // Bit 0 of the mask switches the video essence bit of the RX command.
  uint32_t Channel_Rx_EnableDataType(uint32_t Channel_UL, uint32_t Mask_UL);
  uint32_t Channel_Rx_DisableDataType(uint32_t Channel_UL, uint32_t Mask_UL);
  uint32_t ApplyRxAllEssensesConfig(uint32_t Channel_UL, uint32_t DataType_UL);
  uint32_t ApplyTxAllEssensesConfig(uint32_t Channel_UL, uint32_t DataType_UL);
  uint32_t ApplyTxEthernetHeaderConfig(uint32_t Port_UL, uint32_t Channel_UL, uint32_t DataType_UL);

  // ---- On-board buffers ------------------------------------------------------------------
  static uint32_t Helper_GetOnBoardAddress(uint32_t Direction_UL, uint32_t ChannelIdx_UL, uint32_t Type_UL,
                                           uint32_t Buffer_UL, int Is4K_i);
  static void Helper_FillOnBoardAddresses(uint32_t Direction_UL, uint32_t ChannelIdx_UL, uint8_t *pQueueParam_UB,
                                          int Is4K_i);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Direction_UL, uint32_t ChannelIdx_UL, uint32_t Type_UL,
                                          uint32_t Buffer_UL, uint32_t Address_UL);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Direction_UL, uint32_t ChannelIdx_UL, int Is4K_i);

  // ---- TX audio ----------------------------------------------------------------------------
  static uint32_t Channel_Tx_Audio_SetBufferSize(uint8_t *pBufferInfo_UB, uint32_t Channel_UL, uint32_t Size_UL);
  uint32_t Channel_Tx_Audio_GetBufferFilling(uint32_t Channel_UL, uint32_t *pFilling_UL);
  static uint32_t Channel_Tx_Audio_GetBufferDepth(uint32_t *pDepth_UL);

  // ---- Status windows (each poll bounded: 1 on time-out) ----------------------------------
  uint32_t Channel_ReadDynamicStatus(uint32_t Essence_UL, uint32_t Item_UL, uint32_t Port_UL, uint32_t Channel_UL,
                                     uint32_t *pValue_UL);
  uint32_t Mailbox_ReadAllDynamicStatuses(uint32_t Port_UL, uint32_t Channel_UL, uint32_t *pItems_UL);
  uint32_t Mailbox_ReadDynamicStatus(uint32_t Port_UL, uint32_t Channel_UL, uint32_t Item_UL, uint32_t *pValue_UL);
  // Reading the items clears the board's counters.
  uint32_t Mailbox_ResetAllDynamicStatuses(uint32_t Port_UL, uint32_t Channel_UL);
  uint32_t Board_RX_GetIPEthernetPHYStatus(uint32_t Port_UL, uint32_t Channel_UL, int Reset_i,
                                           CQuarlMDrvIF_NS::IP_RX_ETH_PHY_STATUS *pStatus_X) override;
  static uint32_t GetRxTROffsetReg(uint32_t Channel_UL, uint32_t *pRegister_UL);
  uint32_t Channel_Rx_GetStatus(uint32_t Channel_UL, RX_CHANNEL_STATUS *pStatus_X);

private:
  uint32_t RxVideoBit(uint32_t Channel_UL, uint32_t Mask_UL, bool Enable_B);
  uint32_t WaitStatusWindow();
  uint32_t ReadWindow(uint32_t SelectRegister_UL, uint32_t Selector_UL, uint32_t DataRegister_UL,
                      uint32_t *pValue_UL);
  // A stop's three essence records, only the channel set: every essence off.
  // The TX stop sends every record (EveryRecord_B); the RX stop ends at the
  // first refused one.
  template <class Video, class Audio, class Anc>
  uint32_t SendDisabledEssences(uint32_t Channel_UL, uint32_t VideoOp_UL, uint32_t AudioOp_UL, uint32_t AncOp_UL,
                                bool EveryRecord_B) {
    Video V;
    Audio A;
    Anc N;
    V.Byte(0, Channel_UL);
    A.Byte(0, Channel_UL);
    N.Byte(0, Channel_UL);
    CQuarlDrvIF_NS::CStopSteps Step;
    Step(MailboxCommand_Set(VideoOp_UL, V));
    if (EveryRecord_B || Step.First() == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      Step(MailboxCommand_Set(AudioOp_UL, A));
    if (EveryRecord_B || Step.First() == SkelDrvProtocol_NS::DRV_STS_SUCCESS)
      Step(MailboxCommand_Set(AncOp_UL, N));
    return Step.First();
  }
  uint32_t SendRxEssences(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM *pParam_X);
  uint32_t SendTxEssences(uint32_t Channel_UL, const TX_CHANNEL_START_PARAM *pParam_X);

  uint32_t mFeatures_UL = 0;
};

} // namespace CQuarlMbDrvIF_NS
