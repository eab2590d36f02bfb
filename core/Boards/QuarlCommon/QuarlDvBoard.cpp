/*
 * Implements what the DV capture boards have in common, whatever their driver interface. A queue
 * description is built in stages: FillBufQHeader writes the channel words and clears the data
 * types, then FillBufQDataTypes adds audio, thumbnail and the per-plane records computed by
 * FillADVLPParam. Driver statuses pass through DrvResult or a wrapper around it, so that failures
 * are logged under the calling operation's name and mapped to public errors. The slot readers pick
 * their values from the driver words kept with a captured slot, and the remaining methods give
 * fixed refusals.
 */
#include "core/Boards/QuarlCommon/QuarlDvBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/Dv/DvBrdExt.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvSlot.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;

namespace {
constexpr uint32_t PLATFORM_BLOCK_BYTES = 1;
} // namespace

CQuarlDvBoard::CQuarlDvBoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X,
                             const char *pModel_c)
    : CBoard(Description_X, Driver_X), mpModel_c(pModel_c) {}

// ---- Shared block, extension, components ---------------------------------------------------------
uint32_t CQuarlDvBoard::GetSharedInfoSize() {
  // The platform block comes first and the base class block follows it. SetSharedInfoPtr must skip
  // the same padded size, or the base class would work on the wrong bytes.
  return static_cast<uint32_t>(Get64bitPaddedSize(PLATFORM_BLOCK_BYTES)) + CBoard::GetSharedInfoSize();
}
void CQuarlDvBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpShared_UB = pStart;
  CBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(PLATFORM_BLOCK_BYTES));
}

// The extension gets this object twice, as board and as IDvBrd. It is registered under BRDEXT_ID,
// the key that DvExt looks up and GetDfltBrdExtId reports.
void CQuarlDvBoard::CreateBrdExts() {
  AddBrdExt(std::make_unique<CDvBrdExt>(this, static_cast<IDvBrd *>(this)), {BRDEXT_ID});
}
CDvBrdExt *CQuarlDvBoard::DvExt() { return dynamic_cast<CDvBrdExt *>(GetBrdExt(BRDEXT_ID)); }

std::vector<std::unique_ptr<IChannelReservationComponent>> CQuarlDvBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List;
  // The component is built with the pointer DvExt finds at this moment, so CreateBrdExts has to
  // run first.
  List.push_back(std::make_unique<CDvChannelReservationComponent>(this, DvExt()));
  return List;
}

uint32_t CQuarlDvBoard::ReadCpldVersion() {
  // Without a main driver interface the answer stays 0.
  uint32_t Value_UL = 0;
  if (CStreamDrvIF *pDrvIF_X = MainDrvIF())
    pDrvIF_X->Register_Get(0, 0x20, &Value_UL);
  return Value_UL;
}

// ---- Buffer-queue description ---------------------------------------------------------------------
uint32_t CQuarlDvBoard::FillBufQHeader(uint32_t StreamType_UL, BUFFERQUEUE_PARAM *pParam_X) {
  const int Rx_i = GetRxIdx(StreamType_UL);
  // The mask keeps the channel within 0 to 31, so the 32-bit shift below stays defined. Channel 3
  // gives 8 both as interrupt mask and as channel bit.
  const uint32_t Channel_UL = static_cast<uint32_t>(Rx_i != -1 ? Rx_i : GetTxIdx(StreamType_UL)) & 0x1F;
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  pUser_UL[UP_ALL_ONES] = 0xFFFFFFFF;
  pUser_UL[UP_CHANNEL] = Channel_UL;
  pParam_X->IntMask_ULL = 1ull << Channel_UL;
  pUser_UL[UP_CHANNEL_BIT] = 1u << Channel_UL;
  // FillBufQDataTypes only ORs bits into this word, so it must start from zero.
  pUser_UL[UP_DATA_TYPES] = 0;
  pUser_UL[UP_ONBOARD_BUFFERS] = NumberOnBoardBuffers();
  return Channel_UL;
}

