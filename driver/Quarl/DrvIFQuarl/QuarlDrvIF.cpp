/*
 * Implements the board-level services shared by Quarl boards: opening, property loading, ARM
 * control, flash reading and programming, temperature, time code and some parameter tables.
 * Construction opens the board through the base class, then loads the feature bits and creates the
 * firmware upgrade mutex, on which the later calls depend. ARM operations first pass NeedArm, and
 * those using the serial port also NeedArmUart, before any hardware is touched. Flash updates hold
 * the upgrade mutex while they write, and only a successful update may request the FPGA reload.
 * Most methods return a driver status, with outputs written through pointers.
 */
#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "driver/Quarl/DrvIFQuarl/QuarlFwDmaUpgrade.h"
#include "driver/Repository/DrvIF/Misc/DeviceName.h"
#include "driver/Repository/DrvIF/Misc/ArmUart.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"

#include <cmath>
#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlDrvIF_NS {

namespace {

constexpr uint64_t ARM_INTERRUPT_SOURCE = 0x8000000000ull; // source 39
constexpr uint32_t ARM_FEATURE_BIT = 0x1;
// These two values are what Board_IsOK returns for a board that did not open; 0 means opened.
constexpr uint32_t NOT_OPEN = 0xFFFFFFFE;
constexpr uint32_t INTERFACE_MISMATCH = 0xFFFFFFFF;
constexpr uint32_t BAR1 = 1;
constexpr uint32_t REG_GSTS = 0x00;
constexpr uint32_t REG_SYSTEM_MONITOR = 0x20;
constexpr uint32_t REG_FLASH_CTRL = 0x60;
constexpr uint32_t REG_FLASH_ADDRESS = 0x68;
constexpr uint32_t COMPANION_CARD_BIT = 1u << 26;

// Progress reporting is optional throughout, so a null functor is accepted here instead of being
// tested at every call.
void Report(INotifyProgressFunctor *pProgress_X, uint32_t Percent_UL) {
  if (pProgress_X != nullptr)
    (*pProgress_X)(Percent_UL);
}

} // namespace

// The parameter sets arrive as functions, not values, because some of them call Register_Factory
// on this object. They run in the initialiser list, after the base class CStreamDrvIF has been
// built; evaluating them as ordinary arguments would use the object too early.
CQuarlDrvIF::CQuarlDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X,
                         std::function<ArmParamsIn()> Arm_X, std::function<GstsParamsIn()> Gsts_X,
                         std::function<GCMDParamsIn()> Gcmd_X, std::function<MailboxParamsIn()> Mailbox_X,
                         std::function<WatchdogParamsIn()> Watchdog_X, uint32_t DmaQueueParameter_UL)
    : CStreamDrvIF(Board_X, Driver_X, DmaQueueParameter_UL),
      mpMailbox_X(std::make_unique<CMailboxIF>(this, IOCTL_MAILBOX, 0)), mArm_X(Arm_X()), mGsts_X(Gsts_X()),
      mGcmd_X(Gcmd_X()), mArmCommands_X(Mailbox_X()), mWatchdog_X(Watchdog_X()) {
  // A board that failed to open gets neither feature bits nor mutexes, but the object still exists
  // so that Board_IsOK can tell why.
  if (BoardIsOpened()) {
    BoardQuarl_LoadDriverProperties();
    CreateMutexes(DrvIFDeviceName(Driver_X), Board_X.FamilyIndex_UL);
  }
}

// Delegates to the general constructor with a common parameter set. When ArmUart_B is false both
// serial port registers are null, and NeedArmUart later turns that into a refusal of ARM upgrade
// and ARM read. The lambdas capture this but are called only inside the target constructor, once
// the base exists.
CQuarlDrvIF::CQuarlDrvIF(const BoardDescription &Board_X, const char *pDriverName_c, uint32_t Model_UL, bool ArmUart_B,
                         uint32_t DmaQueueParameter_UL)
    : CQuarlDrvIF(
          Board_X, CDriverDescription(pDriverName_c, DRV_INTERFACE_VERSION, Model_UL, pDriverName_c),
          [this, ArmUart_B] {
            return ArmParamsIn{0x01000000, 0, 0x08000000, ArmUart_B ? Register_Factory(BAR1, 0x78) : nullptr,
                               ArmUart_B ? Register_Factory(BAR1, 0x80) : nullptr, 0x03000000, 0};
          },
          [this] { return GstsParamsIn{Register_Factory(BAR1, REG_GSTS), 0x200}; },
          [] { return GCMDParamsIn{1, 0x1}; }, [] { return MailboxParamsIn{0, 1, 15, 10}; },
          [] { return WatchdogParamsIn{18}; }, DmaQueueParameter_UL) {}

// Releases the mutexes before the mailbox explicitly, so the order does not depend on how the
// members are declared. The mailbox was given a pointer to this object and must go while it is
// still usable.
CQuarlDrvIF::~CQuarlDrvIF() {
  mMutexes_X.clear();
  mpMailbox_X.reset();
}

// For an unopened board, the compatibility check separates an interface version problem from every
// other reason.
uint32_t CQuarlDrvIF::Board_IsOK() {
  if (BoardIsOpened())
    return 0;
  return IsVACCompatible() ? NOT_OPEN : INTERFACE_MISMATCH;
}

// If the property cannot be read the feature word becomes 0, so Board_HasArm answers no and the
// ARM methods refuse to run.
uint32_t CQuarlDrvIF::BoardQuarl_LoadDriverProperties() {
  if (DriverProperty_GetValue(DRVPROP_FAMILY_FEATURES, &mFamilyFeatures_UL) != DRV_STS_SUCCESS)
    mFamilyFeatures_UL = 0;
  return DriverStatus();
}

