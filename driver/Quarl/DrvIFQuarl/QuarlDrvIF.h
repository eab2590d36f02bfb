#pragma once
// Common base of the first family's platform driver interfaces: the board
// mailbox, the family's board information from driver properties, the
// firmware PROM read and update through the driver, the ARM co-processor
// (commands, flash upgrade and read over its serial bootloader, start and
// stop), the watchdog switch-off, and the per-board firmware-upgrade mutex.
// The board-specific numbers come from five parameter providers given by the
// platform at construction.
//
// State: fixed at construction; the PROM partition size and the two flash
// addresses are set once by the platform constructor. Firmware PROM updates
// and ARM upgrades of one board exclude each other across processes through
// the firmware-upgrade mutex (not recursive: a thread holding it through
// GetFirmwareUpgradeLock must not call them). Reads take no lock.

#include "driver/Quarl/Drv_DrvIF_CommonQuarl/FlashSequences.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_MT.h"
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/MailboxIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StopSteps.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

// Returns at once from the enclosing driver operation with the driver status
// of a step that failed.
#define QUARL_TRY(Expression)                                                                                          \
  do {                                                                                                                 \
    const uint32_t Try_UL = (Expression);                                                                              \
    if (Try_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)                                                                 \
      return Try_UL;                                                                                                   \
  } while (0)


