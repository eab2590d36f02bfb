#pragma once
// The driver interface base of the two IP boards: the board information
// loaded from driver properties when the node opens, the MicroBlaze
// processor reached through its own mailbox (revision, IP core versions,
// program upgrade), the channel command and status bit positions of the
// shared register layout, temperature, the 27 MHz counter and the PTP time
// registers. The platforms give the offsets of their first RX and TX channel
// and the Ethernet PHY status.
//
// Results are driver status codes. State: the board information, loaded
// once and again after a MicroBlaze upgrade. Thread class: no lock of its
// own; the boards hold board mutex 2 around MicroBlaze use.

#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlash2.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_MT.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/ZoneFlashIF.h"

#include <cstdint>
#include <memory>

namespace CQuarlMDrvIF_NS {

inline constexpr uint32_t QUARLM_PRODUCT_FAMILY_IP = 6;
inline constexpr uint32_t MICROBLAZE_TIMEOUT_MS = 1000;
inline constexpr uint32_t MICROBLAZE_REVISION_TIMEOUT_MS = 3000;
inline constexpr uint32_t MICROBLAZE_BLOCK_BYTES = 1024;
inline constexpr uint32_t MICROBLAZE_BLOCK_WORDS = 264;
inline constexpr uint32_t QUARLM_MAC_BLOCK = 0x1FC0000;

// MicroBlaze operation codes; bit 15 marks a write.
enum QUARLM_MB_COMMAND : uint32_t {
  QUARLM_MB_REVISION = 0x0000,
  QUARLM_MB_STOP_APPLICATION = 0xC00A,
  QUARLM_MB_WRITE_BLOCK = 0xC008,
  QUARLM_MB_END_OF_UPGRADE = 0xC009,
};
// Direction of a channel.
enum CHANNEL : uint32_t { CHANNEL_RX = 0, CHANNEL_TX = 1 };
// (number of input words << 16) | operation code.
constexpr uint32_t MicroblazeCommandWord(uint32_t Operation_UL, uint32_t NbIn_UL) {
  return NbIn_UL << 16 | Operation_UL;
}

enum QUARLM_REGISTER : uint32_t {
  QUARLM_REG_GSTS = 0x00,
  QUARLM_REG_TEMPERATURE = 0x20,
  QUARLM_REG_FLASH_CTRL = 0x60,
  QUARLM_REG_FLASH_ADDRESS = 0x68,
  QUARLM_REG_ARM_UART_STATUS = 0x78,
  QUARLM_REG_ARM_UART_DATA = 0x80,
  QUARLM_REG_27MHZ_HIGH = 0x338,
  QUARLM_REG_27MHZ_LOW = 0x340,
  QUARLM_REG_PTP_SECONDS_LOW = 0x3A8,
  QUARLM_REG_PTP_SECONDS_HIGH = 0x3B0,
  QUARLM_REG_PTP_NANOSECONDS = 0x3B8, // write: seconds to load
  QUARLM_REG_PTP_LOAD_NANOSECONDS = 0x3C0,
};
enum QUARLM_SHADOW : uint32_t {
  QUARLM_SHADOW_GCMD = 1,
  QUARLM_SHADOW_WATCHDOG = 18,
  QUARLM_SHADOW_TX_SCENARIO = 33,
};
enum QUARLM_GCMD_BIT : uint32_t {
  QUARLM_GCMD_RELOAD = 0x1,
  QUARLM_GCMD_LATCH_PHASE = 0x2,
  QUARLM_GCMD_LATCH_27MHZ = 0x20,
  QUARLM_GCMD_LOAD_PTP = 0x100,
  QUARLM_GCMD_LATCH_PTP = 0x200,
};

// The board information, from the driver properties named beside each field.
struct QUARLM_BOARD_INFO {
  uint32_t ProductFamily_UL = 0;      // 352
  uint32_t FpgaVersion_UL = 0;        // 353
  uint8_t NbPhysicalRx_UB = 0;        // 39
  uint8_t NbPhysicalTx_UB = 0;        // 40
  uint8_t NbLogicalRx_UB = 0;         // 174
  uint8_t NbLogicalTx_UB = 0;         // 175
  uint64_t Serial_ULL = 0;            // 355 (high), 356 (low)
  uint32_t IpFeatures_UL = 0;         // 365
  uint32_t RequestedFpga_UL = 0;      // 360
  uint32_t RequestedArm_UL = 0;       // 362
  uint32_t Word366_UL = 0;            // 366
  uint32_t Word354_UL = 0;            // 354
  uint32_t MicroblazeRevision_UL = 0; // 364
  uint32_t RequestedScp_UL = 0;       // 368
  uint32_t Word359_UL = 0;            // 359
  uint32_t Word361_UL = 0;            // 361: 12 refuses the ARM version read
  uint32_t Word363_UL = 0;            // 363
  uint32_t FlashType_UL = 0;          // 369: 0 parallel NOR, 1 or 17 zone flash
};

// The Ethernet PHY counters of a port.
struct IP_RX_ETH_PHY_STATUS {
  uint32_t Packets_UL, Errors_UL, Discarded_UL, TotalBitrate_UL;
};

// The order the properties are read in.
inline constexpr uint32_t QUARLM_INFO_PROPERTIES[] = {352, 353, 39,  40,  174, 175, 355, 356, 365, 360,
                                                      362, 366, 354, 364, 368, 359, 361, 363, 369};

class CQuarlMDrvIF : public CQuarlDrvIF_NS::CQuarlDrvIF, public CZoneFlashIF, public IMacAddr {
public:
  CQuarlMDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X);
  ~CQuarlMDrvIF() override;

