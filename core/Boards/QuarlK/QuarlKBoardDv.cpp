// The DV contract of the QuarlK board: buffer queues, receive channels,
// detection, E-EDID and slot contents.

#include "core/Boards/QuarlK/QuarlKBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvSlot.h"
#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CQuarlKDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;

namespace {

// Bytes per pixel as num/den of the packings the board captures; false for
// any other.
bool BytesPerPixel(uint32_t Packing_UL, uint32_t *pNum_UL, uint32_t *pDen_UL) {
  *pDen_UL = 1;
  // Callers multiply by num before dividing by den, so the 4:2:0 planar packings keep their half
  // bytes: 1920 x 1080 x 3 / 2 gives 3110400. The default case sets num to 0 and den stays 1, so a
  // size computed after a refusal is 0 and never a division by zero.
  switch (Packing_UL) {
  case ZEP_BUFPACK_VIDEO_YUV422_8: *pNum_UL = 2; return true;
  case ZEP_BUFPACK_VIDEO_YUV4444_8:
  case ZEP_BUFPACK_VIDEO_YUVK4444_8:
  case ZEP_BUFPACK_VIDEO_RGB_32:
  case ZEP_BUFPACK_VIDEO_RGBA_32: *pNum_UL = 4; return true;
  case ZEP_BUFPACK_VIDEO_RGB_24: *pNum_UL = 3; return true;
  case ZEP_BUFPACK_VIDEO_PLANAR_YVU420_8:
  case ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8: *pNum_UL = 3; *pDen_UL = 2; return true;
  default: *pNum_UL = 0; return false;
  }
}

} // namespace

// ---- Buffer queues --------------------------------------------------------------------------
uint32_t CQuarlKBoard::FillBufQSizes(uint32_t Channel_UL, uint32_t StreamType_UL, uint32_t Width_UL,
                                     uint32_t Height_UL, uint32_t Packing_UL, uint32_t LowLatencyMode_UL,
                                     uint32_t ProcMode_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                     uint32_t PlanarSeparate_UL, BUFFERQUEUE_PARAM *pParam_X) {
  ZEP_HELPER;
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  uint32_t Num_UL = 0, Den_UL = 1;
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (!BytesPerPixel(Packing_UL, &Num_UL, &Den_UL)) {
    // Every video size stays 0; the caller refuses to open such a queue.
    ZEP_ERROR("Invalid packing (%08xh)", Packing_UL);
    // The function goes on after this: the data types and on-board addresses are still filled,
    // with sizes computed from a num of 0, and the error is only answered at the end.
    Result_UL = ZEPERR_BADARG;
  }
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  const bool LowLatency_B = LowLatencyMode_UL == 1;
  // The data type bits are ORed into the caller's record, so whatever it already holds there stays
  // set.
  if (VideoMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_TYPES] |= 1;
    uint32_t Size_UL;
    // Each line is rounded up to a multiple of the padding, which must be a power of two for the
    // mask to work. A line of 1000 pixels at 2 bytes is 2000 bytes; with padding 64 it becomes
    // (2000 + 63) & ~63 = 2048.
    if (LinePadding_UL != 0)
      Size_UL = Height_UL * ((Width_UL * Num_UL / Den_UL + LinePadding_UL - 1) & ~(LinePadding_UL - 1));
    else
      Size_UL = Width_UL * Height_UL * Num_UL / Den_UL;
    // Separate planes use buffers 3 to 5, the same bits that 0x38 sets, and leave size 0 alone.
    // Low latency halves the whole frame before the split, so each plane transfer covers half a
    // frame.
    if (PlanarSeparate_UL && Planar_B) {
      pUser_UL[UP_DATA_TYPES] |= 0x38;
      if (LowLatency_B)
        Size_UL /= 2;
      // The two chroma planes share what the first plane leaves, so the three sizes add up to the
      // frame, less one byte if the rest is odd. With 3110400 bytes in all and 2073600 in plane 0,
      // each chroma plane gets 518400.
      const uint32_t Plane0_UL = static_cast<uint32_t>(Size_UL * Core_DataFormatGetPlanarRatio(Format_E));
      const uint32_t Chroma_UL = (Size_UL - Plane0_UL) / 2;
      pSize_UL[3] = pUser_UL[UP_TRANSFER_SIZE] = Plane0_UL;
      pSize_UL[4] = pSize_UL[5] = pUser_UL[UP_PLANE1_TRANSFER] = pUser_UL[UP_PLANE2_TRANSFER] = Chroma_UL;
    } else if (LowLatency_B) {
      // A low-latency buffer holds half a frame, and the two halves are described by equal sizes:
      // 4147200 bytes for 1920 x 1080 at 2 bytes per pixel become 2073600 in all four user words
      // and in size 0.
      Size_UL /= 2;
      pSize_UL[0] = pUser_UL[UP_FRAME_SIZE] = pUser_UL[UP_SECOND_HALF_SIZE] = Size_UL;
      pUser_UL[UP_TRANSFER_SIZE] = pUser_UL[UP_SECOND_TRANSFER_SIZE] = Size_UL;
    } else {
      pSize_UL[0] = pUser_UL[UP_FRAME_SIZE] = pUser_UL[UP_TRANSFER_SIZE] = Size_UL;
    }
  }
  // The frame size handed over here is the full, unpadded one. Padding and low latency travel as
  // arguments of their own, so do not pass the adjusted size from above.
  FillBufQDataTypes(StreamType_UL, ProcMode_UL, Width_UL * Height_UL * Num_UL / Den_UL, Width_UL, Height_UL,
                    Packing_UL, FieldMerge_UL, LinePadding_UL, LowLatency_B, pParam_X);
  // This must come before the driver call below, which takes the same parameter record. The height
  // argument is half the lines rounded up: 1080 gives 540 and 525 gives 263.
  CQuarlKDrvIF::Helper_FillOnBoardAddresses(QUARLK_ONBOARD_MAPPING_0, Channel_UL, pParam_X, FieldMerge_UL != 0,
                                            Width_UL * Num_UL / Den_UL,
                                            static_cast<uint32_t>(Height_UL * 0.5 + 0.5),
                                            PlanarSeparate_UL && Planar_B);
  CMutexHold Hold_X(*this, BOARD_MUTEX_REGISTERS);
  // A queue whose buffers the board does not know must not open: the channel
  // would capture into the addresses of another stream.
  const uint32_t Status_UL = mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(
      QUARLK_ONBOARD_MAPPING_0, Channel_UL, pParam_X,
      PlanarSeparate_UL == 1 || Packing_UL == ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8, Width_UL * Height_UL,
      PlanarSeparate_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "Board_SetOnBoardBufferBaseAddr", Status_UL);
    return Map(Status_UL);
  }
  // Still a bad argument when the packing was unknown, even though the driver took the addresses;
  // a driver failure above takes precedence over it.
  return Result_UL;
}