// Reads the properties one by one and stops at the first failure. Fields loaded before that point
// keep their new values, so on an error the structure may be partly updated.
uint32_t CQuarlDrvIF::Board_LoadDriverProperties(BOARD_INFO *pInfo_X) {
  if (pInfo_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t pValue_UL[14] = {};
  static const uint32_t pOrder_UL[14] = {344, 338, 10, 345, 350, 346, 348, 349, 347, 351, 39, 40, 174, 175};
  for (uint32_t Index_UL = 0; Index_UL < 14; Index_UL++) {
    uint32_t Status_UL = DriverProperty_GetValue(pOrder_UL[Index_UL], &pValue_UL[Index_UL]);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
    // The case labels must match the entries of pOrder_UL. The default branch serves property 175,
    // the one entry without its own label; adding a property to the table without a case would
    // overwrite NbLogicalTx_UB.
    switch (pOrder_UL[Index_UL]) {
    case 344: pInfo_X->Info344_UL = pValue_UL[Index_UL]; break;
    case 338: pInfo_X->FamilyFeatures_UL = pValue_UL[Index_UL]; break;
    case 10: pInfo_X->BoardModel_UL = pValue_UL[Index_UL]; break;
    case 345: pInfo_X->Info345_UL = pValue_UL[Index_UL]; break;
    case 350: pInfo_X->Info350_UL = pValue_UL[Index_UL]; break;
    case 346: pInfo_X->Info346_UL = pValue_UL[Index_UL]; break;
    case 348: pInfo_X->RequestedFpgaFirmwareVersion_UL = pValue_UL[Index_UL]; break;
    case 349: pInfo_X->FpgaFirmwareVersion_UL = pValue_UL[Index_UL]; break;
    case 347: pInfo_X->Info347_UL = pValue_UL[Index_UL]; break;
    case 351: pInfo_X->Info351_UL = pValue_UL[Index_UL]; break;
    case 39: pInfo_X->NbPhysicalRx_UB = static_cast<uint8_t>(pValue_UL[Index_UL]); break;
    case 40: pInfo_X->NbPhysicalTx_UB = static_cast<uint8_t>(pValue_UL[Index_UL]); break;
    case 174: pInfo_X->NbLogicalRx_UB = static_cast<uint8_t>(pValue_UL[Index_UL]); break;
    default: pInfo_X->NbLogicalTx_UB = static_cast<uint8_t>(pValue_UL[Index_UL]); break;
    }
  }
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlDrvIF::Board_HasArm() { return mFamilyFeatures_UL & ARM_FEATURE_BIT; }

// Returns a status that callers test directly as a condition, which relies on DRV_STS_SUCCESS
// being zero. pOperation_c is used for the error text.
uint32_t CQuarlDrvIF::NeedArm(const char *pOperation_c) {
  ZEP_REPORT_AS(pOperation_c);
  if (Board_HasArm())
    return DRV_STS_SUCCESS;
  ZEP_ERROR("Cannot execute %s because the board has no ARM", pOperation_c);
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

// The serial port counts as present only if both its status and its data register exist.
uint32_t CQuarlDrvIF::NeedArmUart(const char *pOperation_c) {
  ZEP_REPORT_AS(pOperation_c);
  if (mArm_X.pUartStatus_X != nullptr && mArm_X.pUartData_X != nullptr)
    return DRV_STS_SUCCESS;
  ZEP_ERROR("Cannot execute %s because the board has no ARM serial port", pOperation_c);
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

// Sends one command through a single record that serves as both input and output of the ioctl:
// CommandOrStatus_UL holds the command on the way in and is read as the ARM status on the way out,
// and pData_UL likewise holds arguments, then results. The comparisons with ARM_DATA_WORDS keep
// both copies inside that array.
uint32_t CQuarlDrvIF::Board_ArmCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                                   uint32_t NbOut_UL, uint32_t *pArmStatus_UL) {
  if (uint32_t Status_UL = NeedArm("Board_ArmCmd"))
    return Status_UL;
  ARM_COMMAND_RECORD Record_X;
  std::memset(&Record_X, 0, sizeof(Record_X));
  Record_X.Size_UL = sizeof(Record_X);
  Record_X.CommandOrStatus_UL = Command_UL;
  Record_X.NbIn_UL = NbIn_UL;
  Record_X.NbOut_UL = NbOut_UL;
  if (pIn_UL != nullptr && NbIn_UL <= ARM_DATA_WORDS)
    std::memcpy(Record_X.pData_UL, pIn_UL, NbIn_UL * 4);
  uint32_t Status_UL = DeviceIOCtl(IOCTL_ARM_COMMAND, &Record_X, sizeof(Record_X), &Record_X, sizeof(Record_X));
  // Written even when the ioctl fails, so a caller should check the returned status before using
  // it. pOut_UL, by contrast, is left untouched on failure.
  if (pArmStatus_UL != nullptr)
    *pArmStatus_UL = Record_X.CommandOrStatus_UL;
  if (Status_UL == DRV_STS_SUCCESS && pOut_UL != nullptr && NbOut_UL <= ARM_DATA_WORDS)
    std::memcpy(pOut_UL, Record_X.pData_UL, NbOut_UL * 4);
  return Status_UL;
}

// The output is preset to 0xFFFFFFFF, so a failed command leaves a recognisable value and not
// stale data.
uint32_t CQuarlDrvIF::Board_GetArmRevID(uint32_t *pRevision_UL) {
  if (pRevision_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pRevision_UL = 0xFFFFFFFF;
  return Board_ArmCmd(mArmCommands_X.ReadRevisionCmd_UL, nullptr, 0, pRevision_UL, 1, nullptr);
}

uint32_t CQuarlDrvIF::Board_GetArmSSN(uint32_t *pA_UL, uint32_t *pB_UL, uint32_t *pC_UL) {
  if (uint32_t Status_UL = NeedArm("Board_GetArmSSN"))
    return Status_UL;
  if (pA_UL == nullptr || pB_UL == nullptr || pC_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pA_UL = *pB_UL = *pC_UL = 0xFFFFFFFF;
  // The command delivers three consecutive words while the caller supplies three separate
  // pointers, hence the local array. The caller's words hold 0xFFFFFFFF unless the command
  // succeeds.
  uint32_t pWords_UL[3] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
  uint32_t Status_UL = Board_ArmCmd(mArmCommands_X.ReadSerialCmd_UL, nullptr, 0, pWords_UL, 3, nullptr);
  if (Status_UL == DRV_STS_SUCCESS) {
    *pA_UL = pWords_UL[0];
    *pB_UL = pWords_UL[1];
    *pC_UL = pWords_UL[2];
  }
  return Status_UL;
}

uint32_t CQuarlDrvIF::Board_SetArmProcess(int Run_i) {
  if (uint32_t Status_UL = NeedArm("Board_SetArmProcess"))
    return Status_UL;
  // The interrupt source is set in the mask before the start command and cleared after the stop
  // command, so it stays set for the whole time the process runs. Reversing either order would
  // open a gap in which the process is active without it. Clearing happens even if the stop
  // command fails, whose status is still returned.
  if (Run_i) {
    SetDPCIntMask(ARM_INTERRUPT_SOURCE);
    return Board_ArmCmd(mArmCommands_X.StartProcessCmd_UL, nullptr, 0, nullptr, 0, nullptr);
  }
  uint32_t Status_UL = Board_ArmCmd(mArmCommands_X.StopProcessCmd_UL, nullptr, 0, nullptr, 0, nullptr);
  ClrDPCIntMask(ARM_INTERRUPT_SOURCE);
  return Status_UL;
}

// Replaces the ARM firmware over the serial port: stop the process, boot the ARM into its
// bootloader, send the image, boot normally, restart the process. The upgrade mutex is held
// throughout, so it cannot overlap a flash update that takes the same mutex.
uint32_t CQuarlDrvIF::Board_ARMUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) {
  ZEP_OPERATION;
  CUpgradeLock Lock_X(GetFirmwareUpgradeLock());
  if (!Lock_X.Held())
    return FW_UPGRADE_LOCK_NOT_TAKEN;
  if (uint32_t Status_UL = NeedArm("Board_ARMUpgrade"))
    return Status_UL;
  // A platform without the serial port cannot reach the bootloader: refuse
  // before the ARM is stopped.
  if (uint32_t Status_UL = NeedArmUart("Board_ARMUpgrade"))
    return Status_UL;
  const uint32_t Index_UL = mGcmd_X.ShadowIdx_UL;
  // The mask covers the enable bit together with the boot mode, so each masked write below sets
  // the mode and decides the state of the enable bit at once. A separate write then raises enable
  // after a pause.
  const uint32_t Mask_UL = mArm_X.EnableBit_UL | mArm_X.BootModeMask_UL;
  DriverProperty_SetValue(DRVPROP_ARM_UPGRADE_STATE, 0);
  uint32_t Result_UL = Board_SetArmProcess(0);
  // Only these two results of the stop command cancel the upgrade, and they are then returned to
  // the caller. Any other failure to stop is ignored and Result_UL is replaced by the outcome of
  // the flashing.
  if (Result_UL != DRV_STS_REMOVED && Result_UL != DRV_STS_WAKE_UP_ACK) {
    if (uint32_t Status_UL = ShadowReg32_SetMsk(Index_UL, mArm_X.BootloaderBoot_UL, Mask_UL, nullptr))
      return Status_UL;
    MilliSleep(100);
    if (uint32_t Status_UL = ShadowReg32_SetBit(Index_UL, mArm_X.EnableBit_UL, nullptr))
      return Status_UL;
    MilliSleep(100);
    if (!ARMUART_FlashUpgrade(mArm_X.pUartStatus_X, mArm_X.pUartData_X, pImage_UB, Bytes_UL, nullptr)) {
      ZEP_ERROR("ARMUART_FlashUpgrade fails");
      Result_UL = DRV_STS_IO_ERROR;
    } else {
      if (uint32_t Status_UL = ShadowReg32_SetMsk(Index_UL, mArm_X.NormalBoot_UL, Mask_UL, nullptr))
        return Status_UL;
      MilliSleep(10);
      if (uint32_t Status_UL = ShadowReg32_SetBit(Index_UL, mArm_X.EnableBit_UL, nullptr))
        return Status_UL;
      MilliSleep(100);
      Board_SetArmProcess(1);
      Result_UL = DRV_STS_SUCCESS;
    }
  }
  // The revision is read again and published after a failed transfer as well as after a good one;
  // 0xFFFFFFFF marks a revision that could not be read.
  uint32_t Revision_UL = 0xFFFFFFFF;
  if (Board_GetArmRevID(&Revision_UL) != DRV_STS_SUCCESS)
    Revision_UL = 0xFFFFFFFF;
  DriverProperty_SetValue(DRVPROP_ARM_REVISION, Revision_UL);
  return Result_UL;
}

// Reads the ARM flash through the bootloader, using the same shadow register and boot mode bits as
// Board_ARMUpgrade. It does not take the upgrade mutex itself, so callers must keep it from
// running alongside an upgrade.
uint32_t CQuarlDrvIF::Board_ARMRead(uint8_t *pBuffer_UB, uint32_t Bytes_UL) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = NeedArm("Board_ARMRead"))
    return Status_UL;
  if (uint32_t Status_UL = NeedArmUart("Board_ARMRead"))
    return Status_UL;
  const uint32_t Index_UL = mGcmd_X.ShadowIdx_UL;
  const uint32_t Enable_UL = mArm_X.EnableBit_UL;
  if (uint32_t Status_UL = ShadowReg32_SetMsk(Index_UL, mArm_X.BootloaderBoot_UL, Enable_UL | mArm_X.BootModeMask_UL,
                                              nullptr))
    return Status_UL;
  MilliSleep(10);
  // Repeats the bootloader mode with the enable bit now included in the value, then waits 100 ms
  // before the first serial access.
  if (uint32_t Status_UL = ShadowReg32_SetMsk(Index_UL, mArm_X.BootloaderBoot_UL | Enable_UL,
                                              Enable_UL | mArm_X.BootModeMask_UL, nullptr))
    return Status_UL;
  MilliSleep(100);
  if (!ARMUART_FlashRead(mArm_X.pUartStatus_X, mArm_X.pUartData_X, pBuffer_UB, Bytes_UL, nullptr)) {
    ZEP_ERROR("ARMUART_FlashRead fails");
    return DRV_STS_IO_ERROR;
  }
  ShadowReg32_SetMsk(Index_UL, mArm_X.BootloaderBoot_UL, Enable_UL | mArm_X.ReadEndMask_UL, nullptr);
  MilliSleep(10);
  return ShadowReg32_SetMsk(Index_UL, mArm_X.NormalBoot_UL, Enable_UL | mArm_X.BootModeMask_UL, nullptr);
}

uint32_t CQuarlDrvIF::Board_WatchdogDisable() { return ShadowReg32_Set(mWatchdog_X.ShadowIdx_UL, 0); }

// Reads a flash partition in pieces of at most FW_PROM_DATA_BYTES. Sizes are given in bytes but
// the flash is addressed in 16-bit words, hence the divisions by 2: a partition of 0x1000 words
// accepts 0x2000 bytes. Partition 0 starts at word 0 and any other number selects the second
// partition. An empty request ends in DRV_STS_FAILED, after reporting 0 and 100 percent.
uint32_t CQuarlDrvIF::Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                       INotifyProgressFunctor *pProgress_X) {
  if (Bytes_UL / 2 > mPartitionWords_UL || (pData_UB == nullptr && Bytes_UL != 0))
    return DRV_STS_BAD_ARG;
  FW_PROM_RECORD Record_X;
  std::memset(&Record_X, 0, sizeof(Record_X));
  Record_X.Size_UL = sizeof(Record_X);
  Record_X.Operation_UL = FW_PROM_OP_READ;
  Record_X.WordAddress_UL = Partition_UB == 0 ? 0 : mPartitionWords_UL;
  Report(pProgress_X, 0);
  if (Bytes_UL == 0) {
    Report(pProgress_X, 100);
    return DRV_STS_FAILED;
  }
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (uint32_t Offset_UL = 0; Offset_UL < Bytes_UL; Offset_UL += FW_PROM_DATA_BYTES) {
    uint32_t Chunk_UL = Bytes_UL - Offset_UL < FW_PROM_DATA_BYTES ? Bytes_UL - Offset_UL : FW_PROM_DATA_BYTES;
    Record_X.NbWords_UL = Chunk_UL / 2;
    Status_UL = DeviceIOCtl(IOCTL_FW_PROM, &Record_X, sizeof(Record_X), &Record_X, sizeof(Record_X));
    if (Status_UL != DRV_STS_SUCCESS)
      break;
    // The next address is computed from the record that the ioctl has just used as its output, so
    // this depends on the driver handing back the address and word count intact.
    Record_X.WordAddress_UL += Record_X.NbWords_UL;
    std::memcpy(pData_UB + Offset_UL, Record_X.pData_UB, Chunk_UL);
    // Progress uses the start of the piece just read, so it stays below 100 inside the loop. The
    // 64-bit product is needed because Offset_UL * 100 would overflow 32 bits from 42,949,673
    // bytes on.
    Report(pProgress_X, static_cast<uint32_t>(static_cast<uint64_t>(Offset_UL) * 100 / Bytes_UL));
  }
  Report(pProgress_X, 100);
  return Status_UL;
}

// Public entry that adds the mutex around WriteFWPROM. FlashTypeFWPROMUpdate already holds that
// mutex and therefore calls WriteFWPROM directly.
uint32_t CQuarlDrvIF::Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                         int NoCommandBit_i, INotifyProgressFunctor *pProgress_X) {
  CUpgradeLock Lock_X(GetFirmwareUpgradeLock());
  if (!Lock_X.Held())
    return FW_UPGRADE_LOCK_NOT_TAKEN;
  return WriteFWPROM(Partition_UB, pData_UB, Bytes_UL, NoCommandBit_i, pProgress_X);
}

