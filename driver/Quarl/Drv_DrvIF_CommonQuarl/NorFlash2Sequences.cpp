/*
 * Cuts reads, erases, writes and compares of flash ranges into fixed-size records, each sent to
 * the driver by one DeviceIOCtl call. The zone functions and NorFlash2_Check loop over the range
 * and call the one-record wrappers, which end in NorFlash2_WrapperToCallSequence, where the driver
 * status becomes 1 or 0. The same record serves as input and output, so read data comes back
 * inside it. Nothing is kept between calls and nothing is rolled back: when a chunk fails, the
 * earlier ones stay read, erased or programmed.
 */
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/NorFlash2Sequences.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <cstring>
#include <vector>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t CHUNK = NOR_FLASH_DATA_BYTES;

// Zeroing first means that fields an operation does not set go out as 0, such as NbBytes_UL in an
// erase.
NOR_FLASH_RECORD NewRecord(uint32_t Operation_UL, uint32_t Address_UL) {
  NOR_FLASH_RECORD Record_X;
  std::memset(&Record_X, 0, sizeof(Record_X));
  Record_X.Size_UL = sizeof(Record_X);
  Record_X.Operation_UL = Operation_UL;
  Record_X.Address_UL = Address_UL;
  Record_X.Last_UL = NOR_FLASH_LAST_WORD;
  return Record_X;
}

// NorFlash2_WrapperToCallProgressionFunc records an error when there is no functor, so the
// question is asked first. Its result is dropped: a progress problem does not stop a flash
// operation.
void Report(const _PROGRESSION_PARAMS_IN &Progression_X, uint32_t Percent_UL) {
  if (NorFlash2_MustNotifyProgression(Progression_X))
    NorFlash2_WrapperToCallProgressionFunc(Progression_X, Percent_UL);
}

// Offset_UL must be below Size_UL, as the loop conditions ensure; otherwise the unsigned
// subtraction wraps and a full chunk is returned. With 2,500 bytes the chunks are 1,024, 1,024 and
// 452.
uint32_t ChunkAt(uint32_t Offset_UL, uint32_t Size_UL) {
  return Size_UL - Offset_UL < CHUNK ? Size_UL - Offset_UL : CHUNK;
}

// The product is taken in 64 bits because Offset_UL * 100 leaves 32 bits from offset 42,949,673
// on. Size_UL must not be 0; the callers divide only inside loops that an empty range never
// enters.
uint32_t Percent(uint32_t Offset_UL, uint32_t Size_UL) {
  return static_cast<uint32_t>(static_cast<uint64_t>(Offset_UL) * 100 / Size_UL);
}

} // namespace

int NorFlash2_WrapperToCallSequence(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, void *pRecord) {
  ZEP_OPERATION;
  // Preset so that a null caller, record or driver interface takes the same error path as a status
  // refused by the driver.
  uint32_t Status_UL = DRV_STS_BAD_ARG;
  if (pCaller_X != nullptr && pRecord != nullptr && pCaller_X->pDrvIF_X != nullptr)
    Status_UL = pCaller_X->pDrvIF_X->DeviceIOCtl(pCaller_X->RequestCode_UL, pRecord, sizeof(NOR_FLASH_RECORD),
                                                 pRecord, sizeof(NOR_FLASH_RECORD));
  if (Status_UL == DRV_STS_SUCCESS)
    return 1;
  ZEP_ERROR("%s returns %d", __func__, Status_UL);
  return 0;
}

int NorFlash2_Wrapper_EraseSector(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL) {
  NOR_FLASH_RECORD Record_X = NewRecord(NOR_FLASH_OP_ERASE_SECTOR, Address_UL);
  return NorFlash2_WrapperToCallSequence(pCaller_X, &Record_X);
}

