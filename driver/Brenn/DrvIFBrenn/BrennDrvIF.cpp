/*
 * Serves one board by three routes: driver properties cached at construction, registers and IOCtls
 * reached through the base class, and system-controller interfaces that are held by reference and
 * so must outlive this object. Construction fills mInfo_X and creates the firmware-upgrade mutex
 * only if the device opened; the serial number query and the upgrade build on that. EEPROM,
 * fabrication and firmware requests go through virtual getters, so a derived class can swap the
 * object behind them. A firmware upgrade takes the mutex, then either hands the image to
 * IFirmware_Write or runs a fixed sequence of DMA transfer, buffer configuration and polling,
 * which stops at the first failure.
 */
#include "driver/Brenn/DrvIFBrenn/BrennDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "Repository/Video/CoreLowLatency.h"
#include "driver/Repository/DrvIF/Misc/DeviceName.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"

#include <bitset>
#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace CBrennDrvIF_NS {

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x03FF0000;
// NOT_OPEN and LOCK_FAILED have the same value, so a caller can tell them apart only by the method
// that returned it.
constexpr uint32_t NOT_OPEN = 0xFFFFFFFE;
constexpr uint32_t LOCK_FAILED = 0xFFFFFFFE;
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
constexpr uint32_t DIP_SWITCH_OFFSET = 80;
constexpr uint32_t RX_STATUS_OFFSET = 184;
constexpr uint32_t TX_CONFIG_OFFSET = 448;
constexpr uint32_t CHANNELS = 4;
constexpr uint32_t FPGA_DONE_SHADOW_IDX = 1;
constexpr uint32_t FPGA_DONE_SHADOW_BIT = 0x8;
constexpr uint32_t FPGA_DMA_DIRECTION = 1;
// The slot driver words that carry the LTC bits and information byte.
constexpr uint32_t LTC_LOW_WORD = 1;
constexpr uint32_t LTC_HIGH_WORD = 2;
constexpr uint32_t LTC_INFO_WORD = 3;

} // namespace

// Board_LoadDriverProperties and CreateMutexes are virtual, but a call from a constructor reaches
// the versions of this class, not the overrides of a derived one. With a closed device mInfo_X
// stays zero and mMutexes_X empty.
CBrennDrvIF::CBrennDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X,
                         IBoardIdentification &Identification_X, IFlash &Flash_X, IMailboxIF &Mailbox_X,
                         IFabInfo &FabInfo_X, IFirmware &Firmware_X, ITestMailbox &TestMailbox_X)
    : CStreamDrvIF(Board_X, Driver_X, DMA_QUEUE_PARAMETER), mFlash_X(Flash_X),
      mIdentification_X(Identification_X), mMailbox_X(Mailbox_X), mFabInfo_X(FabInfo_X), mFirmware_X(Firmware_X),
      mpLtc_X(std::make_unique<CLtcDrvIF>(*this, LTC_LOW_WORD, LTC_HIGH_WORD, LTC_INFO_WORD, IOCTL_LTC_BRENN)),
      mpAtomic_X(std::make_unique<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr>(Board_X.FamilyIndex_UL,
                                                                                           DrvIFDeviceName(Driver_X))),
      mTestMailbox_X(TestMailbox_X) {
  mDmaPaddingSize_UL = 256;
  mBufferPaddingSize_UL = 4096;
  if (BoardIsOpened()) {
    Board_LoadDriverProperties();
    // Named after the board within its family, apart from the board locks:
    // "/mutex-<driver><n>-0" is the board lock of the family's board n.
    CreateMutexes(DrvIFDeviceName(Driver_X), Board_X.FamilyIndex_UL);
  }
}

// The order is the reverse of the members' declaration. The LTC object was built on this object,
// so it is destroyed here while the base class is still whole.
CBrennDrvIF::~CBrennDrvIF() {
  mMutexes_X.clear();
  mpAtomic_X.reset();
  mpLtc_X.reset();
}

// An open board gives 0, so the result is to be read as a status and not as a truth value.
uint32_t CBrennDrvIF::Board_IsOK() { return BoardIsOpened() ? 0 : NOT_OPEN; }

