/*
 * Turns version, flash, firmware upgrade and test requests into commands for an on-board
 * controller and checks the answers. Run puts the framing of a command on the caller's description
 * and passes it to the mailbox target; target and timeout have to be set by the caller beforehand.
 * Zone functions split a byte range into chunk-sized commands and report progress, and writing a
 * zone also handles erasing, verifying and the bytes around the range. The int functions that run
 * an exchange return 1 for success and 0 for failure, the reverse of the driver statuses beneath
 * them. One description carries one command at a time, since the next command overwrites its
 * fields.
 */
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/BramStatusIF.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"

#include <cstring>
#include <vector>

using namespace BoardProtocol_NS;

namespace {

// 64 words of 4 bytes: a zone moves in steps of 256 bytes.
constexpr uint32_t CHUNK_BYTES = SCP_FLASH_CHUNK_WORDS * 4;

// Does nothing without a callback, so the zone functions can report without testing for one.
void Report(_MAILBOX_CMD_PARAMS *pParams_X, const _PROGRESSION_PARAMS_IN &Progression_X, uint32_t Percent_UL) {
  if (Scp_MustNotifyProgression(Progression_X))
    Scp_WrapperToCallProgressionFunc(pParams_X, Progression_X, Percent_UL);
}

// Fills the framing of a command on the caller's description and runs it.
int Run(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t Cmd_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
        uint32_t NbOut_UL, uint32_t *pStatus_UL) {
  // The pointers stored here often lead to arrays on the caller's stack. They are valid only
  // during the exchange and stay behind in the description afterwards, so they must not be
  // followed once the command function has returned. The description itself is not tested for null
  // here; the callers do that first.
  pParams_X->Cmd_UL = Cmd_UL;
  pParams_X->pParamsIn_UL = pIn_UL;
  pParams_X->NbParamsIn_UL = NbIn_UL;
  pParams_X->pParamsOut_UL = pOut_UL;
  pParams_X->NbParamsOut_UL = NbOut_UL;
  pParams_X->pStatus_UL = pStatus_UL;
  return Scp_WrapperToCallMailbox(pParams_X);
}

} // namespace

int Scp_WrapperToCallMailbox(_MAILBOX_CMD_PARAMS *pParams_X) {
  ZEP_OPERATION;
  // The assignment inside the condition keeps the driver status for the caller, who otherwise sees
  // only 0 or 1. Without a target no exchange takes place, and DriverStatus_UL still holds the
  // value of an earlier one.
  if (pParams_X != nullptr && pParams_X->pTarget_X != nullptr &&
      (pParams_X->DriverStatus_UL = pParams_X->pTarget_X->IMailboxIF_Cmd(pParams_X)) == 0)
    return 1;
  ZEP_ERROR("%s returns %d", __func__, 0);
  return 0;
}

// Same reversal of the result as for the mailbox: a reader status of 0 becomes 1. The status
// itself is not kept.
int Scp_WrapperToReadBramStatus(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X) {
  ZEP_OPERATION;
  if (pParams_X != nullptr && pParams_X->pReader_X != nullptr &&
      pParams_X->pReader_X->IBramStatusIF_ReadStructure(*pParams_X) == 0)
    return 1;
  ZEP_ERROR("%s returns %d", __func__, 0);
  return 0;
}

int Scp_MustNotifyProgression(const _PROGRESSION_PARAMS_IN &Progression_X) {
  return Progression_X.pFunctor_X != nullptr ? 1 : 0;
}

uint32_t Scp_ScaleProgression(const _PROGRESSION_PARAMS_IN &Progression_X, uint32_t Percent_UL) {
  // Maps 0 to 100 onto the caller's own range, so several operations can share one progress bar:
  // from 20 to 60, 50 percent gives 40. The arithmetic is unsigned, so the end must not lie below
  // the start.
  return Progression_X.Start_UL + (Progression_X.End_UL - Progression_X.Start_UL) * Percent_UL / 100;
}

int Scp_WrapperToCallProgressionFunc(_MAILBOX_CMD_PARAMS *, const _PROGRESSION_PARAMS_IN &Progression_X,
                                     uint32_t Percent_UL) {
  ZEP_OPERATION;
  if (Progression_X.pFunctor_X == nullptr) {
    ZEP_ERROR("%s returns %d", __func__, 0);
    return 0;
  }
  (*Progression_X.pFunctor_X)(Scp_ScaleProgression(Progression_X, Percent_UL));
  return 1;
}

