// What the codecs share: line images in and out of the blanking data, the
// digitiser call and the packet counters.

#include "vbidata/SdiVbiDataHelper.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiAncParity.h"
#include "vbi/ZephrinHD_Vbi.h"

#include <atomic>
#include <cstring>

// The codecs' shared checks name the helper module without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "SdiVbiDataHelper"

namespace VbiData_NS {

namespace {
// Process-wide, shared by every slot; atomic so that two threads building
// packets at once never carry the same value.
std::atomic<uint16_t> GL_CdpCounter_UW{0};
std::atomic<uint16_t> GL_Op47Counter_UW{0};
} // namespace

// Returns the value before the increment, so the first packet carries 0, and 65535 is followed by
// 0. Relaxed order is enough because the counter guards no other data.
uint16_t NextCdpCounter() { return GL_CdpCounter_UW.fetch_add(1, std::memory_order_relaxed); }
uint16_t NextOp47Counter() { return GL_Op47Counter_UW.fetch_add(1, std::memory_order_relaxed); }

uint32_t SliceLine(IBlankingData *pBlankingData, int Line_i, uint8_t *pBits_UB, uint32_t *pBitCount_UL,
                   float BitRate_f) {
  unsigned char *pData_UB = nullptr;
  unsigned Size_UL = 0;
  const uint32_t Result_UL = pBlankingData->VbiGetLine(Line_i, ZEP_SAMPLE_C, &pData_UB, &Size_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (!pData_UB)
    return ZEPERR_NOTFOUND;
  uint8_t pConverted_UB[VBI_LINE_BYTES_8];
  if (Size_UL == VBI_LINE_BYTES_10) {
    VbiConvert10To8(pData_UB, pConverted_UB);
    pData_UB = pConverted_UB;
    Size_UL = VBI_LINE_SAMPLES;
  }
  unsigned int Count_UL = *pBitCount_UL;
  // Rounds up to whole bytes: 40 bits clear 5. The digitiser writes only the bits it delivers, so
  // those past a short count read as 0.
  std::memset(pBits_UB, 0, (Count_UL + 7) / 8);
  // On an error the digitiser leaves the count as it was, so the caller must look at the code
  // before using the count.
  const int Code_i = ZEP_VbiDigitalize(pData_UB, Size_UL, 0, pBits_UB, &Count_UL, 0, BitRate_f);
  *pBitCount_UL = Count_UL;
  return static_cast<uint32_t>(Code_i);
}

// The record is tested first, so its message is the one written when both pointers are null.
uint32_t CheckPointers(const void *pRecord, const char *pRecordMessage, const IBlankingData *pBlankingData) {
  ZEP_HELPER;
  if (!pRecord) {
    ZEP_ERROR("%s", pRecordMessage);
    return ZEPERR_INVALIDPOINTER;
  }
  if (!pBlankingData) {
    ZEP_ERROR("Invalid blanking data pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  return ZEPERR_NOERROR;
}

uint32_t TakeLine(IBlankingData *pBlankingData, int Line_i, bool TenBits_B, uint8_t **ppLine_UB) {
  *ppLine_UB = nullptr;
  unsigned char *pOld_UB = nullptr;
  unsigned Capacity_UL = 0;
  // Asked only for the line's capacity, so a line that holds nothing yet is no error. If the store
  // leaves the size at 0, the line is refused below as too short.
  const uint32_t Result_UL = pBlankingData->VbiGetLine(Line_i, ZEP_SAMPLE_C, &pOld_UB, &Capacity_UL);
  if (Result_UL != ZEPERR_NOERROR && Result_UL != ZEPERR_NOTFOUND)
    return Result_UL;
  if (Capacity_UL < (TenBits_B ? VBI_LINE_BYTES_10 : VBI_LINE_BYTES_8))
    return ZEPERR_BUFFERTOOSMALL;
  *ppLine_UB = pBlankingData->VbiAllocateLine(0);
  return *ppLine_UB ? static_cast<uint32_t>(ZEPERR_NOERROR) : static_cast<uint32_t>(ZEPERR_NOTENOUGHRESOURCE);
}

// The work image is only read, so the same drawing can be put on several lines.
uint32_t CLineWriter::Put(IBlankingData *pBlankingData, int Line_i) {
  uint8_t *pLine_UB = nullptr;
  const uint32_t Result_UL = TakeLine(pBlankingData, Line_i, mTenBits_B, &pLine_UB);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (mTenBits_B)
    VbiFill10From8(mpImage_UB, pLine_UB);
  else
    std::memcpy(pLine_UB, mpImage_UB, VBI_LINE_BYTES_8);
  return pBlankingData->VbiInsertLine(Line_i, ZEP_SAMPLE_C, pLine_UB);
}

uint16_t AncWord(uint8_t Byte_UB) {
  uint16_t Word_UW = Byte_UB;
  GenerateParity(&Word_UW);
  return Word_UW;
}

// Only prepares the packet: the caller fills in the words and inserts it. The output pointer stays
// null on every failure.
uint32_t NewPacket(IBlankingData *pBlankingData, uint8_t Did_UB, uint8_t Sdid_UB, uint8_t DataCount_UB,
                   ZEP_ANCPACKET **ppPacket_X) {
  *ppPacket_X = nullptr;
  ZEP_ANCPACKET *pPacket_X = nullptr;
  const uint32_t Result_UL = pBlankingData->AncAllocatePacketFromPool(DataCount_UB, &pPacket_X, 0);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (!pPacket_X || !pPacket_X->pUserData_UW)
    return ZEPERR_NOTENOUGHRESOURCE;
  pPacket_X->DID_UB = Did_UB;
  pPacket_X->SDID_UB = Sdid_UB;
  pPacket_X->DataCount_UB = DataCount_UB;
  pPacket_X->InHANC_B = 0;
  std::memset(pPacket_X->pUserData_UW, 0, DataCount_UB * sizeof(uint16_t));
  *ppPacket_X = pPacket_X;
  return ZEPERR_NOERROR;
}

uint8_t PacketChecksum(const uint16_t *pWords_UW, uint32_t Count_UL) {
  uint32_t Sum_UL = 0;
  for (uint32_t i = 0; i < Count_UL; i++)
    Sum_UL += Low(pWords_UW[i]);
  // Makes the sum of all low bytes, this one included, a multiple of 256: a sum of 0x1FB gives
  // 0x100 - 0xFB = 0x05. A low byte of 0 gives 0x100, which the cast turns into 0.
  return static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
}

} // namespace VbiData_NS
