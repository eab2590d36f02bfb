#pragma once
// Common base of the second family's platform driver interfaces: board
// information from driver properties, the system controller's board services
// handed in by the platform (flash zones, fabrication information, firmware,
// mailbox, identification), the atomic register access manager, the EEPROM
// through mailbox commands, the DIP switch, the channel numbering, the PCIe
// bridge index maps, the FPGA firmware upgrade by DMA and the per-board
// firmware-upgrade mutex.
//
// State: the board information is read once at construction; the flash zones
// are defined once by the platform through InitializeNorFlash. FPGA upgrades
// of one board exclude each other across processes through the
// firmware-upgrade mutex; EEPROM and flash operations take no lock here.

#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/FlashForwarder.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/Repository/DrvIF/Misc/MutexWrapper.h"
#include "driver/SkelDrv/DrvIFCommon/BoardDescription.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace CBrennDrvIF_NS {

struct BOARD_INFO {
  uint8_t NbPhysicalRx_UB;
  uint8_t NbPhysicalTx_UB;
  uint8_t NbLogicalRx_UB;
  uint8_t NbLogicalTx_UB;
  uint32_t FpgaFirmwareVersion_UL;
  uint32_t BoardCapabilities_UL;
  uint32_t SdiCapabilities_UL;
  uint32_t UpgradableComponentsMask_UL;
  uint32_t NbUpgradableComponents_UL;
  uint32_t RequestedFpgaFirmwareVersion_UL;
  uint32_t pSerialNumber_UL[4];
  uint32_t FamilyFeatures_UL;
  uint32_t BoardModel_UL;
  uint8_t BoardInfo_UB;
};

enum DRVIF_MUTEXES_ID : unsigned int { DRVIF_MUTEX_FW_UPGRADE = 0 };
using CDrvIFMutex = MutexWrapper_NS::CMutexWrapper<DRVIF_MUTEXES_ID>;

// Time-outs of the FPGA upgrade by DMA, in milliseconds. The poll period is
// also the unit of the upgrade's clock: the upgrade counts its waits.
inline constexpr uint32_t FPGA_UPGRADE_DMA_WAIT_MS = 10000;
inline constexpr uint32_t FPGA_UPGRADE_POLL_MS = 1000;
inline constexpr uint32_t FPGA_UPGRADE_READ_TIMEOUT_MS = 15000;
inline constexpr uint32_t FPGA_UPGRADE_STALL_TIMEOUT_MS = 30000;
inline constexpr uint32_t FPGA_UPGRADE_TOTAL_TIMEOUT_MS = 600000;
inline constexpr uint32_t FPGA_UPGRADE_BOARD_ADDRESS = 0xC0000000;