uint32_t Scp_NbBytesToHandleInLastLoop(uint32_t Chunk_UL, uint32_t Total_UL) {
  if (Chunk_UL == 0)
    return 0;
  // A remainder of zero means that the last loop is a full one: 600 bytes in chunks of 256 leave
  // 88, while 512 leave 256. A total of 0 also gives a full chunk, so callers have to treat an
  // empty transfer apart.
  uint32_t Rest_UL = Total_UL % Chunk_UL;
  return Rest_UL == 0 ? Chunk_UL : Rest_UL;
}

int Scp_GetVersion(_MAILBOX_CMD_PARAMS *pParams_X, _SCP_MAILBOX_VERSION_CMD *pVersion_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pVersion_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pScpMbGetVersion_X",
              pVersion_X != nullptr);
    return 0;
  }
  uint32_t pOut_UL[SCP_VERSION_WORDS] = {};
  uint32_t Status_UL = 0;
  if (!Run(pParams_X, SCP_CMD_GET_VERSION, nullptr, 0, pOut_UL, SCP_VERSION_WORDS, &Status_UL)) {
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  // Copied only after a successful exchange, so a failure leaves the caller's structure as it was.
  std::memcpy(pVersion_X->pWord_UL, pOut_UL, sizeof(pOut_UL));
  return 1;
}

int Scp_GetVersion_BRAM_STS(_BRAM_STATUS_READ_STRUCTURE_PARAM *pParams_X, _SCP_MAILBOX_VERSION_CMD *pVersion_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pVersion_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParams_X", pParams_X != nullptr, "pScpMbGetVersion_X",
              pVersion_X != nullptr);
    return 0;
  }
  uint32_t pStatus_UL[8] = {};
  // The request fields of the caller's description are overwritten here; only its reader has to be
  // set beforehand. The destination is a local array, valid until this function returns.
  pParams_X->StructureId_UL = 0;
  pParams_X->Size_UL = sizeof(pStatus_UL);
  pParams_X->ErrorCode_UL = 0;
  pParams_X->pDestination = pStatus_UL;
  pParams_X->ChannelIdx_UB = 0;
  if (!Scp_WrapperToReadBramStatus(pParams_X)) {
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  // The status structure carries the version, then the serial number: the
  // first half in s1 and s2, the second half in s3 and s4.
  std::memset(pVersion_X, 0, sizeof(*pVersion_X));
  // The target indexes skip words 1 and 4, because the status structure delivers fewer words than
  // the mailbox answer. The skipped words, and those after word 6, keep the zero from the clearing
  // above.
  pVersion_X->pWord_UL[0] = pStatus_UL[0];
  pVersion_X->pWord_UL[2] = pStatus_UL[1];
  pVersion_X->pWord_UL[3] = pStatus_UL[2];
  pVersion_X->pWord_UL[5] = pStatus_UL[3];
  pVersion_X->pWord_UL[6] = pStatus_UL[4];
  return 1;
}