  // ---- Board information ------------------------------------------------------------
  // Stops at the first failing read, the later fields keeping their values.
  uint32_t Board_LoadDriverProperties() override;
  const QUARLM_BOARD_INFO &Board_GetInfo() const { return mInfo_X; }
  static uint32_t IsBoardFeatureAvailable(uint32_t Features_UL, uint32_t Bit_UL) {
    return (Features_UL & Bit_UL) != 0 ? 1 : 0;
  }

  // ---- MicroBlaze ---------------------------------------------------------------------
  CMailboxIF &GetIMailboxIF() { return *mpMicroblaze_X; }
  // A command description with only its time-out set.
  static _MAILBOX_CMD_PARAMS GetMailboxCommunicationParams(uint32_t TimeoutMs_UL) {
    _MAILBOX_CMD_PARAMS Params_X;
    Params_X.TimeoutMs_UL = TimeoutMs_UL;
    return Params_X;
  }
  // One command through the MicroBlaze mailbox.
  uint32_t Board_MicroblazeCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                               uint32_t NbOut_UL, uint32_t TimeoutMs_UL);
  uint32_t Board_GetMicroblazeRevID(uint32_t *pRevision_UL) override;
  uint32_t Board_GetIPCoreVersion(int Which_i, uint32_t *pVersion_UL);
  // Blocks of 1,024 bytes with a word checksum, then the end command; the
  // revision is read back into property 364 whatever happened.
  uint32_t Board_MicroblazeUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) override;
  virtual uint32_t Board_RX_GetIPEthernetPHYStatus(uint32_t Port_UL, uint32_t Channel_UL, int Reset_i,
                                                   IP_RX_ETH_PHY_STATUS *pStatus_X) = 0;

  // ---- Channel layout --------------------------------------------------------------------
  virtual uint32_t GetTxChannelOffset() = 0;
  virtual uint32_t GetRxChannelOffset() = 0;
  uint32_t GetTXCMDIdx(uint32_t Channel_UL);
  uint32_t GetRXCMDIdx(uint32_t Channel_UL);
  uint32_t GetRXSRBitParity(uint32_t Channel_UL) { return RxBit(1, Channel_UL); }
  uint32_t GetRXSRBitOverrun(uint32_t Channel_UL) { return RxBit(2, Channel_UL); }
  uint32_t GetRXSRBitStsChange(uint32_t Channel_UL) { return RxBit(4, Channel_UL); }
  uint32_t GetRXSRBitBufferReady(uint32_t Channel_UL) { return RxBit(8, Channel_UL); }
  uint32_t GetTXSRBitUnderrun(uint32_t Channel_UL) { return TxBit(2, Channel_UL); }
  uint32_t GetTXSRBitBufferEmpty(uint32_t Channel_UL) { return TxBit(8, Channel_UL); }
  uint32_t GetEODRXBit(uint32_t Channel_UL) { return 1u << ((Channel_UL + GetRxChannelOffset()) % 32); }
  uint32_t GetEODTXBit(uint32_t Channel_UL) { return 1u << ((Channel_UL + GetTxChannelOffset() + 8) % 32); }
  static uint32_t GetTXScenarioMask(uint32_t Index_UL) { return Index_UL < 8 ? 0xFu << (4 * Index_UL) : 0; }
  uint32_t SetTxScenarioReg(uint32_t Channel_UL, uint32_t Scenario_UL);

  // ---- Board registers ---------------------------------------------------------------------
  // Bounded wait on the busy bit after latching the phase.
  uint32_t Board_LatchPhase();
  uint32_t GetPTPTime(uint64_t *pSeconds_ULL, uint32_t *pNanoseconds_UL);
  uint32_t SetPTPTime(uint64_t Seconds_ULL, uint32_t Nanoseconds_UL);
  // Degrees Celsius, truncated toward zero.
  uint32_t Board_GetTemperature(int32_t *pCelsius_i);
  uint32_t Board_Get27MhzTime(uint64_t *pTicks_ULL);
  // The board reads the one LTC input it has, whatever the source.
  using CQuarlDrvIF::Board_GetTimeCode;
  uint32_t Board_GetTimeCode(CQuarlDrvIF_NS::_Quarl_TIMECODE_SOURCE, int32_t *pLocked_i, float *pFrameRate_f,
                             uint64_t *pPacket_ULL) {
    return Board_GetTimeCode(pLocked_i, pFrameRate_f, pPacket_ULL);
  }
  uint32_t Board_DetectCompanionCard(uint32_t Type_UL, uint32_t *pPresent_UL);

  // ---- MAC addresses in the flash (old flash layout, IMacAddr) -----------------------------
  // The factory or custom address of port 0 or 1 into the low 48 bits. The
  // flash operations refuse a zone-flash board under their own names.
  uint32_t Board_ReadMACAddrFromFlash(uint32_t Port_UL, int Custom_i, uint64_t *pMac_ULL) override;
  // Rewrites the whole MAC block; nothing is unlocked or erased unless the
  // four addresses were all read, so the factory addresses survive.
  uint32_t Board_WriteMACAddrInFlash(uint32_t Port_UL, int Custom_i, uint64_t Mac_ULL) override;

  uint32_t Board_WriteBiDirInfo(uint32_t First_UL, uint32_t Second_UL, int Third_i);
  // The firmware images by flash type: the driver's PROM request on the old
  // flash, the zones on the zone flash (1 or 17), else "Invalid Flash type".
  uint32_t Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoReload_i,
                              INotifyProgressFunctor *pProgress_X) override;
  uint32_t Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                            INotifyProgressFunctor *pProgress_X) override;
  // The zone flash; its operations (IFlash) run whatever the flash type, the
  // register-level ones (INorFlashInterface) only on the old flash.
  IFlash *GetIFlash() override { return &mFlash2_X; }
  // The zone flash answers the serial number of the board information; the
  // old flash reads its protection register.
  uint32_t Board_ReadSSN(int64_t *pSerial_LL);
  // Old flash only.
  uint32_t Board_SetAsynchronous();
  uint32_t IFabInfo_GetSizeInUlong() override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;

private:
  uint32_t RxBit(uint32_t Bit_UL, uint32_t Channel_UL) {
    return Bit_UL << ((4 * (Channel_UL + GetRxChannelOffset())) % 32);
  }
  uint32_t TxBit(uint32_t Bit_UL, uint32_t Channel_UL) {
    return Bit_UL << ((4 * (Channel_UL + GetTxChannelOffset())) % 32);
  }
  uint32_t ReadRegister(uint32_t Offset_UL, uint32_t *pValue_UL);
  // The old NOR flash is the only layout reached here; other types are
  // refused with "Invalid Flash type".
  bool OldFlash(const char *pOperation_c);
  bool ZoneFlash() const { return IsZoneFlash(mInfo_X.FlashType_UL); }
  // The zone map of the zone flash (byte addresses).
  void InitializeNorFlash2();

  QUARLM_BOARD_INFO mInfo_X;
  std::unique_ptr<CMailboxIF> mpMicroblaze_X;
  _NOR_FLASH_REG mNorReg_X = {};
  Quarl_NorFlash_PC mNorPc_X;
  CNorFlash2 mFlash2_X;
  Quarl_NorFlash_MT mNorMt_X;
};

} // namespace CQuarlMDrvIF_NS
