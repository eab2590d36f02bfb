#pragma once
// The driver interface of one opened QuarlC board ("kavra-quarlc"): an SDI
// board with up to eight channels (bidirectional on some models), keyers,
// two genlock circuits, a TICO codec and bypass relays. Built on the first
// family's base, it loads the driver-property snapshot when the node opens,
// keeps the 8-channel and bidirectional configurations, drives the relays,
// watchdog, delay line and 27 MHz time, starts, stops and watches the SDI
// channels, places every buffer in on-board memory, programs the genlock
// circuits and timing generators, the TICO codec, the key compressors and
// the colour converters.
//
// Files: QuarlCDrvIF.cpp (construction, snapshot, board-wide operations),
// QuarlCDrvIFChannels.cpp (channel registers, start, stop, status),
// QuarlCDrvIFAddresses.cpp (on-board buffer addresses),
// QuarlCDrvIFGenlock.cpp (genlock, timing generators, TICO, key compressor,
// colour conversion).
//
// Results are driver status codes; most operations end with the device state
// check (15 awakening, else 14 removed, else 17 low power, else their own).
// State: the snapshot and the genlock descriptors, fixed once the node is
// open. Thread class: no lock of its own except the register couple of the
// base addresses (board mutex 3); channel state lives in the registers.

#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/SdiVideoStd.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/QuarlTimingGenerator.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlash2.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_MT.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/ZoneFlashIF.h"
#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/Repository/DrvIF/Sdi/ISdiDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>
#include <memory>