int Scp_Flash_Read(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL, uint32_t NbWords_UL,
                   uint32_t *pData_UL) {
  ZEP_OPERATION;
  // The count is limited here because the answer array below has room for exactly one full chunk
  // after its header.
  if (pParams_X == nullptr || pData_UL == nullptr || NbWords_UL > SCP_FLASH_CHUNK_WORDS) {
    // One command carries at most 64 words: a larger count is no null pointer.
    if (pParams_X == nullptr || pData_UL == nullptr)
      ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pData_UL",
                pData_UL != nullptr);
    ZEP_ERROR("%s failed at byte %d", __func__, Address_UL);
    return 0;
  }
  uint32_t pIn_UL[SCP_FLASH_HEADER_WORDS] = {FlashIdx_UL, Address_UL, NbWords_UL};
  // The full answer length is requested even for a short read; the words beyond the count are
  // dropped at the end.
  uint32_t pOut_UL[SCP_FLASH_HEADER_WORDS + SCP_FLASH_CHUNK_WORDS] = {};
  int Ok_i = Run(pParams_X, SCP_CMD_FLASH_READ, pIn_UL, SCP_FLASH_HEADER_WORDS, pOut_UL,
                 SCP_FLASH_HEADER_WORDS + SCP_FLASH_CHUNK_WORDS, nullptr);
  // The answer repeats the flash index, address and word count of the request. The data is
  // accepted only when all three match, so an answer to a different request does not reach the
  // caller's buffer.
  if (Ok_i && pOut_UL[0] != pIn_UL[0]) {
    ZEP_ERROR("pParamsIn_UL[%s] != pParamOut_UL[%s] (%d != %d)", "SCP_FLASH_READ_PARAMS_IN_FLASH_IDX",
              "SCP_FLASH_READ_PARAMS_OUT_FLASH_IDX", pIn_UL[0], pOut_UL[0]);
    Ok_i = 0;
  } else if (Ok_i && pOut_UL[1] != pIn_UL[1]) {
    ZEP_ERROR("pParamsIn_UL[%s] != pParamOut_UL[%s] (%d != %d)", "SCP_FLASH_READ_PARAMS_IN_BASE_ADDRESS",
              "SCP_FLASH_READ_PARAMS_OUT_BASE_ADDRESS", pIn_UL[1], pOut_UL[1]);
    Ok_i = 0;
  } else if (Ok_i && pOut_UL[2] != pIn_UL[2]) {
    ZEP_ERROR("%s != %s (%d != %d)", "pParamsIn_UL[SCP_FLASH_READ_PARAMS_IN_NUMBER_OF_32_BITS_WORDS]",
              "pParamOut_UL[SCP_FLASH_READ_PARAMS_OUT_NUMBER_OF_32_BITS_WORDS]", pIn_UL[2], pOut_UL[2]);
    Ok_i = 0;
  }
  if (!Ok_i) {
    ZEP_ERROR("%s failed at byte %d", __func__, Address_UL);
    return 0;
  }
  // Skips the three header words. pData_UL needs room for NbWords_UL words and is written only on
  // success.
  std::memcpy(pData_UL, pOut_UL + SCP_FLASH_HEADER_WORDS, NbWords_UL * 4);
  return 1;
}

// Success means that the exchange was accepted, not that the flash holds the data; Scp_Flash_Check
// is the step that reads it back.
int Scp_Flash_Write(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL, uint32_t NbWords_UL,
                    const uint32_t *pData_UL) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pData_UL == nullptr || NbWords_UL > SCP_FLASH_CHUNK_WORDS) {
    // One command carries at most 64 words: a larger count is no null pointer.
    if (pParams_X == nullptr || pData_UL == nullptr)
      ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pData_UL",
                pData_UL != nullptr);
    ZEP_ERROR("%s failed at byte %d", __func__, Address_UL);
    return 0;
  }
  // All 67 words go out; those beyond the count are zero.
  uint32_t pIn_UL[SCP_FLASH_HEADER_WORDS + SCP_FLASH_CHUNK_WORDS] = {FlashIdx_UL, Address_UL, NbWords_UL};
  // The count was limited above, so the copy stays inside the array. Whole words are read from the
  // source, which must be padded by the caller when its data ends in the middle of a word.
  std::memcpy(pIn_UL + SCP_FLASH_HEADER_WORDS, pData_UL, NbWords_UL * 4);
  if (!Run(pParams_X, SCP_CMD_FLASH_WRITE, pIn_UL, SCP_FLASH_HEADER_WORDS + SCP_FLASH_CHUNK_WORDS, nullptr, 0,
           nullptr)) {
    ZEP_ERROR("%s failed at byte %d", __func__, Address_UL);
    return 0;
  }
  return 1;
}

int Scp_Flash_Check(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL, uint32_t NbWords_UL,
                    const uint8_t *pExpected_UB) {
  ZEP_OPERATION;
  uint32_t pRead_UL[SCP_FLASH_CHUNK_WORDS] = {};
  // The read also rejects a null description and a count above 64 words, so the comparison below
  // cannot run past pRead_UL. Whole words are compared, and pExpected_UB has to hold that many
  // bytes.
  if (pExpected_UB == nullptr || !Scp_Flash_Read(pParams_X, FlashIdx_UL, Address_UL, NbWords_UL, pRead_UL)) {
    ZEP_ERROR("%s failed at byte %d", __func__, Address_UL);
    return 0;
  }
  if (std::memcmp(pRead_UL, pExpected_UB, NbWords_UL * 4) != 0) {
    ZEP_ERROR("%s != %s at byte %d", "pExpectedData_UB", "pReadData_UL", Address_UL);
    return 0;
  }
  return 1;
}

