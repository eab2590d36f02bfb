#pragma once
// The driver interface of one opened QuarlMa board ("kavra-quarlma"), the
// SDI-over-IP board: its RX and TX channels are programmed like SDI
// channels (command word, scenario, timing generator, colour converter,
// TICO codec), its network side through the MicroBlaze channel records, and
// its genlock through the ARM command path and the master timing generator.
//
// Results are driver status codes. Thread class: no lock of its own; the
// board holds board mutex 2 around the MicroBlaze records and board mutex 1
// around the on-board address programming.

#include "Repository/Video/SdiVideoStd.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdint>
#include <vector>

namespace CQuarlMaDrvIF_NS {

inline constexpr const char *QUARLMA_DRIVER_NAME = "kavra-quarlma";
inline constexpr uint32_t QUARLMA_MODEL_NUMBER = 4;
inline constexpr uint32_t QUARLMA_NB_SLOTS = 8;

// The QuarlMa feature word (driver property 370).
enum QUARLMA_FEATURE : uint32_t {
  QUARLMA_FEAT_2022_5 = 1u << 0,
  QUARLMA_FEAT_2022_6 = 1u << 1,
  QUARLMA_FEAT_2022_7 = 1u << 2,
  QUARLMA_FEAT_GENLOCK = 1u << 3,
  QUARLMA_FEAT_TICO_TX = 1u << 4,
  QUARLMA_FEAT_TICO_RX = 1u << 5,
  QUARLMA_FEAT_4K = 1u << 6,
  QUARLMA_FEAT_BLACKBURST_0 = 1u << 7,
  QUARLMA_FEAT_BLACKBURST_1 = 1u << 8,
};

enum QUARLMA_REGISTER : uint32_t {
  QUARLMA_REG_GSTS = 0x00,
  QUARLMA_REG_MVTG = 0xA8,
  QUARLMA_REG_GENLOCK_OFFSET = 0xB8,
  QUARLMA_REG_RX_STATUS = 0xB8, // + 8 n (receivers share 0xB8 with the offset write)
  QUARLMA_REG_BUFFER_SELECT = 0xE0,
  QUARLMA_REG_BUFFER_ADDRESS = 0xE8,
  QUARLMA_REG_RX_PHASE = 0xF8,  // + 8 n
  QUARLMA_REG_TX_TIMING = 0x1C0, // + 8 n
  QUARLMA_REG_CSC_ADDRESS = 0x220,
  QUARLMA_REG_CSC_DATA = 0x228,
  QUARLMA_REG_RX_VPID = 0x238, // + 8 n
  QUARLMA_REG_TICO_CONTROL = 0x2B0,
  QUARLMA_REG_TICO_DONE = 0x3C8,
};
enum QUARLMA_SHADOW : uint32_t { QUARLMA_SHADOW_RX_IRQ = 2, QUARLMA_SHADOW_TX_IRQ = 4 };
enum QUARLMA_DIRECTION : uint32_t { QUARLMA_RX = 0, QUARLMA_TX = 1 };

// MicroBlaze operation codes of the network side.
enum QUARLMA_MB_COMMAND : uint32_t {
  QUARLMA_MB_PHY_CONFIG = 0x8010,
  QUARLMA_MB_GET_IP_CONFIG = 0x0018,
  QUARLMA_MB_SET_IP_CONFIG = 0x8018,
  QUARLMA_MB_MULTICAST_STATUS = 0x001C,
  QUARLMA_MB_MULTICAST_CONFIG = 0x801B,
  QUARLMA_MB_IP_STATUS = 0x0020,
  QUARLMA_MB_TX_CONFIG = 0x8120,
  QUARLMA_MB_TX_STATUS = 0x0140,
  QUARLMA_MB_TX_FEC = 0x8130,
  QUARLMA_MB_PHY_STATUS = 0x0211,
  QUARLMA_MB_RX_CONFIG = 0x8220,
  QUARLMA_MB_RX_FEC_STATUS = 0x0230,
  QUARLMA_MB_RX_STATUS = 0x0240,
};

struct RX_CHANNEL_START_PARAM {
  uint32_t Unused_UL, VideoStd_UL, DataType_UL, DataFormat_UL, Flags_UL, Scenario_UL, Unused2_UL;
};
struct TX_CHANNEL_START_PARAM {
  uint32_t VideoStd_UL, DataType_UL, DataFormat_UL, Genlocked_UL, pUnused_UL[2], Flags_UL, Unused6_UL, Genlock_UL,
      Padding_UL, Preload_UL, Unused11_UL, Scenario_UL, Unused13_UL, TransChara_UL, Colorimetry_UL, SignalPacking_UL;
};
static_assert(sizeof(TX_CHANNEL_START_PARAM) == 68, "TX start record");

// The stop request's flags, copied by the board: coupled, 4-link coupled,
// 4K merged, 3G over two HD links, 3G level B, key packing, low latency,
// delay line.
struct CHANNEL_STOP_PARAM {
  uint32_t Coupled_B, Coupled4K_B, Merged4K_B, ThreeGOver2HDLinks_B, Level3GB_B, KeyPacking_B, LowLatency_B,
      DelayLine_B;
};

// The data types to switch on or off on a running receiver: the selection
// bits of Channel_SdiRx_EnableDataType.
struct RX_CHANNEL_CHANGE_DATA_TYPE {
  uint32_t DataType_UL;
};

struct QuarlMa_SDI_RX_STATUS {
  uint32_t Unlocked_UL, Locked_UL, Scenario_UL, VideoStd_UL, VpidPresent_UL, LinkAssign_UL, Bit24_UL, TransChara_UL,
      Colorimetry_UL, SignalPacking_UL;
};

// The genlock description of one logical genlock (B for 0, M for 1).
struct GENLOCK_DESCRIPTION {
  uint32_t EnableCmd_UL, DisableCmd_UL, InputFormatCmd_UL, VcxoCmd_UL, TxCmdBits_UL, RefPresentMask_UL,
      SecondStatusMask_UL, ActiveBit_UL, MvtgResetBit_UL, MvtgLoadBit_UL, ClkSrcShift_UL, ClkSrcMask_UL,
      OffsetBits_UL;
};

// The network records of the channels.
struct IP_TX_CHANNEL_CONFIG {
  uint8_t A_UB, B_UB;           // TTL, TOS
  uint64_t C_ULL, D_ULL;        // destination MAC, source MAC (48 bits)
  uint32_t E_UL, F_UL, G_UL, H_UL, I_UL; // destination IP, source IP, destination port, source port, SSRC
};
struct IP_RX_CHANNEL_CONFIG {
  uint32_t pWord_UL[6];
};
struct IP_RX_CHANNEL_STATUS {
  uint32_t Flag3_UL, Valid_UL;
  uint8_t Value2_UB, Map_UB, Frame_UB, Frate_UB, Sample_UB;
  uint16_t Value16_UW;
  uint32_t pWord_UL[14];
  uint32_t Word18_UL, Word19_UL, Word20_UL;
};
struct IP_RX_CHANNEL_FEC_STATUS {
  uint32_t pWord_UL[4];
};
struct IP_TX_CHANNEL_FEC_CONFIG {
  uint32_t Enabled_UL, LevelB_UL, BlockAligned_UL;
  uint8_t Columns_UB, Rows_UB;
};

class CQuarlMaDrvIF : public CQuarlMDrvIF_NS::CQuarlMDrvIF {
public:
  explicit CQuarlMaDrvIF(const BoardDescription &Board_X);
  ~CQuarlMaDrvIF() override;

