// What the codecs share: line images in and out of the blanking data, the
// digitiser call and the packet counters.

#include "vbidata/SdiVbiDataHelper.h"

#include "Repository/Video/SdiAncParity.h"
#include "vbi/ZephrinHD_Vbi.h"

#include <atomic>
#include <cstring>

namespace VbiData_NS {

namespace {
// Process-wide, shared by every slot; atomic so that two threads building
// packets at once never carry the same value.
std::atomic<uint16_t> GL_CdpCounter_UW{0};
std::atomic<uint16_t> GL_Op47Counter_UW{0};
} // namespace

uint16_t NextCdpCounter() { return GL_CdpCounter_UW.fetch_add(1, std::memory_order_relaxed); }
uint16_t NextOp47Counter() { return GL_Op47Counter_UW.fetch_add(1, std::memory_order_relaxed); }

uint32_t GetLineImage(IBlankingData *pBlankingData, int Line_i, LINE_IMAGE *pImage_X) {
  unsigned char *pData_UB = nullptr;
  unsigned Size_UL = 0;
  const uint32_t Result_UL = pBlankingData->VbiGetLine(Line_i, ZEP_SAMPLE_C, &pData_UB, &Size_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  if (!pData_UB)
    return ZEPERR_NOTFOUND;
  if (Size_UL == VBI_LINE_BYTES_10) {
    VbiConvert10To8(pData_UB, pImage_X->pConverted_UB);
    pImage_X->pImage_UB = pImage_X->pConverted_UB;
    pImage_X->Samples_UL = VBI_LINE_SAMPLES;
  } else {
    pImage_X->pImage_UB = pData_UB;
    pImage_X->Samples_UL = Size_UL;
  }
  return ZEPERR_NOERROR;
}

uint32_t Digitise(const LINE_IMAGE &Image_X, uint8_t *pBits_UB, uint32_t *pBitCount_UL, float BitRate_f) {
  unsigned int Count_UL = *pBitCount_UL;
  std::memset(pBits_UB, 0, (Count_UL + 7) / 8);
  const int Result_i = ZEP_VbiDigitalize(Image_X.pImage_UB, Image_X.Samples_UL, 0, pBits_UB, &Count_UL, 0, BitRate_f);
  *pBitCount_UL = Count_UL;
  return static_cast<uint32_t>(Result_i);
}

uint32_t CLineWriter::Put(IBlankingData *pBlankingData, int Line_i) {
  const uint32_t Bytes_UL = mTenBits_B ? VBI_LINE_BYTES_10 : VBI_LINE_BYTES_8;
  // The store's lines have the size of its own 8 or 10-bit setting: a
  // caller whose flag says otherwise must not make us write past one.
  unsigned char *pOld_UB = nullptr;
  unsigned Capacity_UL = 0;
  uint32_t Result_UL = pBlankingData->VbiGetLine(Line_i, ZEP_SAMPLE_C, &pOld_UB, &Capacity_UL);
  if (Result_UL != ZEPERR_NOERROR && Result_UL != ZEPERR_NOTFOUND)
    return Result_UL;
  if (Capacity_UL < Bytes_UL)
    return ZEPERR_BUFFERTOOSMALL;
  unsigned char *pLine_UB = pBlankingData->VbiAllocateLine(0);
  if (!pLine_UB)
    return ZEPERR_NOTENOUGHRESOURCE;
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
  return static_cast<uint8_t>(0x100 - (Sum_UL & 0xFF));
}

} // namespace VbiData_NS
