// Buffer filling in the data-block low-latency mode, the switch of that mode
// on every device of the board, and what a slot's record says of its frame:
// sub-frame, hardware time stamp, completeness and LTC.
#include "core/Boards/QuarlF/QuarlFBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlCommon/LtcTimeCode.h"
#include "core/Slot/BrdSlot.h"
#include "core/Stream/BrdStream.h"
#include "kernel/core/QuarlBufferInfo.h"

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// The frame rate of the LTC status word's rate code (0: unknown).
float LtcRate(uint32_t Status_UL) {
  // The index is bits 1 and 2 of the status word, and the mask keeps it inside the four entries
  // whatever the other bits hold. A status of 5 (binary 101) gives (5 >> 1) & 3 = 2, so 25 frames
  // per second; bit 0 is the lock flag that InfoTimeCode tests.
  static constexpr float RATE[4] = {0.0f, 30.0f, 25.0f, 24.0f};
  return RATE[(Status_UL >> 1) & 3];
}

} // namespace

// Works for both directions: the slot's stream type picks the RX or TX side, and Rx_UL is then the
// board channel on that side. GetDrvIF turns it into the device carrying the channel and the
// channel's number on that device, which is what the driver call takes.
uint32_t CQuarlFBoard::GetBufferFilling(CBrdSlot *pSlot_X, uint32_t DataType_UL, uint32_t Rx_UL,
                                        uint32_t BufferHandle_UL, uint32_t *pFilling_UL, _BUFFER_INFO *pInfo_X) {
  if (pSlot_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  CBrdStream *pStream_X = pSlot_X->GetBrdStream();
  const bool Rx_B = GetRxIdx(pStream_X->GetStreamType()) != -1;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(Rx_B ? 1 : 0, Rx_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return Map(DRV_STS_BAD_ARG);
  return Map(pDrvIF_X->GetBufferFilling(DataType_UL, Local_UB, pStream_X->GetNbSubLinks(), BufferHandle_UL,
                                        pFilling_UL, pInfo_X));
}

// The counterpart of GetBufferFilling for output: the direction is fixed at 0, so Tx_UL is looked
// up as a TX channel without asking the stream type. Any non-zero Final_i reaches the driver as 1.
uint32_t CQuarlFBoard::SetBufferFilling(CBrdSlot *pSlot_X, uint32_t DataType_UL, uint32_t Tx_UL, uint32_t Filling_UL,
                                        int Final_i) {
  if (pSlot_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint8_t Local_UB = NO_LOCAL_CHANNEL;
  CQuarlFDrvIF *pDrvIF_X = GetDrvIF(0, Tx_UL, &Local_UB);
  if (pDrvIF_X == nullptr)
    return Map(DRV_STS_BAD_ARG);
  return Map(pDrvIF_X->SetBufferFilling(DataType_UL, Local_UB, pSlot_X->GetBrdStream()->GetNbSubLinks(), Filling_UL,
                                        Final_i != 0 ? 1 : 0));
}

// The mode is set device by device and the walk ends at the first failure without undoing
// anything: an error from device 1 comes back with device 0 already switched.
uint32_t CQuarlFBoard::EnableLowLatencyDataBlock(int On_i) {
  ZEP_OPERATION;
  for (uint32_t d = 0; d < GetNbDrvIF(); ++d) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(d);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    const uint32_t Status_UL = pDrvIF_X->SetDataBlockMode(On_i != 0);
    if (Status_UL != DRV_STS_SUCCESS) {
      // One text for both directions: tools match on it.
      ZEP_ERROR("Failed to disable low latency data block on DrvIF %d (%08xh)", static_cast<int>(d), Status_UL);
      return Map(Status_UL);
    }
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::ApplyLowLatencyAncBlockSize(uint32_t Size_UL) {
  ZEP_OPERATION;
  // Checked once ahead of the loop, so a size that is too large changes no device. The maximum
  // itself is accepted.
  if (Size_UL > CQuarlFDrvIF::ANC_BLOCK_SIZE_MAX) {
    ZEP_ERROR("ANC block size %u above %u", Size_UL, CQuarlFDrvIF::ANC_BLOCK_SIZE_MAX);
    return ZEPERR_BADARG;
  }
  for (uint32_t d = 0; d < GetNbDrvIF(); ++d) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(d);
    if (pDrvIF_X == nullptr)
      return ZEPERR_INCOHERENTLIBSTATE;
    // A device that did not take the size would cut ANC blocks differently.
    const uint32_t Status_UL = pDrvIF_X->SetAncBlockSize(Size_UL);
    if (Status_UL != DRV_STS_SUCCESS)
      return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot_X, uint32_t *pIndex_UL) {
  if (pSlot_X == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = InfoSubframeIndex(pSlot_X->GetBufferInfo());
  return ZEPERR_NOERROR;
}

// The stamp comes from the slot's record but the frequency from the board's first device. Without
// that device pFrequency_UL keeps the caller's value, while the stamp is still written.
uint32_t CQuarlFBoard::GetSlotHardwareTimeStamp(CBrdSlot *pSlot_X, int64_t *pStamp_LL, uint32_t *pFrequency_UL) {
  if (pSlot_X == nullptr || pStamp_LL == nullptr || pFrequency_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pStamp_LL = InfoHardwareTimeStamp(pSlot_X->GetBufferInfo());
  if (mpDrvIF_X)
    mpDrvIF_X->Board_GetBrdTimeClockFrequency(pFrequency_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::IsSlotFullyCaptured(CBrdSlot *pSlot_X, int *pFully_i) {
  if (pSlot_X == nullptr || pFully_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFully_i = InfoFullyCaptured(pSlot_X->GetBufferInfo());
  return ZEPERR_NOERROR;
}

uint32_t CQuarlFBoard::GetSlotTimeCode(CBrdSlot *pSlot_X, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pTimeCode_X == nullptr || pSlot_X == nullptr) {
    ZEP_ERROR("Invalid slot system time pointer received");
    return ZEPERR_INVALIDPOINTER;
  }
  return InfoTimeCode(pSlot_X->GetBufferInfo(), pTimeCode_X);
}

// What a captured set's record says of its frame, where the kernel driver's
// board object writes it.
uint32_t CQuarlFBoard::InfoSubframeIndex(const _BUFFER_INFO &Info_X) { return Info_X.pDriverWord_UL[QFINFO_SUBFRAME]; }
// The driver word may hold any non-zero value for a complete frame; the caller gets exactly 1 or
// 0.
int CQuarlFBoard::InfoFullyCaptured(const _BUFFER_INFO &Info_X) {
  return Info_X.pDriverWord_UL[QFINFO_FULLY_CAPTURED] != 0 ? 1 : 0;
}
int64_t CQuarlFBoard::InfoHardwareTimeStamp(const _BUFFER_INFO &Info_X) {
  // The high word is widened before the shift, because shifting a 32-bit value by 32 is undefined.
  // High word 1 and low word 2 give 0x100000002.
  return static_cast<int64_t>(static_cast<uint64_t>(Info_X.pDriverWord_UL[QFINFO_TS27_HIGH]) << 32 |
                              Info_X.pDriverWord_UL[QFINFO_TS27_LOW]);
}
uint32_t CQuarlFBoard::InfoTimeCode(const _BUFFER_INFO &Info_X, ZEP_TIMECODE *pTimeCode_X) {
  const uint32_t Status_UL = Info_X.pDriverWord_UL[QFINFO_LTC_STATUS];
  // Tested before anything is converted, so the caller's time code is not written while the LTC
  // source is unlocked.
  if ((Status_UL & 1) == 0)
    return ZEPERR_LTCSOURCEUNLOCKED;
  const uint64_t Ltc_ULL =
      static_cast<uint64_t>(Info_X.pDriverWord_UL[QFINFO_LTC_HIGH]) << 32 | Info_X.pDriverWord_UL[QFINFO_LTC_LOW];
  return LtcSignalToTimeCode(LtcRate(Status_UL), pTimeCode_X, LtcWordToParams(Ltc_ULL));
}

uint32_t CQuarlFBoard::GetTimeCode(uint32_t Source_UL, int *pLocked_i, float *pFrameRate_f, ZEP_TIMECODE *pTimeCode_X) {
  ZEP_OPERATION;
  if (pLocked_i == nullptr || pFrameRate_f == nullptr || pTimeCode_X == nullptr)
    return Map(DRV_STS_BAD_ARG);
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The companion card is looked up on each call because its presence decides which source number
  // is valid: 1 without a card, 0 with one.
  int Present_i = 0;
  if (DetectCompanionCard(0, &Present_i) != ZEPERR_NOERROR) {
    ZEP_ERROR("%s failed", "DetectCompanionCard");
    return Map(DRV_STS_FAILED);
  }
  // The on-board LTC input is only wired when no companion card takes it.
  if (!((Source_UL == 1 && Present_i == 0) || (Source_UL == 0 && Present_i != 0))) {
    ZEP_ERROR("Invalid combination of source and companion card presence (source=%08xh, companion card=%d)", Source_UL,
              Present_i);
    return Map(DRV_STS_BAD_ARG);
  }
  // What the driver interface does not write (a refused request) stays as
  // the caller had it.
  int32_t Locked_i = *pLocked_i;
  uint64_t Ltc_ULL = 0;
  const uint32_t Status_UL = mpDrvIF_X->Board_GetTimeCode(&Locked_i, pFrameRate_f, &Ltc_ULL);
  *pLocked_i = Locked_i;
  // The lock flag has already been handed back at this point, so the caller sees it even when an
  // error is returned. The time code is filled only once both the status and the lock have passed.
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  if (Locked_i == 0)
    return Map(DRV_STS_LTC_SOURCE_UNLOCKED);
  // The rate used here is the one the driver call above left in the caller's variable.
  return Map(LtcSignalToTimeCode(*pFrameRate_f, pTimeCode_X, LtcWordToParams(Ltc_ULL)));
}
