/*
 * Turns channel settings into the values a board's channel code needs: data-type selections from a
 * link mask, a transmit slot's buffer sizes, and byte counts and line padding from a packing.
 * Nothing is kept between calls. The padding builds on the byte count and must test for its
 * all-ones answer before dividing.
 */
#include "core/Boards/QuarlCommon/SdiChannelHelpers.h"

#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;

namespace SdiChannelHelpers_NS {

uint32_t RxEnableSelection(uint32_t M, uint32_t RawSelection_UL) {
  uint32_t Selection_UL = 0;
  // Bits 0, 3, 6 and 7, the group RxDisableSelection tests bit by bit; mask 0x8 alone already
  // selects 3.
  if (M & 0xC9)
    Selection_UL |= 3;
  if (M & 0x312)
    Selection_UL |= 5;
  if (M & 0xC24)
    Selection_UL |= 0x21;
  if (M & 0xF000)
    Selection_UL |= RawSelection_UL;
  return Selection_UL;
}

uint32_t RxDisableSelection(uint32_t M, uint32_t n, uint32_t RawSelection_UL) {
  // One link needs bit a, two or three also b, four all of them: mask 0x9 gives 3 for two links
  // but 0 for four.
  auto Whole = [&](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return (M >> a & 1) && (n <= 1 || (M >> b & 1)) && (n <= 3 || ((M >> c & 1) && (M >> d & 1)));
  };
  uint32_t Selection_UL = 0;
  if (Whole(0, 3, 6, 7))
    Selection_UL |= 3;
  if (Whole(1, 4, 8, 9))
    Selection_UL |= 5;
  if (Whole(2, 5, 10, 11))
    Selection_UL |= 0x21;
  if (Whole(12, 13, 14, 15))
    Selection_UL |= RawSelection_UL;
  return Selection_UL;
}

void UpdateTxBufferInfo(_BUFFER_INFO *pInfo_X, const BUFFERQUEUE_PARAM *q, bool HalfFrame_B, uint32_t Field_UL) {
  constexpr uint32_t SIZE_A = 5, SIZE_B = 6, TRANSFER_A = 7, TRANSFER_B = 8;
  std::memcpy(pInfo_X->pBufferSize_UL, q->pBufferSize_UL, sizeof(q->pBufferSize_UL));
  uint32_t *pTransfer_UL = &pInfo_X->pDriverWord_UL[8];
  if (!HalfFrame_B) {
    *pTransfer_UL = q->pUserParam_UL[TRANSFER_A];
    return;
  }
  const uint32_t Size_UL = q->pUserParam_UL[Field_UL == 1 ? SIZE_B : SIZE_A];
  *pTransfer_UL = q->pUserParam_UL[Field_UL == 1 ? TRANSFER_B : TRANSFER_A];
  pInfo_X->pBufferSize_UL[0] = Size_UL;
  // The sizes copied above decide here: an entry the queue left at 0 stays 0, and entry 9 follows
  // the test of entry 6.
  if (pInfo_X->pBufferSize_UL[3] != 0)
    pInfo_X->pBufferSize_UL[3] = Size_UL;
  if (pInfo_X->pBufferSize_UL[6] != 0)
    pInfo_X->pBufferSize_UL[6] = pInfo_X->pBufferSize_UL[9] = Size_UL;
}

uint32_t SlotTimeCode(const _BUFFER_INFO &Info_X, ZEP_TIMECODE *pTimeCode_X) {
  return DriverWordsLtcToTimeCode(Info_X.pDriverWord_UL, pTimeCode_X);
}

uint32_t PackingBytes(uint32_t Packing_UL, uint32_t Pixels_UL) {
  _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  uint8_t Bytes_UB = 0, Pixels_UB = 0;
  Core_GetDataFormatFactors(Format_E, &Bytes_UB, &Pixels_UB);
  if (Pixels_UB == 0 || Pixels_UL % Pixels_UB != 0)
    return 0xFFFFFFFF;
  return Pixels_UL / Pixels_UB * Bytes_UB;
}

bool HdmiFollowsTx(uint32_t Tx_UL, uint32_t HdmiSource_UL) {
  static const uint32_t pFollow_UL[4] = {ZEP_HDMISRC_PHYSICAL_TX0, ZEP_HDMISRC_PHYSICAL_TX1, ZEP_HDMISRC_PHYSICAL_TX2,
                                         ZEP_HDMISRC_PHYSICAL_TX3};
  // The range test comes first because it guards the array index.
  return Tx_UL < 4 && HdmiSource_UL == pFollow_UL[Tx_UL];
}

uint32_t TxLinePaddingPixels(uint32_t Packing_UL, uint32_t Width_UL, uint32_t Lines_UL, bool FieldMerge_B,
                             uint32_t Alignment_UL) {
  // Averaged over all lines, since one line may end inside a pixel group. With 16 bytes per 6
  // pixels, 1280 x 720 gives 2457600 bytes, so R is 3413 and field merge pads to 3456 bytes.
  const uint32_t All_UL = PackingBytes(Packing_UL, Lines_UL * Width_UL);
  const uint32_t R = Lines_UL && All_UL != 0xFFFFFFFF ? All_UL / Lines_UL : 0;
  const bool WholeGroups_B = PackingBytes(Packing_UL, Width_UL) != 0xFFFFFFFF;
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  uint32_t Padded_UL = 0;
  if (FieldMerge_B && (Alignment_UL == 0 || Alignment_UL == 64 || Alignment_UL == 128) &&
      (R % 64 != 0 || !WholeGroups_B))
    Padded_UL = Core_TranslateSizeToPixel(Format_E, R / 64 * 64 + 64);
  else if (!FieldMerge_B && Alignment_UL != 0 && (R % 8 != 0 || !WholeGroups_B))
    Padded_UL = Core_TranslateSizeToPixel(Format_E, R + Alignment_UL - R % Alignment_UL);
  // A padded width not above the active one answers 0, as the unsigned difference would wrap.
  return Padded_UL > Width_UL ? Padded_UL - Width_UL : 0;
}

} // namespace SdiChannelHelpers_NS
