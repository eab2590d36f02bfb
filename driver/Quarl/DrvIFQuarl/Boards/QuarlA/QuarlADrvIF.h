#pragma once
// The driver interface of one opened QuarlA board ("kavra-quarla"): the first
// family's base plus the QuarlA register map. It loads the board information
// from driver properties when the node opens, reaches the NOR flash through
// the board's flash registers (fabrication record, serial number), starts,
// stops and watches the SDI channels through their command shadow registers
// and status registers, programs the genlock circuits, timing generators,
// colour converters and on-board buffer addresses, and drives the HDMI
// monitoring output through the ARM co-processor.
//
// Results are driver status codes; most operations end with the device state
// check (15 awakening, else 14 removed, else 17 low power, else their own).
//
// State: fixed at construction (board information, flash registers, genlock
// descriptors). Thread class: no lock of its own; the board serialises
// register work with its named mutexes.

#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiVideoStd.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlashRegisterIF.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>

namespace CQuarlADrvIF_NS {

inline constexpr const char *QUARLA_DRIVER_NAME = "kavra-quarla";
inline constexpr uint32_t QUARLA_MODEL_NUMBER = 1;
inline constexpr uint32_t QUARLA_NB_CHANNELS = 8;

// Board information from driver properties, in load order.
enum QUARLA_PROPERTY : uint32_t {
  QUARLA_PROP_BOARD_TYPE = 352,
  QUARLA_PROP_FPGA_VERSION = 353,
  QUARLA_PROP_WORD_354 = 354,
  QUARLA_PROP_SERIAL_HIGH = 355,
  QUARLA_PROP_SERIAL_LOW = 356,
  QUARLA_PROP_FEATURES = 363,
  QUARLA_PROP_VARIANT = 364,
  QUARLA_PROP_ARM_KIND = 365,
  QUARLA_PROP_REQUESTED_FPGA = 366,
  QUARLA_PROP_REQUESTED_ARM = 367,
  QUARLA_PROP_WORD_368 = 368,
};

// Shadow registers and BAR 1 registers of the board.
enum QUARLA_SHADOW : uint32_t {
  QUARLA_SHADOW_GCMD = 1,
  QUARLA_SHADOW_RX_ENABLE = 2,
  QUARLA_SHADOW_TX_ENABLE = 4,
  QUARLA_SHADOW_TX_CMD_0 = 6,
  QUARLA_SHADOW_WATCHDOG = 18,
  QUARLA_SHADOW_HDMI = 19,
  QUARLA_SHADOW_KEYER = 20,
  QUARLA_SHADOW_RX_CMD_0 = 21,
  QUARLA_SHADOW_GPIO = 35,
};
enum QUARLA_REGISTER : uint32_t {
  QUARLA_REG_GSTS = 0x00,
  QUARLA_REG_TEMPERATURE = 0x20,
  QUARLA_REG_FLASH_CTRL = 0x60,
  QUARLA_REG_FLASH_ADDRESS = 0x68,
  QUARLA_REG_RX_STATUS_0 = 0xB8, // + 8n; a write sets the genlock offset
  QUARLA_REG_OBB_SELECT = 0xE0,
  QUARLA_REG_OBB_VALUE = 0xE8,
  QUARLA_REG_RX_PHASE_0 = 0xF8, // + 8n
  QUARLA_REG_TX_TIMING_0 = 0x1A0, // + 8n
  QUARLA_REG_GPIO_IN = 0x210,
  QUARLA_REG_CSC_INDEX = 0x220,
  QUARLA_REG_CSC_VALUE = 0x228,
  QUARLA_REG_DELAY_LINE = 0x240,
  QUARLA_REG_TIME_HIGH = 0x2A0,
  QUARLA_REG_TIME_LOW = 0x2A8,
  QUARLA_REG_GNLK_PHASE_0 = 0x2B0,
  QUARLA_REG_GNLK_PHASE_1 = 0x2B8,
};

// The board feature bits (property 363).
enum QUARLA_FEATURE : uint32_t {
  QUARLA_FEAT_GENLOCK0 = 1u << 0,
  QUARLA_FEAT_GENLOCK1 = 1u << 1,
  QUARLA_FEAT_KEYER = 1u << 2,
  QUARLA_FEAT_2048 = 1u << 3,
  QUARLA_FEAT_LINE_PADDING = 1u << 4,
  QUARLA_FEAT_FIELD_MODE = 1u << 5,
  QUARLA_FEAT_4K = 1u << 8,
  QUARLA_FEAT_THUMBNAILS = 1u << 9,
  QUARLA_FEAT_DL1080P = 1u << 10,
  QUARLA_FEAT_RELAY0 = 1u << 12,
  QUARLA_FEAT_HDMI = 1u << 16,
  QUARLA_FEAT_INPUT_CSC = 1u << 17,
  QUARLA_FEAT_RAW_HW = 1u << 18,
  QUARLA_FEAT_COMPANION_LTC = 1u << 19,
  QUARLA_FEAT_OUTPUT_CSC = 1u << 20,
  QUARLA_FEAT_GENLOCK_SELECTION = 1u << 21,
  QUARLA_FEAT_BLACKBURST0 = 1u << 22,
  QUARLA_FEAT_BLACKBURST1 = 1u << 23,
  QUARLA_FEAT_DELAY_LINE = 1u << 24,
  QUARLA_FEAT_KEYER_FALLBACK = 1u << 25,
  QUARLA_FEAT_FA_PC = 1u << 26,
  QUARLA_FEAT_FA_ZENTO = 1u << 27,
  QUARLA_FEAT_ONBOARD_LTC = 1u << 28,
};

struct QUARLA_BOARD_INFO {
  uint32_t BoardType_UL;
  uint32_t FpgaVersion_UL;
  uint8_t NbPhysicalRx_UB;
  uint8_t NbPhysicalTx_UB;
  uint8_t NbLogicalRx_UB;
  uint8_t NbLogicalTx_UB;
  uint32_t SerialHigh_UL;
  uint32_t SerialLow_UL;
  uint32_t Features_UL;
  uint32_t Variant_UL;
  uint32_t ArmKind_UL;
  uint32_t RequestedFpga_UL;
  uint32_t RequestedArm_UL;
  uint32_t Word368_UL;
  uint32_t Word354_UL;
};

// One logical genlock circuit.
struct GENLOCK_DESCRIPTOR {
  uint32_t EnableCmd_UL;
  uint32_t DisableCmd_UL;
  uint32_t InputFormatCmd_UL;
  uint32_t VcxoCmd_UL;
  uint32_t TxCmdBit_UL;
  uint32_t RefPresentBit_UL;
  uint32_t LockedBit_UL;
  uint32_t ActivateBit_UL;
  uint32_t MasterBitA_UL;
  uint32_t MasterBitB_UL;
  uint32_t ClkSrcShift_UL;
  uint32_t ClkSrcMask_UL;
  uint32_t OffsetFlag_UL;
  uint32_t TimingOffset_UL; // BAR 1 offset of the master timing register; 0: none
};

struct RX_CHANNEL_START_PARAM {
  uint32_t Reserved0_UL;
  uint32_t VideoStd_UL; // SDI_VIDEOSTD
  uint32_t DataType_UL;
  uint32_t DataFormat_UL; // _CORE_DATA_FORMAT
  uint32_t Flags_UL;
  uint32_t Reserved1_UL;
};
static_assert(sizeof(RX_CHANNEL_START_PARAM) == 24, "RX start record");

enum RX_START_FLAG : uint32_t {
  RXF_DUAL_LINK = 0x04,
  RXF_10BIT_VBI = 0x10,
  RXF_LOW_LATENCY = 0x20,
  RXF_4K = 0x40,
  RXF_3G_2LINKS = 0x80,
  RXF_LEVEL_B = 0x100,
  RXF_LINE_PADDING = 0x200,
  RXF_CRC_LINE = 0x400,
  RXF_DELAY = 0x800,
};

struct TX_CHANNEL_START_PARAM {
  uint32_t VideoStd_UL;
  uint32_t DataType_UL;
  uint32_t DataFormat_UL;
  uint32_t OptionA_UL;
  uint32_t Reserved4_UL;
  uint32_t Reserved5_UL;
  uint32_t Flags_UL;
  uint32_t Reserved7_UL;
  uint32_t Genlock_UL;
  uint32_t LinePadding_UL;
  uint32_t Preload_UL;
};
static_assert(sizeof(TX_CHANNEL_START_PARAM) == 44, "TX start record");

enum TX_START_FLAG : uint32_t {
  TXF_NO_CRC = 0x1,
  TXF_FLAG2 = 0x2,
  TXF_DUAL_LINK = 0x4,
  TXF_NO_352 = 0x100,
  TXF_4K = 0x200,
  TXF_3G_2LINKS = 0x400,
  TXF_KEY_OPTION = 0x800,
  TXF_LEVEL_B = 0x1000,
  TXF_LOW_LATENCY = 0x2000,
  TXF_DELAY = 0x4000,
};

struct CHANNEL_STOP_PARAM {
  uint32_t Coupled_B;
  uint32_t Coupled4K_B;
  uint32_t Merged4K_B;
  uint32_t ThreeGOver2HDLinks_B;
  uint32_t Level3GB_B;
  uint32_t KeyPacking_B;
  uint32_t LowLatency_B;
  uint32_t DelayLine_B;
};

struct RX_CHANNEL_CHANGE_DATA_TYPE {
  uint32_t Flags_UL;
  uint32_t L1_UL; // coupled second link
  uint32_t L2_UL; // four links
  uint32_t L3_UL; // 4K merged
  uint32_t L4_UL; // two links
  uint32_t L5_UL; // level-B pairing
};

// A transmitter's timing set-up: its standard and buffer format, whether
// 3G travels on two links (and as level B), and whether this is the first
// link of its pair (or a single link).
struct _SETUP_VTG_PARAMS {
  uint32_t VideoStd_UL;
  uint32_t DataFormat_UL;
  uint32_t TwoLinks_UL;
  uint32_t FirstLink_UL;
  uint32_t LevelB_UL;
};

enum CHANNEL : uint32_t { CHANNEL_RX = 0, CHANNEL_TX = 1 };

// The genlock reference of a circuit: input group in the top byte, member
// in the low byte (0: the local clock).
using SDI_REF_CLOCK_SRC = uint32_t;
// 0: the integer-rate clock family; any other value the 1/1.001 family.
using CLOCK_DIVIDER = uint32_t;
// The SDI signal shown on the HDMI monitoring output (0 to 5).
using HDMI_SOURCE = uint32_t;
// The on-board memory map of the buffers (0 to 8).
using QUARLA_ONBOARD_BUFFER_MAPPING = uint32_t;
// A per-channel on-board buffer: 0 video, 1 to 3 the other buffers.
using QUARLABRD_CHN_DATA_TYPE = uint32_t;
// The companion card's GPIO lines (0 to 3), their levels (0, 1) and
// directions (0 input, 1 output), its switch (0) and its positions (0, 1).
using _QUARLA_GPIO = uint32_t;
using _QUARLA_GPIO_STATE = uint32_t;
using _QUARLA_GPIO_DIR = uint32_t;
using _QUARLA_SWITCH = uint32_t;
using _QUARLA_SWITCH_POSITION = uint32_t;

// LTC request record (20 bytes travel).
#pragma pack(push, 1)
struct LTC_REQUEST_RECORD {
  uint32_t Size_UL;
  uint32_t Zero_UL;
  uint64_t Packet_ULL;
  uint8_t Status_UB;
  uint8_t pPad_UB[3];
};
#pragma pack(pop)
static_assert(sizeof(LTC_REQUEST_RECORD) == 20, "LTC request record");

class CQuarlADrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF, public CNorFlashRegisterIF, public CClockReconstructionDrvIF {
public:
  explicit CQuarlADrvIF(const BoardDescription &Board_X);
  ~CQuarlADrvIF() override;