namespace CQuarlDrvIF_NS {

using DrvIFCommon_NS::CStopSteps;

struct ArmParamsIn {
  uint32_t BootloaderBoot_UL;
  uint32_t NormalBoot_UL;
  uint32_t EnableBit_UL;
  _MM32_REGISTER *pUartStatus_X; // null on platforms without the ARM's serial port
  _MM32_REGISTER *pUartData_X;
  uint32_t BootModeMask_UL;
  uint32_t ReadEndMask_UL;
};
struct GstsParamsIn {
  _MM32_REGISTER *pGeneralStatus_X;
  uint32_t BitMask_UL;
};
struct GCMDParamsIn {
  uint32_t ShadowIdx_UL;
  uint32_t BitMask_UL;
};
struct MailboxParamsIn {
  uint32_t ReadRevisionCmd_UL;
  uint32_t ReadSerialCmd_UL;
  uint32_t StartProcessCmd_UL;
  uint32_t StopProcessCmd_UL;
};
struct WatchdogParamsIn {
  uint32_t ShadowIdx_UL;
};

struct BOARD_INFO {
  uint8_t NbPhysicalRx_UB;
  uint8_t NbPhysicalTx_UB;
  uint8_t NbLogicalRx_UB;
  uint8_t NbLogicalTx_UB;
  uint32_t Info344_UL;
  uint32_t FamilyFeatures_UL;
  uint32_t Info345_UL;
  uint32_t Info350_UL;
  uint32_t BoardModel_UL;
  uint32_t Info347_UL;
  uint32_t FpgaFirmwareVersion_UL;
  uint32_t RequestedFpgaFirmwareVersion_UL;
  uint32_t Info346_UL;
  uint32_t Info351_UL;
};

// One board-information field loaded from a driver property: a 32-bit word,
// a byte (the value's low 8 bits) or one half of a 64-bit word (the value
// goes to bits Shift_UL to Shift_UL + 31, the other half stays).
struct PROPERTY_FIELD {
  PROPERTY_FIELD(uint32_t Property_UL, uint32_t *pWord_UL) : Property_UL(Property_UL), pWord_UL(pWord_UL) {}
  PROPERTY_FIELD(uint32_t Property_UL, uint8_t *pByte_UB) : Property_UL(Property_UL), pByte_UB(pByte_UB) {}
  PROPERTY_FIELD(uint32_t Property_UL, uint64_t *pWide_ULL, uint32_t Shift_UL)
      : Property_UL(Property_UL), pWide_ULL(pWide_ULL), Shift_UL(Shift_UL) {}
  uint32_t Property_UL;
  uint32_t *pWord_UL = nullptr;
  uint8_t *pByte_UB = nullptr;
  uint64_t *pWide_ULL = nullptr;
  uint32_t Shift_UL = 0;
};

// The family's TX scenario codes (the TX scenario field), at TX start or as
// Channel_SdiTx_SetScenario writes them: scenarios 0 to 2 give 1, 3 gives 2;
// 5 and 7 give StartCode_UL at start and 1 later; 6 gives 4 on the dual-link
// standards 19 to 21 and 37 to 41, otherwise as 5 and 7; 16 gives 2 at start
// and 1 later; 8 and 17 give 7; 11, 12, 18 and 19 give 8; 13 and 20 give 9;
// 14 and 21 give 10; 15 and 22 give 11. Any other scenario has no code
// (NO_TX_SCENARIO_CODE); a platform with codes of its own answers them first.
inline constexpr uint32_t NO_TX_SCENARIO_CODE = 0xFFFFFFFF;
uint32_t TxScenarioCode(uint32_t Scenario_UL, uint32_t VideoStd_UL, bool AtStart_B, uint32_t StartCode_UL);

// Where a platform's buffer-queue description keeps the on-board addresses
// of a channel's buffers: the buffers of a channel and the first user
// parameter of the video, audio, thumbnail and plane tables.
struct ONBOARD_USER_PARAMS {
  uint32_t NbBuffers_UL, Video_UL, Audio_UL, Thumbnail_UL, Plane_UL;
};
// Writes the on-board addresses of each buffer b into the description, from
// Address(data type, b) (data types 0 video, 1 audio, 4 thumbnail, asked in
// that order): the video address, or with separate planes (and a non-zero
// size 3) the three plane addresses, the second and third each 4 KiB-aligned
// past the one before; audio and thumbnail; with a second field, its
// addresses in the seven words of b from user parameter 38 (the planes' half
// sizes past each plane, else the 64-byte-aligned line size times the lines
// past the video).
void FillOnBoardUserParams(const ONBOARD_USER_PARAMS &Layout_X, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X,
                           int SecondField_i, uint32_t LineBytes_UL, uint32_t Lines_UL, int SeparatePlanes_i,
                           const std::function<uint32_t(uint32_t Type_UL, uint32_t Buffer_UL)> &Address);

// The first-family numbering of companion cards: 0 is the LTC card.
enum _Quarl_COMPANION_CARD_TYPE : uint32_t { QUARL_LTC_COMPANION_CARD = 0 };
// Where a board's timecode comes from (QuarlE names it and ignores it).
enum _Quarl_TIMECODE_SOURCE : uint32_t { QUARL_TIMECODE_SOURCE_LTC_COMPANION_CARD = 0 };

enum DRVIF_MUTEXES_ID : unsigned int { DRVIF_MUTEX_FW_UPGRADE = 0 };
using CDrvIFMutex = MutexWrapper_NS::CMutexWrapper<DRVIF_MUTEXES_ID>;

// The firmware-update interface of the first family.
class IFwUpdate {
public:
  virtual uint32_t Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                                      INotifyProgressFunctor *pProgress_X) = 0;
  virtual uint32_t Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                    INotifyProgressFunctor *pProgress_X) = 0;
  virtual uint32_t Board_HasArm() = 0;
  virtual uint32_t Board_ARMUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) = 0;
  virtual uint32_t Board_GetArmRevID(uint32_t *pRevision_UL) = 0;
  virtual uint32_t Board_GetArmSSN(uint32_t *pA_UL, uint32_t *pB_UL, uint32_t *pC_UL) = 0;
  // Platforms with a soft processor implement these.
  virtual uint32_t Board_MicroblazeUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) = 0;
  virtual uint32_t Board_GetMicroblazeRevID(uint32_t *pRevision_UL) = 0;

protected:
  ~IFwUpdate() = default;
};

