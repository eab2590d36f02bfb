// QuarlF buffer handling: the per-frame block RAM of RX channels, the DMA
// requests of one buffer set and the buffer's info record.

#include "kernel/QuarlF/QuarlFDrvBoard.h"

using SkelDrvProtocol_NS::_BUFFER_INFO;

namespace {

QUARLF_BOARD_DATA *BoardData(KDEVICE *pDev_X) { return static_cast<QUARLF_BOARD_DATA *>(MyGetBoardData(pDev_X)); }

// The value starts at 0 and the result of the read is not checked, so a read that leaves it
// untouched gives callers 0, that is a word with no bits set.
uint32_t Prop(KDEVICE *pDev_X, uint32_t Index_UL) {
  uint32_t Value_UL = 0;
  PropertiesMngr_GetValue(pDev_X, Index_UL, &Value_UL);
  return Value_UL;
}

// Rounds up to the next multiple of 256: 1 gives 256, 256 stays 256, 257 gives 512 and 0 stays 0.
uint32_t Round256(uint32_t Size_UL) { return (Size_UL + 255u) & ~255u; }

// ANC data type of stream s, link L, component Y (0) or C (1).
const uint8_t GL_pAncType_UB[4][4][2] = {
    {{1, 2}, {4, 5}, {7, 8}, {10, 11}},
    {{13, 14}, {16, 17}, {19, 20}, {22, 23}},
    {{28, 29}, {32, 33}, {36, 37}, {40, 41}},
    {{30, 31}, {34, 35}, {38, 39}, {42, 43}},
};

// Bit 2 is tested before bit 1, so a word with both set (0x6) means four links, not two.
uint32_t NbLinks(uint32_t ChannelWord_UL) { return (ChannelWord_UL & 4) ? 4 : (ChannelWord_UL & 2) ? 2 : 1; }
uint32_t LinkStep(uint32_t ChannelWord_UL) { return (ChannelWord_UL >> 17) & 3; }
// Any nonzero value in bits 4 to 7 counts as on; the conversion to bool folds the four bits into
// one answer.
bool LowLatencyOn(uint32_t ChannelWord_UL) { return (ChannelWord_UL >> 4) & 0xF; }

// The block-RAM channel of link d, or 12 and up when it lies off the board.
uint32_t LinkChannel(uint32_t Channel_UL, uint32_t ChannelWord_UL, uint32_t Link_UL) {
  // The step comes from bits 17 and 18, so channel 4 with step 2 puts link 3 on 4 + 3 * 2 = 10. No
  // bound is applied here, so callers must compare the result with KDRV_MAX_CHANNELS before they
  // index or address anything with it.
  return Channel_UL + Link_UL * LinkStep(ChannelWord_UL);
}

// Turns the captured nibble of one link into a mask with one bit per data type. Nibble 2 on link 1
// gives types 3, 46, 47 and 53. The constants are 64-bit because types above 31 would not fit a
// 32-bit shift.
uint64_t CapturedTypes(uint32_t Nibble_UL, uint32_t ChannelWord_UL, uint32_t Link_UL) {
  uint64_t Types_ULL = 0;
  if (Nibble_UL & 1)
    Types_ULL |= 1ull << (24 + Link_UL);
  if (Nibble_UL & 0xA)
    Types_ULL |= 1ull << (3 * Link_UL) | 1ull << (44 + 2 * Link_UL) | 1ull << (45 + 2 * Link_UL) |
                 1ull << (52 + Link_UL);
  // ANC counts only for streams switched on in bits 13 to 16 of the channel word. Nibble 4 with
  // word 0x2000 on link 0 gives just types 1 and 2, the Y and C entries of stream 0.
  if (Nibble_UL & 4)
    for (uint32_t s = 0; s < 4; s++)
      if (ChannelWord_UL & (1u << (13 + s)))
        Types_ULL |= 1ull << GL_pAncType_UB[s][Link_UL][0] | 1ull << GL_pAncType_UB[s][Link_UL][1];
  return Types_ULL;
}

// What an HDMI input captured, in the data types the DV board numbers its
// queue with (0 video, 1 audio, 2 thumbnail, 3 to 5 the planes of a planar
// picture): its frame status reports each kind in the bit its RX command
// word enables it with (0x2 video, 0x4 audio, 0x8 thumbnail).
uint64_t DvCapturedTypes(uint32_t Nibble_UL) {
  uint64_t Types_ULL = 0;
  // One video bit raises both the packed type and the three plane types; the caller's AND with the
  // queue's content mask keeps those the queue really carries.
  if (Nibble_UL & 2)
    Types_ULL |= 1ull << 0 | 1ull << 3 | 1ull << 4 | 1ull << 5;
  if (Nibble_UL & 4)
    Types_ULL |= 1ull << 1;
  if (Nibble_UL & 8)
    Types_ULL |= 1ull << 2;
  return Types_ULL;
}

bool IsLineType(uint32_t Type_UL) { return Type_UL == 0 || Type_UL == 3 || Type_UL == 6 || Type_UL == 9 || (Type_UL >= 44 && Type_UL <= 51); }

// The meaning of the count depends on the type: picture types use the frame's or sub-frame's
// lines, types 44 to 51 pick one of two auxiliary counts by parity (47 takes entry 1), and the
// rest pass their size in bytes, not yet rounded to 256.
uint32_t RequestLines(const KBUFQ *pQ_X, uint32_t Type_UL, uint32_t LineCount_UL, uint32_t Size_UL) {
  if (Type_UL == 0 || Type_UL == 3 || Type_UL == 6 || Type_UL == 9)
    return LineCount_UL;
  if (Type_UL >= 44 && Type_UL <= 51)
    return pQ_X->pAuxLines_UL[(Type_UL - 44) & 1];
  return Size_UL;
}

// Builds the part of a request that RX and TX share. Flags_UL stays 0 and must be set by the
// caller, and the line descriptor fields stay 0 for types that have no lines.
void FillRequest(KDMA_REQUEST *pReq_X, const KBUFQ *pQ_X, uint32_t Queue_UL, uint32_t Type_UL, uint32_t DmaBufId_UL,
                 uint32_t Size_UL, uint32_t Slot_UL, uint32_t LineCount_UL, bool Last_b) {
  memset(pReq_X, 0, sizeof(*pReq_X));
  pReq_X->DmaBufId_UL = DmaBufId_UL;
  pReq_X->OnBoardAddr_UL = pQ_X->pOnBoardAddr_UL[Type_UL][Slot_UL];
  pReq_X->Size_UL = Round256(Size_UL);
  pReq_X->Tag_UL = (pQ_X->TagByte_UL & 0xFF) << 8;
  // Only the last request of a set carries the queue number here; the others carry 0xFFFFFFFF, so
  // one set names its queue for completion once.
  pReq_X->Completion_UL = Last_b ? Queue_UL : 0xFFFFFFFF;
  pReq_X->QueueWord_UL = pQ_X->ChannelWord_UL;
  pReq_X->Channel_UL = pQ_X->Channel_UL;
  pReq_X->Queue_UL = Queue_UL;
  pReq_X->LineCount_UL = RequestLines(pQ_X, Type_UL, LineCount_UL, Size_UL);
  if (IsLineType(Type_UL)) {
    pReq_X->LineDescEntry_ULL = pQ_X->pSlotLineDesc_ULL[Slot_UL];
    pReq_X->LineDesc_ULL = pQ_X->LineDesc_ULL;
  }
}

// The index runs from 0 to 15 and then wraps to 0. It is wider than a slot number, so the handlers
// reduce it modulo KDRV_ONBOARD_SLOTS before they index with it.
void AdvanceDriverIdx(KBUFQ *pQ_X) { pQ_X->DriverIdx_UL = (pQ_X->DriverIdx_UL + 1) & 0xF; }

// An HDMI input (a channel type of the core's DV handling): its sets carry
// the DV words the library reads for a DV slot.
bool IsDv(KDEVICE *pDev_X, uint32_t Channel_UL) {
  return Board_Dv_IsChannelTypeSupported(Stream_GetChannelType(pDev_X, 0, Channel_UL));
}

// A DV set's words: sub-frame index, LTC and fully captured. The audio
// words are left to the core's DV handling.
void FillDvBufInfo(KDEVICE *pDev_X, const QUARLF_RX_CHANNEL *pCh_X, uint32_t Channel_UL, uint32_t Caps_UL,
                   uint32_t Fully_UL, _BUFFER_INFO *pInfo_X) {
  uint32_t *pW_UL = pInfo_X->pDriverWord_UL;
  pW_UL[QFDVINFO_SUBFRAME] = pDev_X->pSubframeIdx_UL[Channel_UL];
  pW_UL[QFDVINFO_FULLY_CAPTURED] = Fully_UL;
  // Without this capability bit the LTC words are not written and keep what the record already
  // held. The two value words belong to the channel, the status word to the whole board.
  if (Caps_UL & 0x80000) {
    pW_UL[QFDVINFO_LTC_LOW] = pCh_X->LtcLow_UL;
    pW_UL[QFDVINFO_LTC_HIGH] = pCh_X->LtcHigh_UL;
    pW_UL[QFDVINFO_LTC_STATUS] = BoardData(pDev_X)->LtcStatus_UL;
  }
}

} // namespace