  static uint32_t GetNbBoard();
  // Property 371 (failure ignored), then the feature word 370.
  uint32_t Board_LoadDriverProperties() override;
  uint32_t GetFeatures() const { return mFeatures_UL; }
  uint32_t GetTxChannelOffset() override { return 4; }
  uint32_t GetRxChannelOffset() override { return 0; }
  const GENLOCK_DESCRIPTION &GetGenlock(uint32_t g) const { return mpGenlock_X[g & 1]; }

  // ---- Helpers ------------------------------------------------------------------------------
  static uint32_t GetCSCABitRX(uint32_t n) { return (n & 0xF) * 16; }
  static uint32_t GetCSCABitTX(uint32_t n) { return (n * 16 - 64) & 0xFF; }
  static uint32_t IsHDDualMap1(uint32_t Scenario_UL, uint32_t Std_UL);
  static uint32_t Is4096Or2048VideoStandard(uint32_t Std_UL);
  static uint32_t DetectedScenario(uint32_t Code_UL, int Flag_i);
  uint32_t Channel_SdiRx_GetPhase(uint32_t n);

  // ---- SDI channels -----------------------------------------------------------------------
  uint32_t Channel_SdiRx_Start(uint32_t n, const RX_CHANNEL_START_PARAM &P_X);
  uint32_t Channel_SdiRx_Stop(uint32_t n);
  // The stop forms with the stop request: the channel checked against the
  // physical channels first ("Invalid Channel Index", 3).
  uint32_t Channel_SdiRx_Stop(uint32_t n, const CHANNEL_STOP_PARAM &Param_X);
  uint32_t Channel_SdiRx_GetStatus(uint32_t n, QuarlMa_SDI_RX_STATUS *pStatus_X);
  uint32_t Channel_SdiRx_EnableDataType(uint32_t n, uint32_t Mask_UL);
  uint32_t Channel_SdiRx_DisableDataType(uint32_t n, uint32_t Mask_UL);
  // The forms with the selection record: the channel checked against the
  // physical channels first ("Invalid Channel Index", 3).
  uint32_t Channel_SdiRx_EnableDataType(uint32_t n, const RX_CHANNEL_CHANGE_DATA_TYPE &Change_X);
  uint32_t Channel_SdiRx_DisableDataType(uint32_t n, const RX_CHANNEL_CHANGE_DATA_TYPE &Change_X);
  uint32_t Channel_SdiTx_Start(uint32_t n, const TX_CHANNEL_START_PARAM &P_X);
  uint32_t Channel_SdiTx_Stop(uint32_t n);
  uint32_t Channel_SdiTx_Stop(uint32_t n, const CHANNEL_STOP_PARAM &Param_X);
  uint32_t Channel_SdiTx_SetScenario(uint32_t n, uint32_t Scenario_UL, uint32_t Std_UL);
  uint32_t Channel_SdiTx_ArmPreload(uint32_t n, uint32_t Links_UL);
  uint32_t FillTXDriverProperties(uint32_t n, uint32_t Value_UL, uint32_t LowLatencyMode_UL, int Flag_i,
                                  uint32_t NoPreload_UL, uint32_t Alternate_UL);
  uint32_t FillRXDriverProperties(uint32_t n, const RX_CHANNEL_START_PARAM &P_X);
  uint32_t Board_SetCSCRegister(uint32_t Address_UL, uint32_t Value_UL);
  uint32_t Channel_ConfigureCSC(uint32_t n, uint32_t Format_UL, int Hd_i, int Rx_i);