class CQuarlDrvIF : public CStreamDrvIF, public IFwUpdate, public IFabInfo {
public:
  // What Board_FWPROMUpdate and Board_ARMUpgrade answer when the
  // firmware-upgrade mutex could not be taken (no driver status).
  static constexpr uint32_t FW_UPGRADE_LOCK_NOT_TAKEN = 0xFFFFFFFE;
  // The board's index within its family picks the device node and numbers
  // the firmware-upgrade mutex.
  CQuarlDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X, std::function<ArmParamsIn()> Arm_X,
              std::function<GstsParamsIn()> Gsts_X, std::function<GCMDParamsIn()> Gcmd_X,
              std::function<MailboxParamsIn()> Mailbox_X, std::function<WatchdogParamsIn()> Watchdog_X,
              uint32_t DmaQueueParameter_UL);
  // A platform with the family's standard parameter records: the ARM boot
  // bits (boot loader 0x01000000, application 0, reset 0x08000000, boot-mode
  // mask 0x03000000), the ARM's serial port at BAR 1 0x78 and 0x80 unless
  // the platform has none, the global status at BAR 1 0x00 (flash busy
  // 0x200), the global command in shadow register 1 (FPGA reload bit 1), the
  // ARM commands 0, 1, 15 and 10 and the watchdog in shadow register 18.
  CQuarlDrvIF(const BoardDescription &Board_X, const char *pDriverName_c, uint32_t Model_UL, bool ArmUart_B,
              uint32_t DmaQueueParameter_UL);
  ~CQuarlDrvIF() override;

  uint32_t Board_IsOK() override;
  virtual uint32_t BoardQuarl_LoadDriverProperties();
  uint32_t Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                              INotifyProgressFunctor *pProgress_X) override;
  uint32_t Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                            INotifyProgressFunctor *pProgress_X) override;
  uint32_t Board_HasArm() override;
  uint32_t Board_ARMUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) override;
  uint32_t Board_GetArmRevID(uint32_t *pRevision_UL) override;
  uint32_t Board_GetArmSSN(uint32_t *pA_UL, uint32_t *pB_UL, uint32_t *pC_UL) override;
  virtual uint32_t Board_ArmCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                                uint32_t NbOut_UL, uint32_t *pArmStatus_UL);
  virtual uint32_t CreateMutexes(std::string Name, uint32_t BoardNumber_UL);

  const uint32_t *BoardQuarl_GetInfo() const { return &mFamilyFeatures_UL; }
  using CStreamDrvIF::Board_LoadDriverProperties;
  uint32_t Board_LoadDriverProperties(BOARD_INFO *pInfo_X);
  uint32_t Board_SetArmProcess(int Run_i);
  uint32_t Board_ARMRead(uint8_t *pBuffer_UB, uint32_t Bytes_UL);
  uint32_t Board_WatchdogDisable();
  void SetFlashPartitionWordSize(uint32_t Words_UL) { mPartitionWords_UL = Words_UL; }
  void SetFabInfoDataAddr(uint32_t Address_UL) { mFabInfoAddress_UL = Address_UL; }
  void SetBiDirInfoDataAddr(uint32_t Address_UL) { mBiDirInfoAddress_UL = Address_UL; }
  uint32_t GetFabInfoDataAddr() const { return mFabInfoAddress_UL; }
  uint32_t GetBiDirInfoDataAddr() const { return mBiDirInfoAddress_UL; }
  // Throws std::out_of_range when the device was not open at construction.
  CDrvIFMutex &GetFirmwareUpgradeLock();
  CMailboxIF &GetMailbox() { return *mpMailbox_X; }
  static void MonitorFlashProgress(uint32_t Percent_UL, void *pListener);

  // The LTC the board's reader holds (IOCTL_LTC): the 64-bit word and its
  // flags (bit 0 locked, bits 1-2 rate code); the request's status.
  uint32_t Board_GetLtcPacket(uint64_t *pPacket_ULL, uint8_t *pFlags_UB);
  // 3 for a null output; the locked flag always; 30, 25 or 24 frames/s for
  // rate codes 1 to 3, and 10 with the rate untouched for code 0.
  uint32_t Board_GetTimeCode(int32_t *pLocked_i, float *pFrameRate_f, uint64_t *pPacket_ULL);
  // Bit 26 of the global status register: the LTC companion card is plugged
  // in. 3 for another card type or a null output, without reading.
  uint32_t Board_DetectCompanionCard(uint32_t Type_UL, int32_t *pPresent_i);

