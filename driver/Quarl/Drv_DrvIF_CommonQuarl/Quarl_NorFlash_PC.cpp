/*
 * Reads the board serial number and keeps two kinds of records through the register-level flash
 * sequences, which count and address in 16-bit words. Split and Join convert between these and
 * 32-bit values. Both record writers build the complete image in memory and pass it to
 * WriteBlockRecord, which replaces the contents of one block. Reading a fabrication record starts
 * with its signature, then its count, then the words.
 */
#include "driver/Quarl/Drv_DrvIF_CommonQuarl/Quarl_NorFlash_PC.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"

#include <vector>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// The low half goes first: 0x12345678 is stored as 0x5678, 0x1234. Join relies on this order.
void Split(uint32_t Value_UL, std::vector<uint16_t> &Words_X) {
  Words_X.push_back(static_cast<uint16_t>(Value_UL));
  Words_X.push_back(static_cast<uint16_t>(Value_UL >> 16));
}

// The cast comes before the shift because a uint16_t is promoted to int, and a high half of 0x8000
// or more would overflow it.
uint32_t Join(const uint16_t *pWords_UW) { return pWords_UW[0] | static_cast<uint32_t>(pWords_UW[1]) << 16; }

} // namespace

Quarl_NorFlash_PC::Quarl_NorFlash_PC(_NOR_FLASH_REG &Reg_X) : mReg_X(Reg_X) {}

// The context must have been converted to void * from an INotifyProgressFunctor pointer, not from
// a derived type, for the cast back to be valid.
void Quarl_NorFlash_PC::MonitorFlashProgress(uint32_t Percent_UL, void *pContext) {
  if (pContext != nullptr)
    (*static_cast<INotifyProgressFunctor *>(pContext))(Percent_UL);
}

// The first word read is the most significant, the reverse of Split's order: 0x0001, 0x0002,
// 0x0003, 0x0004 give 0x0001000200030004. On failure the output is not written.
uint32_t Quarl_NorFlash_PC::Board_ReadSSN(int64_t *pSerialNumber_LL) {
  ZEP_OPERATION;
  if (pSerialNumber_LL == nullptr)
    return DRV_STS_BAD_ARG;
  uint16_t pWords_UW[4] = {};
  bool Ok_B = FLASH_WriteDataSq(mReg_X, 0, 0x90, 0, 1) && FLASH_ReadDataSq(mReg_X, 0x81, pWords_UW, 4, 1);
  // This write stands left of the && so that it runs even when a step above has failed; swapping
  // the operands would skip it. Ok_B on the right keeps the earlier failure.
  Ok_B = FLASH_WriteDataSq(mReg_X, 0, 0xFF, 0, 1) && Ok_B;
  if (!Ok_B) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  *pSerialNumber_LL = static_cast<int64_t>(static_cast<uint64_t>(pWords_UW[0]) << 48 |
                                           static_cast<uint64_t>(pWords_UW[1]) << 32 |
                                           static_cast<uint64_t>(pWords_UW[2]) << 16 | pWords_UW[3]);
  return DRV_STS_SUCCESS;
}

uint32_t Quarl_NorFlash_PC::Board_SetAsynchronous() {
  return FLASH_SetAsynchronous(mReg_X) ? DRV_STS_SUCCESS : DRV_STS_FAILED;
}

