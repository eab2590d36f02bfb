// The QuarlG SDI companion's VBI capture lines, the black frame and empty
// playlists preloaded into the buffers of a hardware-processed output, and
// the capability answers that say more than a word.

#include "core/Boards/QuarlG/QuarlGSdiBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoStd.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Components/IAncPlaylistComponent.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGSdiDrvIF.h"

using namespace CQuarlGDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr const char *SOURCE = "QuarlGSdiBoard";
constexpr uint32_t BAR1 = 1;
// Used as a pair: the first register takes the address of a parameter entry, the second its value.
constexpr uint32_t PARAMS_ROM_A = 160, PARAMS_ROM_D = 168;
constexpr uint32_t MAX_VBI_LINES = 64;
// Fills the entries past the caller's count, so lines set by an earlier, longer configuration do
// not stay active.
constexpr uint32_t NO_VBI_LINE = 0x7FF;
constexpr uint32_t VBI_DATA_TYPE = 5;
constexpr uint32_t NB_RX_CHANNELS = 12;
constexpr uint32_t DMA_TO_BOARD = 1;
constexpr uint32_t DMA_WAIT_MS = 1000;
constexpr uint32_t NO_TX = 0xFFFFFFFF; // a stream type without a transmitter

} // namespace

// ---- VBI capture lines ----------------------------------------------------------------------------