// Each read starts from 0, so a property for which nothing is stored ends up as 0 in mInfo_X. The
// results of the single reads are not looked at; the caller gets DriverStatus() after the last
// one.
uint32_t CBrennDrvIF::Board_LoadDriverProperties() {
  auto Read = [this](uint32_t Index_UL) {
    uint32_t Value_UL = 0;
    DriverProperty_GetValue(Index_UL, &Value_UL);
    return Value_UL;
  };
  mInfo_X.FamilyFeatures_UL = Read(338);
  mInfo_X.FpgaFirmwareVersion_UL = Read(345);
  // The channel counts are cut to their low 8 bits, so a property value of 256 would be kept as 0.
  mInfo_X.NbPhysicalRx_UB = static_cast<uint8_t>(Read(39));
  mInfo_X.NbPhysicalTx_UB = static_cast<uint8_t>(Read(40));
  mInfo_X.NbLogicalRx_UB = static_cast<uint8_t>(Read(174));
  mInfo_X.NbLogicalTx_UB = static_cast<uint8_t>(Read(175));
  // Properties 339 to 342 hold the four words of the serial number, in order.
  for (uint32_t Word_UL = 0; Word_UL < 4; Word_UL++)
    mInfo_X.pSerialNumber_UL[Word_UL] = Read(339 + Word_UL);
  mInfo_X.BoardCapabilities_UL = Read(343);
  mInfo_X.SdiCapabilities_UL = Read(344);
  mInfo_X.RequestedFpgaFirmwareVersion_UL = Read(347);
  mInfo_X.UpgradableComponentsMask_UL = Read(348);
  // Counts the mask read just before, so it has to follow that read: a mask of 0xB (bits 0, 1 and
  // 3) gives 3.
  mInfo_X.NbUpgradableComponents_UL = CountNbOfUpgradableStuff(mInfo_X.UpgradableComponentsMask_UL);
  mInfo_X.BoardModel_UL = Read(10);
  mInfo_X.BoardInfo_UB = static_cast<uint8_t>(Read(346));
  return DriverStatus();
}

// Neighbouring zones share a boundary value: zone 0 ends at 0xB00000, where zone 2 starts, and
// zone 2 ends at 0x1000000, where zone 1 starts. Zone 11 is no neighbour but the first 0x10000 of
// zone 2, so a change to either range affects the other. The result is success whatever the calls
// did.
uint32_t CBrennDrvIF::InitializeNorFlash() {
  static const struct {
    uint32_t Zone_UL, Start_UL, End_UL;
  } pZone_X[] = {{0, 0, 0xB00000},         {1, 0x1000000, 0x1B00000}, {2, 0xB00000, 0x1000000},
                 {6, 0x1FF0000, 0x1FFFFFF}, {3, 0x1B00000, 0x1B10000}, {8, 0x1B10000, 0x1B20000},
                 {11, 0xB00000, 0xB10000}};
  for (const auto &Zone_X : pZone_X)
    mFlash_X.IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(Zone_X.Zone_UL), FLASH_IDX_0,
                                                    Zone_X.Start_UL, Zone_X.End_UL);
  return DRV_STS_SUCCESS;
}

// ---- Forwarded services ----------------------------------------------------------------

uint32_t CBrennDrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  // An override of GetIFabInfo must not return this same object unless it also replaces the
  // IFabInfo methods, as the call would then come back here without end.
  return GetIFabInfo()->IFabInfo_Read(pFabInfo_UL, NbWords_UL);
}
uint32_t CBrennDrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  return GetIFabInfo()->IFabInfo_Write(pFabInfo_UL, NbWords_UL);
}
uint32_t CBrennDrvIF::IFabInfo_GetSizeInUlong() { return GetIFabInfo()->IFabInfo_GetSizeInUlong(); }

