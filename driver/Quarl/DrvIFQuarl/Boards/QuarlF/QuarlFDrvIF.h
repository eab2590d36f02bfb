#pragma once
// The driver interface of one PCIe device of a QuarlF board ("kavra-quarlf").
// A logical board holds one or two of them (device slot 0 and 1). On top of
// the first family's base it keeps the device information read from driver
// properties when the node opens, declares the device's flash zones on its
// system controller and forwards the flash, identification, fabrication
// information and board configuration services to it, upgrades the FPGA
// through the controller or by DMA, and serves the watchdog, temperature,
// companion card and LTC.
//
// Results are driver status codes; the device-state ones (15 awakening,
// else 14 removed, else 17 low power) win over a success.
//
// State: the device information is read once, at construction. FPGA
// upgrades of one device exclude each other across processes through the
// base's firmware-upgrade mutex; the other operations take no lock.

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Video/CoreColorConversion.h"
#include "Repository/Video/SdiScenario.h"
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/QuarlTimingGenerator.h"
#include "driver/Quarl/DrvIFQuarl/QuarlFwDmaUpgrade.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/FlashForwarder.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"
#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/Repository/DrvIF/Sdi/ISdiDrvIF.h"
#include "driver/Repository/DrvIF/Sdi/SdiChannelRecords.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>
#include <memory>

namespace Genlock_NS {
class CGenlockBySCPDrvIF;
}
namespace OutBlackburst_NS {
class COutBlackburstDrvIF;
}

