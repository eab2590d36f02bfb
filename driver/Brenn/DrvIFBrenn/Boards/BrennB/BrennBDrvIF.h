#pragma once
// The driver interface of one BrennB board ("zento-brennb"), a 12G SDI board
// of the second family. On top of the family base it owns the system
// controller (board mailbox, board configuration), the temperature sensor and
// the register-driven genlock, and turns the driver-level SDI channel records
// into the board's command registers (BrennBDrvIFChannels.cpp).
//
// Results are driver statuses (0 success, 3 bad argument, 10 for too many
// VBI lines, others from the kernel driver). A multi-write sequence stops at
// its first failing write; the writes done stay done.
//
// State: none of its own beyond the base's board information and the
// genlock member's constant source map; the channel, watchdog and genlock
// registers are board state shared by every process. Thread class: callers
// serialise board-level changes under the board lock.

#include "driver/Brenn/DrvIFBrenn/BrennDrvIF.h"
#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"
#include "driver/Repository/DrvIF/Features/TemperatureDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpSdiIF.h"
#include "driver/Repository/DrvIF/OnBoardAddresses/OnBoardAddresses.h"
#include "driver/Repository/DrvIF/Sdi/ISdiDrvIF.h"
#include "driver/Repository/DrvIF/Sdi/SdiChannelRecords.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"

#include <cstdint>
#include <memory>

namespace CBrennBDrvIF_NS {

inline constexpr const char *BRENNB_DRIVER_NAME = "zento-brennb";
inline constexpr uint32_t BRENNB_MODEL_NUMBER = 3;
inline constexpr uint32_t BRENNB_VERSION_WORD = 0x06020001;

enum BRENNB_SHADOW : uint32_t {
  BRENNB_SHADOW_GCMD = 1,
  BRENNB_SHADOW_RX_ENABLE = 2, // 4 bits per RX; a running RX has 10 << 4n
  BRENNB_SHADOW_TX_ENABLE = 3, // 4 bits per TX; a running TX has 11 << 4n
  BRENNB_SHADOW_WATCHDOG = 4,
};
enum BRENNB_REGISTER : uint32_t {
  BRENNB_REG_GSTS = 0,
  BRENNB_REG_TEMPERATURE = 32,
  BRENNB_REG_BLACKBURST = 64,
  BRENNB_REG_MASTER_VTG = 96,
  BRENNB_REG_TX_OFFSET = 112,
  BRENNB_REG_VIRTUAL_GENLOCK = 120,
  BRENNB_REG_PARAM_ROM_A = 128,
  BRENNB_REG_PARAM_ROM_D = 136,
  BRENNB_REG_RX_PHASE_0 = 216, // + 8n
  BRENNB_REG_TIME_HIGH = 288,
  BRENNB_REG_TIME_LOW = 296,
  BRENNB_REG_FRAME_ACCURATE_READY = 376,
  BRENNB_REG_RX_VPID_0 = 384, // + 8n
  BRENNB_REG_BUFFER_SELECT = 584,
  BRENNB_REG_BUFFER_FILLING = 592,
  BRENNB_REG_LOW_LATENCY_ANC_BLOCK = 600,
};
inline constexpr uint32_t BRENNB_NB_CHANNELS = 4;
// The board's buffer memory, in units of 64 MiB (512 MiB).
inline constexpr uint32_t BRENNB_MEMORY_UNITS = 8;
inline constexpr uint32_t BRENNB_PROP_WATCHDOG_TRIGGERED = 349;

// Watchdog word: the period in ticks of 1/12,500 ms, TX tri-state on expiry,
// re-arm strobe, enable.
inline constexpr uint32_t BRENNB_WATCHDOG_TICKS_PER_MS = 12500;
inline constexpr uint32_t BRENNB_WATCHDOG_COUNT_MASK = 0x1FFFFFFF;
inline constexpr uint32_t BRENNB_WATCHDOG_TRISTATE = 1u << 29;
inline constexpr uint32_t BRENNB_WATCHDOG_REARM = 1u << 30;
inline constexpr uint32_t BRENNB_WATCHDOG_ENABLE = 1u << 31;
// Bits of the global command word (shadow 1) and status word (register 0).
inline constexpr uint32_t BRENNB_GCMD_LATCH_TIME = 0x10;
inline constexpr uint32_t BRENNB_GCMD_LATCH_PHASE = 0x20;
inline constexpr uint32_t BRENNB_GCMD_LOW_LATENCY_BLOCK = 0x40;
inline constexpr uint32_t BRENNB_GSTS_LATCH_BUSY = 0x200;
// The latch completes within microseconds on a board; past this the board
// is taken as stuck and the measurement answers a time-out.
inline constexpr uint32_t BRENNB_PHASE_LATCH_TIMEOUT_MS = 100;
// The kernel requests of the low-latency buffer filling.
inline constexpr uint32_t BRENNB_IOCTL_GET_BUFFER_FILLING = 0xc3d0db49;
inline constexpr uint32_t BRENNB_IOCTL_SET_BUFFER_FILLING = 0x4018db4a;

// The RX status record of the driver (fields in order; one more word than
// the board fills: the payload-identifier flag).
using BRENNB_RX_STATUS = _SDI_RX_GET_CHANNEL_STATUS;

// The three fields of the command words a data format sets: A bit 11, B bits
// 9-10, C bits 7-8.
struct BRENNB_FORMAT_BITS {
  uint32_t A_UL, B_UL, C_UL;
};

class CBrennBDrvIF : public CBrennDrvIF_NS::CBrennDrvIF, public ISdiDrvIF, public CClockReconstructionDrvIF {
public:
  explicit CBrennBDrvIF(const BoardDescription &Board_X);
  ~CBrennBDrvIF() override;