// Copies 16 bytes from the cached board information without asking the device, so the caller's
// buffer must hold four words.
uint32_t CBrennDrvIF::IBoardIdentification_GetSSN(uint32_t *pSerialNumber_UL) {
  if (pSerialNumber_UL == nullptr)
    return DRV_STS_BAD_ARG;
  std::memcpy(pSerialNumber_UL, mInfo_X.pSerialNumber_UL, sizeof(mInfo_X.pSerialNumber_UL));
  return DRV_STS_SUCCESS;
}

uint32_t CBrennDrvIF::IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL) {
  // Uses the member and not GetIBoardIdentification(), which returns this object and would make
  // the method call itself.
  return mIdentification_X.IBoardIdentification_GetMicrocodeVersion(pVersion_UL);
}

// ---- EEPROM, DIP switch, numbering ------------------------------------------------------------

uint32_t CBrennDrvIF::EEPROMRead(uint8_t *pBuffer_UB, uint32_t *pBytes_UL, uint32_t Address_UL,
                                 uint32_t TimeoutMs_UL) {
  ZEP_OPERATION;
  if (pBuffer_UB == nullptr || pBytes_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d, %s = %d", "pBuffer_UB", pBuffer_UB != nullptr, "pBytes_UL",
              pBytes_UL != nullptr);
    return DRV_STS_BAD_ARG;
  }
  // On entry *pBytes_UL is the room in the caller's buffer; on success it becomes the number of
  // bytes read. Failures leave it and the buffer as they were.
  if (*pBytes_UL > EEPROM_CHUNK_BYTES) {
    ZEP_ERROR("EEPROMRead datasize cannot exceed 128 bytes (requested %u).", *pBytes_UL);
    return DRV_STS_BAD_ARG;
  }
  // The sum is made in 64 bits because it could wrap in 32: address 0xFFFFFFF0 plus 32 bytes would
  // become 16 and pass the check.
  if (static_cast<uint64_t>(Address_UL) + *pBytes_UL > EEPROM_BYTES) {
    ZEP_ERROR("EEPROM size is %u. You cannot read %u bytes at %u.", EEPROM_BYTES, *pBytes_UL, Address_UL);
    return DRV_STS_BAD_ARG;
  }
  uint32_t pIn_UL[2] = {Address_UL, *pBytes_UL};
  uint32_t pOut_UL[EEPROM_READ_OUT_WORDS] = {};
  _MAILBOX_CMD_PARAMS Params_X;
  Params_X.Cmd_UL = SCP_CMD_EEPROM_READ;
  Params_X.pParamsIn_UL = pIn_UL;
  Params_X.NbParamsIn_UL = 2;
  Params_X.TimeoutMs_UL = TimeoutMs_UL;
  Params_X.pTarget_X = GetIMailboxIF();
  Params_X.pParamsOut_UL = pOut_UL;
  Params_X.NbParamsOut_UL = EEPROM_READ_OUT_WORDS;
  uint32_t Status_UL = GetIMailboxIF()->IMailboxIF_Cmd(&Params_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Word 1 of the reply is the byte count and the data starts at word 2. The count becomes the
  // length of the copy, so it must first be held against the caller's room; a smaller count is
  // accepted.
  if (pOut_UL[1] > *pBytes_UL) {
    ZEP_ERROR("Nb of read data exceed the buffer size!");
    return DRV_STS_FAILED;
  }
  std::memcpy(pBuffer_UB, pOut_UL + 2, pOut_UL[1]);
  *pBytes_UL = pOut_UL[1];
  return DRV_STS_SUCCESS;
}

