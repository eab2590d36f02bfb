/*
 * Turns each board-controller operation into one or more mailbox commands, or into a read of the
 * status structure. Firmware, fabrication and board-configuration operations pick a zone and build
 * on the flash zone methods, which check the request against the zone table and then call a
 * command function. That function gets a parameter block pointing back at this object. The zone
 * table is shared state: until a zone has been given its boundaries, transfers to it are refused.
 * Errors are logged from the cause upward, so one failure leaves a chain of messages.
 */
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <cstring>
#include <vector>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// A fabrication record starts with two words, the signature and then the count of payload words,
// and the payload follows them. Writing, reading and the size query all rely on this layout.
constexpr uint32_t FAB_INFO_HEADER_WORDS = 2;

// A progress listener handing every report on to another one, so the zone
// operations report 0 to 100 through the caller's listener.
_PROGRESSION_PARAMS_IN Progression(INotifyProgressFunctor *pProgress_X) {
  _PROGRESSION_PARAMS_IN Progression_X;
  Progression_X.pFunctor_X = pProgress_X;
  return Progression_X;
}

// Every operation names itself on its way out when it fails, after the
// cause: the error text reads from the lowest cause upward.
uint32_t Failed(const char *pName_c, uint32_t Status_UL) {
  // The status comes back unchanged and success logs no failure, so a caller can wrap its final
  // return in this without testing the result first.
  ZEP_REPORT_AS(pName_c);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s failed", pName_c);
  return Status_UL;
}

} // namespace

// The driver client is kept as a bare pointer and also handed to the mailbox. It must outlive this
// object.
CScpIF::CScpIF(CSkelDrvIF *pDrvIF_X, const ScpConstructorParamsIn &Params_X)
    : mpDrvIF_X(pDrvIF_X), mMailbox_X(pDrvIF_X, Params_X.MailboxRequestCode_UL, Params_X.MailboxIdx_UL),
      mShadowRegIdx_UL(Params_X.ShadowRegIdx_UL), mShadowRegValue_UL(Params_X.ShadowRegValue_UL) {
  // Start and end are equal, so an unset zone has size 0. The entry check refuses size 0 as well
  // as a size above the zone's, so nothing can be transferred until the platform sets the
  // boundaries.
  for (_FLASH_ADDRESSES_BOUNDARIES &Zone_X : mpZone_X)
    Zone_X = {NB_FLASH_IDX, 0xFFFFFFFF, 0xFFFFFFFF};
  // The reader takes the driver client by reference, hence the null test. When no reader is
  // created, GP_GetVersion uses the mailbox and IBramStatusIF_ReadStructure fails.
  if (Params_X.BramStatusRequestCode_UL != 0 && pDrvIF_X != nullptr)
    mpBramStatus_X = std::make_unique<CBramStatusIF>(*pDrvIF_X, Params_X.BramStatusRequestCode_UL);
}

// Command functions answer non-zero for success, the reverse of driver statuses, where success is
// 0. This is where the two conventions meet: any command failure becomes 10, whatever its cause,
// and the details are left to the messages logged before.
uint32_t CScpIF::CommandResult(const char *pName_c, int Ok_i) {
  ZEP_REPORT_AS(pName_c);
  if (Ok_i)
    return DRV_STS_SUCCESS;
  ZEP_ERROR("%s failed", pName_c);
  return DRV_STS_FAILED;
}

// The target is this object rather than mMailbox_X, so a command sent through it arrives at the
// virtual IMailboxIF_Cmd and a derived class can step in. The block holds a plain pointer and must
// not be used after this object is gone.
_MAILBOX_CMD_PARAMS CScpIF::GetMailboxCommunicationParams(uint32_t TimeoutMs_UL) {
  _MAILBOX_CMD_PARAMS Params_X;
  Params_X.TimeoutMs_UL = TimeoutMs_UL;
  Params_X.pTarget_X = this;
  return Params_X;
}

// A null listener means the caller wants no progress reports.
void CScpIF::NotifyProgression(INotifyProgressFunctor *pProgress_X, uint32_t Percent_UL) {
  if (pProgress_X != nullptr)
    (*pProgress_X)(Percent_UL);
}

// Hands the expected and the read bytes to the caller's listener after a failed comparison. The
// callers here pass a local read buffer, so the listener must not keep that pointer after it
// returns.
void CScpIF::NotifyBuffers(INotifyBuffersFunctor *pBuffers_X, uint8_t *pExpected_UB, uint32_t ExpectedSize_UL,
                           uint8_t *pRead_UB, uint32_t ReadSize_UL) {
  if (pBuffers_X != nullptr)
    (*pBuffers_X)(pExpected_UB, ExpectedSize_UL, pRead_UB, ReadSize_UL);
}