// Programs a partition in a fixed sequence: start of update, erase of all needed blocks, writes,
// end of update. The caller must hold the upgrade mutex. With Bytes_UL equal to 0 there is nothing
// to erase or write, but the start and end requests are still sent.
uint32_t CQuarlDrvIF::WriteFWPROM(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                                  INotifyProgressFunctor *pProgress_X) {
  const uint32_t Words_UL = Bytes_UL / 2;
  if (Words_UL > mPartitionWords_UL || (pData_UB == nullptr && Bytes_UL != 0))
    return DRV_STS_BAD_ARG;
  const uint32_t Start_UL = Partition_UB == 0 ? 0 : mPartitionWords_UL;
  Report(pProgress_X, 0);
  FW_PROM_RECORD Record_X;
  std::memset(&Record_X, 0, sizeof(Record_X));
  Record_X.Size_UL = sizeof(Record_X);
  // Sets operation, address and count afresh for every request, because the ioctl also writes its
  // answer into this record.
  auto Send = [&](uint32_t Operation_UL, uint32_t Address_UL, uint32_t NbWords_UL) {
    Record_X.Operation_UL = Operation_UL;
    Record_X.WordAddress_UL = Address_UL;
    Record_X.NbWords_UL = NbWords_UL;
    return DeviceIOCtl(IOCTL_FW_PROM, &Record_X, sizeof(Record_X), &Record_X, sizeof(Record_X));
  };
  uint32_t Result_UL = Send(FW_PROM_OP_START_OF_UPDATE, Start_UL, Words_UL);
  if (Result_UL == DRV_STS_SUCCESS) {
    uint32_t Failed_UL = DRV_STS_SUCCESS;
    // Rounds up to whole erase blocks: one word more than a block needs two. The rest of the last
    // block is erased too, even though the image does not fill it.
    const uint32_t Blocks_UL = (Words_UL + FW_PROM_ERASE_BLOCK_WORDS - 1) / FW_PROM_ERASE_BLOCK_WORDS;
    for (uint32_t Block_UL = 0; Block_UL < Blocks_UL && Failed_UL == DRV_STS_SUCCESS; Block_UL++) {
      Failed_UL = Send(FW_PROM_OP_ERASE, Start_UL + Block_UL * FW_PROM_ERASE_BLOCK_WORDS, FW_PROM_ERASE_BLOCK_WORDS);
      if (Failed_UL == DRV_STS_SUCCESS)
        Report(pProgress_X, static_cast<uint32_t>(static_cast<double>(Block_UL) / Blocks_UL * 50.0));
    }
    uint32_t Address_UL = Start_UL;
    for (uint32_t Offset_UL = 0; Offset_UL < Bytes_UL && Failed_UL == DRV_STS_SUCCESS;
         Offset_UL += FW_PROM_DATA_BYTES) {
      uint32_t Chunk_UL = Bytes_UL - Offset_UL < FW_PROM_DATA_BYTES ? Bytes_UL - Offset_UL : FW_PROM_DATA_BYTES;
      std::memcpy(Record_X.pData_UB, pData_UB + Offset_UL, Chunk_UL);
      Failed_UL = Send(FW_PROM_OP_WRITE, Address_UL, Chunk_UL / 2);
      if (Failed_UL == DRV_STS_SUCCESS) {
        Address_UL += Chunk_UL / 2;
        Report(pProgress_X, 50 + static_cast<uint32_t>(static_cast<double>(Offset_UL) / Bytes_UL * 50.0));
      }
    }
    // Once the start request was accepted, the end request is sent even if an erase or write
    // failed, so the driver sees every update closed. The earlier failure takes precedence over
    // the status of this request.
    uint32_t End_UL = Send(FW_PROM_OP_END_OF_UPDATE, Start_UL, Words_UL);
    Result_UL = Failed_UL != DRV_STS_SUCCESS ? Failed_UL : End_UL;
  }
  // Requests the FPGA reload only after everything succeeded; a failed update must not make the
  // FPGA load an incomplete image.
  if (NoCommandBit_i == 0 && Result_UL == DRV_STS_SUCCESS)
    Result_UL = ShadowReg32_SetBit(mGcmd_X.ShadowIdx_UL, mGcmd_X.BitMask_UL, nullptr);
  Report(pProgress_X, 100);
  return Result_UL;
}

