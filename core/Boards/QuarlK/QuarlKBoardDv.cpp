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

// User parameters of the description (word k at byte 0x10C + 4k).
enum : uint32_t {
  UP_DATA_TYPES = 0,
  UP_CHANNEL = 1,
  UP_CHANNEL_BIT = 2,
  UP_ALL_ONES = 3,
  UP_ONBOARD_BUFFERS = 4,
  UP_FRAME_SIZE = 5,
  UP_SECOND_HALF_SIZE = 6,
  UP_TRANSFER_SIZE = 7,
  UP_SECOND_TRANSFER_SIZE = 8,
  UP_PLANE1_TRANSFER = 9,
  UP_PLANE2_TRANSFER = 10,
  UP_ADVLP_0 = 11, // nine words per plane
};
constexpr uint32_t ADVLP_WORDS = sizeof(ADVLP_PARAM) / 4;

// Bytes per pixel as num/den of the packings the board captures; false for
// any other.
bool BytesPerPixel(uint32_t Packing_UL, uint32_t *pNum_UL, uint32_t *pDen_UL) {
  *pDen_UL = 1;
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

// Holds board mutex 1 for one operation.
class CRegistersHold {
public:
  explicit CRegistersHold(CBoard &Board_X) : mBoard_X(Board_X), mError_UL(Board_X.LockMutex(BOARD_MUTEX_REGISTERS)) {}
  ~CRegistersHold() {
    if (mError_UL == ZEPERR_NOERROR)
      mBoard_X.UnlockMutex(BOARD_MUTEX_REGISTERS);
  }
  CRegistersHold(const CRegistersHold &) = delete;
  CRegistersHold &operator=(const CRegistersHold &) = delete;
  uint32_t Error() const { return mError_UL; }

private:
  CBoard &mBoard_X;
  uint32_t mError_UL;
};

} // namespace