void CQuarlDvBoard::FillBufQDataTypes(uint32_t StreamType_UL, uint32_t ProcMode_UL, uint32_t FrameBytes_UL,
                                      uint32_t Width_UL, uint32_t Height_UL, uint32_t Packing_UL,
                                      uint32_t FieldMerge_UL, uint32_t LinePadding_UL, bool LowLatency_B,
                                      BUFFERQUEUE_PARAM *pParam_X) {
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  // Receive streams get an audio buffer whatever their processing mode; other streams need an
  // audio mode. Bit k of the data-type word goes with entry k of the buffer sizes, so 2 belongs to
  // size 1 and 4 to size 2.
  if (GetRxIdx(StreamType_UL) != -1 || AudioMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_TYPES] |= 2;
    pParam_X->pBufferSize_UL[1] = AUDIO_BUFFER_BYTES;
  }
  if (DV_ThumbnailMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_TYPES] |= 4;
    pParam_X->pBufferSize_UL[2] = FrameBytes_UL / 16;
  }
  // Plane 0 and the first half of a low-latency frame share the UP_TRANSFER_SIZE word. The sizes
  // must be in place before this call, because FillADVLPParam overwrites them only where padding
  // changes them.
  uint32_t *pPlaneSize_UL[3] = {&pUser_UL[UP_TRANSFER_SIZE], &pUser_UL[UP_PLANE1_TRANSFER],
                                &pUser_UL[UP_PLANE2_TRANSFER]};
  // The records live inside the plain word array, so they are worked on in typed copies and
  // written back. Loading them first preserves the words of planes that FillADVLPParam does not
  // visit.
  ADVLP_PARAM pAdvlp_X[3];
  std::memcpy(pAdvlp_X, &pUser_UL[UP_ADVLP_0], sizeof(pAdvlp_X));
  ADVLP_PARAM *ppAdvlp_X[3] = {&pAdvlp_X[0], &pAdvlp_X[1], &pAdvlp_X[2]};
  FillADVLPParam(pPlaneSize_UL, &pUser_UL[UP_TRANSFER_SIZE], &pUser_UL[UP_SECOND_TRANSFER_SIZE], ppAdvlp_X,
                 FieldMerge_UL, Packing_UL, Height_UL, Width_UL, LinePadding_UL, LowLatency_B);
  std::memcpy(&pUser_UL[UP_ADVLP_0], pAdvlp_X, sizeof(pAdvlp_X));
}