int Scp_Flash_EraseSector(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Address_UL) {
  ZEP_OPERATION;
  if (pParams_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", 0, "Address_UL", Address_UL);
    return 0;
  }
  // The address goes out as given, without rounding; the zone functions pass the start of a
  // sector.
  uint32_t pIn_UL[2] = {FlashIdx_UL, Address_UL};
  if (!Run(pParams_X, SCP_CMD_FLASH_ERASE_SECTOR, pIn_UL, 2, nullptr, 0, nullptr)) {
    ZEP_ERROR("%s failed at byte %d", __func__, Address_UL);
    return 0;
  }
  return 1;
}

namespace {
// The start of a zone sequence: both pointers needed; 0 % reported either way.
bool ZoneStart(_MAILBOX_CMD_PARAMS *pParams_X, const uint8_t *pBuffer_UB, const _PROGRESSION_PARAMS_IN &Progression_X) {
  ZEP_HELPER;
  bool Ok_B = pParams_X != nullptr && pBuffer_UB != nullptr;
  if (!Ok_B)
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pBuffer_UB",
              pBuffer_UB != nullptr);
  // Runs even after a null pointer was found, which works because the progress call does not use
  // the description.
  Report(pParams_X, Progression_X, 0);
  return Ok_B;
}
} // namespace

int Scp_Flash_ReadZone(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_READZONE_PARAMS &Zone_X,
                       const _PROGRESSION_PARAMS_IN &Progression_X) {
  ZEP_OPERATION;
  if (!ZoneStart(pParams_X, Zone_X.pBuffer_UB, Progression_X))
    return 0;
  // An empty zone sends no command and reports 0, then 100. Otherwise the first failing chunk
  // stops the loop, and the chunks before it are already in the caller's buffer.
  for (uint32_t Offset_UL = 0; Offset_UL < Zone_X.Size_UL; Offset_UL += CHUNK_BYTES) {
    uint32_t Chunk_UL = Zone_X.Size_UL - Offset_UL < CHUNK_BYTES ? Zone_X.Size_UL - Offset_UL : CHUNK_BYTES;
    uint32_t pData_UL[SCP_FLASH_CHUNK_WORDS];
    // Flash is read in whole words, so a rest of 10 bytes asks for 3 words. The copy below takes
    // only the 10 bytes, which keeps it inside the caller's buffer.
    if (!Scp_Flash_Read(pParams_X, Zone_X.FlashIdx_UL, Zone_X.StartAddress_UL + Offset_UL, (Chunk_UL + 3) / 4,
                        pData_UL)) {
      ZEP_ERROR("%s failed", __func__);
      return 0;
    }
    std::memcpy(Zone_X.pBuffer_UB + Offset_UL, pData_UL, Chunk_UL);
    // The product is formed in 64 bits because offset times 100 leaves 32 bits from about 43 MB
    // on. The offset is that of the chunk just finished, so 1024 bytes report 0, 25, 50 and 75,
    // and the final 100 comes after the loop.
    Report(pParams_X, Progression_X, static_cast<uint32_t>(static_cast<uint64_t>(Offset_UL) * 100 / Zone_X.Size_UL));
  }
  Report(pParams_X, Progression_X, 100);
  return 1;
}

namespace {

// Erases the sector at Offset_UL of the span and writes it back from the
// span's data, one chunk at a time. Used once to put back a first or last
// sector whose bytes outside the caller's range were erased by a write that
// then failed, so that those bytes survive for a retry.
void RestoreSector(_MAILBOX_CMD_PARAMS *pParams_X, uint32_t FlashIdx_UL, uint32_t Base_UL, const uint8_t *pSpan_UB,
                   uint32_t Offset_UL) {
  // Flash has to be erased before it can be written again. A failure here or in the loop ends the
  // attempt without a result, since the caller is already returning a failure of its own.
  if (!Scp_Flash_EraseSector(pParams_X, FlashIdx_UL, Base_UL + Offset_UL))
    return;
  for (uint32_t Chunk_UL = 0; Chunk_UL < SCP_FLASH_SECTOR_BYTES; Chunk_UL += CHUNK_BYTES) {
    uint32_t pData_UL[SCP_FLASH_CHUNK_WORDS];
    // The span holds the merged content, so the sector gets the caller's new bytes together with
    // the old ones around them.
    std::memcpy(pData_UL, pSpan_UB + Offset_UL + Chunk_UL, CHUNK_BYTES);
    if (!Scp_Flash_Write(pParams_X, FlashIdx_UL, Base_UL + Offset_UL + Chunk_UL, SCP_FLASH_CHUNK_WORDS, pData_UL))
      return;
  }
}

} // namespace