extern "C" {

uint32_t Board_QuarlF_GetMaxNumberOfSubframes(uint32_t ChannelWord_UL) { return Quarl_MaxSubframes(ChannelWord_UL); }

// Gives the number of channels between a queue's first channel and the one a data type belongs to.
// Type 7 is 4 channels away when coupled with a count of 4, otherwise 2; types 28 to 43 move to
// odd offsets when coupled, so type 32 gives 3 instead of 1. Types not listed stay on the first
// channel.
uint32_t Board_QuarlF_GetBufQueueDataTypeChannelOffset(uint32_t Type_UL, uint32_t Coupled_UL, uint32_t Links_UL) {
  bool Four_b = Coupled_UL && Links_UL == 4;
  switch (Type_UL) {
  case 3: case 15: case 25: case 46: case 47: return 1;
  case 4: case 5: case 16: case 17: return Four_b ? 2 : 1;
  case 7: case 8: case 19: case 20: return Four_b ? 4 : 2;
  case 6: case 18: case 26: case 48: case 49: return 2;
  case 10: case 11: case 22: case 23: return Four_b ? 6 : 3;
  case 9: case 21: case 27: case 50: case 51: return 3;
  case 28: case 29: case 30: case 31: return Coupled_UL ? 1 : 0;
  case 32: case 33: case 34: case 35: return Coupled_UL ? 3 : 1;
  case 36: case 37: case 38: case 39: return Coupled_UL ? 5 : 2;
  case 40: case 41: case 42: case 43: return Coupled_UL ? 7 : 3;
  default: return 0;
  }
}

uint32_t Board_QuarlF_ChannelOffsetFromDataType(KDEVICE *, uint32_t ChannelWord_UL, uint32_t Type_UL) {
  // The count is 1 plus bits 14 to 16, the bits that enable ANC streams 1 to 3 in CapturedTypes,
  // and not the result of NbLinks. Word 0x1C000 gives 4, so type 7 then gets offset 4.
  uint32_t Links_UL = 1 + ((ChannelWord_UL >> 14) & 1) + ((ChannelWord_UL >> 15) & 1) + ((ChannelWord_UL >> 16) & 1);
  return Board_QuarlF_GetBufQueueDataTypeChannelOffset(Type_UL, 1, Links_UL);
}

// Takes a snapshot of the frame's block RAM for the channel and its links. The same data register
// is read again and again and yields successive words, so the order of the reads is the layout:
// dropping, adding or moving one shifts every value after it.
void QuarlF_GetRamBlockDataAutoInc(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Caps_UL) {
  KOPERATION;
  if (Channel_UL >= KDRV_MAX_CHANNELS)
    return;
  QUARLF_BOARD_DATA *pBd_X = BoardData(pDev_X);
  QUARLF_RX_CHANNEL *pCh_X = &pBd_X->pRx_X[Channel_UL];
  // Links and streams that are not read below must show as not captured and size 0, not with the
  // values of the previous frame.
  memset(pCh_X->pCaptured_UB, 0, sizeof(pCh_X->pCaptured_UB));
  memset(pCh_X->pAncSize_UL, 0, sizeof(pCh_X->pAncSize_UL));
  uint32_t Word_UL = Prop(pDev_X, QFPROP_RX_CHN_STATE_0 + Channel_UL);
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: Channel state : %08xh", Word_UL);
  pCh_X->NbLinks_UL = NbLinks(Word_UL);
  for (uint32_t d = 0; d < pCh_X->NbLinks_UL; d++) {
    uint32_t c = LinkChannel(Channel_UL, Word_UL, d);
    if (c >= KDRV_MAX_CHANNELS)
      break;
    // Channels 0 to 7 and 8 and up have separate register ranges, with 8 bytes between channels.
    // Channel 9 uses 0x440 for the address and 0x4F8 for the data.
    volatile uint8_t *pAddr_UB = pDev_X->pBar1_UB + (c < 8 ? 0x2D0 + 8 * c : 0x438 + 8 * (c - 8));
    volatile uint8_t *pData_UB = pDev_X->pBar1_UB + (c < 8 ? 0x140 + 8 * c : 0x4F0 + 8 * (c - 8));
    // Sets the read position back to the first word; this has to come before the first data read
    // of each link.
    KREG_Write32(pAddr_UB, 0);
    QUARLF_RX_CHANNEL *pLink_X = &pBd_X->pRx_X[c];
    // Status and CRC go to the entry of the link's own channel, while sizes, timestamp and the C/D
    // words go to the entry of the channel being serviced. Readers have to look in the matching
    // entry.
    pLink_X->FrameStatus_UL = KREG_Read32(pData_UB);
    pLink_X->CrcAB_UL = KREG_Read32(pData_UB);
    for (uint32_t s = 0; s < 2; s++)
      for (uint32_t yc = 0; yc < 2; yc++)
        pCh_X->pAncSize_UL[s][d][yc] = KREG_Read32(pData_UB) & 0x1FFFFFF;
    if (d == 0) {
      uint32_t High_UL = KREG_Read32(pData_UB);
      uint32_t Low_UL = KREG_Read32(pData_UB);
      pCh_X->Ts27_ULL = ((uint64_t)High_UL << 32) + Low_UL;
      if (Caps_UL & 0x80000) {
        pCh_X->LtcHigh_UL = KREG_Read32(pData_UB);
        pCh_X->LtcLow_UL = KREG_Read32(pData_UB);
      }
    } else {
      // Only the first link's timestamp and LTC are kept. The other links still read four words,
      // to move the position past them.
      for (uint32_t i = 0; i < 4; i++)
        (void)KREG_Read32(pData_UB);
    }
    // Cleared first, so that a word without bits 15 and 16 does not leave old C/D errors in place.
    pCh_X->CheckerCD_UL = 0;
    pCh_X->CrcCD_UL = 0;
    // Either of bits 15 and 16 brings the C/D words and the sizes of stream 2; the sizes of stream
    // 3 follow only with bit 16.
    if (Word_UL & 0x18000) {
      pCh_X->CheckerCD_UL = KREG_Read32(pData_UB);
      pCh_X->CrcCD_UL = KREG_Read32(pData_UB);
      for (uint32_t yc = 0; yc < 2; yc++)
        pCh_X->pAncSize_UL[2][d][yc] = KREG_Read32(pData_UB) & 0x1FFFFFF;
      if (Word_UL & 0x10000)
        for (uint32_t yc = 0; yc < 2; yc++)
          pCh_X->pAncSize_UL[3][d][yc] = KREG_Read32(pData_UB) & 0x1FFFFFF;
    }
  }
  // The first link's status decides for all links in use: status 0x60 gives nibble 6 for each.
  // Entries past the link count stay 0, which lets the RX handler loop over all four.
  uint8_t Nibble_UB = (pCh_X->FrameStatus_UL >> 4) & 0xF;
  for (uint32_t d = 0; d < pCh_X->NbLinks_UL; d++)
    pCh_X->pCaptured_UB[d] = Nibble_UB;
}

void Board_QuarlF_OnRxInterrupt(KDEVICE *pDev_X, uint32_t Channel_UL) {
  KOPERATION;
  if (Channel_UL >= KDRV_MAX_CHANNELS)
    return;
  QUARLF_RX_CHANNEL *pCh_X = &BoardData(pDev_X)->pRx_X[Channel_UL];
  // The time is taken before the register reads, so their duration does not enter the buffer's
  // timestamp.
  GetKernelSystemTime(pDev_X, QFPROP_SYSTIME, &pCh_X->RxTime_X);
  QuarlF_GetRamBlockDataAutoInc(pDev_X, Channel_UL, Prop(pDev_X, QFPROP_CAPS_A));
  for (uint32_t s = 0; s < 4; s++)
    KLOG(pDev_X, KDBG_DATAPATH, "==NFO: ANC stream %d sizes : %08xh %08xh", (int)s, pCh_X->pAncSize_UL[s][0][0],
         pCh_X->pAncSize_UL[s][0][1]);
}

// Works in place on an array indexed by data type, in which a nonzero size marks a type the set
// carries; zero entries stay zero.
void Board_QuarlF_UpdateDataSizes(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t *pSize_UL) {
  if (Channel_UL >= KDRV_MAX_CHANNELS)
    return;
  const QUARLF_RX_CHANNEL *pCh_X = &BoardData(pDev_X)->pRx_X[Channel_UL];
  // An ANC type the set carries takes the size the block RAM counted: a
  // frame without ANC (size 0, or too small to hold a packet) hands over an
  // empty buffer, never the stale content of the whole one. The HDMI inputs'
  // types share those numbers but not their meaning: only a count there
  // replaces their size.
  const bool Dv_b = IsDv(pDev_X, Channel_UL);
  for (uint32_t s = 0; s < 4; s++)
    for (uint32_t l = 0; l < 4; l++)
      for (uint32_t yc = 0; yc < 2; yc++) {
        uint32_t Type_UL = GL_pAncType_UB[s][l][yc];
        uint32_t Anc_UL = pCh_X->pAncSize_UL[s][l][yc];
        // Counts from 1 to 12 become 0 and 13 is the first size kept. On an HDMI input a count of
        // 0 leaves the size alone, while a small nonzero count still clears it.
        if (pSize_UL[Type_UL] != 0 && (Anc_UL != 0 || !Dv_b))
          pSize_UL[Type_UL] = Anc_UL < 13 ? 0 : Anc_UL;
      }
}

// Writes eight 0 or 1 words, so the output must have room for eight; they are cleared even when
// the channel is out of range.
void Board_QuarlF_GetErrorStatus(uint32_t *pOut_UL, KDEVICE *pDev_X, uint32_t Channel_UL) {
  memset(pOut_UL, 0, 8 * sizeof(uint32_t));
  if (Channel_UL >= KDRV_MAX_CHANNELS)
    return;
  const QUARLF_RX_CHANNEL *pCh_X = &BoardData(pDev_X)->pRx_X[Channel_UL];
  // Merges four 9-bit checker fields: A from bits 8 to 16 and B from bits 17 to 25 of the frame
  // status, then C and D from the checker word. Bits 5 and 6 share output word 5, so a merged
  // value of 0x41 sets words 0 and 5.
  uint32_t Or_UL = ((pCh_X->FrameStatus_UL >> 8) & 0x1FF) | ((pCh_X->FrameStatus_UL >> 17) & 0x1FF) |
                   (pCh_X->CheckerCD_UL & 0x1FF) | ((pCh_X->CheckerCD_UL >> 9) & 0x1FF);
  pOut_UL[0] = Or_UL & 1;
  for (uint32_t i = 1; i <= 4; i++)
    pOut_UL[i] = (Or_UL >> i) & 1;
  pOut_UL[5] = (Or_UL & 0x60) ? 1 : 0;
  pOut_UL[6] = (Or_UL >> 7) & 1;
  pOut_UL[7] = (Or_UL >> 8) & 1;
}

// Copies the last snapshot into the buffer's record, so QuarlF_GetRamBlockDataAutoInc must have
// run for this frame. A null record is accepted and does nothing, which
// Board_QuarlF_ULLPrepareRxInterruptHandler relies on.
void Board_QuarlF_FillBufInfo(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Channel_UL, uint32_t Caps_UL,
                              uint32_t FullyCaptured_UL, _BUFFER_INFO *pInfo_X) {
  KOPERATION;
  if (!pInfo_X || Channel_UL >= KDRV_MAX_CHANNELS)
    return;
  QUARLF_BOARD_DATA *pBd_X = BoardData(pDev_X);
  const QUARLF_RX_CHANNEL *pCh_X = &pBd_X->pRx_X[Channel_UL];
  const KBUFQ *pQ_X = BufMngr_GetQueue(pDev_X, Queue_UL);
  uint32_t *pW_UL = pInfo_X->pDriverWord_UL;
  pInfo_X->TimeUs_ULL = SystemTimeToMicroSec(&pCh_X->RxTime_X);
  // A set counts as full when the caller says so or when its queue does not use partial capture;
  // without a queue only the caller's flag counts.
  uint32_t Fully_UL = (FullyCaptured_UL || (pQ_X && !pQ_X->PartialCapture_UL)) ? 1 : 0;
  // DV records use other word positions, so the code leaves before the words below are written.
  // CRC totals and the user status counter are therefore not touched for these inputs.
  if (IsDv(pDev_X, Channel_UL)) {
    FillDvBufInfo(pDev_X, pCh_X, Channel_UL, Caps_UL, Fully_UL, pInfo_X);
    return;
  }
  pW_UL[QFINFO_SUBFRAME] = pDev_X->pSubframeIdx_UL[Channel_UL];
  pW_UL[QFINFO_FULLY_CAPTURED] = Fully_UL;
  pW_UL[QFINFO_TS27_LOW] = (uint32_t)pCh_X->Ts27_ULL;
  pW_UL[QFINFO_TS27_HIGH] = (uint32_t)(pCh_X->Ts27_ULL >> 32);
  if (Caps_UL & 0x80000) {
    pW_UL[QFINFO_LTC_HIGH] = pCh_X->LtcHigh_UL;
    pW_UL[QFINFO_LTC_LOW] = pCh_X->LtcLow_UL;
    pW_UL[QFINFO_LTC_STATUS] = pBd_X->LtcStatus_UL;
  }
  uint32_t Crc_UL = 0;
  // Cleared because the loop ORs the error words of each link into them.
  memset(&pW_UL[QFINFO_ERROR_STATUS], 0, 8 * sizeof(uint32_t));
  uint32_t Word_UL = Prop(pDev_X, QFPROP_RX_CHN_STATE_0 + Channel_UL);
  for (uint32_t d = 0; d < pCh_X->NbLinks_UL; d++) {
    uint32_t c = LinkChannel(Channel_UL, Word_UL, d);
    if (c >= KDRV_MAX_CHANNELS)
      break;
    const QUARLF_RX_CHANNEL *pLink_X = &pBd_X->pRx_X[c];
    uint32_t pField_UL[4] = {(pLink_X->FrameStatus_UL >> 8) & 0x1FF, (pLink_X->FrameStatus_UL >> 17) & 0x1FF,
                             pCh_X->CheckerCD_UL & 0x1FF, (pCh_X->CheckerCD_UL >> 9) & 0x1FF};
    KLOG(pDev_X, KDBG_DATAPATH,
         "==NFO: CheckerStatusA_UL=%08xh, CheckerStatusB_UL=%08xh, CheckerStatusC_UL=%08xh, CheckerStatusD_UL=%08xh",
         pField_UL[0], pField_UL[1], pField_UL[2], pField_UL[3]);
    // Bit 6 in any field selects the CRC path, which adds four 11-bit counters: CrcAB 0x00030002
    // with CrcCD 0 adds 5. Only without it do the EDH bits count, one for each field with bit 5
    // set.
    if ((pField_UL[0] | pField_UL[1] | pField_UL[2] | pField_UL[3]) & 0x40) {
      uint32_t Add_UL = (pLink_X->CrcAB_UL & 0x7FF) + ((pLink_X->CrcAB_UL >> 16) & 0x7FF) + (pCh_X->CrcCD_UL & 0x7FF) +
                        ((pCh_X->CrcCD_UL >> 16) & 0x7FF);
      Crc_UL += Add_UL;
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: CRC Error detected in channel %d : %08xh", (int)c, Add_UL);
    } else {
      static const char *const pName_c[4] = {"LA", "LB", "LC", "LD"};
      for (uint32_t f = 0; f < 4; f++)
        if (pField_UL[f] & 0x20) {
          Crc_UL++;
          KLOG(pDev_X, KDBG_DATAPATH, "==NFO: %s EDH Error detected in channel %d", pName_c[f], (int)c);
        }
    }
    uint32_t pErr_UL[8];
    Board_QuarlF_GetErrorStatus(pErr_UL, pDev_X, c);
    for (uint32_t i = 0; i < 8; i++)
      pW_UL[QFINFO_ERROR_STATUS + i] |= pErr_UL[i];
  }
  pW_UL[QFINFO_CRC_ERRORS] = Crc_UL;
  // The counter goes up once for a buffer with errors, however many errors were found.
  if (Crc_UL)
    BufMngr_IncUserStatusCounter(pDev_X, Queue_UL);
}

// Decides whether this RX interrupt is serviced and works out the sub-frame index. A return of 0
// tells the caller to drop the interrupt. On 1 the frame's index is in pSubframeIdx_UL, and bits 8
// to 11 of the channel word already hold the next one.
uint32_t Board_QuarlF_BufMngrRxIntHandlerBeginning(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t) {
  KOPERATION;
  KBUFQ *pQ_X = BufMngr_GetQueue(pDev_X, Queue_UL);
  if (!pQ_X || pQ_X->Channel_UL >= KDRV_MAX_CHANNELS)
    return 0;
  uint32_t Ch_UL = pQ_X->Channel_UL;
  const QUARLF_RX_CHANNEL *pCh_X = &BoardData(pDev_X)->pRx_X[Ch_UL];
  if (!pCh_X->SignalLocked_UL)
    return 0;
  uint32_t Word_UL = Prop(pDev_X, QFPROP_RX_CHN_STATE_0 + Ch_UL);
  uint32_t n = Board_QuarlF_GetMaxNumberOfSubframes(Word_UL);
  // A coupled channel number of KDRV_MAX_CHANNELS or more means that there is no coupled TX.
  if (pQ_X->CoupledTxChannel_UL < KDRV_MAX_CHANNELS) {
    uint32_t TxProp_UL = QFPROP_TX_CHN_STATE_0 + pQ_X->CoupledTxChannel_UL;
    uint32_t Tx_UL = Prop(pDev_X, TxProp_UL);
    if ((Tx_UL & 1) && (Tx_UL & 0xF0000)) {
      uint32_t Current_UL = (Word_UL >> 8) & 0xF;
      // Bits 24 to 27 of the TX word remember the RX index seen last. With TX word 0x02010001, an
      // RX index of 2 is a repeat and is dropped; an index of 3 goes on and turns the TX word into
      // 0x03010001.
      if (((Tx_UL >> 24) & 0xF) == Current_UL) {
        KLOG(pDev_X, KDBG_DATAPATH, "==NFO: Same SubframeIndex -> clear the RX interrupt");
        return 0;
      }
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: Different SubframeIndex -> keep the RX interrupt");
      PropertiesMngr_SetValue(pDev_X, TxProp_UL, (Tx_UL & ~0x0F000000u) | Current_UL << 24);
    }
  }
  uint32_t BoardId_UL = pCh_X->LastBufId_UL & 0xF;
  // When this call returns 0, the board's buffer id supplies the sub-frame index instead: id 9
  // with 4 sub-frames gives 1. The modulo needs a nonzero sub-frame count.
  if (!Quarl_TakeBoardBufIdx(pDev_X, pQ_X, BoardId_UL))
    Word_UL = (Word_UL & ~0xF00u) | (BoardId_UL % n) << 8;
  uint32_t Next_UL;
  // In low latency, with several links or with bit 14 set, the index comes from the channel word.
  // Otherwise pSubframeIdx_UL keeps its value and only the next index is derived from it.
  if (LowLatencyOn(Word_UL) || (Word_UL & 0x4006)) {
    uint32_t Index_UL = (Word_UL >> 8) & 0xF;
    pDev_X->pSubframeIdx_UL[Ch_UL] = Index_UL;
    KLOG(pDev_X, KDBG_DATAPATH, "==NFO: Subframe index (%d), max number of subframe allowed (%d)", (int)Index_UL, (int)n);
    if (pDev_X->pRxFirstSubframe_UL[Ch_UL] && Index_UL != 0) {
      pDev_X->pSubframeIdx_UL[Ch_UL] = 0;
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: Subframe is reset to 0 because HW notified that this is the first subframe");
      Next_UL = 1;
    } else {
      Next_UL = Index_UL + 1;
    }
  } else {
    Next_UL = pDev_X->pSubframeIdx_UL[Ch_UL] + 1;
  }
  // The next index wraps at the sub-frame count, so with 4 sub-frames index 3 is followed by 0.
  // The word is written back for the next interrupt to read.
  Word_UL = (Word_UL & ~0xF00u) | ((Next_UL % n) & 0xF) << 8;
  PropertiesMngr_SetValue(pDev_X, QFPROP_RX_CHN_STATE_0 + Ch_UL, Word_UL);
  return 1;
}

// Queues one DMA request for each data type that the queue wants and the frame delivered. Returns
// 1 when all requests were accepted, and 0 when the frame was dropped, had no usable data or had a
// request refused.
uint32_t Board_QuarlF_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  KOPERATION;
  if (!Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, Queue_UL, Handle_UL))
    return 0;
  // No null check is needed: the call above returns 0 for a missing queue or a channel out of
  // range.
  KBUFQ *pQ_X = BufMngr_GetQueue(pDev_X, Queue_UL);
  QUARLF_BOARD_DATA *pBd_X = BoardData(pDev_X);
  uint32_t Ch_UL = pQ_X->Channel_UL;
  const QUARLF_RX_CHANNEL *pCh_X = &pBd_X->pRx_X[Ch_UL];
  // Read again after the call above, which has moved the index in this word on to the next
  // sub-frame. The current one has to come from pSubframeIdx_UL.
  uint32_t Word_UL = Prop(pDev_X, QFPROP_RX_CHN_STATE_0 + Ch_UL);
  uint32_t Caps_UL = Prop(pDev_X, QFPROP_CAPS_A);
  uint32_t Slot_UL = pQ_X->DriverIdx_UL % KDRV_ONBOARD_SLOTS;
  uint32_t Result_UL = 0;

  uint64_t Captured_ULL = 0;
  if (IsDv(pDev_X, Ch_UL))
    Captured_ULL = DvCapturedTypes(pCh_X->pCaptured_UB[0]);
  else
    for (uint32_t d = 0; d < 4; d++)
      Captured_ULL |= CapturedTypes(pCh_X->pCaptured_UB[d], Word_UL, d);
  uint64_t Content_ULL = pQ_X->ContentMask_ULL & Captured_ULL;
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: DataCaptured : %016llxh", (unsigned long long)Captured_ULL);
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: DataContentBufferQueue : %016llxh", (unsigned long long)pQ_X->ContentMask_ULL);
  KLOG(pDev_X, KDBG_DATAPATH, "==NFO: DataContent : %016llxh", (unsigned long long)Content_ULL);

  for (uint32_t d = 0; d < pCh_X->NbLinks_UL; d++) {
    uint32_t c = LinkChannel(Ch_UL, Word_UL, d);
    if (c < KDRV_MAX_CHANNELS && (pBd_X->pRx_X[c].FrameStatus_UL & 1)) {
      KERR(pDev_X, "Data corrupted on channel %d, discard buffer", (int)c);
      BufMngr_IncStatusErrorCounter(pDev_X, Queue_UL);
      KERR(pDev_X, "Corrupted Buffer");
      // A discarded frame uses up its on-board slot like a delivered one, so the index moves on
      // here too.
      AdvanceDriverIdx(pQ_X);
      return 0;
    }
  }

  uint32_t pSize_UL[KDRV_DATA_TYPES];
  for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++)
    pSize_UL[t] = (Content_ULL >> t) & 1 ? pQ_X->User_X.pBufferSize_UL[t] : 0;
  Board_QuarlF_UpdateDataSizes(pDev_X, Ch_UL, pSize_UL);

  uint32_t Lines_UL = pQ_X->LineCount_UL;
  uint32_t n = Board_QuarlF_GetMaxNumberOfSubframes(Word_UL);
  // In low latency each interrupt brings one sub-frame, so the full-frame video sizes and line
  // count are replaced. With 4 sub-frames, index 3 takes the values of the last one and 0 to 2 the
  // others. A type whose size is already 0 stays out.
  if (LowLatencyOn(Word_UL) && (Caps_UL & 1)) {
    bool Last_b = pDev_X->pSubframeIdx_UL[Ch_UL] + 1 == n;
    // The sub-frame's video size, also for the other links' video when the
    // queue does not take link A's.
    const uint32_t Video_UL = Last_b ? pQ_X->LastSubframeSize_UL : pQ_X->OtherSubframeSize_UL;
    if (pSize_UL[0])
      pSize_UL[0] = Video_UL;
    Lines_UL = Last_b ? pQ_X->LastSubframeLines_UL : pQ_X->OtherSubframeLines_UL;
    if ((Caps_UL & 0x8) && pSize_UL[3])
      pSize_UL[3] = Video_UL;
    if ((Caps_UL & 0x40) && pSize_UL[6])
      pSize_UL[6] = Video_UL;
    if ((Content_ULL & (1ull << 9)) && pSize_UL[9])
      pSize_UL[9] = Video_UL;
  }

  _BUFFER_INFO *pInfo_X = BufMngr_GetBufferInfo(pDev_X, Queue_UL, Handle_UL);
  uint32_t pDmaBufId_UL[KDRV_DATA_TYPES], pCapacity_UL[KDRV_DATA_TYPES];
  for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++) {
    // Entries that the list call leaves untouched keep an invalid id and no capacity, and are
    // refused in the check below.
    pDmaBufId_UL[t] = 0xFFFFFFFF;
    pCapacity_UL[t] = 0;
  }
  BufMngr_GetDMABufIdList(pDev_X, Queue_UL, Handle_UL, pDmaBufId_UL, pCapacity_UL);
  if (pInfo_X) {
    if (!IsDv(pDev_X, Ch_UL))
      pInfo_X->pDriverWord_UL[QFINFO_LINE_COUNT] = Lines_UL;
    Board_QuarlF_FillBufInfo(pDev_X, Queue_UL, Ch_UL, Caps_UL, 0, pInfo_X);
    if (pInfo_X->pDriverWord_UL[QFINFO_ANC_CORRUPTED])
      KWRN(pDev_X, "Anc corrupted on channel %d", (int)Ch_UL);
  }

  // The first pass drops unusable types and finds the last one left. This must be known before
  // anything is queued, because that request alone carries the completion and the LAST flag.
  int32_t Last_i = -1;
  for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++) {
    if (!((Content_ULL >> t) & 1) || !pSize_UL[t])
      continue;
    if (pDmaBufId_UL[t] == 0xFFFFFFFF) {
      KERR(pDev_X, "DataType %d : invalid DMABufID (%08xh) !", (int)t, pDmaBufId_UL[t]);
      // A size of 0 makes the second pass skip the type. The capacity is compared with the rounded
      // size, so 300 bytes need a buffer of 512.
      pSize_UL[t] = 0;
    } else if (pCapacity_UL[t] < Round256(pSize_UL[t])) {
      KERR(pDev_X, "DataType %d : buffer too small (DMA size = %08xh vs Buffer size = %08xh) !", (int)t,
           Round256(pSize_UL[t]), pCapacity_UL[t]);
      pSize_UL[t] = 0;
    } else {
      Last_i = (int32_t)t;
    }
  }
  // Types that get no request must report 0 in the record.
  if (pInfo_X)
    memset(pInfo_X->pBufferSize_UL, 0, sizeof(pInfo_X->pBufferSize_UL));
  if (Last_i < 0) {
    KERR(pDev_X, "No data");
  } else {
    Result_UL = 1;
    for (uint32_t t = 0; t <= (uint32_t)Last_i; t++) {
      if (!((Content_ULL >> t) & 1) || !pSize_UL[t])
        continue;
      bool Last_b = t == (uint32_t)Last_i;
      KDMA_REQUEST Req_X;
      FillRequest(&Req_X, pQ_X, Queue_UL, t, pDmaBufId_UL[t], pSize_UL[t], Slot_UL, Lines_UL, Last_b);
      Req_X.Flags_UL = Last_b ? (KDMA_FLAG_LAST | KDMA_FLAG_FIRST) : KDMA_FLAG_FIRST;
      if (!MultiChnDMAMngr_AddRequest(pDev_X, pQ_X->DmaEngine_UL, &Req_X, Queue_UL)) {
        KERR(pDev_X, "Cannot add DMA Request in queue");
        // A refused request does not end the loop: the remaining types are still tried, and the
        // result stays 0.
        Result_UL = 0;
      }
      if (pInfo_X)
        pInfo_X->pBufferSize_UL[t] = pSize_UL[t];
    }
  }
  AdvanceDriverIdx(pQ_X);
  return Result_UL;
}