  // The number of QuarlA device nodes.
  static uint32_t GetNbBoard();

  // ---- Board information (QuarlADrvIF.cpp) --------------------------------------
  // The fifteen properties in order; the first failing read stops the load.
  uint32_t Board_LoadDriverProperties() override;
  const QUARLA_BOARD_INFO &GetBoardInfo() const { return mInfo_X; }
  const GENLOCK_DESCRIPTOR &GetGenlockDescriptor(uint32_t Index_UL) const { return mpGenlock_X[Index_UL & 1]; }
  static uint32_t IsBoardFeatureAvailable(uint32_t Features_UL, uint32_t Feature_UL) {
    return (Features_UL & Feature_UL) != 0;
  }

  uint32_t Board_MicroblazeUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) override;
  uint32_t Board_GetMicroblazeRevID(uint32_t *pRevision_UL) override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t Board_ReadSSN(int64_t *pSerial_LL);
  uint32_t Board_SetAsynchronous();
  uint32_t Board_WriteBiDirInfo(uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Config_UL);

  uint32_t Board_GetTemperature(uint32_t *pCelsius_UL);
  uint32_t Board_Get27MhzTime(int64_t *pTicks_LL);
  uint32_t Board_WatchdogEnable(uint32_t PeriodMs_UL);
  uint32_t Board_WatchdogArm();
  uint32_t Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL);

  // ---- SDI channels (QuarlADrvIFChannels.cpp) ----------------------------------
  uint32_t Channel_SdiRx_Start(uint8_t n, const RX_CHANNEL_START_PARAM *pParam_X);
  uint32_t Channel_SdiRx_Stop(uint8_t n);
  uint32_t Channel_SdiRx_Stop(uint8_t n, const CHANNEL_STOP_PARAM *pParam_X);
  uint32_t Channel_SdiRx_GetStatus(uint8_t n, int32_t *pPresent_i, SDI_VIDEOSTD *pStd_E, int32_t *pBit24_i,
                                   int32_t *pDualLink_i, int32_t *pBit31_i, int32_t *pLevelB_i, int32_t *pBit20_i);
  uint32_t Channel_SdiRx_EnableDataType(uint8_t n, uint32_t Flags_UL);
  uint32_t Channel_SdiRx_EnableDataType(uint8_t n, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X);
  uint32_t Channel_SdiRx_DisableDataType(uint8_t n, uint32_t Flags_UL);
  uint32_t Channel_SdiRx_DisableDataType(uint8_t n, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X);
  uint32_t Channel_SdiRx_GetPhase(uint8_t n);
  uint32_t Channel_SdiTx_Start(uint8_t n, const TX_CHANNEL_START_PARAM *pParam_X);
  uint32_t Channel_SdiTx_StopOneChannel(uint8_t n, const CHANNEL_STOP_PARAM &Param_X);
  uint32_t Channel_SdiTx_Stop(uint8_t n, const CHANNEL_STOP_PARAM *pParam_X);
  uint32_t Channel_SdiTx_ArmPreload(uint8_t n);
  uint32_t FillRXDriverProperties(uint8_t n, const RX_CHANNEL_START_PARAM *pParam_X);
  uint32_t FillTXDriverProperties(uint8_t n, uint32_t Value196_UL, _CORE_LLM Llm_E, int32_t LowLatencyBlocks_i,
                                  uint32_t NoPrefill_UL, uint32_t Options_UL);
  uint32_t SetRxCmdReg(uint8_t n, uint32_t Value_UL);
  uint32_t SetBitRxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t ClrBitRxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t GetRxCmdReg(uint8_t n, uint32_t *pValue_UL);
  uint32_t SetTxCmdReg(uint8_t n, uint32_t Value_UL);
  uint32_t SetBitTxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t ClrBitTxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t GetRxStsReg(uint8_t n);
  // The BAR 1 offset of TX n's timing port; 0 (none) above TX 7.
  uint32_t GetTxCFG_DReg(uint8_t n) const;

  // ---- Genlock, timing, colour, on-board buffers, HDMI, GPIO (QuarlADrvIFServices.cpp)
  uint32_t Board_GenlockEnable(uint32_t g, int On_i, SDI_VIDEOSTD Std_E);
  uint32_t Board_GetInputFormat(uint32_t g, SDI_VIDEOSTD *pStd_E);
  uint32_t Board_SetVCXO(uint32_t g, uint32_t Value_UL);
  uint32_t Board_LatchPhase();
  uint32_t Genlock_GetStatus(int32_t *pPresent_i, int32_t *pLocked_i, uint32_t g);
  uint32_t Genlock_SetOffset(uint32_t g, uint32_t Offset_UL);
  uint32_t Genlock_GetPhase(uint32_t g);
  uint32_t Board_GenlockActivate(uint32_t g, int On_i);
  uint32_t Board_SetGenlockClkSrc(SDI_REF_CLOCK_SRC Source_UL, uint32_t g);
  uint32_t Board_SetupVTG(uint8_t n, const _SETUP_VTG_PARAMS &Param_X);
  uint32_t Board_SetupMasterVTG(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD GenlockStd_E, CLOCK_DIVIDER Divider_UL, uint32_t g);
  uint32_t ConfigureCSC(uint8_t n, uint32_t Format_UL, int Hd_i, int Rx_i);
  uint32_t SetDelayLineRegister(int On_i, uint32_t Delay_UL);
  // pValid_B, when given, is cleared for an index outside the map (the
  // address is then the base of the map or all ones, with a message).
  static uint32_t Helper_GetOnBoardAddress(QUARLA_ONBOARD_BUFFER_MAPPING Mapping_UL, uint32_t Channel_UL, uint32_t n,
                                           QUARLABRD_CHN_DATA_TYPE Kind_UL,
                                           uint32_t Buffer_UL, int LevelB_i, bool *pValid_B = nullptr);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Channel_UL, uint8_t n, QUARLABRD_CHN_DATA_TYPE Kind_UL, uint8_t Buffer_UB,
                                          uint32_t Address_UL);
  uint32_t Board_SetOnBoardBufferBaseAddr(QUARLA_ONBOARD_BUFFER_MAPPING Mapping_UL, uint32_t Channel_UL, uint8_t n,
                                          int32_t Second_i,
                                          int QuadA_i, int TwoLinks_i, int QuadB_i, int LevelB_i);
  // 0, or 3 when an index lies outside the map: the description is then
  // not to be used.
  uint32_t Helper_FillOnBoardAddresses(QUARLA_ONBOARD_BUFFER_MAPPING Mapping_UL, uint32_t Channel_UL, uint8_t n,
                                   SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, int32_t Second_i,
                                   int FourLinks_i, int Merged_i, uint32_t LinePitch_UL, uint32_t LineCount_UL,
                                   int Alternate_i, int Unused_i, int LevelB_i, int FieldMode_i,
                                   uint32_t FieldLines_UL, uint32_t AncLinks_UL);
  static uint32_t RelayId2GcmdBit(uint32_t Id_UL, uint32_t Variant_UL);
  static uint32_t RelayId2GstsBit(uint32_t Id_UL, uint32_t Variant_UL);
  uint32_t Board_SetBypassRelay(uint32_t Id_UL, int On_i);
  uint32_t Board_GetBypassRelay(uint32_t Id_UL, int32_t *pOn_i);
  uint32_t Board_ARMStartHDMI(HDMI_SOURCE Source_UL, uint32_t Format_UL, SDI_VIDEOSTD Std_E);
  uint32_t Board_ARMStopHDMI();
  uint32_t Board_GetHDMISts(uint32_t *pStatus_UL);
  uint32_t Board_ReadHDMIEDID(uint8_t *pEdid_UB);
  uint32_t Board_SetGpioState(_QUARLA_GPIO Gpio_UL, _QUARLA_GPIO_STATE State_UL);
  uint32_t Board_GetGpioState(_QUARLA_GPIO Gpio_UL, _QUARLA_GPIO_STATE *pState_UL);
  uint32_t Board_SetGpioDirection(_QUARLA_GPIO Gpio_UL, _QUARLA_GPIO_DIR Direction_UL);
  uint32_t Board_GetGpioDirection(_QUARLA_GPIO Gpio_UL, _QUARLA_GPIO_DIR *pDirection_UL);
  uint32_t Board_SetSwitchPosition(_QUARLA_SWITCH Switch_UL, _QUARLA_SWITCH_POSITION Position_UL);
  uint32_t Board_GetSwitchPosition(_QUARLA_SWITCH Switch_UL, _QUARLA_SWITCH_POSITION *pPosition_UL);

  // Bound of the phase-latch wait.
  static constexpr uint32_t LATCH_TIMEOUT_MS = 100;

private:
  uint32_t Gsts();
  uint32_t ReadRegister(uint32_t Offset_UL);
  uint32_t WriteRegister(uint32_t Offset_UL, uint32_t Value_UL);
  uint32_t CompanionCardPresent();
  bool EightRx() const { return mInfo_X.NbPhysicalRx_UB == 8; }
  uint32_t RxStopOne(uint8_t n);
  uint32_t RxChangeOne(uint8_t n, uint32_t Flags_UL, bool Enable_B);
  uint32_t RxChange(uint8_t n, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X, bool Enable_B);

  Quarl_NorFlash_PC mNorPc_X;
  QUARLA_BOARD_INFO mInfo_X = {};
  GENLOCK_DESCRIPTOR mpGenlock_X[2] = {};
};

} // namespace CQuarlADrvIF_NS