// Only one block is unlocked and erased, so Count_UL words from Address_UL must stay inside it;
// the callers see to that. A failing step returns at once and the later ones, the lock included,
// do not run. The null context makes the progress callback do nothing.
uint32_t Quarl_NorFlash_PC::WriteBlockRecord(uint32_t Address_UL, const uint16_t *pWords_UW, uint32_t Count_UL) {
  ZEP_HELPER;
  if (!FLASH_BlockUnlock(mReg_X, Address_UL, 1, MonitorFlashProgress, nullptr)) {
    ZEP_ERROR("FLASH_BlockUnlock fails");
    return DRV_STS_FAILED;
  }
  if (!FLASH_BlockErase(mReg_X, Address_UL, 1, MonitorFlashProgress, nullptr)) {
    ZEP_ERROR("FLASH_BlockErase fails");
    return DRV_STS_FAILED;
  }
  // Programming NOR flash can only clear bits, so a bit left at 0 by the erase would spoil the
  // record.
  if (!FLASH_BlockBlankCheck(mReg_X, Address_UL, 1, MonitorFlashProgress, nullptr)) {
    ZEP_ERROR("FLASH_BlockBlankCheck fails");
    return DRV_STS_FAILED;
  }
  if (!FLASH_Write(mReg_X, Address_UL, pWords_UW, Count_UL, MonitorFlashProgress, nullptr)) {
    ZEP_ERROR("FLASH_Write fails");
    return DRV_STS_FAILED;
  }
  if (!FLASH_BlockLock(mReg_X, Address_UL, 1, MonitorFlashProgress, nullptr)) {
    ZEP_ERROR("FLASH_BlockLock fails");
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

// Three words make (3 + 2) * 2 = 10 flash words: signature at 0, count at 2, data from 4. The sum
// is widened to 64 bits so that a huge count cannot wrap and pass the limit.
uint32_t Quarl_NorFlash_PC::IFabInfo_Write(uint32_t Address_UL, uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  if (pFabInfo_UL == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pFabInfo_UL", 0);
    return DRV_STS_BAD_ARG;
  }
  // The record stays within its block: signature, count, then the words.
  if ((static_cast<uint64_t>(NbWords_UL) + 2) * 2 > NOR_FLASH_BLOCK_WORDS) {
    ZEP_ERROR("%s (%d) is too big compared with %s (%d)", "TotalFabInfoBufferSize_UL", NbWords_UL, "MaxBufferSize_UL",
              NOR_FLASH_BLOCK_WORDS * 2);
    return DRV_STS_BAD_ARG;
  }
  std::vector<uint16_t> Words_X;
  Split(FAB_INFO_SIGNATURE, Words_X);
  Split(NbWords_UL, Words_X);
  for (uint32_t Index_UL = 0; Index_UL < NbWords_UL; Index_UL++)
    Split(pFabInfo_UL[Index_UL], Words_X);
  return WriteBlockRecord(Address_UL, Words_X.data(), static_cast<uint32_t>(Words_X.size()));
}

uint32_t Quarl_NorFlash_PC::IFabInfo_GetSizeInUlong(uint32_t Address_UL) {
  ZEP_OPERATION;
  uint16_t pHeader_UW[4] = {};
  if (!FLASH_Read(mReg_X, Address_UL, pHeader_UW, 2, nullptr, nullptr) || Join(pHeader_UW) != FAB_INFO_SIGNATURE) {
    ZEP_ERROR("IFabInfo_Read invalid signature");
    return 0;
  }
  // The count is read only once the signature matches, so the contents of a foreign block are not
  // taken for a length.
  if (!FLASH_Read(mReg_X, Address_UL + 2, pHeader_UW + 2, 2, nullptr, nullptr))
    return 0;
  return Join(pHeader_UW + 2);
}

uint32_t Quarl_NorFlash_PC::IFabInfo_Read(uint32_t Address_UL, uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  if (pFabInfo_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // No record, or one of no words: a failure, the caller's words untouched.
  uint32_t Count_UL = IFabInfo_GetSizeInUlong(Address_UL);
  if (Count_UL == 0)
    return DRV_STS_FAILED;
  // With 4 words stored and 10 asked for, 8 flash words are read and 4 values returned; the
  // caller's other 6 stay untouched and the status is still success.
  uint32_t Words_UL = Count_UL < NbWords_UL ? Count_UL : NbWords_UL;
  std::vector<uint16_t> Read_X(static_cast<size_t>(Words_UL) * 2);
  // Read into a buffer of its own, so a failing read leaves the caller's words unchanged.
  if (!FLASH_Read(mReg_X, Address_UL + 4, Read_X.data(), Words_UL * 2, nullptr, nullptr)) {
    ZEP_ERROR("%s failed", __func__);
    return DRV_STS_FAILED;
  }
  for (uint32_t Index_UL = 0; Index_UL < Words_UL; Index_UL++)
    pFabInfo_UL[Index_UL] = Join(&Read_X[Index_UL * 2]);
  return DRV_STS_SUCCESS;
}

uint32_t Quarl_NorFlash_PC::Board_WriteBiDirInfo(uint32_t Address_UL, uint32_t First_UL, uint32_t Second_UL,
                                                 int Third_i) {
  ZEP_OPERATION;
  std::vector<uint16_t> Words_X;
  Split(First_UL, Words_X);
  Split(Second_UL, Words_X);
  // Only the low 16 bits are kept: 0x12345 is stored as 0x2345. The record is thus 2 + 2 + 1 + 2 =
  // 7 flash words, a different layout from the one Quarl_NorFlash_MT writes.
  Words_X.push_back(static_cast<uint16_t>(Third_i));
  Split(BIDIR_INFO_SIGNATURE, Words_X);
  return WriteBlockRecord(Address_UL, Words_X.data(), static_cast<uint32_t>(Words_X.size()));
}
