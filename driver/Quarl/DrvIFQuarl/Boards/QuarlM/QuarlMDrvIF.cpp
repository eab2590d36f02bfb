/*
 * Drives a QuarlM board on top of the shared Quarl base: MicroBlaze commands through a mailbox,
 * clock, temperature and status registers, and the contents of the on-board flash. The constructor
 * wires the register addresses and flash zones, then loads the driver properties into mInfo_X if
 * the board is open. The flash type found there steers the later flash calls: type 0 uses the base
 * class or mNorPc_X, zone types use mNorMt_X on the second flash object, and others are refused.
 * Clock values are latched by a command bit before their registers are read. Many calls finish
 * with DriverStatus(), so a device problem is reported even when the steps themselves gave no
 * error.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlM/QuarlMDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlMDrvIF_NS {

namespace {
constexpr uint32_t DMA_QUEUE_PARAMETER = 0x3FF0000;
constexpr uint32_t PROM_PARTITION_WORDS = 0x800000;
constexpr uint32_t FAB_INFO_ADDRESS = 0x1FE0000;
constexpr uint32_t BIDIR_INFO_ADDRESS = BoardProtocol_NS::QUARLM_BIDIR_INFO_WORD_ADDRESS;
constexpr uint32_t BAR1 = 1;
// Used twice: handed to the base class with the status register, and polled directly by
// Board_LatchPhase.
constexpr uint32_t BUSY_BIT = 0x200;
// Sits in the same status register as the busy bit.
constexpr uint32_t COMPANION_BIT = 1u << 26;
// Tested in the MicroBlaze revision word, not in a board register.
constexpr uint32_t APPLICATION_STOPPED_BIT = 0x40;
// The busy bit clears within a few register accesses on a board.
constexpr auto BUSY_WAIT_LIMIT = std::chrono::milliseconds(100);
} // namespace

CQuarlMDrvIF::CQuarlMDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X)
    : CQuarlDrvIF(
          Board_X, Driver_X,
          [this] {
            return ArmParamsIn{0x01000000, 0, 0x08000000, Register_Factory(BAR1, QUARLM_REG_ARM_UART_STATUS),
                               Register_Factory(BAR1, QUARLM_REG_ARM_UART_DATA), 0x03000000, 0};
          },
          [this] { return GstsParamsIn{Register_Factory(BAR1, QUARLM_REG_GSTS), BUSY_BIT}; },
          [] { return GCMDParamsIn{QUARLM_SHADOW_GCMD, 1}; }, [] { return MailboxParamsIn{0, 1, 15, 10}; },
          [] { return WatchdogParamsIn{QUARLM_SHADOW_WATCHDOG}; }, DMA_QUEUE_PARAMETER),
      CZoneFlashIF(mNorReg_X, mInfo_X.FlashType_UL, mNorPc_X),
      mpMicroblaze_X(std::make_unique<CMailboxIF>(this, IOCTL_IP_MAILBOX_MBX, 0)),
      mNorPc_X(mNorReg_X),
      mFlash2_X(*this, Register_Factory(BAR1, QUARLM_REG_FLASH_ADDRESS), Register_Factory(BAR1, QUARLM_REG_FLASH_CTRL),
                Register_Factory(BAR1, QUARLM_REG_FLASH_CTRL), Register_Factory(BAR1, QUARLM_REG_GSTS)),
      mNorMt_X(mFlash2_X) {
  // This and the settings below need no device, so they are made for an unopened board too.
  InitializeNorFlash2();
  mDmaPaddingSize_UL = 0x100;
  mBufferPaddingSize_UL = 0x1000;
  SetFlashPartitionWordSize(PROM_PARTITION_WORDS);
  SetFabInfoDataAddr(FAB_INFO_ADDRESS);
  SetBiDirInfoDataAddr(BIDIR_INFO_ADDRESS);
  // Without a device there are no properties to load, and the flash register pointers below are
  // left unset.
  if (!BoardIsOpened())
    return;
  // A platform that overrides the load runs its own from its constructor.
  CQuarlMDrvIF::Board_LoadDriverProperties();
  // Control and data share one register, the same arrangement mFlash2_X was given above.
  mNorReg_X.pAddress_X = Register_Factory(BAR1, QUARLM_REG_FLASH_ADDRESS);
  mNorReg_X.pControl_X = Register_Factory(BAR1, QUARLM_REG_FLASH_CTRL);
  mNorReg_X.pData_X = Register_Factory(BAR1, QUARLM_REG_FLASH_CTRL);
  mNorReg_X.pStatus_X = Register_Factory(BAR1, QUARLM_REG_GSTS);
}

CQuarlMDrvIF::~CQuarlMDrvIF() = default;

uint32_t CQuarlMDrvIF::Board_LoadDriverProperties() {
  // Each entry pairs a property number with the field it fills. The 64-bit serial comes in two
  // halves: 355 is placed from bit 32 up and 356 from bit 0, so values 1 and 2 give 0x100000002.
  // The method runs again after a MicroBlaze upgrade to refresh the fields.
  return LoadPropertyFields(
      {{352, &mInfo_X.ProductFamily_UL}, {353, &mInfo_X.FpgaVersion_UL}, {39, &mInfo_X.NbPhysicalRx_UB},
       {40, &mInfo_X.NbPhysicalTx_UB}, {174, &mInfo_X.NbLogicalRx_UB}, {175, &mInfo_X.NbLogicalTx_UB},
       {355, &mInfo_X.Serial_ULL, 32}, {356, &mInfo_X.Serial_ULL, 0}, {365, &mInfo_X.IpFeatures_UL},
       {360, &mInfo_X.RequestedFpga_UL}, {362, &mInfo_X.RequestedArm_UL}, {366, &mInfo_X.Word366_UL},
       {354, &mInfo_X.Word354_UL}, {364, &mInfo_X.MicroblazeRevision_UL}, {368, &mInfo_X.RequestedScp_UL},
       {359, &mInfo_X.Word359_UL}, {361, &mInfo_X.Word361_UL}, {363, &mInfo_X.Word363_UL},
       {369, &mInfo_X.FlashType_UL}},
      true);
}

// ---- MicroBlaze ------------------------------------------------------------------------------

uint32_t CQuarlMDrvIF::Board_MicroblazeCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL,
                                           uint32_t *pOut_UL, uint32_t NbOut_UL, uint32_t TimeoutMs_UL) {
  // The helper provides the common settings for this timeout; the lines below add what belongs to
  // the one command. Callers pass a null pointer with a count of 0 for a direction that carries no
  // data.
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(TimeoutMs_UL);
  Params_X.Cmd_UL = Command_UL;
  Params_X.pParamsIn_UL = pIn_UL;
  Params_X.NbParamsIn_UL = NbIn_UL;
  Params_X.pTarget_X = mpMicroblaze_X.get();
  Params_X.pParamsOut_UL = pOut_UL;
  Params_X.NbParamsOut_UL = NbOut_UL;
  return mpMicroblaze_X->IMailboxIF_Cmd(&Params_X);
}

uint32_t CQuarlMDrvIF::Board_GetMicroblazeRevID(uint32_t *pRevision_UL) {
  if (pRevision_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pRevision_UL = 0xFFFFFFFF;
  // The command word is built with an input count of 0, which agrees with the null input beside
  // it.
  return Board_MicroblazeCmd(MicroblazeCommandWord(QUARLM_MB_REVISION, 0), nullptr, 0, pRevision_UL, 1,
                             MICROBLAZE_REVISION_TIMEOUT_MS);
}

uint32_t CQuarlMDrvIF::Board_GetIPCoreVersion(int Which_i, uint32_t *pVersion_UL) {
  if (pVersion_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pVersion_UL = 0xFFFFFFFF;
  // The revision command is asked here for three words instead of one. Word 0 is the revision that
  // Board_GetMicroblazeRevID takes; Which_i picks word 2 when non-zero and word 1 when zero.
  uint32_t Out_UL[3] = {0, 0, 0};
  const uint32_t Status_UL =
      Board_MicroblazeCmd(MicroblazeCommandWord(QUARLM_MB_REVISION, 0), nullptr, 0, Out_UL, 3, MICROBLAZE_TIMEOUT_MS);
  // After a failure the caller keeps 0xFFFFFFFF, since the answer words may not have been filled.
  if (Status_UL == DRV_STS_SUCCESS)
    *pVersion_UL = Which_i ? Out_UL[2] : Out_UL[1];
  return Status_UL;
}

// Stops the running application, sends the image in numbered blocks, closes the upgrade and
// refreshes the stored revision. The first failing step skips the remaining transfer steps, but
// the refresh at the end still runs.
uint32_t CQuarlMDrvIF::Board_MicroblazeUpgrade(uint8_t *pImage_UB, uint32_t Bytes_UL) {
  uint32_t Revision_UL = 0xFFFFFFFF;
  Board_GetMicroblazeRevID(&Revision_UL);
  uint32_t Status_UL = DRV_STS_SUCCESS;
  // The stop command goes out only while the revision says the application is running. The preset
  // 0xFFFFFFFF has this bit set, so if the revision read leaves it untouched no stop command is
  // sent.
  if ((Revision_UL & APPLICATION_STOPPED_BIT) == 0)
    Status_UL = Board_MicroblazeCmd(MicroblazeCommandWord(QUARLM_MB_STOP_APPLICATION, 0), nullptr, 0, nullptr, 0,
                                    MICROBLAZE_TIMEOUT_MS);
  // A null image passes only with a length of 0; then no block is sent and the end command follows
  // directly.
  if (Status_UL == DRV_STS_SUCCESS && pImage_UB == nullptr && Bytes_UL != 0)
    Status_UL = DRV_STS_BAD_ARG;
  for (uint32_t Offset_UL = 0; Status_UL == DRV_STS_SUCCESS && Offset_UL < Bytes_UL;
       Offset_UL += MICROBLAZE_BLOCK_BYTES) {
    // The last block may be short: its count is whatever remains of the image.
    const uint32_t Count_UL = std::min(MICROBLAZE_BLOCK_BYTES, Bytes_UL - Offset_UL);
    // Word 0 is the offset in the image, word 1 the byte count, word 7 the checksum, and the data
    // starts at word 8; words 2 to 6 stay zero. MICROBLAZE_BLOCK_WORDS must cover these eight
    // words plus MICROBLAZE_BLOCK_BYTES of data, because the copy below has no other bound.
    uint32_t Block_UL[MICROBLAZE_BLOCK_WORDS] = {};
    Block_UL[0] = Offset_UL;
    Block_UL[1] = Count_UL;
    // The image is sent in whole words; a tail shorter than a word is
    // zero-padded in the copy, never read past the image's end.
    std::memcpy(&Block_UL[8], pImage_UB + Offset_UL, Count_UL);
    uint32_t Sum_UL = 0;
    // The checksum adds whole 32-bit words and wraps on overflow. A count of 6 gives (6 + 3) / 4 =
    // 2 words, the second holding two data bytes and two zero bytes.
    for (uint32_t i = 0; i < (Count_UL + 3) / 4; i++)
      Sum_UL += Block_UL[8 + i];
    Block_UL[7] = Sum_UL;
    // The count inside the command word and the count passed beside the block must be equal.
    Status_UL = Board_MicroblazeCmd(MicroblazeCommandWord(QUARLM_MB_WRITE_BLOCK, MICROBLAZE_BLOCK_WORDS), Block_UL,
                                    MICROBLAZE_BLOCK_WORDS, nullptr, 0, MICROBLAZE_TIMEOUT_MS);
  }
  // The end command is sent only when every block was accepted, so a broken transfer is not
  // declared complete.
  if (Status_UL == DRV_STS_SUCCESS) {
    const uint32_t Zero_UL = 0;
    Status_UL = Board_MicroblazeCmd(MicroblazeCommandWord(QUARLM_MB_END_OF_UPGRADE, 1), &Zero_UL, 1, nullptr, 0,
                                    MICROBLAZE_TIMEOUT_MS);
  }
  // Property 364 feeds MicroblazeRevision_UL, so the value has to be stored before the reload to
  // reach mInfo_X. The results of these steps are not part of the returned status, which stays
  // that of the upgrade.
  Revision_UL = 0xFFFFFFFF;
  Board_GetMicroblazeRevID(&Revision_UL);
  DriverProperty_SetValue(364, Revision_UL);
  Board_LoadDriverProperties();
  return Status_UL;
}

// ---- Channel layout --------------------------------------------------------------------------

uint32_t CQuarlMDrvIF::GetTXCMDIdx(uint32_t Channel_UL) {
  // The channel number is relative to this object; the offset turns it into the channel of the
  // whole board.
  const uint32_t t = Channel_UL + GetTxChannelOffset();
  // Board channels 0 to 7 use shadow registers 6 to 13. With an offset of 4, channel 1 gives 5 + 6
  // = 11, while channel 4 is out of range and gives 0xFFFFFFFF, which callers must not use as an
  // index.
  return t < 8 ? t + 6 : 0xFFFFFFFF;
}

uint32_t CQuarlMDrvIF::GetRXCMDIdx(uint32_t Channel_UL) {
  const uint32_t r = Channel_UL + GetRxChannelOffset();
  // Same scheme for the four receivers, on shadow registers 21 to 24.
  return r < 4 ? r + 21 : 0xFFFFFFFF;
}

uint32_t CQuarlMDrvIF::SetTxScenarioReg(uint32_t Channel_UL, uint32_t Scenario_UL) {
  ZEP_OPERATION;
  const uint32_t t = Channel_UL + GetTxChannelOffset();
  // Each transmitter has four bits, so eight fill the register. Scenario 3 on board channel 5
  // becomes 3 << 20 = 0x300000. The remainder keeps the shift below 32, as a larger one is
  // undefined in C++.
  const uint32_t Value_UL = Scenario_UL << ((4 * t) % 32);
  DBG_INFO("SetTxScenarioReg TX%dScenario:%08xh", static_cast<int>(t), Value_UL);
  return ShadowReg32_SetMsk(QUARLM_SHADOW_TX_SCENARIO, Value_UL, GetTXScenarioMask(t), nullptr);
}

// ---- Board registers -------------------------------------------------------------------------

uint32_t CQuarlMDrvIF::ReadRegister(uint32_t Offset_UL, uint32_t *pValue_UL) {
  return Register_Get(BAR1, Offset_UL, pValue_UL);
}

// Asks the board to latch the phase, then polls the status register until the busy bit clears. A
// failed read ends the wait at once with its own status.
uint32_t CQuarlMDrvIF::Board_LatchPhase() {
  uint32_t Status_UL = ShadowReg32_SetAutoClearBit(QUARLM_SHADOW_GCMD, QUARLM_GCMD_LATCH_PHASE, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  const auto End = std::chrono::steady_clock::now() + BUSY_WAIT_LIMIT;
  for (;;) {
    uint32_t Value_UL = 0;
    if ((Status_UL = ReadRegister(QUARLM_REG_GSTS, &Value_UL)) != DRV_STS_SUCCESS)
      return Status_UL;
    if ((Value_UL & BUSY_BIT) == 0)
      return DRV_STS_SUCCESS;
    // The deadline is tested after the status read, so a thread that was suspended past the limit
    // still accepts a busy bit that has cleared.
    if (std::chrono::steady_clock::now() > End)
      return DRV_STS_TIMEOUT;
    std::this_thread::yield();
  }
}

uint32_t CQuarlMDrvIF::GetPTPTime(uint64_t *pSeconds_ULL, uint32_t *pNanoseconds_UL) {
  // The latch freezes one instant for the reads that follow. Without it the low seconds could roll
  // over from 0xFFFFFFFF to 0 after the high word was read as 0, giving 0 instead of 0x100000000.
  ShadowReg32_SetAutoClearBit(QUARLM_SHADOW_GCMD, QUARLM_GCMD_LATCH_PTP, nullptr);
  uint32_t High_UL = 0, Low_UL = 0, Nano_UL = 0;
  ReadRegister(QUARLM_REG_PTP_SECONDS_HIGH, &High_UL);
  ReadRegister(QUARLM_REG_PTP_SECONDS_LOW, &Low_UL);
  ReadRegister(QUARLM_REG_PTP_NANOSECONDS, &Nano_UL);
  // The outputs are written only as a pair; if either pointer is null, neither is touched.
  if (pSeconds_ULL != nullptr && pNanoseconds_UL != nullptr) {
    *pSeconds_ULL = static_cast<uint64_t>(High_UL) << 32 | Low_UL;
    ReadRegister(QUARLM_REG_PTP_NANOSECONDS, pNanoseconds_UL);
  }
  return DriverStatus();
}

// Both values are written first and the load command comes last. The first failure ends the
// sequence, so the board is not told to load a half-written time.
uint32_t CQuarlMDrvIF::SetPTPTime(uint64_t Seconds_ULL, uint32_t Nanoseconds_UL) {
  uint32_t Status_UL = Register_Set(BAR1, QUARLM_REG_PTP_NANOSECONDS, static_cast<uint32_t>(Seconds_ULL));
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = Register_Set(BAR1, QUARLM_REG_PTP_LOAD_NANOSECONDS, Nanoseconds_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_SetAutoClearBit(QUARLM_SHADOW_GCMD, QUARLM_GCMD_LOAD_PTP, nullptr);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlMDrvIF::Board_GetTemperature(int32_t *pCelsius_i) {
  uint32_t Raw_UL = 0;
  ReadRegister(QUARLM_REG_TEMPERATURE, &Raw_UL);
  if (pCelsius_i != nullptr)
    *pCelsius_i = static_cast<int32_t>((Raw_UL & 0xFFF) * 503.975 / 4096 - 273.15);
  // Twelve bits of the register form the sample. A sample of 2500 gives 2500 * 503.975 / 4096 -
  // 273.15 = 34.45, stored as 34 because the cast drops the fraction; a sample of 0 gives -273.
  return DriverStatus();
}

uint32_t CQuarlMDrvIF::Board_Get27MhzTime(uint64_t *pTicks_ULL) {
  // If the latch is refused the method leaves before reading, since the registers would not hold
  // the instant asked for.
  const uint32_t Status_UL = ShadowReg32_SetBit(QUARLM_SHADOW_GCMD, QUARLM_GCMD_LATCH_27MHZ, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint32_t High_UL = 0, Low_UL = 0;
  ReadRegister(QUARLM_REG_27MHZ_HIGH, &High_UL);
  ReadRegister(QUARLM_REG_27MHZ_LOW, &Low_UL);
  // A null pointer is allowed; the call then only latches, reads and reports the device state.
  if (pTicks_ULL != nullptr)
    *pTicks_ULL = static_cast<uint64_t>(High_UL) << 32 | Low_UL;
  return DriverStatus();
}

uint32_t CQuarlMDrvIF::Board_DetectCompanionCard(uint32_t Type_UL, uint32_t *pPresent_UL) {
  // Type 0 is the only card type accepted.
  if (Type_UL != 0 || pPresent_UL == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  ReadRegister(QUARLM_REG_GSTS, &Value_UL);
  *pPresent_UL = (Value_UL & COMPANION_BIT) != 0 ? 1 : 0;
  return DRV_STS_SUCCESS;
}

// ---- MAC addresses ---------------------------------------------------------------------------

void CQuarlMDrvIF::InitializeNorFlash2() {
  struct ZONE {
    _FLASH_ZONE_TYPE Zone_E;
    uint32_t First_UL, Bound_UL;
  };
  // Bounds lie one past the end: zone 7 ends at 0x3FA0000, where zone 4 begins. Zone 2 runs up to
  // 0x3FE0000 and so spans the ranges of zones 8, 7, 4 and 3; an operation over all of zone 2 also
  // reaches those.
  static constexpr ZONE kZones[] = {
      {_FLASH_ZONE_TYPE(0), 0x0000000, 0x0B00000}, {_FLASH_ZONE_TYPE(1), 0x1000000, 0x1B00000},
      {_FLASH_ZONE_TYPE(2), 0x1B00000, 0x3FE0000}, {_FLASH_ZONE_TYPE(3), 0x3FC0000, 0x3FE0000},
      {_FLASH_ZONE_TYPE(8), 0x3F60000, 0x3F80000}, {_FLASH_ZONE_TYPE(4), 0x3FA0000, 0x3FC0000},
      {_FLASH_ZONE_TYPE(7), 0x3F80000, 0x3FA0000},
  };
  for (const ZONE &Zone_X : kZones)
    mFlash2_X.IFlash_SetFlashZoneAddressesBoundaries(Zone_X.Zone_E, FLASH_IDX_0, Zone_X.First_UL, Zone_X.Bound_UL);
}

uint32_t CQuarlMDrvIF::Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL, int NoReload_i,
                                          INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  // The flash type goes along with the zone flash object, so the shared helper has both at hand.
  return FlashTypeFWPROMUpdate(mInfo_X.FlashType_UL, mNorMt_X, Partition_UB, pData_UB, Bytes_UL, NoReload_i,
                               pProgress_X);
}

uint32_t CQuarlMDrvIF::Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                        INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  // Type 0 is read by the base class, zone types through mNorMt_X, and another type fails without
  // touching the flash.
  if (mInfo_X.FlashType_UL == 0) {
    // A read that succeeds ends with the device state check, as the zone
    // read does.
    const uint32_t Status_UL = CQuarlDrvIF::Board_FWPROMRead(Partition_UB, pData_UB, Bytes_UL, pProgress_X);
    return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
  }
  if (ZoneFlash())
    return ZoneFWPROMRead(mNorMt_X, Partition_UB, pData_UB, Bytes_UL, pProgress_X);
  ZEP_ERROR("Invalid Flash type");
  return DRV_STS_FAILED;
}

// Gate for the operations that use mNorPc_X. Callers try ZoneFlash() first, so false here means
// that neither flash path applies. The caller's name is passed in to report the error under that
// operation.
bool CQuarlMDrvIF::OldFlash(const char *pOperation_c) {
  ZEP_REPORT_AS(pOperation_c);
  if (mInfo_X.FlashType_UL == 0)
    return true;
  ZEP_ERROR("Invalid Flash type");
  return false;
}

namespace {
// An address takes three 16-bit words, and the custom set starts 24 words after the factory set.
// Custom port 1 is thus at words 27 to 29 of the block.
constexpr uint32_t MAC_WORDS = 3, CUSTOM_OFFSET = 24;
uint32_t MacAddress(uint32_t Port_UL, int Custom_i) {
  return QUARLM_MAC_BLOCK + MAC_WORDS * Port_UL + (Custom_i ? CUSTOM_OFFSET : 0);
}
} // namespace

// The words are stored lowest first: 0x5566, 0x3344, 0x1122 give 0x112233445566. Only the low 48
// bits of *pMac_ULL are replaced; its upper 16 bits stay as the caller left them, and a failed
// read changes nothing.
uint32_t CQuarlMDrvIF::Board_ReadMACAddrFromFlash(uint32_t Port_UL, int Custom_i, uint64_t *pMac_ULL) {
  if (Port_UL > 1 || pMac_ULL == nullptr)
    return DRV_STS_BAD_ARG;
  uint16_t Words_UW[MAC_WORDS] = {};
  if (!FLASH_Read(MacAddress(Port_UL, Custom_i), Words_UW, MAC_WORDS, nullptr))
    return DRV_STS_FAILED;
  *pMac_ULL = (*pMac_ULL & ~0xFFFFFFFFFFFFull) | static_cast<uint64_t>(Words_UW[0]) |
              static_cast<uint64_t>(Words_UW[1]) << 16 | static_cast<uint64_t>(Words_UW[2]) << 32;
  return DRV_STS_SUCCESS;
}

// Flash can be erased only by whole blocks, and the four addresses share one. All four are
// therefore read first, one is replaced in memory, and all are written back after the erase.
// Nothing else stored in this block would survive a call.
uint32_t CQuarlMDrvIF::Board_WriteMACAddrInFlash(uint32_t Port_UL, int Custom_i, uint64_t Mac_ULL) {
  ZEP_OPERATION;
  if (Port_UL > 1)
    return DRV_STS_BAD_ARG;
  // Factory port 0, factory port 1, custom port 0, custom port 1.
  uint64_t Block_ULL[4] = {};
  // The low bit of i is the port and values from 2 up mean custom. A failed read stops here, while
  // the flash is still untouched; going on would erase an address that could not be restored.
  for (uint32_t i = 0; i < 4; i++)
    if (Board_ReadMACAddrFromFlash(i & 1, i >= 2, &Block_ULL[i]) != DRV_STS_SUCCESS) {
      ZEP_ERROR("MAC address block could not be read: nothing written");
      return DRV_STS_FAILED;
    }
  // Custom port 1 lands on entry 3. The mask drops whatever the caller has above bit 47.
  Block_ULL[Port_UL + (Custom_i ? 2 : 0)] = Mac_ULL & 0xFFFFFFFFFFFFull;
  auto Fails = [](const char *pText_c) {
    ZEP_ERROR("%s", pText_c);
    return uint32_t(DRV_STS_FAILED);
  };
  // The order is fixed: a locked block refuses the erase, and programming NOR flash can only turn
  // ones into zeros, so the block has to be blank before the writes.
  if (!FLASH_BlockUnlock(QUARLM_MAC_BLOCK, 1, nullptr))
    return Fails("FLASH_BlockUnlock fails");
  if (!FLASH_BlockErase(QUARLM_MAC_BLOCK, 1, nullptr))
    return Fails("FLASH_BlockErase fails");
  if (!FLASH_BlockBlankCheck(QUARLM_MAC_BLOCK, 1, nullptr))
    return Fails("FLASH_BlockBlankCheck fails");
  // The same mapping of i as in the read loop puts each address back where it came from.
  for (uint32_t i = 0; i < 4; i++) {
    uint16_t Words_UW[MAC_WORDS] = {static_cast<uint16_t>(Block_ULL[i]), static_cast<uint16_t>(Block_ULL[i] >> 16),
                                    static_cast<uint16_t>(Block_ULL[i] >> 32)};
    if (!FLASH_Write(MacAddress(i & 1, i >= 2), Words_UW, MAC_WORDS, nullptr))
      return Fails("FLASH_Write fails");
  }
  // The block is locked again only after the last word is written.
  if (!FLASH_BlockLock(QUARLM_MAC_BLOCK, 1, nullptr))
    return Fails("FLASH_BlockLock fails");
  return DriverStatus();
}

uint32_t CQuarlMDrvIF::Board_WriteBiDirInfo(uint32_t First_UL, uint32_t Second_UL, int Third_i) {
  ZEP_OPERATION;
  // The zone object is not given an address, while the older path needs the one set in the
  // constructor.
  if (ZoneFlash()) {
    const uint32_t Status_UL = mNorMt_X.Board_WriteBiDirInfo(First_UL, Second_UL, Third_i);
    return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
  }
  if (!OldFlash(__func__))
    return DRV_STS_FAILED;
  const uint32_t Status_UL = mNorPc_X.Board_WriteBiDirInfo(GetBiDirInfoDataAddr(), First_UL, Second_UL, Third_i);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlMDrvIF::Board_ReadSSN(int64_t *pSerial_LL) {
  // The serial loaded from the properties is handed to the helper together with the output
  // pointer.
  const uint32_t Status_UL = ReadSSNByFlashType(pSerial_LL, mInfo_X.Serial_ULL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlMDrvIF::Board_SetAsynchronous() {
  // The helper picks the flash by type; the device state is checked only if it succeeded.
  const uint32_t Status_UL = SetAsynchronousByFlashType();
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlMDrvIF::IFabInfo_GetSizeInUlong() {
  // A flash type with neither path gives a size of 0 and, unlike read and write, reports no error.
  if (ZoneFlash())
    return mNorMt_X.IFabInfo_GetSizeInUlong();
  return mInfo_X.FlashType_UL == 0 ? mNorPc_X.IFabInfo_GetSizeInUlong(GetFabInfoDataAddr()) : 0;
}
uint32_t CQuarlMDrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  // Zone types are served by mNorMt_X; otherwise OldFlash lets only type 0 through to mNorPc_X,
  // which needs the address explicitly.
  if (ZoneFlash()) {
    const uint32_t Status_UL = mNorMt_X.IFabInfo_Read(pFabInfo_UL, NbWords_UL);
    return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
  }
  if (!OldFlash(__func__))
    return DRV_STS_FAILED;
  const uint32_t Status_UL = mNorPc_X.IFabInfo_Read(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlMDrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  // Takes the same route as IFabInfo_Read, so what is written is read back from the same flash
  // object.
  if (ZoneFlash()) {
    const uint32_t Status_UL = mNorMt_X.IFabInfo_Write(pFabInfo_UL, NbWords_UL);
    return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
  }
  if (!OldFlash(__func__))
    return DRV_STS_FAILED;
  const uint32_t Status_UL = mNorPc_X.IFabInfo_Write(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

} // namespace CQuarlMDrvIF_NS