// Zone transfers are counted in bytes but must be whole 32-bit words, hence the alignment of 4.
uint32_t CScpIF::CheckEntryParams(const _FLASH_ADDRESSES_BOUNDARIES &Zone_X, const uint8_t *pBuffer_UB,
                                  uint32_t Size_UL) {
  ZEP_OPERATION;
  return CheckFlashZoneEntry(Zone_X, pBuffer_UB, Size_UL, 4);
}

// The table is indexed by firmware type and gives the zone number: type 1 is zone 1, type 2 is
// zone 9, type 4 is zone 12. The entries must stay in the order of the firmware types. A type past
// the end gives NB_FLASH_ZONE_TYPE, which callers test before they use the zone table.
_FLASH_ZONE_TYPE CScpIF::GetFlashZoneType(_FW_TYPE Type_E) {
  static const uint32_t pZone_UL[NB_FW_TYPE] = {0, 1, 9, 10, 12, 13, 14, 15};
  return Type_E < NB_FW_TYPE ? static_cast<_FLASH_ZONE_TYPE>(pZone_UL[Type_E]) : NB_FLASH_ZONE_TYPE;
}

// ---- Mailbox and identification ------------------------------------------------------

uint32_t CScpIF::IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) {
  // Passes the block to the owned mailbox and returns its status as it is, without reducing
  // failures to 10 as CommandResult does.
  ZEP_OPERATION;
  uint32_t Status_UL = mMailbox_X.IMailboxIF_Cmd(pParams_X);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s failed", __func__);
  return Status_UL;
}