bool CQuarlKBoard::DV_GetEdidPreset(uint32_t Mode_UL, uint32_t, uint32_t *pPreset_UL) {
  return EdidPresetOf(Mode_UL, ZEP_DV_EEDID_DVID_MRK, ZEP_DV_EEDID_HDMI_MRK, pPreset_UL);
}
// ---- Fixed answers ----------------------------------------------------------------------------
uint32_t CQuarlKBoard::DV_SetRXHPDState(uint8_t, uint32_t) {
  // Refused without looking at the arguments or the driver interface, and logged as information,
  // where the two HDR refusals below log an error and leave their output untouched.
  ZEP_OPERATION;
  DBG_INFO("QuarlK: hot-plug control not supported");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlKBoard::DV_RxGetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *) {
  ZEP_OPERATION;
  ZEP_ERROR("Not supported on this board");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlKBoard::DV_RxGetHDMIHDRStatus(int, int32_t *) {
  ZEP_OPERATION;
  ZEP_ERROR("Not supported on this board");
  return ZEPERR_INVALIDHANDLE;
}
DV_RX_CHANNEL_STATUS CQuarlKBoard::DV_RxGetSupportedChannelStatuses() {
  // The braces zero the whole record, so the items other than 0 read as not valid.
  DV_RX_CHANNEL_STATUS Status_X{};
  Status_X.pItem_X[0].Valid_UB = 1;
  return Status_X;
}

// ---- Receive channels --------------------------------------------------------------------------
uint32_t CQuarlKBoard::DV_ConfigureCSC(bool, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                                       bool Wide_B) {
  // No driver interface is reported as an incoherent library state here, while the calls that also
  // take a pointer fold both cases into an invalid pointer.
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->ConfigureCSC(Channel_UL, ZEP2DVI_CS(ColorSpace_UL), ZEP2CORE_BufferPacking(Packing_UL),
                                     Wide_B));
}