// ---- Buffer queues --------------------------------------------------------------------------
uint32_t CQuarlKBoard::DV_FillBufQParam(uint32_t StreamType_UL, uint32_t Width_UL, uint32_t Height_UL,
                                        uint32_t Packing_UL, uint32_t, uint32_t LowLatencyMode_UL,
                                        uint32_t ProcMode_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                        uint32_t PlanarSeparate_UL, BUFFERQUEUE_PARAM *pParam_X, uint32_t) {
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  const int Rx_i = GetRxIdx(StreamType_UL);
  const uint32_t Channel_UL = static_cast<uint32_t>(Rx_i != -1 ? Rx_i : GetTxIdx(StreamType_UL)) & 0x1F;
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  pUser_UL[UP_ALL_ONES] = 0xFFFFFFFF;
  pUser_UL[UP_CHANNEL] = Channel_UL;
  pParam_X->IntMask_ULL = 1ull << Channel_UL;
  pUser_UL[UP_CHANNEL_BIT] = 1u << Channel_UL;
  pUser_UL[UP_DATA_TYPES] = 0;
  pUser_UL[UP_ONBOARD_BUFFERS] = NumberOnBoardBuffers();

  uint32_t Num_UL = 0, Den_UL = 1;
  uint32_t Result_UL = ZEPERR_NOERROR;
  if (!BytesPerPixel(Packing_UL, &Num_UL, &Den_UL)) {
    // Every video size stays 0; the caller refuses to open such a queue.
    ZEP_ERROR("Invalid packing (%08xh)", Packing_UL);
    Result_UL = ZEPERR_BADARG;
  }
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  const bool Planar_B = Core_DataFormatIsPlanar(Format_E) != 0;
  const bool LowLatency_B = LowLatencyMode_UL == 1;
  if (VideoMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_TYPES] |= 1;
    uint32_t Size_UL;
    if (LinePadding_UL != 0)
      Size_UL = Height_UL * ((Width_UL * Num_UL / Den_UL + LinePadding_UL - 1) & ~(LinePadding_UL - 1));
    else
      Size_UL = Width_UL * Height_UL * Num_UL / Den_UL;
    if (PlanarSeparate_UL && Planar_B) {
      pUser_UL[UP_DATA_TYPES] |= 0x38;
      if (LowLatency_B)
        Size_UL /= 2;
      const uint32_t Plane0_UL = static_cast<uint32_t>(Size_UL * Core_DataFormatGetPlanarRatio(Format_E));
      const uint32_t Chroma_UL = (Size_UL - Plane0_UL) / 2;
      pSize_UL[3] = pUser_UL[UP_TRANSFER_SIZE] = Plane0_UL;
      pSize_UL[4] = pSize_UL[5] = pUser_UL[UP_PLANE1_TRANSFER] = pUser_UL[UP_PLANE2_TRANSFER] = Chroma_UL;
    } else if (LowLatency_B) {
      Size_UL /= 2;
      pSize_UL[0] = pUser_UL[UP_FRAME_SIZE] = pUser_UL[UP_SECOND_HALF_SIZE] = Size_UL;
      pUser_UL[UP_TRANSFER_SIZE] = pUser_UL[UP_SECOND_TRANSFER_SIZE] = Size_UL;
    } else {
      pSize_UL[0] = pUser_UL[UP_FRAME_SIZE] = pUser_UL[UP_TRANSFER_SIZE] = Size_UL;
    }
  }
  if (Rx_i != -1 || AudioMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_TYPES] |= 2;
    pSize_UL[1] = AUDIO_BUFFER_BYTES;
  }
  if (DV_ThumbnailMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_TYPES] |= 4;
    pSize_UL[2] = (Width_UL * Height_UL * Num_UL / Den_UL) / 16;
  }
  CQuarlKDrvIF::Helper_FillOnBoardAddresses(QUARLK_ONBOARD_MAPPING_0, Channel_UL, pParam_X, FieldMerge_UL != 0,
                                            Width_UL * Num_UL / Den_UL,
                                            static_cast<uint32_t>(Height_UL * 0.5 + 0.5),
                                            PlanarSeparate_UL && Planar_B);
  uint32_t *pPlaneSize_UL[3] = {&pUser_UL[UP_TRANSFER_SIZE], &pUser_UL[UP_PLANE1_TRANSFER],
                                &pUser_UL[UP_PLANE2_TRANSFER]};
  ADVLP_PARAM pAdvlp_X[3];
  std::memcpy(pAdvlp_X, &pUser_UL[UP_ADVLP_0], sizeof(pAdvlp_X));
  ADVLP_PARAM *ppAdvlp_X[3] = {&pAdvlp_X[0], &pAdvlp_X[1], &pAdvlp_X[2]};
  FillADVLPParam(pPlaneSize_UL, &pUser_UL[UP_TRANSFER_SIZE], &pUser_UL[UP_SECOND_TRANSFER_SIZE], ppAdvlp_X,
                 FieldMerge_UL, Packing_UL, Height_UL, Width_UL, LinePadding_UL, LowLatency_B);
  std::memcpy(&pUser_UL[UP_ADVLP_0], pAdvlp_X, sizeof(pAdvlp_X));
  CRegistersHold Hold_X(*this);
  mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(QUARLK_ONBOARD_MAPPING_0, Channel_UL, pParam_X,
                                            PlanarSeparate_UL == 1 || Packing_UL == ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8,
                                            Width_UL * Height_UL, PlanarSeparate_UL);
  return Result_UL;
}

