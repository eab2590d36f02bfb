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

#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/MailboxIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace CQuarlDrvIF_NS {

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
  // The board's index within its family picks the device node and numbers
  // the firmware-upgrade mutex.
  CQuarlDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X, std::function<ArmParamsIn()> Arm_X,
              std::function<GstsParamsIn()> Gsts_X, std::function<GCMDParamsIn()> Gcmd_X,
              std::function<MailboxParamsIn()> Mailbox_X, std::function<WatchdogParamsIn()> Watchdog_X,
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

  // ---- LTC of the companion card or the board's own input ------------------------------
  // The last LTC word (bit 0 the first bit after the sync word) and its
  // status byte (bit 0 locked, bits 1-2 the rate code); the driver status.
  uint32_t Board_GetLtcPacket(uint64_t *pPacket_ULL, uint8_t *pStatus_UB);
  // The LTC word with its lock flag and frame rate (30, 25, 24); 3 for a
  // null pointer, 10 for a rate code of 0.
  uint32_t Board_GetTimeCode(int32_t *pLocked_i, float *pFrameRate_f, uint64_t *pPacket_ULL);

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