  static CDriverDescription DriverDescription();
  // Number of "zento-brennb" device nodes that open.
  static uint32_t GetNbBoard();

  const CBrennDrvIF_NS::BOARD_INFO &BoardBrennB_GetInfo() const { return *Board_GetInfo(); }
  CScpSdiIF &GetScp() { return mScp_X; }
  IBoardCfg *GetIBoardCfg() { return &mScp_X; }
  ITemperatureDrvIF *GetITemperatureDrvIF() { return &mTemperature_X; }
  Genlock_NS::IGenlockDrvIF *GetIGenlockDrvIF() { return mpGenlock_X.get(); }

  // ---- Watchdog (shadow register 4) -------------------------------------------------------
  uint32_t Board_WatchdogDisable();
  uint32_t Board_WatchdogEnable(uint32_t PeriodMs_UL, bool Passthrough_B);
  uint32_t Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL);
  uint32_t Board_WatchdogArm();
  uint32_t Board_WatchdogHasTriggered(uint32_t *pTriggered_UL);

  // ---- Time and measurement ---------------------------------------------------------------
  // The 27 MHz counter, latched now.
  uint32_t Get27MhzTime(uint64_t *pTicks_ULL);
  // Latches the RX phases and waits, bounded, for the board to have done so:
  // 1 (time-out) when the busy bit stays set.
  uint32_t LatchPhase();
  // 0xFFFFFFFF with a message for an RX above 3.
  uint32_t GetRxPhase(uint32_t Rx_UL);
  uint32_t GetRxVpid(uint32_t Rx_UL);

  // The parameter-ROM address word of the on-board address manager: 1 when
  // written, 0 for a null output or a data type above 7.
  static int GetParamRomA(CORE_CHANNEL_DIRECTION Direction_E, unsigned int Link_UL, unsigned int DataType_UL,
                          unsigned int Buffer_UL, unsigned int *pOut_UL);