uint32_t CScpIF::GP_GetVersion(_SCP_MAILBOX_VERSION_CMD *pVersion_X) {
  ZEP_OPERATION;
  if (pVersion_X == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pScpMbGetVersion_X", 0);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  int Ok_i;
  // Boards with a status reader take the version from the status structure, and the others ask by
  // mailbox command. Both ways fill the same version words, so the serial number and microcode
  // queries need not know which one was used.
  if (mpBramStatus_X) {
    _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X;
    // This object acts as the reader, the role that IBramStatusIF_ReadStructure fills.
    Params_X.pReader_X = this;
    Ok_i = Scp_GetVersion_BRAM_STS(&Params_X, pVersion_X);
  } else {
    _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
    Ok_i = Scp_GetVersion(&Params_X, pVersion_X);
  }
  return CommandResult(__func__, Ok_i);
}

// The caller's array must have room for four words. It is written only after the version has been
// read, so a failure leaves it untouched.
uint32_t CScpIF::IBoardIdentification_GetSSN(uint32_t *pSerialNumber_UL) {
  ZEP_OPERATION;
  if (pSerialNumber_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pSerialNumber_ULL", 0);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  _SCP_MAILBOX_VERSION_CMD Version_X = {};
  uint32_t Status_UL = GP_GetVersion(&Version_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Failed(__func__, Status_UL);
  // The serial number is not contiguous in the version answer: it is words 2, 3, 5 and 6, and word
  // 4 is skipped.
  pSerialNumber_UL[0] = Version_X.pWord_UL[2];
  pSerialNumber_UL[1] = Version_X.pWord_UL[3];
  pSerialNumber_UL[2] = Version_X.pWord_UL[5];
  pSerialNumber_UL[3] = Version_X.pWord_UL[6];
  return DRV_STS_SUCCESS;
}

uint32_t CScpIF::IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL) {
  ZEP_OPERATION;
  if (pVersion_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pVersion_UL", 0);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  _SCP_MAILBOX_VERSION_CMD Version_X = {};
  uint32_t Status_UL = GP_GetVersion(&Version_X);
  // Word 0 of the version answer is the microcode version. The output keeps its old value when the
  // read fails.
  if (Status_UL == DRV_STS_SUCCESS)
    *pVersion_UL = Version_X.pWord_UL[0];
  return Failed(__func__, Status_UL);
}

// ---- Flash -------------------------------------------------------------------------------

uint32_t CScpIF::IFlash_GetFlashZoneSize(_FLASH_ZONE_TYPE Zone_E) {
  // An unknown zone answers 0, the same as a zone without boundaries, so callers that compare a
  // size with this result refuse both alike.
  if (Zone_E >= NB_FLASH_ZONE_TYPE)
    return 0;
  // The end address is exclusive: a zone from 0x1000 to 0x3000 holds 0x2000 bytes.
  return mpZone_X[Zone_E].End_UL - mpZone_X[Zone_E].Start_UL;
}

// Only updates the table; no command is sent. End_UL is the first address after the zone, not its
// last byte.
uint32_t CScpIF::IFlash_SetFlashZoneAddressesBoundaries(_FLASH_ZONE_TYPE Zone_E, _FLASH_IDX Flash_E,
                                                        uint32_t Start_UL, uint32_t End_UL) {
  ZEP_OPERATION;
  if (Zone_E >= NB_FLASH_ZONE_TYPE || Flash_E >= NB_FLASH_IDX) {
    ZEP_ERROR("%s = %d, %s = %d", "FlashZoneType_E", Zone_E, "FlashIdx_E", Flash_E);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  mpZone_X[Zone_E] = {Flash_E, Start_UL, End_UL};
  return DRV_STS_SUCCESS;
}

namespace {
// Stands in for a zone type outside the table. The overloads taking a zone type pass it on instead
// of indexing out of bounds, and its size of 0 makes the entry check answer 3.
_FLASH_ADDRESSES_BOUNDARIES NoZone() { return {NB_FLASH_IDX, 0xFFFFFFFF, 0xFFFFFFFF}; }
} // namespace

uint32_t CScpIF::IFlash_WriteZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL, int Verify_i,
                                  INotifyProgressFunctor *pProgress_X) {
  return IFlash_WriteZone(Zone_E < NB_FLASH_ZONE_TYPE ? mpZone_X[Zone_E] : NoZone(), pBuffer_UB, Size_UL, Verify_i,
                          pProgress_X);
}

uint32_t CScpIF::IFlash_WriteZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                  int Verify_i, INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  // The check comes before any command, so a refused request leaves the flash as it was.
  if (CheckEntryParams(Zone_X, pBuffer_UB, Size_UL) != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_BAD_ARG;
  }
  // Writes get 4000 ms where reads get 1000 ms.
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_FLASH_WRITE_TIMEOUT_MS);
  // Any non-zero Verify_i becomes 1. The verification is left to the command function;
  // IFlash_VerifyZone plays no part in it.
  _SCP_WRITEZONE_PARAMS_IN Write_X = {Zone_X.FlashIdx_UL, Zone_X.Start_UL, Verify_i != 0 ? 1u : 0u, pBuffer_UB,
                                      Size_UL};
  return CommandResult(__func__, Scp_Flash_WriteZone(&Params_X, Write_X, Progression(pProgress_X)));
}

uint32_t CScpIF::IFlash_ReadZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                 INotifyProgressFunctor *pProgress_X) {
  return IFlash_ReadZone(Zone_E < NB_FLASH_ZONE_TYPE ? mpZone_X[Zone_E] : NoZone(), pBuffer_UB, Size_UL,
                         pProgress_X);
}

uint32_t CScpIF::IFlash_ReadZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                 INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (CheckEntryParams(Zone_X, pBuffer_UB, Size_UL) != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_BAD_ARG;
  }
  // The transfer starts at the first address of the zone. A size smaller than the zone reads only
  // its beginning.
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  _SCP_READZONE_PARAMS Read_X = {Zone_X.FlashIdx_UL, Zone_X.Start_UL, Size_UL, pBuffer_UB};
  return CommandResult(__func__, Scp_Flash_ReadZone(&Params_X, Read_X, Progression(pProgress_X)));
}

uint32_t CScpIF::IFlash_VerifyZone(_FLASH_ZONE_TYPE Zone_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                   INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) {
  return IFlash_VerifyZone(Zone_E < NB_FLASH_ZONE_TYPE ? mpZone_X[Zone_E] : NoZone(), pBuffer_UB, Size_UL,
                           pProgress_X, pBuffers_X);
}