  // ---- TICO codec -------------------------------------------------------------------------
  uint32_t Tico_Codec_Reset();
  uint32_t Tico_AxiliteDone(uint32_t Type_UL);
  uint32_t Tico_WriteRegister(uint32_t Address_UL, uint32_t Data_UL, uint32_t Type_UL);
  uint32_t Tico_Configure(int Rx_i, uint32_t FourK_UL);

  // ---- Genlock and timing -----------------------------------------------------------------
  uint32_t Board_GenlockEnable(uint32_t g, int Enable_i, uint32_t Std_UL);
  uint32_t Board_GetInputFormat(uint32_t g, uint32_t *pStd_UL);
  uint32_t Board_SetVCXO(uint32_t g, uint32_t Value_UL);
  uint32_t Genlock_GetStatus(uint32_t *pPresent_UL, uint32_t *pSecond_UL, uint32_t g);
  uint32_t Genlock_SetOffset(uint32_t g, uint32_t Offset_UL);
  uint32_t Board_GenlockActivate(uint32_t g, int On_i);
  uint32_t Board_SetGenlockClkSrc(uint32_t Source_UL, uint32_t g);
  // The cross-genlock word of an MVTG standard against its reference.
  static uint32_t CrossGenlockWord(uint32_t Mvtg_UL, uint32_t Reference_UL);
  uint32_t Board_SetupMasterVTG(uint32_t Std_UL, uint32_t Reference_UL, uint32_t Divider_UL, uint32_t g);
  // The timing configuration port of TX channel n (0 to 3), written word
  // after word.
  _MM32_REGISTER *GetTxCFG_DReg(uint32_t n);
  uint32_t Board_SetupVTG(uint32_t n, uint32_t Std_UL, uint32_t Format_UL, uint32_t Scenario_UL, uint32_t Links_UL,
                          uint32_t TransChara_UL, uint32_t Colorimetry_UL, uint32_t SignalPacking_UL);