namespace CQuarlFDrvIF_NS {

inline constexpr const char *QUARLF_DRIVER_NAME = "kavra-quarlf";
inline constexpr uint32_t QUARLF_MODEL_NUMBER = 7;
// Board models whose FPGA is always upgraded by DMA and whose flash keeps
// separate golden zones; model 100 is also the one whose devices pair.
inline constexpr uint32_t QUARLF_MODEL_94 = 94, QUARLF_MODEL_97 = 97, QUARLF_MODEL_PAIRED = 100;

enum QUARLF_PROPERTY : uint32_t {
  QUARLF_PROP_PRODUCT_FAMILY = 352,
  QUARLF_PROP_FPGA_VERSION = 353,
  QUARLF_PROP_WORD_354 = 354,
  QUARLF_PROP_WORD_355 = 355,
  QUARLF_PROP_CAPABILITIES_A = 358,
  QUARLF_PROP_WORD_359 = 359,
  QUARLF_PROP_REQUESTED_FPGA = 360,
  QUARLF_PROP_WORD_361 = 361,
  QUARLF_PROP_DYNAMIC_BIDIR_ACTIVE = 362,
  QUARLF_PROP_CAPABILITIES_B = 363,
  QUARLF_PROP_TRANSPORT_A = 364,
  QUARLF_PROP_TRANSPORT_B = 365,
  QUARLF_PROP_WATCHDOG_TRIGGERED = 366,
  QUARLF_PROP_CHANNEL_OFFSETS = 367,
  QUARLF_PROP_DEVICE_POSITION = 368,
  QUARLF_PROP_TIME_CLOCK_HZ = 369,
};

enum QUARLF_SHADOW : uint32_t {
  QUARLF_SHADOW_GCMD = 1,
  QUARLF_SHADOW_RX_IMR_0 = 2,  // channels 0 to 7; 3 for 8 to 11
  QUARLF_SHADOW_TX_IMR_0 = 4,  // channels 0 to 7; 5 for 8 to 11
  QUARLF_SHADOW_TX_CMD_0 = 6,  // + n
  QUARLF_SHADOW_WATCHDOG = 18,
  QUARLF_SHADOW_RX_CMD_0 = 21, // + n
  QUARLF_SHADOW_TX_SCENARIO_0 = 33, // channels 0 to 7; 34 for 8 to 11
  QUARLF_SHADOW_TX_LOW_LATENCY = 36,
  QUARLF_SHADOW_RX_CMD_EXT_0 = 38, // + n
  QUARLF_SHADOW_TX_CMD_EXT_0 = 50, // + n
};
inline constexpr uint32_t QUARLF_NB_CHANNELS = 12;
enum QUARLF_REGISTER : uint32_t {
  QUARLF_REG_GSTS = 0x00,
  QUARLF_REG_TEMPERATURE = 0x20,
  QUARLF_REG_RX_STATUS_0 = 0xB8,   // + 8n; 0x4D0 + 8(n - 8) for 8 to 11
  QUARLF_REG_RX_VPID_0 = 0x238,    // + 8n; 0x530 + 8(n - 8)
  QUARLF_REG_TX_CFG_D_0 = 0x1A0,   // + 8n; 0x3F8 + 8(n - 8)
  QUARLF_REG_KCOMPRESSOR_0 = 0x310, // + 8n; 0x458 + 8(n - 8)
  QUARLF_REG_CSC_ADDRESS = 0x220,
  QUARLF_REG_CSC_DATA = 0x228,
  QUARLF_REG_REFERENCE_FORMATS = 0x40,
  QUARLF_REG_MVTG_PROGRAM = 0xA8,
  QUARLF_REG_VIRTUAL_GENLOCK = 0x50,
  QUARLF_REG_RX_PHASE_0 = 0xF8, // + 8n; 0x510 + 8(n - 8)
  QUARLF_REG_GENLOCK_PHASE = 0x348,
  QUARLF_REG_TIME_HIGH = 0x338,
  QUARLF_REG_TIME_LOW = 0x340,
};

// Watchdog register: time-out in ticks of 1/15,625 ms, TX tri-state mode,
// re-arm, enable.
inline constexpr uint32_t QUARLF_WATCHDOG_TICKS_PER_MS = 15625;
inline constexpr uint32_t QUARLF_WATCHDOG_COUNT_MASK = 0x1FFFFFFF;
inline constexpr uint32_t QUARLF_WATCHDOG_TRISTATE = 1u << 29;
inline constexpr uint32_t QUARLF_WATCHDOG_REARM = 1u << 30;
inline constexpr uint32_t QUARLF_WATCHDOG_ENABLE = 1u << 31;

// FPGA upgrade by DMA: where the image lands on the board and the bound on
// its transfer (the controller's limits are QuarlFwDmaUpgrade.h's).
inline constexpr uint32_t QUARLF_FPGA_BOARD_ADDRESS = 0xC0000000;
inline constexpr uint32_t QUARLF_FPGA_DMA_WAIT_MS = 10000;
// The phase latch completes within a few microseconds on a board.
inline constexpr uint32_t QUARLF_PHASE_LATCH_TIMEOUT_MS = 100;
inline constexpr uint32_t QUARLF_GSTS_MCS_PRESENT = 0x2000;
inline constexpr uint32_t QUARLF_GSTS_LATCH_BUSY = 0x200;

// The device information, in load order.
// The driver's reference clock source word: input group in the top byte,
// member of the group in the low byte.
using SDI_REF_CLOCK_SRC = uint32_t;

// What a TX channel's timing generator is programmed with: the internal
// standard, the core data format, the scenario, how many times the payload
// identifiers are written, and the ST 352 options passed through.
struct _SETUP_VTG_PARAMS {
  uint32_t VideoStd_E;
  uint32_t DataFormat_E;
  uint32_t Scenario_E;
  uint32_t RepeatCount_UL;
  uint32_t TransferCharacteristics_E; // with the colorimetry, one 64-bit option word
  uint32_t Colorimetry_E;
  uint32_t SignalPacking_E;
};

struct QUARLF_DEVICE_INFO {
  uint32_t ProductFamily_UL;
  uint32_t FpgaVersion_UL;
  uint8_t NbPhysicalRx_UB;
  uint8_t NbPhysicalTx_UB;
  uint8_t NbLogicalRx_UB;
  uint8_t NbLogicalTx_UB;
  uint8_t TransportA_UB; // property 364
  uint64_t Word354_355_ULL;
  uint32_t CapabilitiesA_UL;
  uint32_t CapabilitiesB_UL;
  uint32_t Word359_UL;
  uint32_t RequestedFpgaVersion_UL;
  uint32_t Word361_UL;
  uint32_t BoardModel_UL;
  uint8_t TransportB_UB; // property 365
  uint8_t ChannelOffsets_UB; // two 4-bit offsets
};

using CQuarlDrvIF_NS::TIMING_GENERATOR_REGISTERS;

// One declared flash zone: [Start, End) on a flash.
struct QUARLF_FLASH_ZONE {
  _FLASH_ZONE_TYPE Zone_E;
  _FLASH_IDX Flash_E;
  uint32_t Start_UL;
  uint32_t End_UL;
};

class CQuarlFDrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF,
                     public CFlashForwarder,
                     public IBoardCfg,
                     public CClockReconstructionDrvIF,
                     public ISdiDrvIF {
public:
  // The description's index within the family picks the device node.
  CQuarlFDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X, uint8_t DeviceSlot_UB);
  ~CQuarlFDrvIF() override;