protected:
  // The system monitor at BAR 1 0x20: its low CodeBits_UL bits are the
  // code, and code x 503.975 / 2^CodeBits_UL - 273.15 the degrees Celsius,
  // truncated (stored when the output is not null); the driver status.
  uint32_t ReadSystemMonitorTemperature(uint32_t *pCelsius_UL, uint32_t CodeBits_UL);
  // The set-up of the platforms whose flash sits behind the NOR flash
  // registers: DMA padding 256 and buffer padding 4096 bytes, the PROM
  // partition size and the fabrication-information address; when the node
  // is open, the board information (Board_LoadDriverProperties) and then the
  // NOR register set at BAR 1 (address 0x68, control and data 0x60, status
  // 0x00). Runs in the platform's constructor body.
  void SetUpNorFlashBoard(uint32_t PartitionWords_UL, uint32_t FabInfoAddress_UL);
  // Reads the properties in the order given (the order the driver sees);
  // with StopOnFailure_B the first failing read ends the load and is the
  // result, else the reads' results are not looked at and the result is 0.
  uint32_t LoadPropertyFields(std::initializer_list<PROPERTY_FIELD> Fields_X, bool StopOnFailure_B);

  // Where the firmware and the flash records live, by the board's flash
  // type: 0 behind the NOR flash registers, 1 or 17 in flash zones; any
  // other type is logged as "Invalid Flash type".
  enum FLASH_KIND { FLASH_KIND_NOR, FLASH_KIND_ZONES, FLASH_KIND_INVALID };
  static FLASH_KIND FlashKindOf(uint32_t FlashType_UL);
  // The firmware PROM update of a board with both kinds of flash, under the
  // firmware-upgrade lock (10 "Failed to acquire firmware upgrade lock"
  // without it): the register path or the zones (each chunk read back) by
  // the flash type, 10 for an invalid type; unless NoCommandBit_i, the FPGA
  // then reloads from the new image through the global command. Ends with
  // the device state check. ZoneFWPROMRead reads a zone flash.
  uint32_t FlashTypeFWPROMUpdate(uint32_t FlashType_UL, Quarl_NorFlash_MT &Zones_X, uint8_t Partition_UB,
                                 uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                                 INotifyProgressFunctor *pProgress_X);
  // The older flash's records behind the NOR register set (flash type 0 of
  // the platforms that also have flash zones), at the fabrication-information
  // and bidirectional-record addresses: the strategy's statuses.
  uint32_t Old_IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL);
  uint32_t Old_IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL);
  uint32_t Old_IFabInfo_GetSizeInUlong();
  uint32_t Old_Board_WriteBiDirInfo(uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Config_UL);
  // Board_FWPROMUpdate's writes through the driver, for a caller holding
  // the firmware-upgrade lock.
  uint32_t WriteFWPROM(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                       INotifyProgressFunctor *pProgress_X);
  uint32_t ZoneFWPROMRead(Quarl_NorFlash_MT &Zones_X, uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                          INotifyProgressFunctor *pProgress_X);
  // A firmware read by the flash type, without the lock: the register path
  // or the zones, 10 for an invalid type; a read that succeeds ends with the
  // device state check.
  uint32_t FlashTypeFWPROMRead(uint32_t FlashType_UL, Quarl_NorFlash_MT &Zones_X, uint8_t Partition_UB,
                               uint8_t *pData_UB, uint32_t Bytes_UL, INotifyProgressFunctor *pProgress_X);

  _NOR_FLASH_REG mNorReg_X = {};

private:
  // The no-ARM refusal: 7 with the operation's name, 0 when the board has one.
  uint32_t NeedArm(const char *pOperation_c);
  // 7 when the platform gives no serial port of the ARM.
  uint32_t NeedArmUart(const char *pOperation_c);

  std::unique_ptr<CMailboxIF> mpMailbox_X;
  uint32_t mFamilyFeatures_UL = 0;
  ArmParamsIn mArm_X;
  GstsParamsIn mGsts_X;
  GCMDParamsIn mGcmd_X;
  MailboxParamsIn mArmCommands_X;
  WatchdogParamsIn mWatchdog_X;
  uint32_t mFabInfoAddress_UL = 0;
  uint32_t mBiDirInfoAddress_UL = 0;
  std::map<DRVIF_MUTEXES_ID, std::unique_ptr<CDrvIFMutex>> mMutexes_X;
  uint32_t mPartitionWords_UL = 0;
};

} // namespace CQuarlDrvIF_NS