// Creates the upgrade mutex object on the first call and reuses it on later ones, then opens it.
// The name combines the device name and board number, so separate boards get separate mutexes.
uint32_t CQuarlDrvIF::CreateMutexes(std::string Name, uint32_t BoardNumber_UL) {
  auto It = mMutexes_X.find(DRVIF_MUTEX_FW_UPGRADE);
  if (It == mMutexes_X.end())
    It = mMutexes_X
             .emplace(DRVIF_MUTEX_FW_UPGRADE,
                      std::make_unique<CDrvIFMutex>(MutexWrapper_NS::MUTEX_WAIT_FOREVER, BoardNumber_UL,
                                                    Name + "_DRVIF", DRVIF_MUTEX_FW_UPGRADE,
                                                    MutexWrapper_NS::MUTEX_LONG_NAME_SIZE))
             .first;
  uint32_t Count_UL = 0;
  // If the reference count cannot be read, this instance is not assumed to be the sole user and
  // Open receives 0.
  bool Only_B = GetBoardNoAwakeRefCount(&Count_UL) == DRV_STS_SUCCESS && Count_UL == 1;
  return It->second->Open(Only_B ? 1 : 0);
}

// at() throws std::out_of_range if CreateMutexes never ran, so the board must have been open at
// construction.
CDrvIFMutex &CQuarlDrvIF::GetFirmwareUpgradeLock() { return *mMutexes_X.at(DRVIF_MUTEX_FW_UPGRADE); }