uint32_t CBrennDrvIF::EEPROMWrite(const uint8_t *pBuffer_UB, uint32_t Bytes_UL, uint32_t Address_UL,
                                  uint32_t TimeoutMs_UL) {
  ZEP_OPERATION;
  if (pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pBuffer_UB", 0);
    return DRV_STS_BAD_ARG;
  }
  if (Bytes_UL > EEPROM_CHUNK_BYTES) {
    ZEP_ERROR("EEPROMWrite datasize cannot exceed 128 bytes (requested %u).", Bytes_UL);
    return DRV_STS_BAD_ARG;
  }
  if (static_cast<uint64_t>(Address_UL) + Bytes_UL > EEPROM_BYTES) {
    ZEP_ERROR("EEPROM size is %u. You cannot write %u bytes at %u.", EEPROM_BYTES, Bytes_UL, Address_UL);
    return DRV_STS_BAD_ARG;
  }
  // The command has a fixed length, whatever the byte count. For 5 bytes, word 1 is 5, the data
  // fills word 2 and the first byte of word 3, and the rest goes out as the zeros set here.
  uint32_t pIn_UL[EEPROM_WRITE_IN_WORDS] = {Address_UL, Bytes_UL};
  std::memcpy(pIn_UL + 2, pBuffer_UB, Bytes_UL);
  _MAILBOX_CMD_PARAMS Params_X;
  Params_X.Cmd_UL = SCP_CMD_EEPROM_WRITE;
  Params_X.pParamsIn_UL = pIn_UL;
  Params_X.NbParamsIn_UL = EEPROM_WRITE_IN_WORDS;
  Params_X.TimeoutMs_UL = TimeoutMs_UL;
  Params_X.pTarget_X = GetIMailboxIF();
  return GetIMailboxIF()->IMailboxIF_Cmd(&Params_X);
}

uint32_t CBrennDrvIF::GetDIPSwitchValue() {
  uint32_t Value_UL = 0;
  // A failed read gives 0x1F, the same result as a switch value with its five bits set, so callers
  // cannot tell the two apart.
  if (Register_Get(1, DIP_SWITCH_OFFSET, &Value_UL) != DRV_STS_SUCCESS)
    return 0x1F;
  return Value_UL & 0x1F;
}

namespace {
// The RX command index names its refusal after the RX index, the others
// after the channel index.
uint32_t ShadowIndex(uint8_t Channel_UB, uint32_t Base_UL, bool RxIndex_B) {
  ZEP_HELPER;
  // The callers' bases give blocks of four indices: 7 to 10, 11 to 14, 19 to 22, 23 to 26 and 27
  // to 30. A channel above 3 would run into an index outside its own block, hence the limit.
  if (Channel_UB < CHANNELS)
    return Base_UL + Channel_UB;
  if (RxIndex_B)
    ZEP_ERROR("Unsupported RX index (%08xh)", Channel_UB);
  else
    ZEP_ERROR("Unsupported channel index (%08xh)", Channel_UB);
  return NO_CHANNEL;
}
} // namespace

uint32_t CBrennDrvIF::GetRxCmdIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  return ShadowIndex(Channel_UB, 7, true);
}
uint32_t CBrennDrvIF::GetRxCmdExtIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  return ShadowIndex(Channel_UB, 11, false);
}
uint32_t CBrennDrvIF::GetTxCmdIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  return ShadowIndex(Channel_UB, 19, false);
}
uint32_t CBrennDrvIF::GetTxCmdBufferSizeIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  return ShadowIndex(Channel_UB, 23, false);
}
uint32_t CBrennDrvIF::GetTxCmdExtIdx(uint8_t Channel_UB) {
  ZEP_OPERATION;
  return ShadowIndex(Channel_UB, 27, false);
}

uint32_t CBrennDrvIF::GetRxSts(uint8_t Channel_UB) {
  ZEP_OPERATION;
  if (Channel_UB >= CHANNELS) {
    ZEP_ERROR("Unsupported channel index (%08xh)", Channel_UB);
    return NO_CHANNEL;
  }
  // Preset to the value that also stands for an unsupported channel, so a register read that
  // stores nothing looks the same to the caller.
  uint32_t Value_UL = 0xFFFFFFFF;
  // The status registers lie 8 apart: channel 2 is read at 184 + 16 = 200.
  Register_Get(1, RX_STATUS_OFFSET + 8 * Channel_UB, &Value_UL);
  return Value_UL;
}

_MM32_REGISTER *CBrennDrvIF::GetTxCfgDReg(uint8_t Channel_UB) {
  ZEP_OPERATION;
  // Callers must be ready for a null pointer when the channel is above 3.
  if (Channel_UB >= CHANNELS) {
    ZEP_ERROR("Unsupported channel index (%08xh)", Channel_UB);
    return nullptr;
  }
  return Register_Factory(1, TX_CONFIG_OFFSET + 8 * Channel_UB);
}