void CQuarlKBoard::FillADVLPParam(uint32_t *pPlaneSize_UL[3], uint32_t *pFirstHalf_UL, uint32_t *pSecondHalf_UL,
                                  ADVLP_PARAM *pAdvlp_X[3], uint32_t FieldMerge_UL, uint32_t Packing_UL,
                                  uint32_t Lines_UL, uint32_t Width_UL, uint32_t LinePadding_UL, bool LowLatency_B) {
  const bool Planar_B = BufferPackingIsPlanar(Packing_UL);
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  const uint32_t Planes_UL = FieldMerge_UL && Planar_B ? 3 : 1;
  for (uint32_t i = 0; i < Planes_UL; ++i) {
    ADVLP_PARAM R_X = {0, 8, 0, 2, 0, 0, 0, 0, 0};
    uint32_t v = 0, t = 0, r = 0, s = 0;
    if (Lines_UL != 0) {
      v = Core_TranslatePixelsToSize(Format_E, Width_UL * Lines_UL) / Lines_UL;
      if (FieldMerge_UL && Planar_B) {
        const float Ratio_f = Core_DataFormatGetPlanarRatio(Format_E);
        v = i == 0 ? static_cast<uint32_t>(v * Ratio_f)
                   : static_cast<uint32_t>(Core_GetPlanarPlanUAndVHeightDivisor(Format_E) *
                                           (v - static_cast<float>(v) * Ratio_f) * 0.5f);
      }
      s = Core_TranslatePixelsToSize(Format_E, Width_UL);
      t = (v + 63) & ~63u;
      r = v % 64;
    }
    if (FieldMerge_UL) {
      R_X.DDRAccessNb_UL = t / 64;
      if (r != 0) {
        *pPlaneSize_UL[i] = Lines_UL * t;
        if (LinePadding_UL == 0) {
          R_X.NegPaddingEn_UL = 1;
          R_X.PaddingLimit_UL = r / 8;
        }
      }
      if (LinePadding_UL == 128 && t % 128 != 0) {
        R_X.PosPaddingEn_UL = 1;
        *pPlaneSize_UL[i] = Lines_UL * t;
      }
      R_X.LocalAddrNb_UL = 2;
    } else if (LinePadding_UL != 0 && (v % LinePadding_UL != 0 || s == 0xFFFFFFFF)) {
      if (LinePadding_UL == 128 && t % 128 != 0) {
        R_X.PosPaddingEn_UL = 1;
        R_X.DDRAccessNb_UL = t / 64;
      }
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

uint32_t CQuarlKBoard::DV_SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) {
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  const uint32_t Word_UL = (Mask_UL & 1 ? 0x39 : 0) | (Mask_UL & 2 ? 2 : 0) | (Mask_UL & 4 ? 4 : 0);
  uint32_t Status_UL = pQueue->SetUserData(UP_DATA_TYPES, Word_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::SetUserData fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Slots ------------------------------------------------------------------------------------
uint32_t CQuarlKBoard::DV_GetSlotBuffer(CDvSlot *pSlot, uint32_t BufferType_UL, uint8_t **ppBuffer,
                                        uint32_t *pSize_UL) {
  if (pSlot == nullptr || ppBuffer == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  uint32_t DataType_UL = 0;
  if (uint32_t Error_UL = pSlot->GetBufferQueueDataType(BufferType_UL, &DataType_UL))
    return Error_UL;
  *ppBuffer = pSlot->GetDataType(DataType_UL, pSize_UL);
  return ZEPERR_NOERROR;
}
uint32_t CQuarlKBoard::DV_GetAudioType(CDvSlot *pSlot, uint32_t *pType_UL) {
  if (pSlot == nullptr || pType_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pType_UL = pSlot->GetBufferInfo().pDriverWord_UL[2];
  return ZEPERR_NOERROR;
}
uint32_t CQuarlKBoard::DV_GetAudioChannelSts(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = pSlot->GetBufferInfo().pDriverWord_UL[5];
  *pSecond_UL = pSlot->GetBufferInfo().pDriverWord_UL[6];
  return ZEPERR_NOERROR;
}
uint32_t CQuarlKBoard::DV_GetAudioInfoFrame(CDvSlot *pSlot, uint32_t *pFirst_UL, uint32_t *pSecond_UL) {
  if (pSlot == nullptr || pFirst_UL == nullptr || pSecond_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pFirst_UL = pSlot->GetBufferInfo().pDriverWord_UL[3];
  *pSecond_UL = pSlot->GetBufferInfo().pDriverWord_UL[4];
  return ZEPERR_NOERROR;
}
bool CQuarlKBoard::DV_GetEdidPreset(uint32_t Mode_UL, uint32_t, uint32_t *pPreset_UL) {
  if (pPreset_UL == nullptr)
    return false;
  if (Mode_UL == ZEP_DV_MODE_DVI_D) {
    *pPreset_UL = ZEP_DV_EEDID_DVID_MRK;
    return true;
  }
  if (Mode_UL == ZEP_DV_MODE_HDMI) {
    *pPreset_UL = ZEP_DV_EEDID_HDMI_MRK;
    return true;
  }
  return false;
}
bool CQuarlKBoard::DV_ThumbnailMode(uint32_t ProcMode_UL) { return ProcMode_UL == 0x10000002 || ProcMode_UL == 0x10000003; }
uint32_t CQuarlKBoard::DV_ZepBufferTypeToDataType(uint32_t BufferType_UL, uint8_t) {
  return BufferType_UL <= 5 ? BufferType_UL : 0xFFFFFFFF;
}
uint32_t CQuarlKBoard::DV_GetCableBitSamplingSupportMask(uint32_t *pMask_UL) {
  if (pMask_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pMask_UL = 0xFFFFFFFF;
  return ZEPERR_NOERROR;
}

// ---- Fixed answers ----------------------------------------------------------------------------
uint32_t CQuarlKBoard::DV_SetRXHPDState(uint8_t, uint32_t) {
  DBG_INFO("QuarlK: hot-plug control not supported");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlKBoard::DV_DetectGnlkSts(int32_t *) {
  DBG_INFO("DV genlock not available");
  return ZEPERR_INVALIDPROPERTY;
}
uint32_t CQuarlKBoard::DV_RxGetHDMIHDRInfo(int, _ZEP_DV_HDMI_HDR_INFOFRAME *) {
  ZEP_ERROR("Not supported on this board");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlKBoard::DV_RxGetHDMIHDRStatus(int, int32_t *) {
  ZEP_ERROR("Not supported on this board");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CQuarlKBoard::DV_RxShift(int, int32_t, int32_t) {
  DBG_INFO("QuarlK: Rx shift not supported");
  return ZEPERR_INVALIDHANDLE;
}
DV_RX_CHANNEL_STATUS CQuarlKBoard::DV_RxGetSupportedChannelStatuses() {
  DV_RX_CHANNEL_STATUS Status_X{};
  Status_X.pItem_X[0].Valid_UB = 1;
  return Status_X;
}

// ---- Receive channels --------------------------------------------------------------------------
uint32_t CQuarlKBoard::DV_ConfigureCSC(bool, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                                       bool Wide_B) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->ConfigureCSC(Channel_UL, ZEP2DVI_CS(ColorSpace_UL), ZEP2CORE_BufferPacking(Packing_UL),
                                     Wide_B));
}

uint32_t CQuarlKBoard::DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Status_UL = mpDrvIF_X->Channel_DvRx_EnableDataType(pParam_X->DataFormat_E, static_cast<uint32_t>(Rx_i),
                                                              (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("GetQuarlKDrvIF()->Channel_DvRx_EnableDataType fails (%08xh)", Status_UL);
  return Map(Status_UL);
}
uint32_t CQuarlKBoard::DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Status_UL = mpDrvIF_X->Channel_DvRx_DisableDataType(pParam_X->DataFormat_E, static_cast<uint32_t>(Rx_i),
                                                               (pParam_X->DataTypes_UL & 7) * 2);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("GetQuarlKDrvIF()->Channel_DvRx_DisableDataType fails (%08xh)", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlKBoard::DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) {
  if (pStatus_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  CRegistersHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  int32_t Locked_i = 0;
  uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_GetStatus(static_cast<uint32_t>(Rx_i), &Locked_i);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlKDrvIF::Channel_HDMIRx_GetStatus fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  pStatus_X->pItem_X[0].Value_UL = static_cast<uint32_t>(Locked_i);
  pStatus_X->pItem_X[0].Valid_UB = 1;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlKBoard::DV_RxDetectMode(int Rx_i, uint32_t *pMode_UL) {
  if (pMode_UL == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  CRegistersHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  int32_t Present_i = 0;
  uint32_t DriverMode_UL = 0;
  uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_GetMode(static_cast<uint32_t>(Rx_i), &Present_i, &DriverMode_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlKDrvIF::Channel_HDMIRx_GetMode fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  if (!Present_i) {
    DBG_INFO("Bad input signal");
    return ZEPERR_BADINPUTSIGNAL;
  }
  *pMode_UL = DVI2ZEP_DviMode(DriverMode_UL);
  return ZEPERR_NOERROR;
}

uint32_t CQuarlKBoard::DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  CRegistersHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  QUARLK_VIDEO_INFO Video_X{};
  uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_GetVideoInfo(static_cast<uint32_t>(Rx_i), &Video_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlKDrvIF::Channel_HDMIRx_GetVideoInfo fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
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
  pInfo_X->Height_UL = Video_X.Height0_UL + Video_X.Height1_UL;
  pInfo_X->TotalWidth_UL = Video_X.TotalWidth_UL;
  pInfo_X->TotalHeight_UL = Video_X.TotalHeight0_UL + Video_X.TotalHeight1_UL;
  pInfo_X->PxlClk_d = Video_X.PxlClkMHz_d;
  pInfo_X->Mode3D_UL = Video_X.Mode3D_UL;
  pInfo_X->ColorEncoding_E = Video_X.ColorEncoding_E;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlKBoard::DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) {
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  RX_CHANNEL_START_PARAM Start_X{};
  Start_X.Timing_X = pParam_X->Timing_X;
  Start_X.DataFormat_E = pParam_X->DataFormat_E;
  Start_X.ColorEncoding_E = pParam_X->CableColorEncoding_E;
  Start_X.LowLatency_UL = pParam_X->LowLatencyMode_E == 1 ? 1 : 0;
  Start_X.DvMode_UL = pParam_X->Mode_UL;
  Start_X.DecimationNumerator_UB = pParam_X->FrameDecimationNumerator_UB;
  Start_X.DecimationDenominator_UB = pParam_X->FrameDecimationDenominator_UB;
  CRegistersHold Hold_X(*this);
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
  CRegistersHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_Stop(static_cast<uint32_t>(Rx_i) & 0xFF);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("GetQuarlKDrvIF::Channel_HDMIRx_Stop fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- E-EDID -------------------------------------------------------------------------------------
uint32_t CQuarlKBoard::DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  CRegistersHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  uint32_t Status_UL = mpDrvIF_X->Board_WriteEDID(static_cast<uint32_t>(Rx_i), pBlock_UB, Size_UL);
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR("GetQuarlKDrvIF::Channel_RxLoadEDID : E-EDID PROM is busy (%08xh)", Status_UL);
    return ZEPERR_TIMEOUT;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("GetQuarlKDrvIF::Channel_RxLoadEDID fails (%08xh)", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlKBoard::DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  CRegistersHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  uint32_t Status_UL = mpDrvIF_X->Board_ReadEDID(static_cast<uint32_t>(Rx_i), pBuffer_UB, pSize_UL);
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR("GetQuarlKDrvIF::Channel_RxReadEDID : E-EDID PROM is busy (%08xh)", Status_UL);
    return ZEPERR_TIMEOUT;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("GetQuarlKDrvIF::Channel_RxReadEDID fails (%08xh)", Status_UL);
  return Map(Status_UL);
}