// Adapter for callbacks that carry a plain void pointer. The listener must have been passed as an
// INotifyProgressFunctor pointer; converting a derived pointer straight to void* would make this
// cast invalid.
void CQuarlDrvIF::MonitorFlashProgress(uint32_t Percent_UL, void *pListener) {
  if (pListener != nullptr)
    (*static_cast<INotifyProgressFunctor *>(pListener))(Percent_UL);
}

// ---- Set-up shared by the platforms ------------------------------------------------------------
void CQuarlDrvIF::SetUpNorFlashBoard(uint32_t PartitionWords_UL, uint32_t FabInfoAddress_UL) {
  mDmaPaddingSize_UL = 256;
  mBufferPaddingSize_UL = 4096;
  SetFlashPartitionWordSize(PartitionWords_UL);
  SetFabInfoDataAddr(FabInfoAddress_UL);
  // The sizes and addresses above are set in any case, but properties and registers need an open
  // board. The mNorReg_X registers are therefore not set up here for an unopened one, and the Old_
  // methods that use them must not be called then.
  if (!BoardIsOpened())
    return;
  Board_LoadDriverProperties();
  mNorReg_X.pAddress_X = Register_Factory(BAR1, REG_FLASH_ADDRESS);
  // Control and data are two register objects on the same offset, 0x60, while status comes from
  // the general status register at offset 0.
  mNorReg_X.pControl_X = Register_Factory(BAR1, REG_FLASH_CTRL);
  mNorReg_X.pData_X = Register_Factory(BAR1, REG_FLASH_CTRL);
  mNorReg_X.pStatus_X = Register_Factory(BAR1, REG_GSTS);
}