void CQuarlDvBoard::FillADVLPParam(uint32_t *pPlaneSize_UL[3], uint32_t *pFirstHalf_UL, uint32_t *pSecondHalf_UL,
                                   ADVLP_PARAM *pAdvlp_X[3], uint32_t FieldMerge_UL, uint32_t Packing_UL,
                                   uint32_t Lines_UL, uint32_t Width_UL, uint32_t LinePadding_UL, bool LowLatency_B) {
  ZEP_OPERATION;
  const bool Planar_B = BufferPackingIsPlanar(Packing_UL);
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  // Separate plane records are made only for a planar packing with field merge; in the other cases
  // one record describes the whole frame.
  const uint32_t Planes_UL = FieldMerge_UL && Planar_B ? 3 : 1;
  for (uint32_t i = 0; i < Planes_UL; ++i) {
    ADVLP_PARAM R_X = {0, 8, 0, 2, 0, 0, 0, 0, 0};
    uint32_t v = 0, t = 0, r = 0, s = 0;
    // With no lines the line sizes stay 0, which also avoids the division by zero.
    if (Lines_UL != 0) {
      // v is the bytes of one line averaged over the whole picture, rounded down. It can differ
      // from s, the size of a single line converted on its own.
      v = Core_TranslatePixelsToSize(Format_E, Width_UL * Lines_UL) / Lines_UL;
      if (FieldMerge_UL && Planar_B) {
        const float Ratio_f = Core_DataFormatGetPlanarRatio(Format_E);
        // Plane 0 takes its ratio of the line; planes 1 and 2 each take half of the rest, scaled
        // by the chroma height divisor. With 3840 bytes, a ratio of 0.5 and a divisor of 1, the
        // planes get 1920, 960 and 960.
        v = i == 0 ? static_cast<uint32_t>(v * Ratio_f)
                   : static_cast<uint32_t>(Core_GetPlanarPlanUAndVHeightDivisor(Format_E) *
                                           (v - static_cast<float>(v) * Ratio_f) * 0.5f);
      }
      s = Core_TranslatePixelsToSize(Format_E, Width_UL);
      // t rounds the line up to whole 64-byte blocks and r is what spills into the last one. For v
      // = 2732, t is 2752 (43 blocks) and r is 44.
      t = (v + 63) & ~63u;
      r = v % 64;
    }
    if (FieldMerge_UL) {
      R_X.DDRAccessNb_UL = t / 64;
      // A partly filled last block makes the plane size count full blocks. Without line padding
      // the record also notes how far that block is used, in 8-byte units: r = 44 gives a limit of
      // 5.
      if (r != 0) {
        *pPlaneSize_UL[i] = Lines_UL * t;
        if (LinePadding_UL == 0) {
          R_X.NegPaddingEn_UL = 1;
          R_X.PaddingLimit_UL = r / 8;
        }
      }
      // t is a multiple of 64, so this holds when the line takes an odd number of blocks, such as
      // the 43 of a 2752-byte line.
      if (LinePadding_UL == 128 && t % 128 != 0) {
        R_X.PosPaddingEn_UL = 1;
        *pPlaneSize_UL[i] = Lines_UL * t;
      }
      // Without field merge a record changes only when lines are padded and v is not already a
      // multiple of the padding. An s of all ones, where a single line has no usable size, takes
      // the same path.
      R_X.LocalAddrNb_UL = 2;
    } else if (LinePadding_UL != 0 && (v % LinePadding_UL != 0 || s == 0xFFFFFFFF)) {
      if (LinePadding_UL == 128 && t % 128 != 0) {
        R_X.PosPaddingEn_UL = 1;
        R_X.DDRAccessNb_UL = t / 64;
      }
      // Low latency moves the frame in two halves of equal size: 1080 lines of 2752 bytes give
      // 1486080 each, where the undivided frame gives 2972160.
      if (LowLatency_B)
        *pFirstHalf_UL = *pSecondHalf_UL = (Lines_UL / 2) * t;
      else
        *pPlaneSize_UL[i] = Lines_UL * t;
    }
    *pAdvlp_X[i] = R_X;
    DBG_INFO("ADVLPParam_X.LocalAddrNb_UL = %d - .PaddingLimit_UL = %d - .NegPaddingEn_UL = %d - .PosPaddingEn_UL = "
             "%d - .DDRAccessNb_UL = %d - .ChangeSetLimit_UL = %d",
             R_X.LocalAddrNb_UL, R_X.PaddingLimit_UL, R_X.NegPaddingEn_UL, R_X.PosPaddingEn_UL, R_X.DDRAccessNb_UL,
             R_X.ChangeSetLimit_UL);
  }
}