uint32_t CQuarlGSdiBoard::SDI_RxConfigCapturedVbiLines(uint32_t Channel_UL, uint32_t, SDI_VBILINE *pLines_X,
                                                       uint32_t Count_UL) {
  ZEP_OPERATION;
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The channel goes into the address word: one the board lacks would name
  // another parameter.
  if (Channel_UL >= NB_RX_CHANNELS)
    return ZEPERR_BADARG;
  if (Count_UL != 0 && pLines_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // One process at a time writes the address and data pairs.
  if (uint32_t Error_UL = mpBoard_X->LockMutex(BOARD_MUTEX_REGISTERS))
    return Error_UL;
  // From here the mutex is held, so a failure is stored in Error_UL instead of returned, and both
  // branches reach the single unlock below. A new early return in between would leave the
  // registers locked.
  uint32_t Error_UL = ZEPERR_NOERROR;
  // An oversized count is refused before any register write, so the channel keeps its previous
  // lines.
  if (Count_UL > MAX_VBI_LINES) {
    ZEP_ERROR_AS(SOURCE, "Impossible to capture %d VBI lines (max=%d)", static_cast<int>(Count_UL),
                 static_cast<int>(MAX_VBI_LINES));
    Error_UL = ZEPERR_BADARG;
  } else {
    const uint32_t M = pDrvIF_X->Model();
    // The address word holds the channel from bit 12 (channel 3 gives 0x3000), the data type at
    // the position this model uses, and the entry index, which the loop adds.
    const uint32_t Base_UL = Channel_UL << 12 | VBI_DATA_TYPE << QUARLG_LSB(M, BRD_PARAMS_ROM_A_DATA_TYPE);
    const uint32_t LineMask_UL = QUARLG_MASK(M, BRD_PARAMS_ROM_D_VBI_LINES);
    const uint32_t TypeLsb_UL = QUARLG_LSB(M, BRD_PARAMS_ROM_D_VBI_TYPE);
    // All 64 entries are written whatever the count: with 3 lines, entries 0 to 2 take them and 3
    // to 63 get 0x7FF. A count of 0 therefore clears the whole channel, which is why a null line
    // pointer is accepted with it.
    for (uint32_t i = 0; i < MAX_VBI_LINES; ++i) {
      uint32_t Data_UL = NO_VBI_LINE;
      if (i < Count_UL) {
        // The mask keeps the line number inside its field, so its high bits cannot spill into the
        // type bits set next.
        Data_UL = static_cast<uint32_t>(pLines_X[i].Line_i) & LineMask_UL;
        // The two flags are independent bits of the type field: neither gives 0, the first 1, the
        // second 2, both 3.
        if (pLines_X[i].Flag0_UL)
          Data_UL |= 1u << TypeLsb_UL;
        if (pLines_X[i].Flag1_UL)
          Data_UL |= 2u << TypeLsb_UL;
      }
      // The address must go first: the data written next lands in the entry it names.
      pDrvIF_X->Register_Set(BAR1, PARAMS_ROM_A, Base_UL + i);
      pDrvIF_X->Register_Set(BAR1, PARAMS_ROM_D, Data_UL);
    }
  }
  mpBoard_X->UnlockMutex(BOARD_MUTEX_REGISTERS);
  return Error_UL;
}

// ---- Black-frame preload --------------------------------------------------------------------------

uint32_t CQuarlGSdiBoard::SDI_BlackFramePreload(uint32_t StreamType_UL, uint32_t Standard_UL, uint32_t Packing_UL,
                                                uint32_t Count_UL, uint32_t) {
  ZEP_OPERATION;
  if (!IsHwProcessStream(StreamType_UL))
    return ZEPERR_BADARG;
  CQuarlGDrvIF *pDrvIF_X = GetQuarlGDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // One event serves every transfer below. Once it is created, the paths that follow run down to
  // CloseDrvEvent, so later failures go into Error_UL rather than returning.
  DRVEVENT Event_X{};
  uint32_t Status_UL = pDrvIF_X->CreateDrvEvent(&Event_X, 0, 0, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "Unable to create driver event (%08xh)", Status_UL);
    return mpBoard_X->DrvSts2ZEPErr(Status_UL);
  }
  const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(Standard_UL, 0), 0);
  // The byte size of the active picture, rounded up below to a multiple of 256. For example, 720 x
  // 486 pixels at 2 bytes each make 699,840 bytes, and the buffer gets 699,904.
  const uint32_t Picture_UL = Core_TranslatePixelsToSize(ZEP2CORE_BufferPacking(Packing_UL),
                                                         uint32_t{pRow_X->ActiveSamples} * pRow_X->ActiveLines);
  // A packing without a whole pixel group gives no size at all.
  const uint32_t Size_UL = Picture_UL == 0xFFFFFFFF ? 0 : (Picture_UL + 255) & ~255u;
  // A size of 0 skips the allocation and leaves a null pointer, so an unusable packing ends in the
  // same error as a lack of memory.
  IDMABuffer *pBuffer_X = Size_UL != 0 ? pDrvIF_X->CreateDMABuffer(Size_UL, IDMABuffer::TYPE_USER_DEFAULT, nullptr, 0)
                                       : nullptr;
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (pBuffer_X == nullptr || pBuffer_X->GetBuffer() == nullptr) {
    ZEP_ERROR_AS(SOURCE, "Unable to allocate memory");
    Error_UL = ZEPERR_NOTENOUGHRESOURCE;
  } else {
    auto *pData_UB = static_cast<uint8_t *>(pBuffer_X->GetBuffer());
    FillFrameWithBlack(pData_UB, Size_UL, Packing_UL);
    IAncPlaylistComponent *pAnc_X = mpBoard_X->GetComponent<IAncPlaylistComponent>(0);
    // Overwrites the start of the buffer that held the black frame, so it may run only once the
    // video transfers are complete. The byte count it gets back is not used: Send transfers the
    // full size.
    auto EmptyPlaylist = [&] {
      uint32_t Bytes_UL = 0;
      if (pAnc_X != nullptr)
        pAnc_X->BuildEmptyPlaylist(pData_UB, &Bytes_UL);
    };
    // Count transfers of the whole buffer, each waited for.
    auto Send = [&](const char *pWhat_c) {
      // Error_UL is shared by the successive Send calls: after one failure the loop stops and the
      // later calls transfer nothing.
      for (uint32_t k = 0; k < Count_UL && Error_UL == ZEPERR_NOERROR; ++k) {
        // Dma_UL carries the failure of either the request or the wait, and is converted once
        // below. A refused request is not waited for, since nothing would signal the event.
        uint32_t Dma_UL = pDrvIF_X->AddDMARequest(pBuffer_X, 0, Size_UL, DMA_TO_BOARD, &Event_X, 0, 0, 0, nullptr, 0);
        if (Dma_UL != DRV_STS_SUCCESS) {
          ZEP_ERROR_AS(SOURCE, "Impossible to add %s DMA Request (%08xh)", pWhat_c, Dma_UL);
        } else if ((Dma_UL = pDrvIF_X->WaitOnDrvEvent(&Event_X, DMA_WAIT_MS)) != DRV_STS_SUCCESS) {
          ZEP_ERROR_AS(SOURCE, "Waiting on %s DMA Request fails (%08xh)", pWhat_c, Dma_UL);
        }
        if (Dma_UL != DRV_STS_SUCCESS)
          Error_UL = mpBoard_X->DrvSts2ZEPErr(Dma_UL);
      }
    };
    if (Count_UL == 0) {
      EmptyPlaylist();
    } else {
      // The requests carry identical arguments and the text serves the error messages alone, so
      // just their order tells video, CANC and YANC apart. A count of 2 makes 6 transfers, or 4 in
      // SD.
      Send("video");
      EmptyPlaylist();
      Send("CANC");
      // SD carries its ancillary data in one multiplexed stream, not in separate Y and C streams,
      // so a single playlist is enough.
      if (pRow_X->SampleRate_E != SDI_SAMPLE_RATE_SD)
        Send("YANC");
    }
  }
  // Also releases a buffer object that came back without memory.
  if (pBuffer_X != nullptr)
    pDrvIF_X->DestroyDMABuffer(pBuffer_X, 1);
  // A failed close becomes the result, even when every transfer succeeded.
  Status_UL = pDrvIF_X->CloseDrvEvent(&Event_X, 0);
  if (Status_UL != DRV_STS_SUCCESS)
    Error_UL = mpBoard_X->DrvSts2ZEPErr(Status_UL);
  return Error_UL;
}

