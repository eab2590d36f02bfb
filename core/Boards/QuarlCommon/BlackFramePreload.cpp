/*
 * Puts black pictures and empty ANC playlists into a board's buffers by DMA. One host buffer
 * serves all transfers: it is filled with black and sent to the video buffers, then its first
 * bytes are overwritten with an empty playlist and sent to the ANC buffers. That order matters,
 * since the playlist destroys the start of the picture. The first failed transfer ends the
 * sending, and the buffer and event are still released.
 */
#include "core/Boards/QuarlCommon/BlackFramePreload.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/SdiConverters.h"
#include "Repository/Video/SdiVideoGeometry.h"
#include "Repository/Video/SdiVideoStdConvert.h"
#include "core/Board/Board.h"
#include "core/Boards/QuarlCommon/SdiChannelHelpers.h"

#include <algorithm>
#include <cstring>

namespace QuarlBlackFrame_NS {

using namespace SkelDrvProtocol_NS;

// Writes *pError_UL on failure only, so the caller sets it beforehand. A zero size fails like a
// refused allocation. The caller destroys whatever non-null buffer comes back, even one without
// memory.
IDMABuffer *BlackPicture(CStreamDrvIF &DrvIF, uint32_t Bytes_UL, IDMABuffer::TYPE Type_E, uint32_t Packing_UL,
                         uint32_t *pError_UL) {
  ZEP_HELPER;
  IDMABuffer *pBuffer_X = Bytes_UL != 0 ? DrvIF.CreateDMABuffer(Bytes_UL, Type_E, nullptr, 0) : nullptr;
  if (pBuffer_X == nullptr || pBuffer_X->GetBuffer() == nullptr) {
    ZEP_ERROR("Unable to allocate memory");
    *pError_UL = ZEPERR_NOTENOUGHRESOURCE;
    return pBuffer_X;
  }
  FillFrameWithBlack(static_cast<uint8_t *>(pBuffer_X->GetBuffer()), Bytes_UL, Packing_UL);
  return pBuffer_X;
}

uint32_t Preload(CStreamDrvIF &DrvIF, uint32_t Std_UL, uint32_t Packing_UL, uint32_t Frames_UL,
                 uint32_t NewestBuffer_UL, const ADDRESS &Address) {
  ZEP_HELPER;
  const SDI_VIDEOSTD_CHARACTERISTICS *pChar_X = SDI_GetVidStdCharacteristics(ZEP2SDI_VideoStd(Std_UL, 0), 0);
  if (pChar_X == nullptr)
    return ZEPERR_BADARG;
  DRVEVENT Event_X{};
  uint32_t Status_UL = DrvIF.CreateDrvEvent(&Event_X, 0, 0, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Unable to create driver event (%08xh)", Status_UL);
    return CBoard::DrvSts2ZEPErr(Status_UL);
  }
  const uint32_t Picture_UL = SdiChannelHelpers_NS::PackingBytes(Packing_UL, static_cast<uint32_t>(pChar_X->ActiveSamples) * pChar_X->ActiveLines);
  uint32_t Error_UL = ZEPERR_NOERROR;
  IDMABuffer *pBuffer_X = nullptr;
  // With no usable picture size nothing is sent, and this alone is not an error.
  if (Picture_UL != 0xFFFFFFFF && Picture_UL != 0) {
    // Rounds up to a multiple of 256: 1000 gives 1255 / 256 = 4, so 1024.
    const uint32_t Bytes_UL = (Picture_UL + 255) / 256 * 256;
    IDMABuffer::TYPE Type_E = DrvIF.StreamFeatures_Check(1) ? IDMABuffer::TYPE_USER_SPACE : IDMABuffer::TYPE_COMMON_BUFFER;
    pBuffer_X = BlackPicture(DrvIF, Bytes_UL, Type_E, Packing_UL, &Error_UL);
    if (Error_UL == ZEPERR_NOERROR) {
      auto *pData_UB = static_cast<uint8_t *>(pBuffer_X->GetBuffer());
      // Keeps NewestBuffer_UL - n from wrapping below zero: 5 frames with newest buffer 2 give 3
      // transfers, to buffers 2, 1 and 0.
      const uint32_t Count_UL = std::min(Frames_UL, NewestBuffer_UL + 1);
      // One kind of on-board buffer for every frame, newest first.
      auto Send = [&](uint32_t Kind_UL, uint32_t Size_UL, const char *pWhat_c) {
        // Error_UL is shared by reference, so a failure here also turns the later Send calls into
        // no-ops.
        for (uint32_t n = 0; Error_UL == ZEPERR_NOERROR && n < Count_UL; ++n) {
          const uint32_t Board_UL = Address(Kind_UL, NewestBuffer_UL - n);
          DrvIF.ResetDrvEvent(&Event_X);
          uint32_t Dma_UL = DrvIF.AddDMARequest(pBuffer_X, Board_UL, Size_UL, 0, &Event_X, 1000, 0, 0, nullptr, 0);
          if (Dma_UL != DRV_STS_SUCCESS) {
            if (Dma_UL == DRV_STS_TIMEOUT)
              ZEP_ERROR("Waiting on %s DMA Request fails (%08xh)", pWhat_c, Dma_UL);
            else
              ZEP_ERROR("Impossible to add %s DMA Request (%08xh)", pWhat_c, Dma_UL);
            Error_UL = CBoard::DrvSts2ZEPErr(Dma_UL);
          }
        }
      };
      Send(KIND_VIDEO, Bytes_UL, "video");
      // The start of the buffer becomes the empty playlist {12, 0, end}.
      const uint64_t Size_ULL = 12;
      const uint32_t End_UL = 0xFFFFFFFF;
      // The 64-bit store covers both the size word and the zero word after it.
      std::memcpy(pData_UB, &Size_ULL, 8);
      std::memcpy(pData_UB + 8, &End_UL, 4);
      // 256 bytes are present even for a tiny picture, because Bytes_UL is a non-zero multiple of
      // 256.
      Send(KIND_ANC_C, 256, "CANC");
      if (pChar_X->SampleRate_E != SDI_SAMPLE_RATE_SD)
        Send(KIND_ANC_Y, 256, "YANC");
    }
  }
  if (pBuffer_X != nullptr)
    DrvIF.DestroyDMABuffer(pBuffer_X, 1);
  Status_UL = DrvIF.CloseDrvEvent(&Event_X, 0);
  // A failed close replaces any earlier transfer error.
  if (Status_UL != DRV_STS_SUCCESS)
    Error_UL = CBoard::DrvSts2ZEPErr(Status_UL);
  return Error_UL;
}

} // namespace QuarlBlackFrame_NS