// Queues the DMA requests of one buffer to send. The sizes come from the buffer's info record, and
// a type with size 0 is left out.
uint32_t Board_QuarlF_BufMngrTxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  KOPERATION;
  KBUFQ *pQ_X = BufMngr_GetQueue(pDev_X, Queue_UL);
  _BUFFER_INFO *pInfo_X = BufMngr_GetBufferInfo(pDev_X, Queue_UL, Handle_UL);
  if (!pQ_X || !pInfo_X)
    return 0;
  uint32_t pSize_UL[KDRV_DATA_TYPES], pDmaBufId_UL[KDRV_DATA_TYPES], pCapacity_UL[KDRV_DATA_TYPES];
  for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++) {
    pSize_UL[t] = pInfo_X->pBufferSize_UL[t];
    pDmaBufId_UL[t] = 0xFFFFFFFF;
    pCapacity_UL[t] = 0;
  }
  BufMngr_GetDMABufIdList(pDev_X, Queue_UL, Handle_UL, pDmaBufId_UL, pCapacity_UL);
  int32_t Last_i = -1;
  for (uint32_t t = 0; t < KDRV_DATA_TYPES; t++) {
    if (!pSize_UL[t])
      continue;
    if (pCapacity_UL[t] < pSize_UL[t]) {
      KERR(pDev_X, "Bad %d data type DMA setup ! (Size=%08xh vs BufferSize=%08xh)", (int)t, pSize_UL[t],
           pCapacity_UL[t]);
      pSize_UL[t] = 0;
    } else {
      Last_i = (int32_t)t;
    }
  }
  if (pQ_X->DriverIdx_UL > 16) {
    KERR(pDev_X, "OnBoard Buf Idx is outside the range");
    pQ_X->DriverIdx_UL = 0;
  }
  // This exit leaves the driver index where it is, unlike the RX handler, which advances it even
  // without data.
  if (Last_i < 0) {
    KERR(pDev_X, "No data!");
    return 0;
  }
  uint32_t Slot_UL = pQ_X->DriverIdx_UL % KDRV_ONBOARD_SLOTS, Result_UL = 1, Count_UL = 0;
  uint32_t Lines_UL = pQ_X->LineCount_UL;
  for (uint32_t t = 0; t <= (uint32_t)Last_i; t++) {
    if (!pSize_UL[t])
      continue;
    bool Last_b = t == (uint32_t)Last_i;
    KDMA_REQUEST Req_X;
    FillRequest(&Req_X, pQ_X, Queue_UL, t, pDmaBufId_UL[t], pSize_UL[t], Slot_UL, Lines_UL, Last_b);
    // The low tag byte is 1 for TX and stays 0 for RX: tag byte 0x12 becomes 0x1201 here.
    Req_X.Tag_UL += 1;
    // Every second queued request carries FIRST, starting with the first. The counter follows
    // requests and not type numbers: types 0, 1 and 3 get FIRST, no flag, and FIRST with LAST.
    Req_X.Flags_UL = (Last_b ? KDMA_FLAG_LAST : 0) | ((Count_UL++ % 2) == 0 ? KDMA_FLAG_FIRST : 0);
    if (!MultiChnDMAMngr_AddRequest(pDev_X, pQ_X->DmaEngine_UL, &Req_X, Slot_UL)) {
      KERR(pDev_X, "Cannot add DMA Request in queue");
      Result_UL = 0;
    }
  }
  AdvanceDriverIdx(pQ_X);
  return Result_UL;
}