class CBrennDrvIF : public CStreamDrvIF, public CFlashForwarder, public IBoardIdentification, public IFabInfo {
public:
  // The board's index within its family picks the device node; its global
  // index numbers the firmware-upgrade mutex. The interfaces are the
  // platform's system-controller object and are not owned.
  CBrennDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X,
              IBoardIdentification &Identification_X, IFlash &Flash_X, IMailboxIF &Mailbox_X, IFabInfo &FabInfo_X,
              IFirmware &Firmware_X, ITestMailbox &TestMailbox_X);
  ~CBrennDrvIF() override;

  uint32_t Board_IsOK() override;
  uint32_t Board_LoadDriverProperties() override;
  const BOARD_INFO *Board_GetInfo() const { return &mInfo_X; }

  virtual uint32_t InitializeNorFlash();
  IFlash *GetIFlash() override { return &mFlash_X; }
  virtual IBoardIdentification *GetIBoardIdentification() { return this; }
  virtual IMailboxIF *GetIMailboxIF() { return &mMailbox_X; }
  virtual IFabInfo *GetIFabInfo() { return &mFabInfo_X; }
  virtual IFirmware *GetIFirmware() { return &mFirmware_X; }
  virtual AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *GetAtomicRegisterAccessMngr() {
    return mpAtomic_X.get();
  }
  virtual ILtcDrvIF *GetILtcDrvIF() { return mpLtc_X.get(); }
  virtual ITestMailbox *GetITestMailbox() { return &mTestMailbox_X; }

  uint32_t IBoardIdentification_GetSSN(uint32_t *pSerialNumber_UL) override;
  uint32_t IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL) override;
  uint32_t IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) override;
  uint32_t IFabInfo_GetSizeInUlong() override;
  virtual uint32_t CreateMutexes(std::string Name, uint32_t BoardNumber_UL);

  // At most 128 bytes within the 128 KB EEPROM; 3 for a null pointer.
  uint32_t EEPROMRead(uint8_t *pBuffer_UB, uint32_t *pBytes_UL, uint32_t Address_UL, uint32_t TimeoutMs_UL);
  uint32_t EEPROMWrite(const uint8_t *pBuffer_UB, uint32_t Bytes_UL, uint32_t Address_UL, uint32_t TimeoutMs_UL);
  uint32_t GetDIPSwitchValue();
  uint32_t GetRxCmdIdx(uint8_t Channel_UB);
  uint32_t GetRxCmdExtIdx(uint8_t Channel_UB);
  uint32_t GetTxCmdIdx(uint8_t Channel_UB);
  uint32_t GetTxCmdBufferSizeIdx(uint8_t Channel_UB);
  uint32_t GetTxCmdExtIdx(uint8_t Channel_UB);
  uint32_t GetRxSts(uint8_t Channel_UB);
  _MM32_REGISTER *GetTxCfgDReg(uint8_t Channel_UB);
  static uint32_t RxPcieBridgeIndexToTypeIndex(uint32_t Index_UL);
  static uint32_t TxPcieBridgeIndexToTypeIndex(uint32_t Index_UL);
  static uint32_t CountNbOfUpgradableStuff(uint32_t Mask_UL);
  // The driver properties of a TX channel before its first start: the
  // on-board filled count (none for a frame-accurate start), its state and
  // no pending interrupt.
  uint32_t FillTxDriverProperties(uint32_t Index_UL, uint32_t FrameAccurate_B, uint32_t LowLatencyMode_UL);
  // A stopped TX channel's driver properties: its underrun, aborted-DMA and
  // discarded counters back to 0 and its started bits (1 and 2) cleared,
  // stopping at the first failure. Status_UL: the stop's status so far; a
  // failure is passed on untouched.
  uint32_t ClearStoppedTxProperties(uint32_t n, uint32_t Status_UL);
  // Low-latency partial buffers of a channel's type selector: the filling
  // the driver reports (the buffer information, but for its word 2, is the
  // driver's answer) and the filling sent, bit 31 marking the last part.
  uint32_t RequestBufferFilling(uint32_t Selector_UL, uint32_t BufferId_UL, uint32_t *pFilling_UL,
                                SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X);
  uint32_t SendBufferFilling(uint32_t Selector_UL, uint32_t Value_UL, bool Last_B);
  // The STREAM_BUS_TYPE of the PCIe link fields of the global status word
  // (bits 20-21 and 22-23); 0 for a pair without one.
  static uint32_t BusTypeOfStatus(uint32_t Status_UL);

  uint32_t Board_FpgaFirmwareUpgrade(int Type_i, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                     INotifyProgressFunctor *pProgress_X);
  // Throws std::out_of_range when the device was not open at construction.
  CDrvIFMutex &GetFirmwareUpgradeLock();

private:
  uint32_t TransferImageToBoard(const uint8_t *pImage_UB, uint32_t Bytes_UL);
  // Polls the controller's upgrade once per poll period until it ends or one
  // of its time-outs runs out.
  uint32_t PollDmaFwUpgrade(INotifyProgressFunctor *pProgress_X);

  BOARD_INFO mInfo_X = {};
  IFlash &mFlash_X;
  IBoardIdentification &mIdentification_X;
  IMailboxIF &mMailbox_X;
  IFabInfo &mFabInfo_X;
  IFirmware &mFirmware_X;
  std::unique_ptr<CLtcDrvIF> mpLtc_X;
  std::unique_ptr<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr> mpAtomic_X;
  ITestMailbox &mTestMailbox_X;
  std::map<DRVIF_MUTEXES_ID, std::unique_ptr<CDrvIFMutex>> mMutexes_X;
};

} // namespace CBrennDrvIF_NS