// Replaces the data-type word of a live queue. A missing queue counts as success, since there is
// nothing to change.
uint32_t CQuarlDvBoard::DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) {
  ZEP_OPERATION;
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  // Mask bit 0 switches on four bits at once (0x39), while bits 1 and 2 map to themselves. A mask
  // of 3 therefore gives 0x3B.
  const uint32_t Word_UL = (Mask_UL & 1 ? 0x39 : 0) | (Mask_UL & 2 ? 2 : 0) | (Mask_UL & 4 ? 4 : 0);
  uint32_t Status_UL = pQueue->SetUserData(UP_DATA_TYPES, Word_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::SetUserData fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Driver answers ------------------------------------------------------------------------
uint32_t CQuarlDvBoard::DrvResult(uint32_t Status_UL, const char *pOperation_c, const char *pSeparator_c,
                                  const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  if (Status_UL == DRV_STS_SUCCESS)
    return ZEPERR_NOERROR;
  ZEP_ERROR("Get%sDrvIF%s%s fails (%08xh)", mpModel_c, pSeparator_c, pOperation_c, Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlDvBoard::EdidResult(uint32_t Status_UL, const char *pOperation_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  // The busy status is caught before DrvResult, which would log the general line and return the
  // mapped code instead of ZEPERR_TIMEOUT.
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR("Get%sDrvIF::%s : E-EDID PROM is busy (%08xh)", mpModel_c, pOperation_c, Status_UL);
    return ZEPERR_TIMEOUT;
  }
  return DrvResult(Status_UL, pOperation_c, "::", pCaller_c);
}

uint32_t CQuarlDvBoard::DetectedMode(uint32_t Status_UL, bool Present_B, uint32_t DriverMode_UL, uint32_t *pMode_UL,
                                     const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  // The driver status is tested first because the presence flag and mode mean nothing after a
  // failed read. The caller's mode is written only when a signal is present.
  if (uint32_t Error_UL = DrvResult(Status_UL, "Channel_HDMIRx_GetMode", "::", pCaller_c))
    return Error_UL;
  if (!Present_B) {
    DBG_INFO("Bad input signal");
    return ZEPERR_BADINPUTSIGNAL;
  }
  *pMode_UL = DVI2ZEP_DviMode(DriverMode_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlDvBoard::ChannelStatusResult(uint32_t Status_UL, uint32_t Value_UL, DV_RX_CHANNEL_STATUS *pStatus_X,
                                            const char *pCaller_c) {
  // A failed read returns before the record is touched; on success only item 0 is filled, and the
  // other items keep their contents.
  if (uint32_t Error_UL = DrvResult(Status_UL, "Channel_HDMIRx_GetStatus", "::", pCaller_c))
    return Error_UL;
  pStatus_X->pItem_X[0].Value_UL = Value_UL;
  pStatus_X->pItem_X[0].Valid_UB = 1;
  return ZEPERR_NOERROR;
}

bool CQuarlDvBoard::EdidPresetOf(uint32_t Mode_UL, uint32_t DviD_UL, uint32_t Hdmi_UL, uint32_t *pPreset_UL) {
  // On false the output is left as it was, so callers have to test the result before using the
  // preset.
  if (pPreset_UL == nullptr || (Mode_UL != ZEP_DV_MODE_DVI_D && Mode_UL != ZEP_DV_MODE_HDMI))
    return false;
  *pPreset_UL = Mode_UL == ZEP_DV_MODE_DVI_D ? DviD_UL : Hdmi_UL;
  return true;
}

// ---- Slots ------------------------------------------------------------------------------------
uint32_t CQuarlDvBoard::DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                         uint32_t *pSize_UL) {
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t DataType_UL = 0;
  // The slot translates the public buffer type first; if it refuses, neither output is written.
  if (uint32_t Error_UL = pSlot->GetBufferQueueDataType(BufferType_UL, &DataType_UL))
    return Error_UL;
  *ppBuffer = pSlot->GetDataType(DataType_UL, pSize_UL);
  return ZEPERR_NOERROR;
}
// The three audio readers share the slot's driver words: word 2 is the audio type, words 3 and 4
// the infoframe, words 5 and 6 the channel status.
uint32_t CQuarlDvBoard::DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) {
  if (pSlot == nullptr || pType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pType_UL = pSlot->GetBufferInfo().pDriverWord_UL[2];
  return ZEPERR_NOERROR;
}
uint32_t CQuarlDvBoard::DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = pSlot->GetBufferInfo().pDriverWord_UL[5];
  *pSecond_UL = pSlot->GetBufferInfo().pDriverWord_UL[6];
  return ZEPERR_NOERROR;
}
uint32_t CQuarlDvBoard::DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = pSlot->GetBufferInfo().pDriverWord_UL[3];
  *pSecond_UL = pSlot->GetBufferInfo().pDriverWord_UL[4];
  return ZEPERR_NOERROR;
}
// The two processing modes that carry thumbnails; FillBufQDataTypes relies on this test to reserve
// the thumbnail buffer.
bool CQuarlDvBoard::DV_ThumbnailMode(uint32_t ProcMode_UL) {
  return ProcMode_UL == 0x10000002 || ProcMode_UL == 0x10000003;
}
// Types 0 to 5 are their own data type numbers; larger values give all ones as the invalid mark.
uint32_t CQuarlDvBoard::DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) {
  return BufferType_UL <= 5 ? BufferType_UL : 0xFFFFFFFF;
}
uint32_t CQuarlDvBoard::ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) {
  return BufferType_UL <= 5 ? BufferType_UL : 0xFFFFFFFF;
}
// Puts no restriction on cable bit sampling: all mask bits are reported as set.
uint32_t CQuarlDvBoard::DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) {
  if (pMask_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pMask_UL = 0xFFFFFFFF;
  return ZEPERR_NOERROR;
}

// ---- Fixed answers ----------------------------------------------------------------------------
uint32_t CQuarlDvBoard::NotAvailable(const char *pWhat_c, uint32_t Error_UL, const char *pCaller_c) const {
  ZEP_REPORT_AS(pCaller_c);
  DBG_INFO("%s: %s not available", mpModel_c, pWhat_c);
  return Error_UL;
}
uint32_t CQuarlDvBoard::RearmWatchdog() {
  ZEP_OPERATION;
  return NotAvailable("watchdog", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlDvBoard::SetWatchdogTimer(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return NotAvailable("watchdog", ZEPERR_INVALIDHANDLE);
}
// The output stays unwritten, as in the other getters that refuse here.
uint32_t CQuarlDvBoard::GetBypassRelay(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  return NotAvailable("relay", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlDvBoard::SetBypassRelay(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return NotAvailable("relay", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlDvBoard::SetTxOutput(int, uint32_t) {
  ZEP_OPERATION;
  return NotAvailable("TX channel", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlDvBoard::GetMRRSValue(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a %s", mpModel_c);
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlDvBoard::SetMRRSValue(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a %s", mpModel_c);
  return ZEPERR_INVALIDHANDLE;
}
// The loopback calls refuse with ZEPERR_INVALIDPROPERTY, unlike the watchdog and relay calls,
// which return ZEPERR_INVALIDHANDLE.
uint32_t CQuarlDvBoard::GetFPGALoopbackState(uint32_t *, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("FPGA loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlDvBoard::SetFPGALoopback(uint32_t, uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("FPGA loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlDvBoard::GetActiveLoopbackState(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("Active loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlDvBoard::SetActiveLoopback(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("Active loopback relay not available");
  return ZEPERR_INVALIDPROPERTY;
}
// The 0 here means "not supported" and is not an error code. Merely asking logs an error line, as
// it does for TICO TX and line padding.
uint32_t CQuarlDvBoard::SDI_SupportsTicoRX() {
  ZEP_OPERATION;
  ZEP_ERROR("TICO RX is not supported on this board");
  return 0;
}
uint32_t CQuarlDvBoard::SDI_SupportsTicoTX() {
  ZEP_OPERATION;
  ZEP_ERROR("TICO TX is not supported on this board");
  return 0;
}
uint32_t CQuarlDvBoard::SupportsLinePadding() {
  ZEP_OPERATION;
  ZEP_ERROR("Line padding is not supported on this board");
  return 0;
}
uint32_t CQuarlDvBoard::DV_DetectGnlkSts(int32_t *) {
  ZEP_OPERATION;
  DBG_INFO("DV genlock not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlDvBoard::DV_RxShift(int, int32_t, int32_t) {
  ZEP_OPERATION;
  DBG_INFO("%s: Rx shift not supported", mpModel_c);
  return ZEPERR_INVALIDHANDLE;
}