int Scp_Flash_WriteZone(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_WRITEZONE_PARAMS_IN &Zone_X,
                        const _PROGRESSION_PARAMS_IN &Progression_X) {
  ZEP_OPERATION;
  if (!ZoneStart(pParams_X, Zone_X.pBuffer_UB, Progression_X))
    return 0;
  // Has to come first: with a size of 0, the minus 1 in the last sector's address would reach back
  // before the start.
  if (Zone_X.Size_UL == 0) {
    Report(pParams_X, Progression_X, 100);
    return 1;
  }
  // Rounding by mask needs a sector size that is a power of two. If a sector were 64 KiB, a start
  // of 0x11000 and a size of 0x20000 would give a first sector at 0x10000, a last one at 0x30000
  // and a span of 0x30000 bytes.
  uint32_t First_UL = Zone_X.StartAddress_UL & ~(SCP_FLASH_SECTOR_BYTES - 1);
  uint32_t Last_UL = (Zone_X.StartAddress_UL + Zone_X.Size_UL - 1) & ~(SCP_FLASH_SECTOR_BYTES - 1);
  // Computed in 64 bits because adding a sector to the difference could wrap in 32.
  uint64_t Span_ULL = static_cast<uint64_t>(Last_UL) - First_UL + SCP_FLASH_SECTOR_BYTES;

  const uint8_t *pSource_UB = Zone_X.pBuffer_UB;
  uint32_t Base_UL = Zone_X.StartAddress_UL;
  uint32_t Total_UL = Zone_X.Size_UL;
  std::vector<uint8_t> Span_X;
  // The span equals the size only when the zone starts and ends on sector boundaries. No foreign
  // bytes are at risk then, and the caller's buffer is written directly.
  if (Span_ULL != Zone_X.Size_UL) {
    // Partial sectors: what lies outside the caller's range is read first and
    // written back unchanged.
    Span_X.assign(static_cast<size_t>(Span_ULL), 0xFF);
    // A separate progression for these inner reads, so that the caller's progress does not run to
    // 100 before the write has begun.
    _PROGRESSION_PARAMS_IN Silent_X;
    _SCP_READZONE_PARAMS FirstSector_X = {Zone_X.FlashIdx_UL, First_UL, SCP_FLASH_SECTOR_BYTES, Span_X.data()};
    // When the zone lies within one sector, this is the first sector again, read twice into the
    // same place. Sectors in between are not read, as the caller's data covers them completely and
    // none of the 0xFF fill remains.
    _SCP_READZONE_PARAMS LastSector_X = {Zone_X.FlashIdx_UL, Last_UL, SCP_FLASH_SECTOR_BYTES,
                                         Span_X.data() + Span_X.size() - SCP_FLASH_SECTOR_BYTES};
    if (!Scp_Flash_ReadZone(pParams_X, FirstSector_X, Silent_X) ||
        !Scp_Flash_ReadZone(pParams_X, LastSector_X, Silent_X)) {
      ZEP_ERROR("%s failed", __func__);
      return 0;
    }
    // Laid over the span only after the reads, which would otherwise replace the new data with the
    // old content of the flash.
    std::memcpy(Span_X.data() + (Zone_X.StartAddress_UL - First_UL), Zone_X.pBuffer_UB, Zone_X.Size_UL);
    pSource_UB = Span_X.data();
    Base_UL = First_UL;
    Total_UL = static_cast<uint32_t>(Span_ULL);
  }

  for (uint32_t Offset_UL = 0; Offset_UL < Total_UL; Offset_UL += CHUNK_BYTES) {
    // Total_UL is a whole number of sectors on both paths.
    uint32_t Chunk_UL = Total_UL - Offset_UL < CHUNK_BYTES ? Total_UL - Offset_UL : CHUNK_BYTES;
    uint32_t pData_UL[SCP_FLASH_CHUNK_WORDS] = {};
    std::memcpy(pData_UL, pSource_UB + Offset_UL, Chunk_UL);
    uint32_t Address_UL = Base_UL + Offset_UL;
    bool Ok_B = true;
    // Offsets can stand in for addresses in this test because Base_UL is sector-aligned on both
    // paths. A sector is erased just before its first chunk is written, so a failure leaves the
    // later sectors untouched.
    if (Offset_UL % SCP_FLASH_SECTOR_BYTES == 0)
      Ok_B = Scp_Flash_EraseSector(pParams_X, Zone_X.FlashIdx_UL, Address_UL) != 0;
    Ok_B = Ok_B && Scp_Flash_Write(pParams_X, Zone_X.FlashIdx_UL, Address_UL, (Chunk_UL + 3) / 4, pData_UL);
    // Each chunk is read back before the next is sent, so a mismatch stops the write at the first
    // bad chunk.
    if (Ok_B && Zone_X.Verify_UL)
      Ok_B = Scp_Flash_Check(pParams_X, Zone_X.FlashIdx_UL, Address_UL, (Chunk_UL + 3) / 4,
                             reinterpret_cast<const uint8_t *>(pData_UL)) != 0;
    if (!Ok_B) {
      uint32_t Sector_UL = Offset_UL & ~(SCP_FLASH_SECTOR_BYTES - 1);
      // Only the first and last sectors can hold bytes from outside the caller's range, and only
      // when a span was built. A sector in the middle is left as it is, since its whole content is
      // in the caller's buffer and comes again with a retry.
      if (!Span_X.empty() && (Sector_UL == 0 || Sector_UL == Total_UL - SCP_FLASH_SECTOR_BYTES))
        RestoreSector(pParams_X, Zone_X.FlashIdx_UL, Base_UL, Span_X.data(), Sector_UL);
      ZEP_ERROR("%s failed", __func__);
      return 0;
    }
    Report(pParams_X, Progression_X, static_cast<uint32_t>(static_cast<uint64_t>(Offset_UL) * 100 / Total_UL));
  }
  Report(pParams_X, Progression_X, 100);
  return 1;
}