// ---- Capability answers -------------------------------------------------------------------------

namespace {
// As a default argument, __builtin_FUNCTION() is evaluated at the call site, so the report bears
// the name of the calling operation. A helper put in between would report its own name. The answer
// does not depend on whether the trace is on.
uint32_t NotOnThisCard(const char *pText_c, uint32_t Answer_UL, const char *pCaller_c = __builtin_FUNCTION()) {
  ZEP_REPORT_AS(pCaller_c);
  // The library's tag, as every line; the board's source in the place.
  if (ZEP_DBG_ON(DBG_MASK_INFO))
    ::Trelvane::Dbg::TraceLine("ZEP", ZEP_REPORTED_FUNCTION, SOURCE, __LINE__, "==INFO: %s", pText_c);
  return Answer_UL;
}
} // namespace

uint32_t CQuarlGSdiBoard::SDI_SetGnlkWaitingFrames(uint32_t) {
  ZEP_OPERATION;
  return NotOnThisCard("No Gnlk waiting frames on this card", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlGSdiBoard::SDI_SetGnlkJitterWindow(uint32_t) {
  ZEP_OPERATION;
  return NotOnThisCard("No gnlk jitter window on this card", ZEPERR_INVALIDHANDLE);
}
// Like the other refusals here that take output pointers, this leaves them unwritten: the caller
// must check the code before reading them.
uint32_t CQuarlGSdiBoard::SDI_DetectGnlkJitter(uint32_t *) {
  ZEP_OPERATION;
  return NotOnThisCard("No gnlk jitter on this card", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlGSdiBoard::SDI_SetHDMISource(uint32_t, uint32_t, uint32_t, uint32_t) {
  ZEP_OPERATION;
  return NotOnThisCard("No HDMI monitoring on this card", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlGSdiBoard::SDI_DetectHDMISts(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  return NotOnThisCard("No HDMI monitoring on this card", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlGSdiBoard::SDI_HDMIReadEDID(uint32_t, uint8_t *, uint32_t *) {
  ZEP_OPERATION;
  return NotOnThisCard("No HDMI monitoring on this card", ZEPERR_INVALIDHANDLE);
}
uint32_t CQuarlGSdiBoard::SDI_GetMulticardSyncFormat(uint32_t *, uint32_t *) {
  ZEP_OPERATION;
  return NotOnThisCard("MultiCard sync not available", ZEPERR_NOTIMPLEMENTED);
}
// The value returned is an error code, not a time.
uint32_t CQuarlGSdiBoard::SDI_GetMasterTimeStamp() {
  ZEP_OPERATION;
  return NotOnThisCard("No time stamp on a KAVRA-QUARLG", ZEPERR_NOTSUPPORTED);
}

// Either pointer may be null, and the other value is still written.
uint32_t CQuarlGSdiBoard::SDI_SupportsCheckCrcLine(uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pFirst_UL != nullptr)
    *pFirst_UL = 0;
  if (pSecond_UL != nullptr)
    *pSecond_UL = 7;
  return 1;
}

// Answers 1 for accepted and 0 for refused, not an error code.
uint32_t CQuarlGSdiBoard::SDI_ValidateBufferPacking(uint32_t Packing_UL, uint32_t StreamType_UL) {
  if (Packing_UL == ZEP_BUFPACK_VIDEO_RGBA4444_16)
    return 0;
  // A packing the receiver takes and the transmitter cannot play (4:4:4
  // 10-bit YUV): a transmitter started with it would fail only at its first
  // played slot (at once without preload), so it is refused when it starts.
  const uint32_t Format_UL = ZEP2CORE_BufferPacking(Packing_UL);
  // All three conditions must hold for a refusal, so the same packing is still accepted on a
  // stream type without a transmitter.
  if (mpBoard_X->GetTxIdxEx(StreamType_UL) != NO_TX && CQuarlGSdiDrvIF::IsReceivedDataFormat(Format_UL) &&
      !CQuarlGSdiDrvIF::IsTransmittedDataFormat(Format_UL))
    return 0;
  return 1;
}