uint32_t CScpIF::IFlash_VerifyZone(_FLASH_ADDRESSES_BOUNDARIES Zone_X, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                   INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) {
  ZEP_OPERATION;
  // Tested here because IFlash_ReadZone checks only the buffer it fills, which is the local one,
  // and the caller's buffer is not used until the comparison.
  if (pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pBuffer_UB", 0);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  std::vector<uint8_t> Read_X(Size_UL, 0);
  // The read also checks the zone, the size and the alignment, so a size of 0 ends here with 3.
  // Progress covers this read only; the comparison reports none.
  uint32_t Status_UL = IFlash_ReadZone(Zone_X, Read_X.data(), Size_UL, pProgress_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed", __func__);
    return Status_UL;
  }
  if (std::memcmp(Read_X.data(), pBuffer_UB, Size_UL) != 0) {
    ZEP_ERROR("Error verifying data written in flash");
    // The listener is called while Read_X still exists, so it can show both contents. The caller
    // gets 10 for a mismatch, the same code as for a failed command, and only the message and this
    // call tell them apart.
    NotifyBuffers(pBuffers_X, pBuffer_UB, Size_UL, Read_X.data(), Size_UL);
    return Failed(__func__, DRV_STS_FAILED);
  }
  return DRV_STS_SUCCESS;
}

namespace {
// One flash command moves 1 to 64 words.
uint32_t CheckWordAccess(uint32_t NbWords_UL, const uint8_t *pData_UB) {
  // The upper limit is also the size of the local word arrays in the two callers, so this check
  // must come before their copies.
  ZEP_HELPER;
  if (NbWords_UL == 0 || NbWords_UL > SCP_FLASH_CHUNK_WORDS) {
    ZEP_ERROR("%s = %d", "NbOf32BitsWords_UL", NbWords_UL);
    return DRV_STS_BAD_ARG;
  }
  if (pData_UB == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pData_UB", 0);
    return DRV_STS_BAD_ARG;
  }
  return DRV_STS_SUCCESS;
}
} // namespace

uint32_t CScpIF::IFlash_Write32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                        uint8_t *pData_UB) {
  ZEP_OPERATION;
  // Success is 0, so the branch is taken only for an error. The same form is used in the other
  // operations that call a checking helper.
  if (uint32_t Status_UL = CheckWordAccess(NbWords_UL, pData_UB))
    return Failed(__func__, Status_UL);
  // The caller's bytes are copied into a word array because a byte pointer need not be aligned for
  // 32-bit access. The count is in words: 3 words copy 12 bytes. The address goes to the command
  // as given, without a look at the zone table.
  uint32_t pWords_UL[SCP_FLASH_CHUNK_WORDS];
  std::memcpy(pWords_UL, pData_UB, NbWords_UL * 4);
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_FLASH_WRITE_TIMEOUT_MS);
  return CommandResult(__func__, Scp_Flash_Write(&Params_X, Flash_E, Address_UL, NbWords_UL, pWords_UL));
}

uint32_t CScpIF::IFlash_Read32BitsWord(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbWords_UL,
                                       uint8_t *pData_UB) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckWordAccess(NbWords_UL, pData_UB))
    return Failed(__func__, Status_UL);
  // The words are read into a local array and copied out only after success, so a failed command
  // leaves the caller's buffer unchanged.
  uint32_t pWords_UL[SCP_FLASH_CHUNK_WORDS];
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  if (!Scp_Flash_Read(&Params_X, Flash_E, Address_UL, NbWords_UL, pWords_UL)) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  std::memcpy(pData_UB, pWords_UL, NbWords_UL * 4);
  return DRV_STS_SUCCESS;
}

uint32_t CScpIF::IFlash_EraseSector(_FLASH_IDX Flash_E, uint32_t Address_UL, uint32_t NbSectors_UL) {
  ZEP_OPERATION;
  if (NbSectors_UL == 0) {
    ZEP_ERROR("%s = %d", "NbOfSector_UL", 0);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  // Rounds the address down to the start of its sector, which works only while the sector size is
  // a power of two. If a sector were 0x1000 bytes, address 0x12345 would give 0x12000, and two
  // sectors would be erased at 0x12000 and 0x13000. All data in the first sector goes, including
  // what lies before the given address.
  uint32_t Sector_UL = Address_UL & ~(SCP_FLASH_SECTOR_BYTES - 1);
  for (uint32_t Index_UL = 0; Index_UL < NbSectors_UL; Index_UL++) {
    _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_FLASH_WRITE_TIMEOUT_MS);
    // One command erases one sector, each with its own time-out. The loop stops at the first
    // failure, and the sectors before it stay erased.
    if (!Scp_Flash_EraseSector(&Params_X, Flash_E, Sector_UL + Index_UL * SCP_FLASH_SECTOR_BYTES)) {
      ZEP_ERROR("%s failed", __func__);
      return DRV_STS_FAILED;
    }
  }
  return DRV_STS_SUCCESS;
}