// Indices 1 to 9 map to 0 to 8; 0 and values above 9 share the type index 9.
uint32_t CBrennDrvIF::RxPcieBridgeIndexToTypeIndex(uint32_t Index_UL) {
  return Index_UL >= 1 && Index_UL <= 9 ? Index_UL - 1 : 9;
}

// Not a plain shift as for RX: index 5 maps to 8, and 6 to 9 move down to 4 to 7. An index out of
// range also gives 8, so that result does not prove the index was 5.
uint32_t CBrennDrvIF::TxPcieBridgeIndexToTypeIndex(uint32_t Index_UL) {
  static const uint32_t pType_UL[9] = {0, 1, 2, 3, 8, 4, 5, 6, 7};
  return Index_UL >= 1 && Index_UL <= 9 ? pType_UL[Index_UL - 1] : 8;
}

uint32_t CBrennDrvIF::BusTypeOfStatus(uint32_t Status_UL) {
  static const uint32_t TYPES[2][3] = {{3, 6, 11}, {4, 7, 12}};
  // For a status of 0x00900000 the lane field is 1 and the generation field 2, which picks
  // TYPES[0][1] = 6. Both fields are two bits wide, so the generation needs no upper check, while
  // a lane field of 3 must be refused before it indexes the table.
  const uint32_t Lanes_UL = (Status_UL >> 20) & 3, Generation_UL = (Status_UL >> 22) & 3;
  return Lanes_UL >= 1 && Lanes_UL <= 2 && Generation_UL >= 1 ? TYPES[Lanes_UL - 1][Generation_UL - 1] : 0;
}

uint32_t CBrennDrvIF::CountNbOfUpgradableStuff(uint32_t Mask_UL) {
  return static_cast<uint32_t>(std::bitset<32>(Mask_UL).count());
}

// ---- Firmware upgrade ------------------------------------------------------------------------

uint32_t CBrennDrvIF::CreateMutexes(std::string Name, uint32_t BoardNumber_UL) {
  // The mutex object is made once. A later call reopens the existing one and leaves its new Name
  // and BoardNumber_UL unused.
  auto It = mMutexes_X.find(DRVIF_MUTEX_FW_UPGRADE);
  if (It == mMutexes_X.end())
    It = mMutexes_X
             .emplace(DRVIF_MUTEX_FW_UPGRADE,
                      std::make_unique<CDrvIFMutex>(MutexWrapper_NS::MUTEX_WAIT_FOREVER, BoardNumber_UL,
                                                    Name + "_DRVIF", DRVIF_MUTEX_FW_UPGRADE,
                                                    MutexWrapper_NS::MUTEX_LONG_NAME_SIZE))
             .first;
  // The entry stays in the map even if Open fails, so finding it later says nothing about the
  // result of this call.
  return It->second->Open(1);
}

CDrvIFMutex &CBrennDrvIF::GetFirmwareUpgradeLock() { return *mMutexes_X.at(DRVIF_MUTEX_FW_UPGRADE); }