int Scp_DMA_SetFwUpgradeBufferConfig(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_FW_DMA_BUFFER_CONFIG_PARAMS_IN &Config_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", 0, "Size_UL", Config_X.Size_UL);
    return 0;
  }
  // The flash index sits in bits 4 to 11 of the first word, beside the tag: index 2 becomes 0x20.
  // The mask drops higher bits, so an index of 0x123 is sent as 0x23 and does not spill further
  // into the word. The checksum is worked out during this call, so the image has to be complete in
  // memory by now; the image bytes themselves are not part of the command.
  uint32_t pIn_UL[SCP_FW_DMA_CONFIG_WORDS] = {
      SCP_FW_DMA_CONFIG_TAG | ((Config_X.FlashIdx_UL << 4) & 0xFF0), Config_X.BoardAddress_UL, Config_X.Size_UL,
      ScpImageChecksum(Config_X.pImage_UB, Config_X.Size_UL), Config_X.ZoneStartAddress_UL};
  if (!Run(pParams_X, SCP_CMD_DMA_SET_FW_UPGRADE_BUFFER_CONFIG, pIn_UL, SCP_FW_DMA_CONFIG_WORDS, nullptr, 0,
           nullptr)) {
    ZEP_ERROR("failed");
    return 0;
  }
  return 1;
}

int Scp_DMA_GetFwUpgradeStatus(_MAILBOX_CMD_PARAMS *pParams_X, _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT *pStatus_X) {
  ZEP_OPERATION;
  if (pParams_X == nullptr || pStatus_X == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr,
              "pScpMbDmaGetFwUpgadeStatus_X", pStatus_X != nullptr);
    return 0;
  }
  uint32_t pOut_UL[SCP_FW_DMA_STATUS_WORDS] = {};
  uint32_t Status_UL = 0;
  if (!Run(pParams_X, SCP_CMD_DMA_GET_FW_UPGRADE_STATUS, nullptr, 0, pOut_UL, SCP_FW_DMA_STATUS_WORDS,
           &Status_UL)) {
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  // Stored before the range test, so the raw values can be inspected even when the function
  // returns 0.
  pStatus_X->Status_UL = pOut_UL[0];
  pStatus_X->State_UL = pOut_UL[1];
  pStatus_X->Progress_UL = pOut_UL[2];
  // The test relies on these two being the highest known status and state. A result of 1 means
  // that the values are known, not that the upgrade went well: an erase error is also reported
  // with 1, and the caller has to look at Status_UL.
  if (pOut_UL[0] > SCP_FW_DMA_STATUS_PROCESS_RUNNING || pOut_UL[1] > SCP_FW_DMA_STATE_IDLE) {
    ZEP_ERROR("Invalid state or status value");
    return 0;
  }
  return 1;
}