// ---- Fabrication information -------------------------------------------------------------

uint32_t CScpIF::FabInfoBytes(const uint32_t *pFabInfo_UL, uint32_t NbWords_UL, const char *pSizeName_c,
                              uint32_t *pBytes_UL) {
  // Shared by the write and the read so that both apply the same limit. For 10 payload words the
  // size is (10 + 2) * 4 = 48 bytes. A count of 0xFFFFFFFF gives 0x400000004 and is refused, where
  // 32-bit arithmetic would have wrapped to 4 and passed. The output is set only on success.
  ZEP_HELPER;
  if (pFabInfo_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pFabInfo_UL", 0);
    return DRV_STS_BAD_ARG;
  }
  uint32_t ZoneSize_UL = IFlash_GetFlashZoneSize(FLASH_ZONE_FAB_INFO);
  // Counted in 64 bits: a huge count must be refused, not wrapped.
  uint64_t Bytes_ULL = (static_cast<uint64_t>(NbWords_UL) + FAB_INFO_HEADER_WORDS) * 4;
  if (Bytes_ULL > ZoneSize_UL) {
    ZEP_ERROR("%s (%d) is too big compared with %s (%d)", pSizeName_c, NbWords_UL, "MaxBufferSize_UL", ZoneSize_UL);
    return DRV_STS_BAD_ARG;
  }
  *pBytes_UL = static_cast<uint32_t>(Bytes_ULL);
  return DRV_STS_SUCCESS;
}

uint32_t CScpIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  uint32_t Bytes_UL = 0;
  if (uint32_t Status_UL = FabInfoBytes(pFabInfo_UL, NbWords_UL, "TotalFabInfoBufferSize_UL", &Bytes_UL))
    return Failed(__func__, Status_UL);
  // The sum cannot wrap here, because FabInfoBytes has already found that the record fits the
  // zone.
  std::vector<uint32_t> Record_X(NbWords_UL + FAB_INFO_HEADER_WORDS);
  Record_X[0] = FAB_INFO_SIGNATURE;
  Record_X[1] = NbWords_UL;
  std::memcpy(Record_X.data() + FAB_INFO_HEADER_WORDS, pFabInfo_UL, NbWords_UL * 4);
  // Header and payload go out in one verified write, without progress reports.
  return Failed(__func__, IFlash_WriteZone(FLASH_ZONE_FAB_INFO, reinterpret_cast<uint8_t *>(Record_X.data()),
                                           Bytes_UL, 1, nullptr));
}

uint32_t CScpIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  uint32_t Bytes_UL = 0;
  // The limit applies to the count asked for, not to the stored one: a buffer larger than the zone
  // can hold is refused even when the record is short.
  if (uint32_t Status_UL = FabInfoBytes(pFabInfo_UL, NbWords_UL, "BufferSize_UL", &Bytes_UL))
    return Failed(__func__, Status_UL);
  std::vector<uint32_t> Record_X(NbWords_UL + FAB_INFO_HEADER_WORDS);
  uint32_t Status_UL = IFlash_ReadZone(FLASH_ZONE_FAB_INFO, reinterpret_cast<uint8_t *>(Record_X.data()),
                                       Bytes_UL, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s failed", __func__);
    return Status_UL;
  }
  // Without the signature the second word cannot be taken as a count, so this test must come
  // before Record_X[1] is used.
  if (Record_X[0] != FAB_INFO_SIGNATURE) {
    ZEP_ERROR("%s invalid signature (%s = %d; %s = %d)", "IFabInfo_Read", "pTotalFabInfoBuffer_UL[SIGNATURE_FAB_INFO]",
              Record_X[0], "14165482", 14165482);
    return Failed(__func__, DRV_STS_FAILED);
  }
  // Copies the smaller of the stored and the requested count. With 6 words stored and 10 asked
  // for, 6 are copied and the last 4 of the caller's buffer keep their old values; with 4 asked
  // for, the first 4 are returned. The count copied is not reported, but IFabInfo_GetSizeInUlong
  // gives the stored one.
  uint32_t Count_UL = Record_X[1] < NbWords_UL ? Record_X[1] : NbWords_UL;
  std::memcpy(pFabInfo_UL, Record_X.data() + FAB_INFO_HEADER_WORDS, Count_UL * 4);
  return DRV_STS_SUCCESS;
}