uint32_t CBrennDrvIF::TransferImageToBoard(const uint8_t *pImage_UB, uint32_t Bytes_UL) {
  ZEP_HELPER;
  DRVEVENT Event_X;
  // The event has to exist before the request is queued, because the request carries its address.
  uint32_t Status_UL = CreateDrvEvent(&Event_X, 0, 0, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    CloseDrvEvent(&Event_X, 0);
    return Status_UL;
  }
  // Whole blocks of 256 bytes, and always one more.
  uint32_t Padded_UL = (Bytes_UL & ~0xFFu) + 256;
  // 1000 bytes become 768 + 256 = 1024, and 1024 bytes become 1280, so an image of whole blocks
  // still gets a block of padding.
  IDMABuffer *pBuffer_X = CreateDMABuffer(Padded_UL, IDMABuffer::TYPE_USER_SPACE, nullptr, 0);
  if (pBuffer_X == nullptr) {
    CloseDrvEvent(&Event_X, 0);
    ZEP_ERROR("Could not create the DMA buffer of the firmware image (%u bytes)", Padded_UL);
    return DRV_STS_NO_MEM;
  }
  // Cleared before the copy so that the padding behind the image reaches the board as zeros and
  // not as old memory content.
  std::memset(pBuffer_X->GetBuffer(), 0, Padded_UL);
  std::memcpy(pBuffer_X->GetBuffer(), pImage_UB, Bytes_UL);
  Status_UL = AddDMARequest(pBuffer_X, FPGA_UPGRADE_BOARD_ADDRESS, Padded_UL, FPGA_DMA_DIRECTION, &Event_X, 0, 0, 0,
                            nullptr, 0);
  // The wait makes sense only for a request that was queued. Its status is kept aside, since the
  // event and the buffer are released on success and failure alike.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = WaitOnDrvEvent(&Event_X, FPGA_UPGRADE_DMA_WAIT_MS);
  CloseDrvEvent(&Event_X, 0);
  DestroyDMABuffer(pBuffer_X, 1);
  return Status_UL;
}

uint32_t CBrennDrvIF::PollDmaFwUpgrade(INotifyProgressFunctor *pProgress_X) {
  ZEP_HELPER;
  // The upgrade's clock is its own waits: one poll period per wait, on the
  // driver, so the driver's time decides how long a period lasts.
  DRVEVENT Tick_X;
  // This event is not handed to a request; waiting on it serves only as a delay. If it cannot be
  // created, the loop sleeps with MilliSleep instead.
  bool Tick_B = CreateDrvEvent(&Tick_X, 0, 0, 0, nullptr) == DRV_STS_SUCCESS;
  uint64_t ElapsedMs_ULL = 0;
  uint64_t LastChangeMs_ULL = 0;
  uint32_t LastProgress_UL = 0;
  // Starts as running so that failed status reads before the first good one do not end the loop
  // through the status test below.
  uint32_t LastStatus_UL = SCP_FW_DMA_STATUS_PROCESS_RUNNING;
  uint32_t Result_UL = DRV_STS_FAILED;
  bool Done_B = false;
  for (;;) {
    _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT Status_X = {};
    if (GetIFirmware()->IFirmware_GetDmaFwUpgradeStatus(&Status_X) == DRV_STS_SUCCESS) {
      // The callback gets a tenth of the controller's progress value, rounded down: 455 is
      // reported as 45. It runs after each good read, even if nothing has changed.
      if (pProgress_X != nullptr)
        (*pProgress_X)(Status_X.Progress_UL / 10);
      LastStatus_UL = Status_X.Status_UL;
      // The end is looked for only when the progress differs from the last value. Reaching the
      // final progress with a status other than success leaves Done_B false and so ends as a
      // failure.
      if (Status_X.Progress_UL != LastProgress_UL) {
        if (Status_X.Progress_UL == SCP_FW_DMA_PROGRESS_DONE) {
          if (Status_X.Status_UL == SCP_FW_DMA_STATUS_SUCCESS) {
            // The result of setting this bit becomes the result of the whole upgrade, so a
            // finished upgrade can still return an error, without the message below.
            Result_UL = ShadowReg32_SetBit(FPGA_DONE_SHADOW_IDX, FPGA_DONE_SHADOW_BIT, nullptr);
            Done_B = true;
          }
          break;
        }
        LastChangeMs_ULL = ElapsedMs_ULL;
      }
      LastProgress_UL = Status_X.Progress_UL;
    } else if (ElapsedMs_ULL > FPGA_UPGRADE_READ_TIMEOUT_MS) {
      // Failed reads are tolerated while the counted time is at most 15000 ms from the start of
      // polling, not from the last good read. After that a single failed read ends the upgrade.
      break;
    }
    // Failed reads leave LastStatus_UL and LastChangeMs_ULL alone, so the stall time runs on
    // through them. With steps of 1000 ms the stall limit of 30000 is first exceeded at 31000.
    if (LastStatus_UL != SCP_FW_DMA_STATUS_PROCESS_RUNNING ||
        ElapsedMs_ULL - LastChangeMs_ULL > FPGA_UPGRADE_STALL_TIMEOUT_MS || ElapsedMs_ULL > FPGA_UPGRADE_TOTAL_TIMEOUT_MS)
      break;
    if (Tick_B)
      WaitOnDrvEvent(&Tick_X, FPGA_UPGRADE_POLL_MS);
    else
      MilliSleep(FPGA_UPGRADE_POLL_MS);
    // Only the waits are counted. Time spent in status reads and in the callback comes on top, so
    // the limits can last longer by the wall clock.
    ElapsedMs_ULL += FPGA_UPGRADE_POLL_MS;
  }
  if (Tick_B)
    CloseDrvEvent(&Tick_X, 0);
  // The message names the last status that was read, which after a time-out can still be the
  // running one.
  if (!Done_B) {
    ZEP_ERROR("Could not upgrade the firmware. Status : %s", ScpFwDmaUpgradeStatusToString(LastStatus_UL));
    return DRV_STS_FAILED;
  }
  return Result_UL;
}

