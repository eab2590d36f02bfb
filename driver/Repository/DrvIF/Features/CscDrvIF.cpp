/*
 * Loads a colour matrix by writing each of its fifteen words as an address and data pair, address
 * first because that write selects where the data goes, then returns the client's driver status.
 */
#include "driver/Repository/DrvIF/Features/CscDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

using namespace SkelDrvProtocol_NS;

namespace {
constexpr uint32_t CSC_SECOND_MATRIX = 0x80;
constexpr uint32_t CSC_CHANNEL_MASK = 0x70;
// Coefficient sub-address of each matrix word, in field order.
constexpr uint32_t pSubAddress_UL[15] = {12, 0, 1, 2, 9, 13, 3, 4, 5, 10, 14, 6, 7, 8, 11};
} // namespace

uint32_t CCscDrvIF::ICscDrvIF_Configure(uint32_t Channel_UL, const _CORE_CSC_MATRIX *pMatrix_X, int Second_i) {
  ZEP_OPERATION;
  if (pMatrix_X == nullptr || mpAddress_X == nullptr || mpData_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Base_UL = ((Channel_UL * 16) & CSC_CHANNEL_MASK) | (Second_i ? CSC_SECOND_MATRIX : 0);
  for (uint32_t Index_UL = 0; Index_UL < 15; Index_UL++) {
    // Channel 2 with the second matrix has base 0x20 | 0x80 = 0xA0, so word 0, at sub-address 12,
    // goes to 0xAC.
    uint32_t Address_UL = Base_UL | pSubAddress_UL[Index_UL];
    *mpAddress_X = Address_UL;
    *mpData_X = pMatrix_X->Words_UL[Index_UL];
    DBG_INFO("Set CSC ADDRESS:%08xh DATA: %ud", Address_UL, pMatrix_X->Words_UL[Index_UL]);
  }
  return mDrvIF_X.DriverStatus();
}