namespace CQuarlCDrvIF_NS {

inline constexpr const char *QUARLC_DRIVER_NAME = "kavra-quarlc";
inline constexpr uint32_t QUARLC_MODEL_NUMBER = 3;
inline constexpr uint32_t QUARLC_NB_CHANNELS = 8;

enum QUARLC_SHADOW : uint32_t {
  QUARLC_SHADOW_GCMD = 1,
  QUARLC_SHADOW_RX_ENABLE = 2,
  QUARLC_SHADOW_TX_ENABLE = 4,
  QUARLC_SHADOW_TX_CMD_0 = 6, // + effective TX index
  QUARLC_SHADOW_WATCHDOG = 18,
  QUARLC_SHADOW_RX_CMD_0 = 21, // + RX index
  QUARLC_SHADOW_TX_SCENARIO = 33,
  QUARLC_SHADOW_TX_LOW_LATENCY = 36,
  QUARLC_SHADOW_DELAY_LINE = 37,
};
enum QUARLC_REGISTER : uint32_t {
  QUARLC_REG_GSTS = 0x00,
  QUARLC_REG_VIRTUAL_GENLOCK = 0x50,
  QUARLC_REG_FLASH_CTRL = 0x60,
  QUARLC_REG_FLASH_ADDRESS = 0x68,
  QUARLC_REG_MVTG_0 = 0xA8,
  QUARLC_REG_MVTG_1 = 0xB0,
  QUARLC_REG_RX_STATUS_0 = 0xB8, // + 8n; a write sets genlock and TX offsets
  QUARLC_REG_OBB_SELECT = 0xE0,
  QUARLC_REG_OBB_ADDRESS = 0xE8,
  QUARLC_REG_RX_PHASE_0 = 0xF8, // + 8n
  QUARLC_REG_TX_TIMING_0 = 0x1A0, // + 8e
  QUARLC_REG_CSC_ADDRESS = 0x220,
  QUARLC_REG_CSC_DATA = 0x228,
  QUARLC_REG_RX_VPID_0 = 0x238, // + 8n
  QUARLC_REG_TICO_CONTROL = 0x2B0,
  QUARLC_REG_KCOMPRESSOR_0 = 0x310, // + 8e
  QUARLC_REG_TIME_HIGH = 0x338,
  QUARLC_REG_TIME_LOW = 0x340,
  QUARLC_REG_GENLOCK_PHASE = 0x348,
  QUARLC_REG_TICO_DONE = 0x3C8,
};

// Board feature word (property 359).
enum QUARLC_FEATURE : uint32_t {
  QUARLC_FEAT_GENLOCK0 = 1u << 0,
  QUARLC_FEAT_GENLOCK1 = 1u << 1,
  QUARLC_FEAT_LOW_LATENCY = 1u << 2,
  QUARLC_FEAT_DELAY_LINE = 1u << 3,
  QUARLC_FEAT_KEYER_FALLBACK = 1u << 7,
  QUARLC_FEAT_4K = 1u << 8,
  QUARLC_FEAT_THUMBNAILS = 1u << 9,
  QUARLC_FEAT_TX_SHIFTED = 1u << 10,
  QUARLC_FEAT_BIDIR = 1u << 11,
  QUARLC_FEAT_DYNAMIC_BIDIR = 1u << 16,
  QUARLC_FEAT_INPUT_CSC = 1u << 17,
  QUARLC_FEAT_OUTPUT_CSC = 1u << 18,
  QUARLC_FEAT_COMPANION_LTC = 1u << 19,
  QUARLC_FEAT_KEYER = 1u << 20,
  QUARLC_FEAT_TICO_RX = 1u << 21,
  QUARLC_FEAT_TICO_TX = 1u << 22,
};
// Second feature word (property 367).
enum QUARLC_FEATURE2 : uint32_t {
  QUARLC_FEAT2_RELAY0 = 1u << 0,
  QUARLC_FEAT2_KEYER_ADV_INPUT = 1u << 4,
  QUARLC_FEAT2_KEYER_ADV_OUTPUT = 1u << 5,
  QUARLC_FEAT2_BLACKBURST0 = 1u << 6,
  QUARLC_FEAT2_BLACKBURST1 = 1u << 7,
  QUARLC_FEAT2_VIRTUAL_GENLOCK = 1u << 12,
  QUARLC_FEAT2_WATCHDOG_TRISTATE = 1u << 13,
  QUARLC_FEAT2_FAN = 1u << 18,
};

// The driver-property snapshot.
struct QUARLC_SNAPSHOT {
  uint32_t mBoardType_UL;
  uint32_t mFpgaVersion_UL;
  uint8_t mNbPhysicalRx_UC;
  uint8_t mNbPhysicalTx_UC;
  uint8_t mNbLogicalRx_UC;
  uint8_t mNbLogicalTx_UC;
  uint64_t mSerialNumber_ULL;
  uint32_t mBoardFeatures_UL;
  uint32_t mBoardFeatures2_UL;
  uint32_t mBoardInfo360_UL;
  uint32_t mMicrocontrollerKind_UL;
  uint32_t mRequestedFpgaVersion_UL;
  uint32_t mRequestedArmVersion_UL;
  uint32_t mBoardInfo364_UL;
  uint32_t mBoardInfo354_UL;
  uint32_t mNbKeyers_UL;
  uint32_t mFlashType_UL;
};

// Channel split of a bidirectional board: RX / TX channels.
enum _QuarlC_BIDIR_CFG : uint32_t { QUARLC_BIDIR_4_4_DYNAMIC = 9, QUARLC_BIDIR_8_8_DYNAMIC = 14, QUARLC_BIDIR_NB = 15 };

using GENLOCK_DESCRIPTOR = CQuarlDrvIF_NS::TIMING_GENERATOR_REGISTERS;

enum CLOCK_DIVIDER : uint32_t { CLOCK_DIVIDER_1 = 0, CLOCK_DIVIDER_1001 = 1 };
// A reference clock source: input group << 24 | member (0 the local clock).
using SDI_REF_CLOCK_SRC = uint32_t;

struct RX_CHANNEL_START_PARAM {
  uint32_t Reserved0_UL;
  uint32_t VideoStd_E;
  uint32_t DataType_UL;
  uint32_t DataFormat_E;
  uint32_t Flags_UL;
  uint32_t Scenario_E;
  uint32_t LowLatencyMode_UL;
  uint32_t ThreeGOverTwoHdLinks_B;
};
static_assert(sizeof(RX_CHANNEL_START_PARAM) == 32, "RX start record");
enum RX_START_FLAG : uint32_t {
  RXF_COUPLED = 0x4,
  RXF_10BIT_VBI = 0x10,
  RXF_4K_COUPLED = 0x40,
  RXF_LINE_PADDING = 0x200,
  RXF_CRC_LINE = 0x400,
  RXF_TICO = 0x800,
  RXF_RECOVER_RANGE = 0x1000,
  RXF_RECOVER_SYNC = 0x2000,
  RXF_RECOVER_LINE = 0x4000,
  RXF_DELAY = 0x8000,
};

struct TX_CHANNEL_START_PARAM {
  uint32_t FrameAccurateStart_B;
  uint32_t VideoStd_E;
  uint32_t DataType_UL;
  uint32_t DataFormat_E;
  uint32_t InsertSt352_B;
  uint32_t Reserved5_UL;
  uint32_t Reserved6_UL;
  uint32_t Flags_UL;
  uint32_t GenlockIndex_UL;
  uint32_t LinePaddingPixels_UL;
  uint32_t HwProcessing_B;
  uint32_t Preload_B;
  uint32_t Reserved12_UL;
  uint32_t Scenario_E;
  uint32_t LowLatencyMode_UL;
  uint32_t BoardModel_UL;
  uint32_t NbLinks_UL;
  uint32_t TransferCharacteristics_E;
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
  uint32_t Reserved20_UL;
};
static_assert(sizeof(TX_CHANNEL_START_PARAM) == 84, "TX start record");
enum TX_START_FLAG : uint32_t {
  TXF_NO_CRC = 0x1,
  TXF_GENLOCKED = 0x2,
  TXF_COUPLED = 0x4,
  TXF_CLAMPING_OFF = 0x100,
  TXF_NO_CHROMA_ON_KEY = 0x800,
  TXF_4K_COUPLED = 0x1000,
  TXF_TICO = 0x4000,
};

struct CHANNEL_STOP_PARAM {
  uint32_t Coupled_B;
  uint32_t Coupled4K_B;
  uint32_t Merged4K_B;
  uint32_t ThreeGOverTwoHd_B;
  uint32_t Level3GB_B;
  uint32_t LowLatency_B;
  uint32_t DelayLine_B;
};

struct RX_CHANNEL_CHANGE_DATA_TYPE {
  uint32_t Mask_UL;
};

struct QuarlC_SDI_RX_STATUS {
  uint32_t Bit20_B;
  uint32_t Locked_B;
  uint32_t Scenario_E;
  int32_t VideoStd_E;
  uint32_t PayloadIdValid_B;
  uint32_t LinkAssign_UL;
  uint32_t Bit24_B;
  uint32_t TransferCharacteristics_E;
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
};

struct _SETUP_VTG_PARAMS {
  uint32_t VideoStd_E;
  uint32_t DataFormat_E;
  uint32_t Scenario_E;
  uint32_t NbLinks_UL;
  uint32_t TransferCharacteristics_E;
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
};

enum TICO_REGISTER_TYPE : uint32_t { TICO_SPACE_0 = 0, TICO_SPACE_1, TICO_SPACE_2, TICO_SPACE_3 };

// On-board memory layout of a stream.
enum QuarlC_ONBOARD_BUFFER_MAPPING : uint32_t {
  QUARLC_MAPPING_HOST_36_37 = 0,
  QUARLC_MAPPING_DELAY_36_37 = 1,
  QUARLC_MAPPING_HOST_38_39 = 2,
  QUARLC_MAPPING_DELAY_38_39 = 3,
  QUARLC_MAPPING_OTHER = 4,
};
enum QuarlCBRD_CHN_DATA_TYPE : uint32_t {
  QUARLC_DT_VIDEO = 0,
  QUARLC_DT_ANC_Y = 1,
  QUARLC_DT_ANC_C = 2,
  QUARLC_DT_THUMBNAIL = 3,
  QUARLC_DT_CHROMA_1 = 4,
  QUARLC_DT_CHROMA_2 = 5,
  QUARLC_DT_ANC_Y_1 = 6,
  QUARLC_DT_ANC_C_1 = 7,
};
enum CHANNEL : uint32_t { CHANNEL_RX = 0, CHANNEL_TX = 1 };

// The stream geometry the address rule needs.
struct ONBOARD_GEOMETRY {
  uint32_t NbLinks_UL;
  int Merged_i;
  uint32_t NbCoupledLinks_UL;
  int Quadrant_i;
  int DualInterface_i;
  uint32_t LowLatencyMode_UL;
  int ThreeGOverTwoHd_i;
};

class CQuarlCDrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF, public CZoneFlashIF, public CClockReconstructionDrvIF {
public:
  explicit CQuarlCDrvIF(const BoardDescription &Board_X);
  ~CQuarlCDrvIF() override;