// Does the index handling and fills the record but queues no DMA. The queue needs no null check
// here, since a result of 1 proves that it exists.
uint32_t Board_QuarlF_ULLPrepareRxInterruptHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  uint32_t Go_UL = Board_QuarlF_BufMngrRxIntHandlerBeginning(pDev_X, Queue_UL, Handle_UL);
  if (Go_UL) {
    const KBUFQ *pQ_X = BufMngr_GetQueue(pDev_X, Queue_UL);
    Board_QuarlF_FillBufInfo(pDev_X, Queue_UL, pQ_X->Channel_UL, Prop(pDev_X, QFPROP_CAPS_A), 0,
                             BufMngr_GetBufferInfo(pDev_X, Queue_UL, Handle_UL));
  }
  return Go_UL;
}

uint32_t Board_QuarlF_ULLPrepareTxInterruptHandler(KDEVICE *, uint32_t, uint32_t) { return 1; }

// The order matters: the snapshot is refreshed first, because the sizes and the record are both
// computed from it. The lock state stored here is what Board_QuarlF_BufMngrRxIntHandlerBeginning
// tests. A null record skips all of it, the block RAM read included.
void Board_QuarlF_OnRxEodFull(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Queue_UL, _BUFFER_INFO *pInfo_X) {
  if (Channel_UL >= KDRV_MAX_CHANNELS || !pInfo_X)
    return;
  Board_QuarlF_OnRxInterrupt(pDev_X, Channel_UL);
  BoardData(pDev_X)->pRx_X[Channel_UL].SignalLocked_UL =
      Board_QuarlF_IsRxSignalLocked(Board_QuarlF_GetRXChannelStatus(pDev_X, Channel_UL));
  Board_QuarlF_UpdateDataSizes(pDev_X, Channel_UL, pInfo_X->pBufferSize_UL);
  Board_QuarlF_FillBufInfo(pDev_X, Queue_UL, Channel_UL, Prop(pDev_X, QFPROP_CAPS_A), 1, pInfo_X);
}

void Board_QuarlF_OnEodFull(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL, uint32_t Queue_UL,
                            uint32_t Handle_UL) {
  KOPERATION;
  if (IsTx_UL || Handle_UL == 0xFFFFFFFF)
    return;
  KLOG(pDev_X, KDBG_DATAPATH, "BufHandle=%08xh", Handle_UL);
  Board_QuarlF_OnRxEodFull(pDev_X, Channel_UL, Queue_UL, BufMngr_GetBufferInfo(pDev_X, Queue_UL, Handle_UL));
}

void Board_QuarlF_BufMngrOnGrpProcessing(KDEVICE *pDev_X, uint32_t Group_UL, uint32_t RefCount_UL,
                                         uint32_t FromDmaDone_UL, const uint32_t *pGroup_UL) {
  KOPERATION;
  // The register write happens only once Quarl_GroupEnds reports the end of the group. The group
  // array must hold at least four words, as the fourth is the value written.
  if (!Quarl_GroupEnds(Group_UL, RefCount_UL, FromDmaDone_UL) || !pGroup_UL)
    return;
  KINFO(pDev_X, "EOD**********");
  KREG_Write32(pDev_X->pBar1_UB + 0x20, pGroup_UL[3]);
}

} // extern "C"