uint32_t CScpIF::IFabInfo_GetSizeInUlong() {
  ZEP_OPERATION;
  // A size of 0 is the failure: it names the operation after its cause.
  auto Failure = [] {
    ZEP_ERROR("%s failed", "IFabInfo_GetSizeInUlong");
    return 0u;
  };
  uint32_t ZoneSize_UL = IFlash_GetFlashZoneSize(FLASH_ZONE_FAB_INFO);
  // A zone without boundaries has size 0 and stops here, before any command is sent.
  if (ZoneSize_UL < FAB_INFO_HEADER_WORDS * 4) {
    ZEP_ERROR("%s (%d) is too big compared with %s (%d)", "FabInfoHeaderBufferSize_UL", 8, "MaxBufferSize_UL",
              ZoneSize_UL);
    return Failure();
  }
  uint32_t pHeader_UL[FAB_INFO_HEADER_WORDS] = {};
  // Reads only the 8 header bytes, so a caller can learn the payload size before it allocates a
  // buffer for IFabInfo_Read.
  if (IFlash_ReadZone(FLASH_ZONE_FAB_INFO, reinterpret_cast<uint8_t *>(pHeader_UL), sizeof(pHeader_UL), nullptr) !=
      DRV_STS_SUCCESS)
    return Failure();
  if (pHeader_UL[0] != FAB_INFO_SIGNATURE) {
    // The reading's invalid-signature message, under its own name as every
    // board's fabrication record writes it, whichever operation reads the header.
    ZEP_ERROR("IFabInfo_Read invalid signature (%s = %d; %s = %d)", "pFabInfoHeaderBuffer_UL[SIGNATURE_FAB_INFO]",
              pHeader_UL[0], "14165482", 14165482);
    return Failure();
  }
  // The count is in 32-bit words and leaves out the two header words.
  return pHeader_UL[1];
}

// ---- Firmware --------------------------------------------------------------------------------

uint32_t CScpIF::CheckFirmwareEntry(_FW_TYPE Type_E, const uint8_t *pBuffer_UB, _FLASH_ZONE_TYPE *pZone_E) {
  // Common start of the firmware write, read and check. The zone type is valid only when the
  // answer is 0. Whether the image fits is not decided here but by the zone operation that
  // follows.
  ZEP_HELPER;
  if (pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pBuffer_UB", 0);
    return DRV_STS_BAD_ARG;
  }
  *pZone_E = GetFlashZoneType(Type_E);
  if (*pZone_E == NB_FLASH_ZONE_TYPE) {
    ZEP_ERROR("%s %d is unknown", "FwType_E", Type_E);
    ZEP_ERROR("%s %d is unknown", "FlashZoneType_E", NB_FLASH_ZONE_TYPE);
    return DRV_STS_BAD_ARG;
  }
  return DRV_STS_SUCCESS;
}