  static uint32_t GetNbBoard();

  // ---- Snapshot and board-wide operations (QuarlCDrvIF.cpp) ---------------------------
  // The eighteen properties in order; the first failing read stops the load.
  uint32_t Board_LoadDriverProperties() override;
  const QUARLC_SNAPSHOT &GetSnapshot() const { return mSnapshot_X; }
  const GENLOCK_DESCRIPTOR &GetGenlockDescriptor(uint32_t g) const { return mpGenlock_X[g & 1]; }
  AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *GetAtomicRegisterAccessMngr() { return mpAtomic_X.get(); }
  static uint32_t GetMappingIsCrossed() { return 1; }
  static uint32_t IsBoardFeatureAvailable(uint32_t Features_UL, uint32_t Mask_UL) { return (Features_UL & Mask_UL) != 0; }
  uint32_t ReadRegister(uint32_t Offset_UL);
  uint32_t WriteRegister(uint32_t Offset_UL, uint32_t Value_UL);

  uint32_t Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                              INotifyProgressFunctor *pProgress_X) override;
  uint32_t Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                            INotifyProgressFunctor *pProgress_X) override;
  // The system monitor's 12-bit code in degrees Celsius.
  uint32_t Board_GetTemperature(uint32_t *pCelsius_UL) { return ReadSystemMonitorTemperature(pCelsius_UL, 12); }
  uint32_t Board_MicroblazeUpgrade(uint8_t *, uint32_t) override;
  uint32_t Board_GetMicroblazeRevID(uint32_t *) override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t Board_WriteBiDirInfo(uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Dynamic_UL);
  // The zone flash (every IFlash operation, whatever the flash type).
  IFlash *GetIFlash() override { return mpNorFlash2_X.get(); }
  // Declares the zone map of the zone interface (constructor).
  void InitializeNorFlash2();
  // The zone flash answers the serial number of the driver properties, the
  // NOR flash its protection register.
  uint32_t Board_ReadSSN(int64_t *pSerial_LL);
  // NOR flash only.
  uint32_t Board_SetAsynchronous();

  static bool Is8cCfg(uint32_t Model_UL);
  uint32_t Board_Write8cCfg(uint32_t Model_UL);
  uint32_t Board_Set8cCfg(uint32_t Model_UL);
  uint32_t Board_BiDirCfg(uint32_t Config_UL, uint32_t Dynamic_UL);
  static uint32_t RelayId2GcmdBit(uint32_t Relay_UL);
  static uint32_t RelayId2GstsBit(uint32_t Relay_UL);
  uint32_t Board_SetBypassRelay(uint32_t Relay_UL, int Enable_i);
  uint32_t Board_GetBypassRelay(uint32_t Relay_UL, int *pEnabled_i);
  uint32_t Board_WatchdogEnable(uint32_t Ms_UL, int Passthrough_i);
  uint32_t Board_WatchdogTimerRegister(uint32_t *pMs_UL);
  uint32_t Board_WatchdogArm();
  uint32_t Board_WatchdogDisable();
  uint32_t Board_WatchdogHasTriggered(uint32_t *pTriggered_UL);
  uint32_t SetDelayLineRegister(uint32_t Rx_UL, int Enable_i, uint32_t Value_UL);
  uint32_t Board_IsOsci148MHzMounted(int *pMounted_i);
  uint32_t Board_Get27MhzTime(long long *pTime_LL);

  // ---- Channels (QuarlCDrvIFChannels.cpp) ----------------------------------------------
  uint32_t MapChannelIdx(uint32_t Tx_UL) const { return Tx_UL + (Shifted() ? 4 : 0); }
  uint32_t SetRxCmdReg(uint8_t n, uint32_t Value_UL);
  uint32_t SetBitRxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t ClrBitRxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t GetRxCmdReg(uint8_t n, uint32_t *pValue_UL);
  uint32_t SetTxCmdReg(uint8_t n, uint32_t Value_UL);
  uint32_t SetBitTxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t ClrBitTxCmdReg(uint8_t n, uint32_t Mask_UL);
  uint32_t SetTxScenarioReg(uint8_t n, uint32_t Code_UL);
  uint32_t GetRxStsReg(uint8_t n);
  uint32_t GetRxVpidReg(uint8_t n);
  // BAR 1 offset of the TX timing port; 0 for an index outside the board.
  uint32_t GetTxCFG_DReg(uint8_t n) const;

  uint32_t FillRXDriverProperties(uint8_t Rx_UB, const RX_CHANNEL_START_PARAM *pParam_X);
  uint32_t Channel_SdiRx_Start(uint8_t Rx_UB, const RX_CHANNEL_START_PARAM *pParam_X);
  uint32_t Channel_SdiRx_Stop(uint8_t Rx_UB);
  uint32_t Channel_SdiRx_Stop(uint8_t Rx_UB, const CHANNEL_STOP_PARAM *pParam_X);
  uint32_t Channel_SdiTx_Start(uint8_t Tx_UB, const TX_CHANNEL_START_PARAM *pParam_X);
  uint32_t Channel_SdiTx_Stop(uint8_t Tx_UB, const CHANNEL_STOP_PARAM *pParam_X);
  uint32_t Channel_SdiRx_GetStatus(uint8_t Rx_UB, QuarlC_SDI_RX_STATUS *pStatus_X);
  uint32_t Channel_SdiRx_EnableDataType(uint8_t Rx_UB, uint32_t Mask_UL);
  uint32_t Channel_SdiRx_DisableDataType(uint8_t Rx_UB, uint32_t Mask_UL);
  uint32_t Channel_SdiRx_EnableDataType(uint8_t Rx_UB, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X);
  uint32_t Channel_SdiRx_DisableDataType(uint8_t Rx_UB, const RX_CHANNEL_CHANGE_DATA_TYPE *pParam_X);
  uint32_t Channel_SdiTx_SetScenario(uint8_t Tx_UB, uint32_t Scenario_E, uint32_t VideoStd_E);
  uint32_t Channel_SdiTx_ArmPreload(uint8_t Tx_UB, uint32_t NbLinks_UL);
  uint32_t Channel_SdiTx_Offset(uint8_t Tx_UB, uint32_t Offset_UL, uint32_t *pLatchMask_UL);
  uint32_t Channel_SdiTx_Offset_Latch(uint32_t LatchMask_UL);
  uint32_t FillTXDriverProperties(uint8_t Tx_UB, uint32_t RxChannel_UL, uint32_t LowLatencyMode_UL,
                                  uint32_t ThreeGOverTwoHd_UL, uint32_t NoOnBoardCount_UL, uint32_t Spare_UL);
  uint32_t SetTxLowLatencyRegister(uint8_t Tx_UB, uint32_t Mode_UL);
  uint32_t ResetTxLowLatencyRegister(uint8_t Tx_UB);
  static uint32_t DetectedScenario(uint32_t Mode_UL, uint32_t LevelB_UL);
  static bool IsHDDualMap1(uint32_t Scenario_E, uint32_t VideoStd_E) {
    return SdiScenarioIsHDDualMap1(Scenario_E, VideoStd_E);
  }
  static bool Is4096Or2048VideoStandard(uint32_t VideoStd_E);
  // The TX scenario code of a start (AtStart_B) or of a scenario change; all
  // ones for a scenario without one.
  uint32_t TxScenarioCode(uint32_t Scenario_E, uint32_t VideoStd_E, uint32_t BoardModel_UL, bool AtStart_B) const;

  // ---- On-board buffer addresses (QuarlCDrvIFAddresses.cpp) ---------------------------
  static uint32_t Helper_GetOnBoardAddress(uint32_t Mapping_UL, uint32_t Dir_UL, uint32_t Channel_UL, uint32_t Type_UL,
                                           uint32_t Buffer_UL, const ONBOARD_GEOMETRY &Geometry_X, uint32_t Crossed_UL);
  static bool IsDelayLineBufferMapping(uint32_t Mapping_UL) { return Mapping_UL == 1 || Mapping_UL == 3; }
  static int32_t GetVideoAddressBase(int Thumbnail_i, uint32_t Link_UL);
  static int32_t GetPlanarYAddressBase(uint32_t Link_UL);
  static int32_t GetPlanar1AddressBase(uint32_t Link_UL);
  static int32_t GetPlanar2AddressBase(uint32_t Link_UL);
  // Writes the address user parameters of Count_UL buffers.
  static void Helper_FillOnBoardAddresses(uint32_t Mapping_UL, uint32_t Count_UL, uint32_t Dir_UL, uint32_t Channel_UL,
                                          SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X,
                                          const ONBOARD_GEOMETRY &Geometry_X, int LevelB_i, uint32_t LineSize_UL,
                                          uint32_t LineCount_UL, int SplitLinks_i, uint32_t FieldLines_UL,
                                          int StandardFlag_i, int Planar_i);
  static uint32_t OnBoardSelector(uint32_t Dir_UL, uint32_t Channel_UL, uint32_t Type_UL, uint32_t Buffer_UL);
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t Dir_UL, uint32_t Channel_UL, uint32_t Type_UL, uint32_t Buffer_UL,
                                          uint32_t Address_UL);
  // The select/address couple that Board_SetOnBoardBufferBaseAddr writes.
  AtomicRegisterAccessMngr_NS::REGISTER_COUPLE OnBoardAddressCouple(uint32_t Dir_UL, uint32_t Channel_UL,
                                                                    uint32_t Type_UL, uint32_t Buffer_UL,
                                                                    uint32_t Address_UL);
  uint32_t Board_SetOnBoardBufferBaseAddrNumber(uint32_t Dir_UL, uint32_t Channel_UL, uint32_t Number_UL);
  uint32_t Board_SetAllOnBoardBufferBaseAddr(uint32_t Mapping_UL, uint32_t Count_UL, uint32_t Dir_UL,
                                             uint32_t Channel_UL, uint32_t LinkStep_UL,
                                             const ONBOARD_GEOMETRY &Geometry_X, int LevelB_i, uint32_t VideoSize_UL,
                                             _CORE_DATA_FORMAT Format_E, int PlanarSeparate_i);

  // ---- Genlock, timing, TICO, key compressor, colour (QuarlCDrvIFGenlock.cpp) ---------
  uint32_t Board_GenlockEnable(uint32_t g, int Enable_i, SDI_VIDEOSTD Std_E, int AdjustableLocal_i);
  uint32_t Board_GenlockActivate(uint32_t g, int Active_i);
  uint32_t Board_GetInputFormat(uint32_t g, SDI_VIDEOSTD *pStd_E);
  uint32_t Genlock_GetStatus(int *pPresent_i, int *pLocked_i, uint32_t g);
  uint32_t Board_SetVCXO(uint32_t g, uint32_t Value_UL);
  uint32_t Board_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Divider_UL, uint32_t g);
  uint32_t Board_SetGenlockClkSrc(SDI_REF_CLOCK_SRC Source_UL, uint32_t g);
  // The 4-bit code of a clock source; all ones for a value outside the table.
  static uint32_t ClockSourceCode(SDI_REF_CLOCK_SRC Source_UL);
  uint32_t Genlock_SetOffset(uint32_t g, uint32_t Offset_UL);
  uint32_t Board_LatchPhase();
  uint32_t Genlock_GetPhase(uint32_t g);
  uint32_t Channel_SdiRx_GetPhase(uint32_t Rx_UL);
  uint32_t Board_SetupMasterVTG(SDI_VIDEOSTD Std_E, SDI_VIDEOSTD Reference_E, uint32_t Divider_UL, uint32_t g);
  uint32_t Board_SetupVTG(uint8_t Tx_UB, const _SETUP_VTG_PARAMS &Param_X);

  uint32_t Tico_AxiliteDone(uint32_t Space_UL);
  uint32_t Tico_WriteRegister(uint32_t Address_UL, uint32_t Data_UL, uint32_t Space_UL);
  void Tico_Codec_Reset();
  uint32_t Tico_Configure(int Receive_i, int Wide_i);
  uint32_t KCompressorInit(uint8_t Tx_UB);
  void Board_SetCSCRegister(uint32_t Address_UL, uint32_t Data_UL);
  uint32_t Channel_ConfigureCSC(uint8_t Channel_UB, uint32_t Format_UL, int Hd_i, int Receive_i);

  // Bound of the phase-latch wait.
  static constexpr uint32_t LATCH_TIMEOUT_MS = 100;
  static constexpr uint32_t TICO_DONE_READS = 12;
  // The codec core's identification word, written to address 8 of space 2.
  static constexpr uint32_t TICO_CORE_ID = 0x5449434F;