int NorFlash2_Wrapper_Write(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL,
                            uint32_t Bytes_UL, const uint8_t *pData_UB) {
  ZEP_OPERATION;
  // The size must be tested before the memcpy below, which fills the record's data array. Zero
  // bytes with a valid pointer pass and still send a request.
  if (Bytes_UL > CHUNK || pData_UB == nullptr) {
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  NOR_FLASH_RECORD Record_X = NewRecord(NOR_FLASH_OP_WRITE, Address_UL);
  Record_X.NbBytes_UL = Bytes_UL;
  std::memcpy(Record_X.pData_UB, pData_UB, Bytes_UL);
  return NorFlash2_WrapperToCallSequence(pCaller_X, &Record_X);
}

int NorFlash2_Wrapper_Read(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL,
                           uint32_t Bytes_UL, uint8_t *pData_UB) {
  ZEP_OPERATION;
  if (Bytes_UL > CHUNK || pData_UB == nullptr) {
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  NOR_FLASH_RECORD Record_X = NewRecord(NOR_FLASH_OP_READ, Address_UL);
  Record_X.NbBytes_UL = Bytes_UL;
  if (!NorFlash2_WrapperToCallSequence(pCaller_X, &Record_X))
    return 0;
  // Copied only after a successful request, so a failed read leaves the caller's buffer as it was.
  std::memcpy(pData_UB, Record_X.pData_UB, Bytes_UL);
  return 1;
}

int NorFlash2_MustNotifyProgression(const _PROGRESSION_PARAMS_IN &Progression_X) {
  return Scp_MustNotifyProgression(Progression_X);
}

int NorFlash2_WrapperToCallProgressionFunc(const _PROGRESSION_PARAMS_IN &Progression_X, uint32_t Percent_UL) {
  ZEP_OPERATION;
  if (Progression_X.pFunctor_X == nullptr) {
    ZEP_ERROR("%s returns %d", __func__, 0);
    return 0;
  }
  (*Progression_X.pFunctor_X)(Scp_ScaleProgression(Progression_X, Percent_UL));
  return 1;
}

int NorFlash2_ReadZone(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, NORFLASH2_READ_PARAMS Read_X,
                       uint8_t *pDestination_UB, const _PROGRESSION_PARAMS_IN &Progression_X) {
  ZEP_OPERATION;
  // An odd size is refused before the first request. A size of 0 passes, skips the loop and
  // succeeds after reporting 0 and 100.
  if (pDestination_UB == nullptr || Read_X.Size_UL % 2 != 0) {
    Report(Progression_X, 0);
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  Report(Progression_X, 0);
  for (uint32_t Offset_UL = 0; Offset_UL < Read_X.Size_UL; Offset_UL += CHUNK) {
    if (!NorFlash2_Wrapper_Read(pCaller_X, Read_X.Address_UL + Offset_UL, ChunkAt(Offset_UL, Read_X.Size_UL),
                                pDestination_UB + Offset_UL)) {
      ZEP_ERROR("%s failed", __func__);
      return 0;
    }
    // The percentage is that of the chunk's start, so 4,096 bytes report 0, 25, 50 and 75, and 100
    // comes only after the loop.
    Report(Progression_X, Percent(Offset_UL, Read_X.Size_UL));
  }
  Report(Progression_X, 100);
  return 1;
}

int NorFlash2_EraseZone(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, NORFLASH2_ERASE_PARAMS Erase_X,
                        const _PROGRESSION_PARAMS_IN &Progression_X) {
  ZEP_OPERATION;
  if (Erase_X.Address_UL % NOR_FLASH_SECTOR_BYTES != 0) {
    Report(Progression_X, 0);
    // A refused or failed erase also ends at 100, while a failed read or write zone stops short of
    // it. Listeners must therefore not take 100 as success; the return value tells.
    Report(Progression_X, 100);
    ZEP_ERROR("%s returns %d", __func__, 0);
    return 0;
  }
  Report(Progression_X, 0);
  for (uint32_t Sector_UL = 0; Sector_UL < Erase_X.NbSectors_UL; Sector_UL++) {
    if (!NorFlash2_Wrapper_EraseSector(pCaller_X, Erase_X.Address_UL + Sector_UL * NOR_FLASH_SECTOR_BYTES)) {
      Report(Progression_X, 100);
      ZEP_ERROR("%s failed", __func__);
      return 0;
    }
    Report(Progression_X, Sector_UL * 100 / Erase_X.NbSectors_UL);
  }
  Report(Progression_X, 100);
  return 1;
}

int NorFlash2_WriteZone(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X,
                        const _PROGRESSION_PARAMS_IN &Progression_X, NORFLASH2_WRITE_PARAMS Write_X) {
  ZEP_OPERATION;
  // The start must lie on a sector boundary because the loop erases only on reaching one: from
  // mid-sector, the first chunks would be programmed over old contents.
  if (Write_X.Size_UL % 2 != 0 || Write_X.Address_UL % NOR_FLASH_SECTOR_BYTES != 0 || Write_X.pSource_UB == nullptr) {
    Report(Progression_X, 0);
    ZEP_ERROR("%s failed", __func__);
    return 0;
  }
  Report(Progression_X, 0);
  for (uint32_t Offset_UL = 0; Offset_UL < Write_X.Size_UL; Offset_UL += CHUNK) {
    uint32_t Address_UL = Write_X.Address_UL + Offset_UL;
    uint32_t Chunk_UL = ChunkAt(Offset_UL, Write_X.Size_UL);
    // A chunk inside a sector counts as good without an erase, since its sector was erased at the
    // boundary. With 128 KB sectors and 1,024-byte chunks, each 128th chunk erases: writing 129
    // chunks erases at chunks 0 and 128. A sector is erased whole, so a final sector only partly
    // covered by the data loses the rest of its contents.
    bool Ok_B = Address_UL % NOR_FLASH_SECTOR_BYTES != 0 || NorFlash2_Wrapper_EraseSector(pCaller_X, Address_UL);
    Ok_B = Ok_B && NorFlash2_Wrapper_Write(pCaller_X, Address_UL, Chunk_UL, Write_X.pSource_UB + Offset_UL);
    // The chained conditions stop at the first failing step, so a chunk is read back only once it
    // has been programmed, and only when Verify_UL is not 0.
    Ok_B = Ok_B && (!Write_X.Verify_UL ||
                    NorFlash2_Check(pCaller_X, {Address_UL, Chunk_UL}, Write_X.pSource_UB + Offset_UL));
    if (!Ok_B) {
      ZEP_ERROR("%s failed", __func__);
      return 0;
    }
    Report(Progression_X, Percent(Offset_UL, Write_X.Size_UL));
  }
  Report(Progression_X, 100);
  return 1;
}

int NorFlash2_Check(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, NORFLASH2_READ_PARAMS Range_X,
                    const uint8_t *pExpected_UB) {
  ZEP_OPERATION;
  // Tested before the pointer, so an empty range matches even with a null pExpected_UB.
  if (Range_X.Size_UL == 0)
    return 1;
  if (pExpected_UB == nullptr) {
    ZEP_ERROR("%s failed at byte %d", __func__, Range_X.Address_UL);
    return 0;
  }
  bool Differs_B = false;
  uint8_t pRead_UB[CHUNK];
  for (uint32_t Offset_UL = 0; Offset_UL < Range_X.Size_UL; Offset_UL += CHUNK) {
    uint32_t Chunk_UL = ChunkAt(Offset_UL, Range_X.Size_UL);
    if (!NorFlash2_Wrapper_Read(pCaller_X, Range_X.Address_UL + Offset_UL, Chunk_UL, pRead_UB)) {
      ZEP_ERROR("%s failed at byte %d", __func__, Range_X.Address_UL);
      return 0;
    }
    // A mismatch does not end the loop: the remaining chunks are still read, and a failing read
    // still returns at once. Differs_B skips further comparisons, so the mismatch is recorded
    // once.
    if (!Differs_B && std::memcmp(pRead_UB, pExpected_UB + Offset_UL, Chunk_UL) != 0) {
      ZEP_ERROR("%s != %s at byte %d", "CheckBufferParamsIn_X.pBufferExpected_UW", "pReadData_UB", Range_X.Address_UL);
      Differs_B = true;
    }
  }
  if (Differs_B) {
    ZEP_ERROR("%s failed at byte %d", __func__, Range_X.Address_UL);
    return 0;
  }
  return 1;
}

int NorFlash2_Wrapper_Check(const NEW_FLASH_ACCESS_CALLER_SIDE_SPECIFIC_PARAMS *pCaller_X, uint32_t Address_UL,
                            uint32_t Size_UL, const uint8_t *pExpected_UB) {
  return NorFlash2_Check(pCaller_X, {Address_UL, Size_UL}, pExpected_UB);
}