  // ---- On-board buffers -------------------------------------------------------------------
  static uint32_t Helper_GetOnBoardAddress(uint32_t c, uint32_t k, uint32_t i, int Merged_i);
  static uint32_t BufferDescriptor(uint32_t Direction_UL, uint32_t c, uint32_t k, uint32_t i);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Direction_UL, uint32_t c, uint32_t k, uint32_t i,
                                          uint32_t Address_UL);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Direction_UL, uint32_t c, uint32_t Links_UL, int Merged_i,
                                          int LevelB_i, uint32_t Coupled_UL, int Quadrant_i, uint32_t FrameSize_UL,
                                          int Planar_i, int VBeforeU_i, int TenBitPlanar_i, int Half_i);
  void Helper_FillOnBoardAddresses(uint32_t Direction_UL, uint32_t c, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQ_X,
                                   uint32_t Links_UL, int Merged_i, int LevelB_i, uint32_t Coupled_UL,
                                   uint32_t LineSize_UL, int Extra_i, uint32_t Count_UL);

  // ---- Network channels (MicroBlaze records) ----------------------------------------------
  uint32_t Board_RX_GetIPEthernetPHYStatus(uint32_t Port_UL, uint32_t Channel_UL, int Reset_i,
                                           CQuarlMDrvIF_NS::IP_RX_ETH_PHY_STATUS *pStatus_X) override;
  uint32_t Board_SetIPTXChannelConfig(uint32_t Port_UL, uint32_t Channel_UL, const IP_TX_CHANNEL_CONFIG &Config_X);
  uint32_t Board_SetIPRXChannelConfig(uint32_t Port_UL, uint32_t Channel_UL, const IP_RX_CHANNEL_CONFIG &Config_X);
  uint32_t Board_GetIPTXChannelStatus(uint32_t Port_UL, uint32_t Channel_UL, int Reset_i, uint32_t *pStatus_UL);
  uint32_t Board_GetIPRXChannelStatus(uint32_t Port_UL, uint32_t Channel_UL, int Reset_i,
                                      IP_RX_CHANNEL_STATUS *pStatus_X);
  uint32_t Board_GetIPRXChannelFECStatus(uint32_t Channel_UL, IP_RX_CHANNEL_FEC_STATUS *pStatus_X);
  uint32_t Board_SetIPTXChannelFECConfig(uint32_t Channel_UL, const IP_TX_CHANNEL_FEC_CONFIG &Config_X);
  // One record of NbIn words to the MicroBlaze, NbOut words back.
  uint32_t MailboxCommand(uint32_t Opcode_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                          uint32_t NbOut_UL) {
    return Board_MicroblazeCmd(CQuarlMDrvIF_NS::MicroblazeCommandWord(Opcode_UL, NbIn_UL), pIn_UL, NbIn_UL, pOut_UL,
                               NbOut_UL, CQuarlMDrvIF_NS::MICROBLAZE_TIMEOUT_MS);
  }
  // A record the processor only takes: its input words zero-filled, then
  // filled by the record; the transport's status.
  template <class RecordT> uint32_t MailboxCommand_Set(uint32_t Opcode_UL, const RecordT &Record_X) {
    std::vector<uint32_t> In_UL(Record_X.NbWords(), 0);
    Record_X.FillParams(In_UL.data());
    return MailboxCommand(Opcode_UL, In_UL.data(), Record_X.NbWords(), nullptr, 0);
  }

private:
  uint32_t Read(uint32_t Offset_UL, uint32_t *pValue_UL) { return Register_Get(1, Offset_UL, pValue_UL); }
  uint32_t Write(uint32_t Offset_UL, uint32_t Value_UL) { return Register_Set(1, Offset_UL, Value_UL); }
  uint32_t Write(_MM32_REGISTER *pRegister_X, uint32_t Value_UL) {
    return pRegister_X != nullptr ? Register_Set(pRegister_X->Bar(), pRegister_X->Offset(), Value_UL)
                                  : static_cast<uint32_t>(SkelDrvProtocol_NS::DRV_STS_FAILED);
  }
  uint32_t ArmCommand(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                      uint32_t NbOut_UL);

  uint32_t mFeatures_UL = 0;
  uint32_t mWord371_UL = 0;
  GENLOCK_DESCRIPTION mpGenlock_X[2] = {};
  // The master video timing generator's programming register.
  _MM32_REGISTER *mpMasterVtgReg_X = nullptr;
};

} // namespace CQuarlMaDrvIF_NS