  // Number of "kavra-quarlf" device nodes.
  static uint32_t GetNbBoard();
  // The zones a board model declares, in declaration order.
  static std::vector<QUARLF_FLASH_ZONE> FlashZones(uint32_t BoardModel_UL);
  static bool UpgradesAlwaysByDma(uint32_t BoardModel_UL) {
    return BoardModel_UL == QUARLF_MODEL_94 || BoardModel_UL == QUARLF_MODEL_97 || BoardModel_UL == QUARLF_MODEL_PAIRED;
  }

  // The load in its order; the first failing read stops it and is returned.
  uint32_t Board_LoadDriverProperties() override;
  const QUARLF_DEVICE_INFO &GetDeviceInfo() const { return mInfo_X; }
  uint8_t GetDeviceSlot() const { return mDeviceSlot_UB; }

  // No soft processor on this platform: 7, nothing is read or written.
  uint32_t Board_GetMicroblazeRevID(uint32_t *pRevision_UL) override;
  uint32_t Board_MicroblazeUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) override;

  virtual uint32_t InitializeFlash();

  // ---- Forwarded to the system controller -------------------------------------------
  uint32_t IBoardIdentification_GetSSN(uint32_t *pSerialNumber_UL);
  uint32_t IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL);
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t IBoardCfg_Write(const SKEL_BOARD_MODEL_TYPE &Model_X) override;

  // The interfaces the system controller serves, then the atomic register manager.
  IFlash *GetIFlash() override { return &mScp_X; }
  virtual IBoardIdentification *GetIBoardIdentification() { return &mScp_X; }
  virtual IMailboxIF *GetIMailboxIF() { return &mScp_X; }
  virtual IFabInfo *GetIFabInfo() { return &mScp_X; }
  virtual IFirmware *GetIFirmware() { return &mScp_X; }
  virtual IBoardCfg *GetIBoardCfg() { return &mScp_X; }
  CScpSdiHWGnlkIF &GetScp() { return mScp_X; }
  AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *GetAtomicRegisterAccessMngr() { return mpAtomic_X.get(); }

  // ---- FPGA firmware ----------------------------------------------------------------
  // Under the firmware-upgrade mutex: by DMA on models 94, 97 and 100, and
  // for type 1 on a device out of fail-safe whose controller answers the DMA
  // status; through the controller otherwise.
  uint32_t Board_FpgaFirmwareUpgrade(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                     INotifyProgressFunctor *pProgress_X);
  // The DMA path alone (the caller holds the mutex).
  uint32_t Board_FpgaFirmwareUpgradeDMA(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                        INotifyProgressFunctor *pProgress_X);
  // The DMA buffer of an image: whole blocks of 256 bytes and always one more.
  static uint32_t DmaImageBytes(uint32_t Bytes_UL) { return CQuarlDrvIF_NS::FwDmaImageBytes(Bytes_UL); }

  // ---- Watchdog, temperature, companion card, LTC ----------------------------------------
  uint32_t Board_WatchdogEnable(uint32_t PeriodMs_UL, uint32_t RxTxPassthrough_UL);
  uint32_t Board_WatchdogArm();
  uint32_t Board_WatchdogDisable();
  uint32_t Board_WatchdogHasTriggered(uint32_t *pTriggered_UL);
  uint32_t Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL);
  // Degrees Celsius truncated toward zero; pCelsius_i may be null.
  uint32_t Board_GetTemperature(int32_t *pCelsius_i);
  static int32_t TemperatureOfCode(uint32_t Code_UL);
  uint32_t Board_DetectCompanionCard(uint32_t CardType_UL, int32_t *pPresent_i);
  // ---- Multi-card sync, VCXO, phase -------------------------------------------------------------
  uint32_t Board_SetMultiCardSyncOutputSrc(uint32_t Source_UL);
  uint32_t Board_SetVCXO(uint32_t Circuit_UL, uint32_t Value_UL);
  // Divider 1: the 1/1.001 clock (bit 31 set).
  uint32_t Board_SetVirtualGnlkIncrement(uint32_t Increment_UL, uint32_t Divider_UL, uint32_t Circuit_UL);
  // Latches the phases and waits, bounded, for the board to have done so.
  uint32_t Board_LatchPhase();
  uint32_t Channel_SdiRx_GetPhase(uint32_t n);
  uint32_t Genlock_GetPhase(uint32_t Circuit_UL);
  uint32_t Board_IsOsci148MHzMounted(uint32_t *pMounted_UL);
  // The detected reference formats word (black-burst input bits 0-7,
  // multi-card sync bits 8-15) and the status word.
  uint32_t ReferenceFormats();
  uint32_t StatusWord();

  // The board time counter, latched now, and its frequency in Hz.
  uint32_t Board_GetBrdTime(int64_t *pTime_LL, uint32_t *pFrequency_UL);
  uint32_t Board_GetBrdTimeClockFrequency(uint32_t *pFrequency_UL);

  // ---- Channel registers (channel n on the device, 0 to 11; 3 beyond) -------------------------
  uint32_t SetRxCmdReg(uint32_t n, uint32_t Value_UL);
  uint32_t GetRxCmdReg(uint32_t n, uint32_t *pValue_UL);
  uint32_t SetBitRxCmdReg(uint32_t n, uint32_t Bits_UL);
  uint32_t ClrBitRxCmdReg(uint32_t n, uint32_t Bits_UL);
  uint32_t SetRxCmdExtReg(uint32_t n, uint32_t Value_UL);
  uint32_t GetRxCmdExtReg(uint32_t n, uint32_t *pValue_UL);
  uint32_t SetBitRxCmdExtReg(uint32_t n, uint32_t Bits_UL);
  uint32_t ClrBitRxCmdExtReg(uint32_t n, uint32_t Bits_UL);
  uint32_t SetTxCmdReg(uint32_t n, uint32_t Value_UL);
  uint32_t SetBitTxCmdReg(uint32_t n, uint32_t Bits_UL);
  uint32_t ClrBitTxCmdReg(uint32_t n, uint32_t Bits_UL);
  uint32_t SetTxCmdExtReg(uint32_t n, uint32_t Value_UL);
  uint32_t GetTxCmdExtReg(uint32_t n, uint32_t *pValue_UL);
  uint32_t SetBitTxCmdExtReg(uint32_t n, uint32_t Bits_UL);
  uint32_t ClrBitTxCmdExtReg(uint32_t n, uint32_t Bits_UL);
  // The bits are already shifted to the channel's nibble.
  uint32_t SetBitRxImrReg(uint32_t n, uint32_t Bits_UL);
  uint32_t ClrBitRxImrReg(uint32_t n, uint32_t Bits_UL);
  uint32_t SetBitTxImrReg(uint32_t n, uint32_t Bits_UL);
  uint32_t ClrBitTxImrReg(uint32_t n, uint32_t Bits_UL);
  uint32_t SetRxScenarioReg(uint32_t n, uint32_t Code_UL);
  uint32_t SetTxScenarioReg(uint32_t n, uint32_t Code_UL);
  // Null (or 0 read) for a channel above 11.
  _MM32_REGISTER *GetTxCFG_DReg(uint32_t n);
  uint32_t GetRxStsReg(uint32_t n);
  uint32_t GetRxVpidReg(uint32_t n);
  // BAR 1 offset of a per-channel board register; 0 for a channel above 11.
  static uint32_t ChannelRegister(QUARLF_REGISTER First_E, uint32_t n);
  // The hardware scenario code of a scenario on a board model (0xFFFFFFFF
  // for a scenario above 28).
  static uint32_t ScenarioCode(uint32_t Scenario_UL, uint32_t VideoStd_UL, uint32_t BoardModel_UL);
  // Direction 1: TX, else RX; 3 for a scenario above 28.
  uint32_t Sdi_Channel_SetScenario(uint32_t Direction_UL, uint32_t n, uint32_t Scenario_UL, uint32_t DataFormat_UL,
                                   uint32_t VideoStd_UL);
  // The scenario of the RX status mode field.
  static SDI_SCENARIO DetectedScenario(uint32_t Mode_UL, uint32_t LevelB_UL);
  uint32_t KCompressorInit(uint32_t n);
  // Modes 0 to 3; 3 and nothing written for another mode.
  uint32_t SetTxLowLatencyRegister(uint32_t n, uint32_t Mode_UL);
  uint32_t ResetTxLowLatencyRegister(uint32_t n);
  uint32_t Board_SetCSCRegister(uint32_t Address_UL, uint32_t Value_UL);
  // Address of value k of channel n's matrix in the conversion block.
  static uint32_t CscAddress(uint32_t n, uint32_t IsRx_UL, uint32_t k);
  uint32_t Channel_ConfigureCSC(uint32_t n, uint32_t IsRx_UL, const _CORE_CSC_MATRIX &Matrix_X);

  // ---- on-board buffer layout ------------------------------------------------------------------
  // The memory layout in force for a stream.
  enum QuarlF_ONBOARD_BUFFER_MAPPING : uint32_t {
    QUARLF_MAPPING_8K_MERGED = 0,
    QUARLF_MAPPING_4K_MERGED = 1,
    QUARLF_MAPPING_WIDE_PIXELS = 2,   // more than 4 bytes per pixel
    QUARLF_MAPPING_NARROW_PIXELS = 3, // at most 4 bytes per pixel
    QUARLF_MAPPING_T4B = 4,           // board models 94, 97 and 100
    QUARLF_MAPPING_T4B_8K_MERGED = 5,
  };
  // The kinds of buffer of one channel, as the address rule and the
  // base-address registers see them.
  enum QuarlFBRD_CHN_DATA_TYPE : uint32_t {
    CHN_DATA_TYPE_VIDEO = 0, // the Y plane of planar packings
    CHN_DATA_TYPE_ANC_Y = 1, // ANC set 0
    CHN_DATA_TYPE_ANC_C = 2,
    CHN_DATA_TYPE_VIDEO_SND_PATH = 3, // the thumbnail path, receive only
    CHN_DATA_TYPE_PLANE_1 = 4,        // U, or UV of the semi-planar packing
    CHN_DATA_TYPE_PLANE_2 = 5,        // V
    CHN_DATA_TYPE_ANC_Y_SET1 = 6,
    CHN_DATA_TYPE_ANC_C_SET1 = 7,
    CHN_DATA_TYPE_ANC_Y_SET2 = 8,
    CHN_DATA_TYPE_ANC_C_SET2 = 9,
    CHN_DATA_TYPE_ANC_Y_SET3 = 10,
    CHN_DATA_TYPE_ANC_C_SET3 = 11,
  };
  // The buffer-queue data types shared with the kernel driver (0 to 55),
  // by their first member; link k adds as the lookups below say.
  enum QuarlFBRD_BUFQ_DATA_TYPE : uint32_t {
    BUFQ_DATA_TYPE_VIDEO = 0,      // 3k
    BUFQ_DATA_TYPE_ANC_Y = 1,      // 3k + 1, ANC set 0
    BUFQ_DATA_TYPE_ANC_C = 2,      // 3k + 2
    BUFQ_DATA_TYPE_THUMBNAIL = 24, // 24 + k
    BUFQ_DATA_TYPE_PLANE_U = 44,   // 44 + 2k
    BUFQ_DATA_TYPE_PLANE_V = 45,   // 45 + 2k
    BUFQ_DATA_TYPE_PLANE_UV = 52,  // 52 + k
    BUFQ_DATA_TYPE_COUNT = 56,
  };
  // User parameters of the buffer-queue description: the extra start
  // addresses of buffer b (12 words each), then the on-board address of
  // buffer b of data type t at 135 + 8t + b.
  static constexpr uint32_t QuarlFBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR_VIDEO_ADVLP = 39;
  static constexpr uint32_t QuarlFBRD_BUFQUEUE_USRPARAM_IDX_ONBRD_BUF_ADDR = 135;
  // The user-parameter index of buffer 0 of a link's video (or thumbnail),
  // planes and semi-planar plane; -1 for a link of 4 and above.
  static int32_t GetVideoAddressBase(int Thumbnail_i, uint32_t Link_UL);
  static int32_t GetPlanarYAddressBase(uint32_t Link_UL);
  static int32_t GetPlanar1AddressBase(uint32_t Link_UL);
  static int32_t GetPlanar2AddressBase(uint32_t Link_UL);
  static int32_t GetSemiPlanarAddressBase(uint32_t Link_UL);
  // The arguments of the address rule of one buffer.
  struct OnBoardLayout {
    uint32_t Mapping_UL;
    uint32_t NbLinks_UL;
    uint32_t LinkFactor_UL;
    uint32_t TransportLinks_UL;
    uint32_t NbCoupledLinks_UL;
    uint32_t DualInterface_B;
    uint32_t LowLatencyMode_UL;
    uint32_t ThreeGOverTwoHd_B;
  };
  // The on-board byte address of buffer b of channel data type t of device
  // channel c; ONBOARD_INVALID_ADDRESS for a mapping above 5 or a link set
  // that leaves no buffer per channel slot.
  static uint32_t Helper_GetOnBoardAddress(const OnBoardLayout &Layout_X, uint8_t c, uint32_t t, uint32_t b);
  // The parameter-ROM address word of (direction, channel, data type), the
  // parameter index and whether it is a metadata parameter; 0 for the second
  // video path of a transmit channel, else 1.
  static uint32_t Helper_RegisterParamROMA(uint32_t IsTx_UL, uint8_t c, uint32_t t, uint32_t *pAddressWord_UL,
                                           uint32_t *pParameter_UL, uint32_t *pIsMetadata_UL);
  // Programs the base address of buffer b (0 to 15) of one channel data type
  // through the parameter-ROM couple, both words under the register-couple
  // mutex; 3 and nothing written for a refused combination or index.
  uint32_t Board_SetOnBoardBufferBaseAddr(uint32_t IsTx_UL, uint8_t c, uint32_t t, uint32_t b, uint32_t Address_UL);
  // ANC lookups by Y (non-zero) or C, link j and ANC set s (0 to 3); out of
  // range: 0 for the first two, -1 for the others.
  static uint32_t GetAncBufferQueueDataType(uint32_t IsY_UL, uint32_t j, uint32_t s);
  static uint64_t GetAncDataContent(uint32_t IsY_UL, uint32_t j, uint32_t s);
  static int32_t GetAncAddressBase(uint32_t IsY_UL, uint32_t j, uint32_t s);
  static int32_t GetAncChannelDataType(uint32_t IsY_UL, uint32_t s);
  static constexpr uint32_t ONBOARD_INVALID_ADDRESS = 0xFFFFFFFF;
  // One channel's buffers as the buffer-queue set-up lays them out.
  struct ONBOARD_CHANNEL {
    uint32_t Mapping_UL;
    uint32_t NbBuffers_UL;
    uint32_t IsTx_B;
    uint8_t Channel_UB;
    uint32_t NbLinks_UL;
    uint32_t LinkFactor_UL;
    uint32_t NbCoupledLinks_UL;
    uint32_t Quadrant_B;
    uint32_t CoreFormat_UL;
    uint32_t LowLatencyMode_UL;
    uint32_t DualInterface_B;
    uint32_t ThreeGOverTwoHd_B;
    uint32_t PlanarSeparate_B;
    uint32_t CoupledSpacing_UL;
    OnBoardLayout Layout(uint32_t TransportLinks_UL) const;
  };
  // Programs every base address of a channel's buffers (video planes,
  // thumbnail, coupled links, ANC); the caller holds the board's register
  // mutex. Channels beyond the device are skipped.
  void Board_SetAllOnBoardBufferBaseAddr(const ONBOARD_CHANNEL &Channel_X, uint32_t LinkFactorForRegisters_UL,
                                         uint32_t ChannelOffset_UL, uint32_t VideoSize_UL, uint32_t ThumbnailSize_UL);
  // Writes the on-board address user parameters of a buffer-queue
  // description (buffers 0 to 7 of each data type and the extra start
  // addresses); the buffer sizes are already in the description.
  static void Helper_FillOnBoardAddresses(const ONBOARD_CHANNEL &Channel_X, uint32_t TransportLinks_UL,
                                          SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParam_X, uint32_t LineSize_UL,
                                          uint32_t LineCount_UL, uint32_t FieldMerge_B, uint32_t Field1ActiveLines_UL,
                                          uint32_t Psf_B);

  // ---- Buffer filling and the data-block low-latency mode (QuarlFDrvIFFilling.cpp) ---------------
  // Shadow register 1 bit of the data-block mode, the BAR 1 word of its ANC
  // block size and the largest size the word holds.
  static constexpr uint32_t DATA_BLOCK_MODE_BIT = 0x40;
  static constexpr uint32_t ANC_BLOCK_SIZE_REGISTER = 0x5F8;
  static constexpr uint32_t ANC_BLOCK_SIZE_MAX = 4095;
  // The DMA engine's type index of buffer-queue data types 0 to 51 (1 to 9;
  // 0 for none, or when Flag_B is clear).
  static uint32_t GetChunkModeTypeIndex(uint32_t DataType_UL, bool Flag_B);
  // A type index in the transmit (8 for none) and receive (9 for none)
  // numbering.
  static uint32_t TxPcieBridgeIndexToTypeIndex(uint32_t TypeIndex_UL);
  static uint32_t RxPcieBridgeIndexToTypeIndex(uint32_t TypeIndex_UL);
  // The link of a channel a data type belongs to.
  static uint32_t GetBufQueueDataTypeChannelOffset(uint32_t DataType_UL, bool Flag_B, uint32_t NbSubLinks_UL);
  // The filling selector of a receive data type on device channel n; 0xFFFFFFFF
  // for a type with no type index.
  static uint32_t RxFillingSelector(uint32_t DataType_UL, uint32_t n, uint32_t NbSubLinks_UL);
  // How far a buffer being captured is filled; pInfo_X receives the set's
  // record (its slot word kept).
  uint32_t GetBufferFilling(uint32_t DataType_UL, uint32_t n, uint32_t NbSubLinks_UL, uint32_t BufferHandle_UL,
                            uint32_t *pFilling_UL, SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
  // Tells the device how far a buffer being played is filled.
  uint32_t SetBufferFilling(uint32_t DataType_UL, uint32_t n, uint32_t NbSubLinks_UL, uint32_t Filling_UL,
                            uint32_t IsLast_UL);
  uint32_t SetDataBlockMode(bool Enable_B);
  uint32_t SetAncBlockSize(uint32_t Size_UL);
  // A transfer is queued only when its kind matches the device's mode.
  using CStreamDrvIF::AddDMARequest;
  uint32_t AddDMARequest(SkelDrvProtocol_NS::DMA_REQUEST_USER *pRequest_X, uint32_t Selector_UL) override;

  // ---- SDI receive channels (n device-relative; 3 beyond the device's channels) ------------------
  uint32_t FillRXDriverProperties(uint32_t n, const _SDI_RX_CHANNEL_START_PARAM &Param_X);
  // The device takes every start record as it is: both answer 1.
  static int RxParamsAreConsistent(const _SDI_RX_CHANNEL_START_PARAM &) { return 1; }
  static int TxParamsAreConsistent(const _SDI_TX_CHANNEL_START_PARAM &) { return 1; }
  uint32_t Sdi_Channel_Rx_Start(uint32_t n, const _SDI_RX_CHANNEL_START_PARAM &Param_X);
  uint32_t Sdi_Channel_Rx_Stop(uint32_t n, const _SDI_RX_CHANNEL_STOP_PARAM &) { return Channel_SdiRx_Stop(n); }
  uint32_t Channel_SdiRx_Stop(uint32_t n);
  uint32_t Channel_SdiRx_EnableDataType(uint32_t n, uint32_t Mask_UL) { ZEP_OPERATION; return ChangeRxDataType(n, Mask_UL, true); }
  uint32_t Channel_SdiRx_DisableDataType(uint32_t n, uint32_t Mask_UL) { ZEP_OPERATION; return ChangeRxDataType(n, Mask_UL, false); }
  uint32_t Sdi_Channel_Rx_EnableDataType(uint32_t n, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Param_X) {
    return Channel_SdiRx_EnableDataType(n, Param_X.DataType_UL);
  }
  uint32_t Sdi_Channel_Rx_DisableDataType(uint32_t n, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Param_X) {
    return Channel_SdiRx_DisableDataType(n, Param_X.DataType_UL);
  }
  uint32_t Channel_SdiRx_SetThumbnailsRatio(uint32_t n, uint32_t Ratio_UL);
  uint32_t Channel_SdiRx_SetThumbnailsFrameDecimation(uint32_t n, uint32_t Numerator_UL, uint32_t Denominator_UL);
  uint32_t Sdi_Channel_Rx_GetStatus(uint8_t n, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) override;
  // The board programs the capture lines itself on this platform.
  uint32_t Sdi_Channel_Rx_ConfigCapturedVbiLines(uint32_t, const SDI_RX_CHANNEL_CAPTURED_VBI_LINES &) {
    return SkelDrvProtocol_NS::DRV_STS_NOT_IMPLEMENTED_YET;
  }

  // ---- SDI transmit channels ------------------------------------------------------------------------
  // The TX channel state word (driver property 77 + n).
  static uint32_t TxStateWord(uint32_t RxChannel_UL, uint32_t LowLatency_UL, uint32_t ThreeGOverTwoHd_B,
                              uint32_t SubLinks_UL);
  uint32_t FillTXDriverProperties(uint32_t n, uint32_t RxChannel_UL, uint32_t LowLatency_UL, uint32_t ThreeGOverTwoHd_B,
                                  uint32_t KeepBuffersEmpty_B, uint32_t SubLinks_UL);
  uint32_t Sdi_Channel_Tx_Start(uint32_t n, const _SDI_TX_CHANNEL_START_PARAM &Param_X);
  uint32_t Sdi_Channel_Tx_Stop(uint32_t n, const _SDI_TX_CHANNEL_STOP_PARAM &Param_X);
  uint32_t Sdi_Channel_Engage_Preload(uint32_t n, uint32_t CoupledLinks_UL);
  uint32_t Channel_SdiTx_Offset(uint32_t n, uint32_t Offset_UL, uint32_t *pLatchMask_UL);
  uint32_t Channel_SdiTx_Offset_Latch(uint32_t LatchMask_UL);
  // The channel's timing generator: timing row, clock word and payload
  // identifiers of every link.
  uint32_t Board_SetupVTG(uint32_t n, const _SETUP_VTG_PARAMS &Param_X);
  // The TX command bits of a genlock circuit's timing.
  uint32_t TxCmdBaseWord(uint32_t Circuit_UL) const { return GetTimingGeneratorRegisters(Circuit_UL).TxGenlockBits_UL; }
  // The description of circuit 0 is filled when the device opens; the
  // device describes no second circuit (its record stays empty).
  const TIMING_GENERATOR_REGISTERS &GetTimingGeneratorRegisters(uint32_t Circuit_UL) const {
    return mpTimingGenerator_X[Circuit_UL & 1];
  }

  // ---- Genlock circuit 0 (QuarlFDrvIFGenlock.cpp); 3 for another circuit ------------------------
  static constexpr uint32_t NO_CLOCK_SOURCE = 0xFFFFFFFF;
  // The control word's clock-source code of a reference clock source word.
  static uint32_t GenlockClockSourceCode(SDI_REF_CLOCK_SRC Source_UL);
  uint32_t Board_SetGenlockClkSrc(SDI_REF_CLOCK_SRC Source_UL, uint32_t Circuit_UL);
  uint32_t Board_GenlockActivate(uint32_t Circuit_UL, uint32_t On_UL);
  // Through the system controller, with the reclocker code of the standard.
  uint32_t Board_GenlockEnable(uint32_t Circuit_UL, uint32_t Enable_UL, uint32_t Standard_UL, uint32_t Adjustable_UL);
  uint32_t Genlock_GetStatus(uint32_t *pRefPresent_UL, uint32_t *pLocked_UL, uint32_t Circuit_UL);
  uint32_t Genlock_SetOffset(uint32_t Circuit_UL, uint32_t Value_UL);
  // The reference's standard as the system controller detects it;
  // 0xFFFFFFFF without a reference.
  uint32_t Board_GetInputFormat(uint32_t Circuit_UL, uint32_t *pStandard_UL);
  // Loads the master timing generator: timing words, cross-genlock word and
  // payload identifier of the MTG standard; 11 for rates that cannot lock.
  uint32_t Board_SetupMasterVTG(uint32_t Mtg_UL, uint32_t Reference_UL, uint32_t Divider_UL, uint32_t Circuit_UL);

  // ---- The interfaces of the board's genlock and black-burst output components
  // (QuarlFDrvIFComponents.cpp): built on first use, null while the device is not open.
  Genlock_NS::CGenlockBySCPDrvIF *GetIGenlockDrvIF();
  OutBlackburst_NS::COutBlackburstDrvIF *GetIOutBlackburstDrvIF();

private:
  static CQuarlDrvIF_NS::ArmParamsIn GetArmParams();
  static CQuarlDrvIF_NS::GstsParamsIn GetGstsParams(CSkelDrvIF &DrvIF_X);
  static CQuarlDrvIF_NS::GCMDParamsIn GetGCMDParams();
  static CQuarlDrvIF_NS::MailboxParamsIn GetMailboxParams();
  static CQuarlDrvIF_NS::WatchdogParamsIn GetWatchdogParams();
  uint32_t ChangeRxDataType(uint32_t n, uint32_t Mask_UL, bool Enable_B);

  CScpSdiHWGnlkIF mScp_X;
  uint8_t mDeviceSlot_UB;
  QUARLF_DEVICE_INFO mInfo_X = {};
  TIMING_GENERATOR_REGISTERS mpTimingGenerator_X[2] = {};
  std::unique_ptr<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr> mpAtomic_X;
  std::unique_ptr<Genlock_NS::CGenlockBySCPDrvIF> mpGenlock_X;
  std::unique_ptr<OutBlackburst_NS::COutBlackburstDrvIF> mpOutBlackburst_X;
};

} // namespace CQuarlFDrvIF_NS