  // ---- Low-latency buffer filling ---------------------------------------------------------
  uint32_t GetBufferFilling(uint32_t DataType_UL, uint32_t Channel_UL, uint32_t BufferId_UL, uint32_t *pFilling_UL,
                            SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
  uint32_t SetBufferFilling(uint32_t DataType_UL, uint32_t Channel_UL, uint32_t Value_UL, bool Last_B);

  // ---- SDI channel programming (BrennBDrvIFChannels.cpp) -----------------------------------
  // The 4-bit scenario code of the command registers; 3 with a message for a
  // scenario the board cannot run.
  static uint32_t ScenarioToHWCmdRegBits(uint32_t Scenario_UL, uint32_t DataFormat_UL, uint32_t *pCode_UL);
  static uint32_t DataFormatToHWCmdRegBits(uint32_t DataFormat_UL, BRENNB_FORMAT_BITS *pBits_X);
  static bool RxParamsAreConsistent(const _SDI_RX_CHANNEL_START_PARAM &Record_X);
  static bool TxParamsAreConsistent(const _SDI_TX_CHANNEL_START_PARAM &Record_X);
  // The bits a start ORs into the command and extended-command registers.
  static uint32_t FillRxCmd(const _SDI_RX_CHANNEL_START_PARAM &Record_X, uint32_t *pWord_UL);
  static uint32_t FillRxCmdExt(const _SDI_RX_CHANNEL_START_PARAM &Record_X, uint32_t *pWord_UL);
  static uint32_t FillTxCmd(const _SDI_TX_CHANNEL_START_PARAM &Record_X, uint32_t *pWord_UL);
  static uint32_t FillTxCmdExt(const _SDI_TX_CHANNEL_START_PARAM &Record_X, uint32_t *pWord_UL);
  // The RX channel-state property value of a record.
  static uint32_t RxChannelStateValue(const _SDI_RX_CHANNEL_START_PARAM &Record_X);

  // Kind 1: TX, else RX.
  uint32_t Sdi_Channel_SetScenario(uint32_t Kind_UL, uint32_t Index_UL, uint32_t Scenario_UL, uint32_t DataFormat_UL,
                                   uint32_t VideoStd_UL);
  uint32_t Sdi_Channel_Rx_Start(uint32_t Index_UL, const _SDI_RX_CHANNEL_START_PARAM &Record_X);
  uint32_t Sdi_Channel_Tx_Start(uint32_t Index_UL, const _SDI_TX_CHANNEL_START_PARAM &Record_X);
  uint32_t Sdi_Channel_Rx_Stop(uint32_t Index_UL);
  uint32_t Sdi_Channel_Tx_Stop(uint32_t Index_UL);
  uint32_t Sdi_Channel_Engage_Preload(uint32_t Index_UL);
  uint32_t Sdi_Channel_Rx_EnableDataType(uint32_t Index_UL, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Record_X);
  uint32_t Sdi_Channel_Rx_DisableDataType(uint32_t Index_UL, const SDI_RX_CHANNEL_CHANGE_DATA_TYPE &Record_X);
  uint32_t Sdi_Channel_Rx_ConfigCapturedVbiLines(uint32_t Index_UL, const SDI_RX_CHANNEL_CAPTURED_VBI_LINES &Lines_X);
  uint32_t Sdi_Channel_Rx_GetStatus(uint8_t Index_UB, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) override;
  // The status of a status word and payload identifier, as read.
  static void DecodeRxStatus(uint32_t Word_UL, uint32_t Vpid_UL, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X);

  // Format codes of the RX status word: rate (0 above 14), progressive, size
  // (both written when not null; returns the height).
  static uint32_t Sdi_DecodeFramerate(uint32_t Code_UL);
  static bool Sdi_DecodeProgressiveness(uint32_t Code_UL);
  static uint32_t Sdi_DecodeFrameSize(uint32_t Code_UL, uint32_t *pWidth_UL, uint32_t *pHeight_UL);

private:
  uint32_t CheckIndex(uint32_t Index_UL, bool Rx_B) const;
  uint32_t SetRxMandatoryRegistersForReception(uint32_t Index_UL, uint32_t Cmd_UL, uint32_t CmdExt_UL);
  uint32_t SetTxMandatoryRegistersForTransmission(uint32_t Index_UL, uint32_t Cmd_UL, uint32_t CmdExt_UL,
                                                  uint32_t BufferSize_UL);
  uint32_t ChangeRxDataType(uint32_t Index_UL, uint32_t Mask_UL, bool Enable_B);

  CScpSdiIF mScp_X;
  CTemperatureDrvIF mTemperature_X;
  std::unique_ptr<Genlock_NS::CGenlockByRegisterDrvIF> mpGenlock_X;
};

} // namespace CBrennBDrvIF_NS
