/*
 * Cuts a borrowed image into address and length entries without copying bytes. The map is ordered
 * by address, so walking it yields the blocks in image order.
 */
#include "driver/Gateway/DrvIFGateway/SplitBuffer.h"

CSplitBuffer::CSplitBuffer(const uint8_t *pData_UB, uint32_t TotalSize_UL, uint32_t SplitSize_UL, int)
    : mSplitSize_UL(SplitSize_UL) {
  SplitBuffer(pData_UB, TotalSize_UL, SplitSize_UL);
}

uint32_t CSplitBuffer::GetNumberOfBuffers(uint32_t TotalSize_UL, uint32_t SplitSize_UL) {
  if (SplitSize_UL == 0)
    return 0;
  return TotalSize_UL / SplitSize_UL + (TotalSize_UL % SplitSize_UL != 0 ? 1 : 0);
}

void CSplitBuffer::SplitBuffer(const uint8_t *pData_UB, uint32_t TotalSize_UL, uint32_t SplitSize_UL, int) {
  // A split size of 0 would cut nothing sensible: nothing is inserted.
  uint32_t Count_UL = GetNumberOfBuffers(TotalSize_UL, SplitSize_UL);
  // A null image or a total of 0 also ends here, leaving the map as it was.
  if (pData_UB == nullptr || Count_UL == 0)
    return;
  uint32_t Remainder_UL = TotalSize_UL % SplitSize_UL;
  const uint8_t *p_UB = pData_UB;
  for (uint32_t i = 1; i <= Count_UL; ++i) {
    // Only the last block can be short: 10 bytes cut by 4 give lengths 4, 4 and 2.
    InsertInMap(p_UB, i == Count_UL && Remainder_UL != 0 ? Remainder_UL : SplitSize_UL);
    p_UB += SplitSize_UL;
  }
}

uint32_t CSplitBuffer::GetTotalBufferSize() const {
  uint32_t Total_UL = 0;
  for (const auto &Entry_X : mMap_X)
    Total_UL += Entry_X.second;
  return Total_UL;
}