namespace {
// A test exchange carries one 128-byte buffer.
bool TestBufferOk(const _MAILBOX_CMD_PARAMS *pParams_X, const uint8_t *pBuffer_UB, uint32_t Size_UL) {
  ZEP_HELPER;
  if (pParams_X == nullptr || pBuffer_UB == nullptr) {
    ZEP_ERROR("A pointer is null: %s = %d, %s = %d", "pParamsMb_O", pParams_X != nullptr, "pBuffer_UB",
              pBuffer_UB != nullptr);
    return false;
  }
  // Only the exact size is accepted, because the copies in both test functions use the fixed
  // length and not the caller's.
  if (Size_UL != SCP_TEST_BUFFER_BYTES) {
    ZEP_ERROR("%s = %d whereas it should be equal to %d", "BufferSize_UL", Size_UL, SCP_TEST_BUFFER_BYTES);
    return false;
  }
  return true;
}
} // namespace

int Scp_TestWriteMailbox(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_WRITE_TEST_PARAMS_IN &Test_X) {
  ZEP_OPERATION;
  if (!TestBufferOk(pParams_X, Test_X.pBuffer_UB, Test_X.Size_UL))
    return 0;
  // One leading zero word, then the buffer: 1 + 128 / 4 = 33 words.
  uint32_t pIn_UL[1 + SCP_TEST_BUFFER_BYTES / 4] = {0};
  std::memcpy(pIn_UL + 1, Test_X.pBuffer_UB, SCP_TEST_BUFFER_BYTES);
  if (!Run(pParams_X, SCP_CMD_TEST_WRITE_MAILBOX, pIn_UL, 1 + SCP_TEST_BUFFER_BYTES / 4, nullptr, 0, nullptr)) {
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  return 1;
}

int Scp_TestReadMailbox(_MAILBOX_CMD_PARAMS *pParams_X, const _SCP_READ_TEST_PARAMS_IN &Test_X) {
  ZEP_OPERATION;
  if (!TestBufferOk(pParams_X, Test_X.pBuffer_UB, Test_X.Size_UL))
    return 0;
  uint32_t pIn_UL[1] = {0};
  uint32_t pOut_UL[1 + SCP_TEST_BUFFER_BYTES / 4] = {};
  if (!Run(pParams_X, SCP_CMD_TEST_READ_MAILBOX, pIn_UL, 1, pOut_UL, 1 + SCP_TEST_BUFFER_BYTES / 4, nullptr)) {
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  // Skips the leading word of the answer, mirroring the layout of the write test. The caller's
  // buffer changes only on success.
  std::memcpy(Test_X.pBuffer_UB, pOut_UL + 1, SCP_TEST_BUFFER_BYTES);
  return 1;
}

const char *ScpFwDmaUpgradeStatusToString(uint32_t Status_UL) {
  static const char *const ppText_c[] = {"SUCCESS",     "CHECKSUM_DDR_ERROR", "CHECKSUM_FLASH_ERROR",
                                         "ERASE_ERROR", "WRITE_ERROR",        "READ_ERROR",
                                         "FLASH_ADDRESS_OUT_OF_RANGE", "PROCESS_RUNNING"};
  // The limit follows the table's own length, so a text added at the end is covered without
  // another change. Positions are status values and must not be reordered.
  return Status_UL < sizeof(ppText_c) / sizeof(ppText_c[0]) ? ppText_c[Status_UL] : "UNKNOWN_STATUS";
}

const char *ScpFwDmaUpgradeStateToString(uint32_t State_UL) {
  static const char *const ppText_c[] = {"DDR_CHECKSUM_CHECK", "ERASE_FLASH", "WRITE_FIRMWARE_IN_FLASH",
                                         "VERIFY_FIRMWARE_FROM_FLASH", "FLASH_CHECKSUM_CHECK", "IDLE"};
  // Same lookup by position: state 5 gives IDLE, and 6 or more gives the fallback text.
  return State_UL < sizeof(ppText_c) / sizeof(ppText_c[0]) ? ppText_c[State_UL] : "UNKNOWN_STATE";
}