// The DMA route needs three things: a failsafe state of 0, type 1, and a controller that answers
// the upgrade status query. Otherwise IFirmware_Write does the work. Both routes run with the
// mutex held, polling included, so a second upgrade of the board may wait for minutes.
uint32_t CBrennDrvIF::Board_FpgaFirmwareUpgrade(int Type_i, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                                INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  CDrvIFMutex &Mutex_X = GetFirmwareUpgradeLock();
  if (Mutex_X.WaitOn() != 0) {
    ZEP_ERROR("Failed to lock firmware upgrade mutex.");
    return LOCK_FAILED;
  }
  // Declared only after the lock was obtained, so a failed wait releases nothing, while each
  // return below gives the mutex back.
  struct CRelease {
    CDrvIFMutex &Mutex_X;
    ~CRelease() { Mutex_X.ReleaseMutex(); }
  } Release_X{Mutex_X};
  _FW_TYPE Type_E = static_cast<_FW_TYPE>(Type_i);
  if (GetBoardFailsafeState() != 0)
    return GetIFirmware()->IFirmware_Write(Type_E, pImage_UB, Bytes_UL, pProgress_X);
  // The query serves as a probe: only its success counts here, and the status it fills in is not
  // used.
  _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT Status_X = {};
  if (Type_i != 1 || GetIFirmware()->IFirmware_GetDmaFwUpgradeStatus(&Status_X) != DRV_STS_SUCCESS)
    return GetIFirmware()->IFirmware_Write(Type_E, pImage_UB, Bytes_UL, pProgress_X);
  if (pImage_UB == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pImage_UB", 0);
    return DRV_STS_BAD_ARG;
  }
  uint32_t Result_UL = TransferImageToBoard(pImage_UB, Bytes_UL);
  if (Result_UL != DRV_STS_SUCCESS)
    return Result_UL;
  // Must follow the transfer, as it names the board address where the image was just put. The
  // length is that of the image, without the padding added for the DMA.
  Result_UL = GetIFirmware()->IFirmware_SetDmaBufferConfig({FPGA_UPGRADE_BOARD_ADDRESS, Bytes_UL, pImage_UB, 0, 0},
                                                           Type_E);
  if (Result_UL != DRV_STS_SUCCESS)
    return Result_UL;
  return PollDmaFwUpgrade(pProgress_X);
}

uint32_t CBrennDrvIF::FillTxDriverProperties(uint32_t n, uint32_t FrameAccurate_B, uint32_t LowLatencyMode_UL) {
  const uint32_t b = LowLatencyNumberOfBuffersOnBoard(static_cast<_CORE_LLM>(LowLatencyMode_UL));
  // With 8 buffers on the board, a normal start counts 4 as filled and a frame-accurate start 0.
  uint32_t Status_UL = DriverProperty_SetValue(GetChnOnBrdFilledBufferPropertyIdx(n), FrameAccurate_B ? 0 : b / 2);
  // The number of buffers goes into bits 4 to 8 of the state: 8 gives 0x80. The mask has room for
  // 31 at most; 32 would be stored as 0.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_SetValue(GetChnStatePropertyIdx(0, n), (b << 4) & 0x1F0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_SetValue(GetTXIntPendingPropertyIdx(n), 0);
  return Status_UL;
}