// Loads a table of properties, each into the first non-null destination among word, byte and wide.
// With StopOnFailure_B set it returns at the first error and leaves the remaining fields alone;
// otherwise errors are skipped over and the result is success.
uint32_t CQuarlDrvIF::LoadPropertyFields(std::initializer_list<PROPERTY_FIELD> Fields_X, bool StopOnFailure_B) {
  for (const PROPERTY_FIELD &Field_X : Fields_X) {
    // Reset for every field, so a tolerated failure cannot carry over the value of the previous
    // property.
    uint32_t Value_UL = 0;
    const uint32_t Status_UL = DriverProperty_GetValue(Field_X.Property_UL, &Value_UL);
    if (StopOnFailure_B && Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
    // A wide destination receives 32 bits at Shift_UL and keeps its other bits, so two properties
    // can build one 64-bit value. Storing 0x11223344 with a shift of 32 into a zero gives
    // 0x1122334400000000.
    if (Field_X.pWord_UL != nullptr)
      *Field_X.pWord_UL = Value_UL;
    else if (Field_X.pByte_UB != nullptr)
      *Field_X.pByte_UB = static_cast<uint8_t>(Value_UL);
    else if (Field_X.pWide_ULL != nullptr)
      *Field_X.pWide_ULL = (*Field_X.pWide_ULL & ~(0xFFFFFFFFull << Field_X.Shift_UL)) |
                           static_cast<uint64_t>(Value_UL) << Field_X.Shift_UL;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlDrvIF::ReadSystemMonitorTemperature(uint32_t *pCelsius_UL, uint32_t CodeBits_UL) {
  uint32_t Code_UL = 0;
  Register_Get(BAR1, REG_SYSTEM_MONITOR, &Code_UL);
  // Keeps the low CodeBits_UL bits, which must be fewer than 32 for the shift to be valid.
  Code_UL &= (1u << CodeBits_UL) - 1;
  // Converts the sensor code to whole degrees Celsius. A 10-bit code of 605 gives 605 * 503.975 /
  // 1024 - 273.15 = 24.6, stored as 24. Negative results go through int32_t, since converting a
  // negative double directly to unsigned is undefined; -5 is stored as 0xFFFFFFFB and callers must
  // read it as signed.
  if (pCelsius_UL != nullptr)
    *pCelsius_UL = static_cast<uint32_t>(
        static_cast<int32_t>(std::trunc(Code_UL * 503.975 / static_cast<double>(1u << CodeBits_UL) - 273.15)));
  return DriverStatus();
}

// ---- LTC and companion card ---------------------------------------------------------------------
uint32_t CQuarlDrvIF::Board_GetLtcPacket(uint64_t *pPacket_ULL, uint8_t *pFlags_UB) {
  // The request travels 20 bytes behind the driver's size word.
  IOCTL_LTC_PARAM Param_X = {};
  Param_X.Size_ULL = sizeof(Param_X);
  const uint32_t Status_UL = DeviceIOCtl(IOCTL_LTC, &Param_X, sizeof(Param_X), &Param_X, sizeof(Param_X));
  // A refused request leaves the caller's words as they were.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Either output may be null if the caller wants only the other.
  if (pPacket_ULL != nullptr)
    *pPacket_ULL = Param_X.Bits_ULL;
  if (pFlags_UB != nullptr)
    *pFlags_UB = Param_X.Info_UB;
  return Status_UL;
}

// Decodes the flag byte: bit 0 is the lock state and bits 1 and 2 select the frame rate. Flags of
// 0x05 mean locked with code 2, so 25 frames per second. Code 0 has no rate and returns
// DRV_STS_FAILED; by then the packet and lock state are already stored, but the frame rate is not.
uint32_t CQuarlDrvIF::Board_GetTimeCode(int32_t *pLocked_i, float *pFrameRate_f, uint64_t *pPacket_ULL) {
  if (pLocked_i == nullptr || pFrameRate_f == nullptr || pPacket_ULL == nullptr)
    return DRV_STS_BAD_ARG;
  uint8_t Flags_UB = 0;
  const uint32_t Status_UL = Board_GetLtcPacket(pPacket_ULL, &Flags_UB);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  *pLocked_i = Flags_UB & 1;
  switch ((Flags_UB >> 1) & 3) {
  case 1: *pFrameRate_f = 30.0f; break;
  case 2: *pFrameRate_f = 25.0f; break;
  case 3: *pFrameRate_f = 24.0f; break;
  default: return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlDrvIF::Board_DetectCompanionCard(uint32_t Type_UL, int32_t *pPresent_i) {
  if (Type_UL != QUARL_LTC_COMPANION_CARD || pPresent_i == nullptr)
    return DRV_STS_BAD_ARG;
  // Starts at zero, so a register read that stores nothing is reported as no card present.
  uint32_t Gsts_UL = 0;
  Register_Get(BAR1, REG_GSTS, &Gsts_UL);
  *pPresent_i = (Gsts_UL & COMPANION_CARD_BIT) != 0 ? 1 : 0;
  return DRV_STS_SUCCESS;
}

// Types 1 and 17 share the zone method. Update and read both choose their path here, so a new
// flash type needs adding in this one place.
CQuarlDrvIF::FLASH_KIND CQuarlDrvIF::FlashKindOf(uint32_t FlashType_UL) {
  ZEP_HELPER;
  switch (FlashType_UL) {
  case 0: return FLASH_KIND_NOR;
  case 1: case 17: return FLASH_KIND_ZONES;
  default:
    ZEP_ERROR("Invalid Flash type");
    return FLASH_KIND_INVALID;
  }
}

// Chooses the programming path by flash type and runs it under the upgrade mutex. Both paths are
// told not to issue the reload command, which leaves one common place below to do it after
// success.
uint32_t CQuarlDrvIF::FlashTypeFWPROMUpdate(uint32_t FlashType_UL, Quarl_NorFlash_MT &Zones_X, uint8_t Partition_UB,
                                            uint8_t *pData_UB, uint32_t Bytes_UL, int NoCommandBit_i,
                                            INotifyProgressFunctor *pProgress_X) {
  ZEP_HELPER;
  // Must come before the mutex is fetched: an object whose board never opened has no mutex, and
  // GetFirmwareUpgradeLock would throw.
  if (!BoardIsOpened()) {
    ZEP_ERROR("Failed to acquire firmware upgrade lock");
    return DRV_STS_FAILED;
  }
  CUpgradeLock Lock_X(GetFirmwareUpgradeLock());
  if (!Lock_X.Held()) {
    ZEP_ERROR("Failed to acquire firmware upgrade lock");
    return DRV_STS_FAILED;
  }
  uint32_t Status_UL = DRV_STS_FAILED;
  switch (FlashKindOf(FlashType_UL)) {
  // The register path reloads the FPGA itself when asked: keep that for below.
  case FLASH_KIND_NOR: Status_UL = WriteFWPROM(Partition_UB, pData_UB, Bytes_UL, 1, pProgress_X); break;
  // Every chunk written to a zone is read back before the next one.
  case FLASH_KIND_ZONES:
    Status_UL = Zones_X.Board_FWPROMUpdate(Partition_UB, pData_UB, Bytes_UL, 1, pProgress_X);
    break;
  case FLASH_KIND_INVALID: return DRV_STS_FAILED;
  }
  // The FPGA reloads from the new image unless the caller keeps it running.
  if (Status_UL == DRV_STS_SUCCESS && NoCommandBit_i == 0)
    Status_UL = ShadowReg32_SetBit(mGcmd_X.ShadowIdx_UL, mGcmd_X.BitMask_UL, nullptr);
  // Even when the steps above succeed, the driver's own status is returned, so an error recorded
  // only there still reaches the caller.
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// The Old_ methods build a temporary flash object from mNorReg_X for each call, so the registers
// from SetUpNorFlashBoard must already be in place.
uint32_t CQuarlDrvIF::Old_IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  return Quarl_NorFlash_PC(mNorReg_X).IFabInfo_Read(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
}
uint32_t CQuarlDrvIF::Old_IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  return Quarl_NorFlash_PC(mNorReg_X).IFabInfo_Write(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
}
uint32_t CQuarlDrvIF::Old_IFabInfo_GetSizeInUlong() {
  return Quarl_NorFlash_PC(mNorReg_X).IFabInfo_GetSizeInUlong(GetFabInfoDataAddr());
}
uint32_t CQuarlDrvIF::Old_Board_WriteBiDirInfo(uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Config_UL) {
  return Quarl_NorFlash_PC(mNorReg_X).Board_WriteBiDirInfo(GetBiDirInfoDataAddr(), Rx_UL, Tx_UL,
                                                           static_cast<int>(Config_UL));
}

uint32_t CQuarlDrvIF::ZoneFWPROMRead(Quarl_NorFlash_MT &Zones_X, uint8_t Partition_UB, uint8_t *pData_UB,
                                     uint32_t Bytes_UL, INotifyProgressFunctor *pProgress_X) {
  const uint32_t Status_UL = Zones_X.Board_FWPROMRead(Partition_UB, pData_UB, Bytes_UL, pProgress_X);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlDrvIF::FlashTypeFWPROMRead(uint32_t FlashType_UL, Quarl_NorFlash_MT &Zones_X, uint8_t Partition_UB,
                                          uint8_t *pData_UB, uint32_t Bytes_UL, INotifyProgressFunctor *pProgress_X) {
  switch (FlashKindOf(FlashType_UL)) {
  case FLASH_KIND_NOR: {
    // The qualified name selects this class's version without virtual dispatch, so a derived
    // override that calls this method cannot end up calling itself.
    const uint32_t Status_UL = CQuarlDrvIF::Board_FWPROMRead(Partition_UB, pData_UB, Bytes_UL, pProgress_X);
    return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
  }
  case FLASH_KIND_ZONES: return ZoneFWPROMRead(Zones_X, Partition_UB, pData_UB, Bytes_UL, pProgress_X);
  case FLASH_KIND_INVALID: break;
  }
  return DRV_STS_FAILED;
}

// Writes the on-board buffer addresses into the queue's user parameters, one round per buffer.
// Layout_X gives the first index of each group; the Address function supplies the base address for
// a buffer type and number. All addresses are 32 bits wide.
void FillOnBoardUserParams(const ONBOARD_USER_PARAMS &Layout_X, SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X,
                           int SecondField_i, uint32_t LineBytes_UL, uint32_t Lines_UL, int SeparatePlanes_i,
                           const std::function<uint32_t(uint32_t Type_UL, uint32_t Buffer_UL)> &Address) {
  constexpr uint32_t VIDEO = 0, AUDIO = 1, THUMBNAIL = 4, UP_SECOND_FIELD = 38;
  // Planes begin on 4096-byte boundaries relative to the first: a size of 5000 advances by 8192,
  // while exactly 4096 stays 4096.
  auto RoundUp4k = [](uint32_t Value_UL) { return (Value_UL + 4095) & ~4095u; };
  uint32_t *pUser_UL = pQueue_X->pUserParam_UL;
  const uint32_t *pSize_UL = pQueue_X->pBufferSize_UL;
  for (uint32_t i = 0; i < Layout_X.NbBuffers_UL; ++i) {
    const uint32_t Video_UL = Address(VIDEO, i);
    uint32_t pPlane_UL[3] = {Video_UL, 0, 0};
    if (SeparatePlanes_i && pSize_UL[3] != 0) {
      pPlane_UL[1] = pPlane_UL[0] + RoundUp4k(pSize_UL[3]);
      pPlane_UL[2] = pPlane_UL[1] + RoundUp4k(pSize_UL[4]);
      // Entries are grouped by plane, not by buffer: with four buffers, plane 1 of buffer 2 lands
      // at Plane_UL + 4 * 1 + 2, which is Plane_UL + 6.
      for (uint32_t p = 0; p < 3; ++p)
        pUser_UL[Layout_X.Plane_UL + Layout_X.NbBuffers_UL * p + i] = pPlane_UL[p];
    } else {
      pUser_UL[Layout_X.Video_UL + i] = Video_UL;
    }
    pUser_UL[Layout_X.Audio_UL + i] = Address(AUDIO, i);
    pUser_UL[Layout_X.Thumbnail_UL + i] = Address(THUMBNAIL, i);
    if (!SecondField_i)
      continue;
    // Every buffer owns seven consecutive entries from index 38, so buffer 1 starts at 45. At most
    // the first three are written here.
    uint32_t *pField_UL = pUser_UL + UP_SECOND_FIELD + 7 * i;
    if (SeparatePlanes_i) {
      pField_UL[0] = pSize_UL[0] / 2 + pPlane_UL[0];
      pField_UL[1] = pSize_UL[4] / 2 + pPlane_UL[1];
      pField_UL[2] = pSize_UL[5] / 2 + pPlane_UL[2];
    } else {
      // The second field follows the first, whose lines are padded to multiples of 64 bytes. A
      // line of 1924 bytes takes 1984, so with 540 lines the field starts 1,071,360 bytes after
      // the video address.
      pField_UL[0] = ((LineBytes_UL + 63) & ~63u) * Lines_UL + Video_UL;
    }
  }
}

// Maps a transmit scenario to its code; for some scenarios the answer also depends on the video
// standard or on whether the channel is just starting. Scenario 6 with standard 38 gives 4 at any
// time, but with standard 10 it gives StartCode_UL at start and 1 afterwards. Scenarios 4, 9, 10
// and those above 22 have no code, so callers must check for NO_TX_SCENARIO_CODE.
uint32_t TxScenarioCode(uint32_t Scenario_UL, uint32_t VideoStd_UL, bool AtStart_B, uint32_t StartCode_UL) {
  const bool DualMap_B = (VideoStd_UL >= 19 && VideoStd_UL <= 21) || (VideoStd_UL >= 37 && VideoStd_UL <= 41);
  switch (Scenario_UL) {
  case 0:
  case 1:
  case 2: return 1;
  case 3: return 2;
  case 5:
  case 7: return AtStart_B ? StartCode_UL : 1;
  case 6: return DualMap_B ? 4 : AtStart_B ? StartCode_UL : 1;
  case 8:
  case 17: return 7;
  case 11:
  case 12:
  case 18:
  case 19: return 8;
  case 13:
  case 20: return 9;
  case 14:
  case 21: return 10;
  case 15:
  case 22: return 11;
  case 16: return AtStart_B ? 2 : 1;
  default: return NO_TX_SCENARIO_CODE;
  }
}

} // namespace CQuarlDrvIF_NS