uint32_t CScpIF::IFirmware_Write(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                 INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  DBG_ENTER("FwType_E = %d, BufferSize_UL = %d", Type_E, Size_UL);
  _FLASH_ZONE_TYPE Zone_E = NB_FLASH_ZONE_TYPE;
  uint32_t Status_UL = CheckFirmwareEntry(Type_E, pBuffer_UB, &Zone_E);
  if (Status_UL != DRV_STS_SUCCESS)
    return Failed(__func__, Status_UL);
  // The write is always verified, so the register below is set only for an image that has been
  // read back correctly.
  Status_UL = IFlash_WriteZone(Zone_E, pBuffer_UB, Size_UL, 1, pProgress_X);
  // Only firmware type 1 sets the shadow register, and without a driver client the step is skipped
  // and the write still counts as a success. If setting the register fails, its status is returned
  // although the new image is already in flash.
  if (Status_UL == DRV_STS_SUCCESS && Type_E == 1 && mpDrvIF_X != nullptr)
    Status_UL = mpDrvIF_X->ShadowReg32_Set(mShadowRegIdx_UL, mShadowRegValue_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("%s failed", __func__);
  return Status_UL;
}

uint32_t CScpIF::IFirmware_Read(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  _FLASH_ZONE_TYPE Zone_E = NB_FLASH_ZONE_TYPE;
  uint32_t Status_UL = CheckFirmwareEntry(Type_E, pBuffer_UB, &Zone_E);
  // The zone is read only when the entry check passed; otherwise the check's own status goes out.
  return Failed(__func__, Status_UL != DRV_STS_SUCCESS ? Status_UL
                                                       : IFlash_ReadZone(Zone_E, pBuffer_UB, Size_UL, pProgress_X));
}

uint32_t CScpIF::IFirmware_Check(_FW_TYPE Type_E, uint8_t *pBuffer_UB, uint32_t Size_UL,
                                 INotifyProgressFunctor *pProgress_X, INotifyBuffersFunctor *pBuffers_X) {
  ZEP_OPERATION;
  _FLASH_ZONE_TYPE Zone_E = NB_FLASH_ZONE_TYPE;
  uint32_t Status_UL = CheckFirmwareEntry(Type_E, pBuffer_UB, &Zone_E);
  // Compares the flash with the caller's image without writing, so it can be repeated at no cost
  // to the flash contents.
  return Failed(__func__, Status_UL != DRV_STS_SUCCESS
                              ? Status_UL
                              : IFlash_VerifyZone(Zone_E, pBuffer_UB, Size_UL, pProgress_X, pBuffers_X));
}

uint32_t CScpIF::IFirmware_SetDmaBufferConfig(_SCP_FW_DMA_BUFFER_CONFIG_PARAMS_IN Config_X, _FW_TYPE Type_E) {
  ZEP_OPERATION;
  _FLASH_ZONE_TYPE Zone_E = GetFlashZoneType(Type_E);
  if (Zone_E == NB_FLASH_ZONE_TYPE) {
    ZEP_ERROR("%s %d is unknown", "FlashZoneType_E", NB_FLASH_ZONE_TYPE);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  uint32_t ZoneSize_UL = IFlash_GetFlashZoneSize(Zone_E);
  // Images smaller than the zone are accepted. A zone without boundaries has size 0, so an image
  // of any length is refused there.
  if (Config_X.Size_UL > ZoneSize_UL) {
    ZEP_ERROR("File size [%u] is bigger than flashzone size [%u]", Config_X.Size_UL, ZoneSize_UL);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  // The start address and flash index come from the zone table and replace whatever the caller put
  // there. Config_X is passed by value, so the caller's copy does not change.
  Config_X.ZoneStartAddress_UL = mpZone_X[Zone_E].Start_UL;
  Config_X.FlashIdx_UL = mpZone_X[Zone_E].FlashIdx_UL;
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, Scp_DMA_SetFwUpgradeBufferConfig(&Params_X, Config_X));
}

uint32_t CScpIF::IFirmware_GetDmaFwUpgradeStatus(_SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pScpMbDmaGetFwUpgadeStatus_X", 0);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  // This query gets 3000 ms, three times the ordinary command time-out.
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_FW_STATUS_TIMEOUT_MS);
  return CommandResult(__func__, Scp_DMA_GetFwUpgradeStatus(&Params_X, pStatus_X));
}

// ---- Mailbox self-test ------------------------------------------------------------------------

namespace {
// The self-test moves exactly one 128-byte buffer.
uint32_t CheckTestBuffer(const uint8_t *pBuffer_UB, uint32_t Size_UL) {
  ZEP_HELPER;
  if (pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pBuffer_UB", 0);
    return DRV_STS_BAD_ARG;
  }
  // The size must match exactly; a shorter buffer is refused too. ITestMailbox_WriteAndCheck
  // depends on this, since it always compares the full 128 bytes.
  if (Size_UL != SCP_TEST_BUFFER_BYTES) {
    ZEP_ERROR("%s = %d whereas it should be equal to %d", "BufferSize_UL", Size_UL, SCP_TEST_BUFFER_BYTES);
    return DRV_STS_BAD_ARG;
  }
  return DRV_STS_SUCCESS;
}
} // namespace

uint32_t CScpIF::ITestMailbox_Write(uint8_t *pBuffer_UB, uint32_t Size_UL) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckTestBuffer(pBuffer_UB, Size_UL))
    return Failed(__func__, Status_UL);
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, Scp_TestWriteMailbox(&Params_X, {pBuffer_UB, Size_UL}));
}

uint32_t CScpIF::ITestMailbox_Read(uint8_t *pBuffer_UB, uint32_t Size_UL) {
  ZEP_OPERATION;
  if (uint32_t Status_UL = CheckTestBuffer(pBuffer_UB, Size_UL))
    return Failed(__func__, Status_UL);
  _MAILBOX_CMD_PARAMS Params_X = GetMailboxCommunicationParams(SCP_TIMEOUT_MS);
  return CommandResult(__func__, Scp_TestReadMailbox(&Params_X, {pBuffer_UB, Size_UL}));
}