uint32_t CQuarlKBoard::DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  // The three low type bits move up by one for the driver and higher bits are dropped: 5 (binary
  // 101) becomes 10 (binary 1010). Bit 0 of the driver's word is therefore never set from here.
  return DrvResult(mpDrvIF_X->Channel_DvRx_EnableDataType(pParam_X->DataFormat_E, static_cast<uint32_t>(Rx_i),
                                                          (pParam_X->DataTypes_UL & 7) * 2),
                   "Channel_DvRx_EnableDataType", "()->");
}
uint32_t CQuarlKBoard::DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  // The mask and shift must stay the same as in DV_RxEnableDataType, or a type that was enabled
  // could not be disabled again.
  return DrvResult(mpDrvIF_X->Channel_DvRx_DisableDataType(pParam_X->DataFormat_E, static_cast<uint32_t>(Rx_i),
                                                           (pParam_X->DataTypes_UL & 7) * 2),
                   "Channel_DvRx_DisableDataType", "()->");
}

uint32_t CQuarlKBoard::DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  // Only the lock flag is asked of the driver; ChannelStatusResult then makes the answer and the
  // caller's record out of the driver status and that flag.
  return Locked(BOARD_MUTEX_REGISTERS, [&] {
    int32_t Locked_i = 0;
    const uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_GetStatus(static_cast<uint32_t>(Rx_i), &Locked_i);
    return ChannelStatusResult(Status_UL, static_cast<uint32_t>(Locked_i), pStatus_X);
  });
}

uint32_t CQuarlKBoard::DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  CMutexHold Hold_X(*this, BOARD_MUTEX_REGISTERS);
  if (Hold_X.Error())
    return Hold_X.Error();
  QUARLK_VIDEO_INFO Video_X{};
  uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_GetVideoInfo(static_cast<uint32_t>(Rx_i), &Video_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlKDrvIF::Channel_HDMIRx_GetVideoInfo fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  // The signal is judged before the output pointer, so a call with a null record still tells a
  // missing signal (bad input signal) from a present one (bad argument). In both cases nothing is
  // written.
  if (!Video_X.Locked_i)
    return ZEPERR_BADINPUTSIGNAL;
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  // Words this board does not measure read 0, never what the caller's
  // record happened to hold.
  *pInfo_X = DV_RX_DETECTED_DIGITAL_INFO{};
  pInfo_X->RefreshRate_f = Video_X.FrameRate_f;
  pInfo_X->Interlaced_B = static_cast<uint32_t>(Video_X.Interlaced_i);
  pInfo_X->Width_UL = Video_X.Width_UL;
  // The driver reports lines in two parts, and the public height is their sum: 540 and 540 give
  // 1080. The total height below is built the same way.
  pInfo_X->Height_UL = Video_X.Height0_UL + Video_X.Height1_UL;
  pInfo_X->TotalWidth_UL = Video_X.TotalWidth_UL;
  pInfo_X->TotalHeight_UL = Video_X.TotalHeight0_UL + Video_X.TotalHeight1_UL;
  pInfo_X->PxlClk_d = Video_X.PxlClkMHz_d;
  pInfo_X->Mode3D_UL = Video_X.Mode3D_UL;
  pInfo_X->ColorEncoding_E = Video_X.ColorEncoding_E;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlKBoard::DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  RX_CHANNEL_START_PARAM Start_X{};
  Start_X.Timing_X = pParam_X->Timing_X;
  Start_X.DataFormat_E = pParam_X->DataFormat_E;
  Start_X.ColorEncoding_E = pParam_X->CableColorEncoding_E;
  // Only mode 1 starts the channel in low latency; any other value of the mode starts it as 0.
  Start_X.LowLatency_UL = pParam_X->LowLatencyMode_E == 1 ? 1 : 0;
  Start_X.DvMode_UL = pParam_X->Mode_UL;
  Start_X.DecimationNumerator_UB = pParam_X->FrameDecimationNumerator_UB;
  Start_X.DecimationDenominator_UB = pParam_X->FrameDecimationDenominator_UB;
  // The start record is complete before the mutex is taken, so the hold covers little more than
  // the driver call and ends when the function returns.
  CMutexHold Hold_X(*this, BOARD_MUTEX_REGISTERS);
  if (Hold_X.Error())
    return Hold_X.Error();
  uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_Start(static_cast<uint32_t>(Rx_i) & 0xFF, &Start_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start reception channel fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CQuarlKBoard::DV_RxStop(int Rx_i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Locked(BOARD_MUTEX_REGISTERS, [&] {
    // The channel is cut to 8 bits exactly as in DV_RxStart, so a given index stops the channel it
    // started.
    return DrvResult(mpDrvIF_X->Channel_HDMIRx_Stop(static_cast<uint32_t>(Rx_i) & 0xFF), "Channel_HDMIRx_Stop");
  });
}