private:
  static CQuarlDrvIF_NS::ArmParamsIn GetArmParams(CSkelDrvIF &DrvIF_X);
  static CQuarlDrvIF_NS::GstsParamsIn GetGstsParams(CSkelDrvIF &DrvIF_X);
  bool Shifted() const { return (mSnapshot_X.mBoardFeatures_UL & QUARLC_FEAT_TX_SHIFTED) != 0; }
  bool NewFlash() const { return (mSnapshot_X.mFlashType_UL & ~0x10u) == 1; }
  bool OldFlash() const { return mSnapshot_X.mFlashType_UL == 0; }
  uint32_t Gsts() { return ReadRegister(QUARLC_REG_GSTS); }
  uint32_t RxChange(uint8_t Rx_UB, uint32_t Mask_UL, bool Enable_B);

  std::unique_ptr<CNorFlash2> mpNorFlash2_X;
  std::unique_ptr<Quarl_NorFlash_MT> mpFlashMT_X;
  Quarl_NorFlash_PC mFlashPC_X;
  QUARLC_SNAPSHOT mSnapshot_X = {};
  uint32_t m8cCfgFlashAddress_UL = BoardProtocol_NS::QUARLC_8C_CFG_WORD_ADDRESS;
  std::unique_ptr<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr> mpAtomic_X;
  GENLOCK_DESCRIPTOR mpGenlock_X[2] = {};
};

} // namespace CQuarlCDrvIF_NS