uint32_t CScpIF::ITestMailbox_WriteAndCheck(uint8_t *pBuffer_UB, uint32_t Size_UL,
                                            INotifyBuffersFunctor *pBuffers_X) {
  ZEP_OPERATION;
  if (pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pBuffer_UB", 0);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  // The write refuses any size other than 128, so the comparison below cannot run past the end of
  // the caller's buffer.
  uint32_t Status_UL = ITestMailbox_Write(pBuffer_UB, Size_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Failed(__func__, Status_UL);
  uint8_t pRead_UB[SCP_TEST_BUFFER_BYTES] = {};
  Status_UL = ITestMailbox_Read(pRead_UB, SCP_TEST_BUFFER_BYTES);
  if (std::memcmp(pRead_UB, pBuffer_UB, SCP_TEST_BUFFER_BYTES) != 0) {
    NotifyBuffers(pBuffers_X, pBuffer_UB, Size_UL, pRead_UB, SCP_TEST_BUFFER_BYTES);
    ZEP_ERROR("Error verifying data written in mailbox");
    return Failed(__func__, DRV_STS_FAILED);
  }
  return Failed(__func__, Status_UL);
}

// ---- Board configuration and status structure --------------------------------------------------

uint32_t CScpIF::IBoardCfg_Write(const SKEL_BOARD_MODEL_TYPE &Model_X) {
  ZEP_OPERATION;
  // SKEL_BOARD_MODEL_LAST is itself a valid model; only values above it are refused.
  if (Model_X > SKEL_BOARD_MODEL_LAST) {
    ZEP_ERROR("%s %d is unknown", "BoardModel_E", Model_X);
    return Failed(__func__, DRV_STS_BAD_ARG);
  }
  // The record is two words, the model first and the signature second. Here the signature follows
  // the value, unlike the fabrication record, which starts with it.
  uint32_t pRecord_UL[2] = {Model_X, BOARD_CFG_SIGNATURE};
  return Failed(__func__, IFlash_WriteZone(FLASH_ZONE_BOARD_CFG, reinterpret_cast<uint8_t *>(pRecord_UL),
                                           sizeof(pRecord_UL), 1, nullptr));
}

uint32_t CScpIF::IBramStatusIF_ReadStructure(_BRAM_STATUS_READ_STRUCTURE_PARAM &Params_X) {
  ZEP_OPERATION;
  // A board without a status structure answers 10, not 3: the request itself is not at fault.
  // Derived classes can ask HasBramStatusReader first.
  if (!mpBramStatus_X) {
    ZEP_ERROR("mpBramStatusIf_O is null");
    return Failed(__func__, DRV_STS_FAILED);
  }
  return Failed(__func__, mpBramStatus_X->BramStatusReadStructure(Params_X));
}

// Runs all three tests even after one has failed, so a single call logs every reason for the
// refusal. For a zone from 0x1000 to 0x3000 and an alignment of 4, size 0x2000 passes, 0x2004 is
// too big and 0x1002 is misaligned. Alignment_UL must not be 0, because it is used as a divisor.
uint32_t CheckFlashZoneEntry(const _FLASH_ADDRESSES_BOUNDARIES &Zone_X, const uint8_t *pBuffer_UB, uint32_t Size_UL,
                             uint32_t Alignment_UL) {
  ZEP_HELPER;
  bool Ok_B = true;
  if (pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d", "pBuffer_UB", 0);
    Ok_B = false;
  }
  uint32_t Allowed_UL = Zone_X.End_UL - Zone_X.Start_UL;
  if (Size_UL == 0 || Size_UL > Allowed_UL) {
    ZEP_ERROR("%s (%d) == 0 || %s (%d) > %s (%d)", "BufferSize_UL", Size_UL, "BufferSize_UL", Size_UL,
              "AllowedBufferSize_UL", Allowed_UL);
    Ok_B = false;
  }
  if (Size_UL % Alignment_UL != 0) {
    // The message can name only two alignments: 4, and 2 for any other value.
    ZEP_ERROR("%s %% %s != 0", "BufferSize_UL", Alignment_UL == 4 ? "4" : "2");
    Ok_B = false;
  }
  if (Ok_B)
    return DRV_STS_SUCCESS;
  // Logs the name of the member function that calls it, not its own, so the error text reads as if
  // CheckEntryParams had failed.
  ZEP_ERROR("%s failed", "CheckEntryParams");
  return DRV_STS_BAD_ARG;
}