namespace {
constexpr uint32_t IOCTL_GET_BUFFER_FILLING = 0xc3d0db49, IOCTL_SET_BUFFER_FILLING = 0x4018db4a;
constexpr uint32_t REG_BUFFER_SELECT = 584, REG_BUFFER_FILLING = 592, BUFFER_FILLING_REPLY_BYTES = 976;
} // namespace

uint32_t CBrennDrvIF::ClearStoppedTxProperties(uint32_t n, uint32_t Status_UL) {
  for (uint32_t Property_UL : {GetChnUnderrunCntPropertyIdx(0, n), GetChnDmaAbortedCntPropertyIdx(0, n),
                               GetChnDiscardedCntPropertyIdx(n)})
    if (Status_UL == DRV_STS_SUCCESS)
      Status_UL = DriverProperty_SetValue(Property_UL, 0);
  // The started bits come after the counters, so a counter that could not be reset leaves them
  // set.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_ClrBit(GetChnStsPropertyIdx(0, n), 1);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_ClrBit(GetChnStsPropertyIdx(0, n), 2);
  return Status_UL;
}

uint32_t CBrennDrvIF::RequestBufferFilling(uint32_t Selector_UL, uint32_t BufferId_UL, uint32_t *pFilling_UL,
                                           SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X) {
  if (pFilling_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // The buffer is named in word 0 and the channel's selector in word 3.
  const uint32_t pIn_UL[6] = {BufferId_UL, 0, 208, Selector_UL, 0, 208};
  // The reply: the buffer information, then the filling.
  struct {
    SkelDrvProtocol_NS::_BUFFER_INFO Info_X;
    uint32_t Filling_UL;
  } Reply_X = {};
  // Keeps the copy below from reading past the raw reply. The IOCtl gets the full 976 bytes, of
  // which only the record at the front is used.
  static_assert(sizeof(Reply_X) <= BUFFER_FILLING_REPLY_BYTES, "reply record");
  uint8_t pReply_UB[BUFFER_FILLING_REPLY_BYTES] = {};
  uint32_t Status_UL = DeviceIOCtl(IOCTL_GET_BUFFER_FILLING, pIn_UL, sizeof(pIn_UL), pReply_UB, sizeof(pReply_UB));
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  std::memcpy(&Reply_X, pReply_UB, sizeof(Reply_X));
  if (pInfo_X != nullptr) {
    // Bytes 8 to 11 of the caller's record are set aside, since the assignment overwrites the
    // whole structure, and are put back afterwards.
    uint32_t pKeep_UL[1];
    std::memcpy(pKeep_UL, reinterpret_cast<const uint8_t *>(pInfo_X) + 8, 4);
    *pInfo_X = Reply_X.Info_X;
    std::memcpy(reinterpret_cast<uint8_t *>(pInfo_X) + 8, pKeep_UL, 4);
  }
  *pFilling_UL = Reply_X.Filling_UL;
  return DRV_STS_SUCCESS;
}

uint32_t CBrennDrvIF::SendBufferFilling(uint32_t Selector_UL, uint32_t Value_UL, bool Last_B) {
  // Two groups of three words, each ending in a register and its value, with the selector ahead of
  // the filling it applies to. A last part of 0x100 is sent as 0x80000100, so Value_UL must leave
  // bit 31 clear or a middle part would look like the last.
  const uint32_t pIn_UL[6] = {1, REG_BUFFER_SELECT, Selector_UL, 1, REG_BUFFER_FILLING,
                              Value_UL | (Last_B ? 0x80000000u : 0u)};
  return DeviceIOCtl(IOCTL_SET_BUFFER_FILLING, pIn_UL, sizeof(pIn_UL), nullptr, 0);
}

} // namespace CBrennDrvIF_NS
