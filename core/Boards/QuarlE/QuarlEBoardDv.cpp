// The DV contract of the QuarlE board: buffer queues, receive channels with
// their colour conversion, detection, E-EDID, hot-plug and HDR infoframes.

#include "core/Boards/QuarlE/QuarlEBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "core/Boards/QuarlE/QuarlEFormats.h"
#include "core/Dv/DvConversions.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CQuarlEDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;
using namespace QuarlEFormats_NS;

// ---- Buffer queues --------------------------------------------------------------------------
uint32_t CQuarlEBoard::FillBufQSizes(uint32_t Channel_UL, uint32_t StreamType_UL, uint32_t Width_UL,
                                     uint32_t Height_UL, uint32_t Packing_UL, uint32_t LowLatencyMode_UL,
                                     uint32_t ProcMode_UL, uint32_t FieldMerge_UL, uint32_t LinePadding_UL,
                                     uint32_t PlanarSeparate_UL, BUFFERQUEUE_PARAM *pParam_X) {
  // Bit 0 of the data types and the video sizes are set here, before FillBufQDataTypes runs for
  // the other data types on the same parameter block. Entries this function does not write keep
  // what the caller put there.
  uint32_t *pUser_UL = pParam_X->pUserParam_UL;
  uint32_t *pSize_UL = pParam_X->pBufferSize_UL;
  // An unknown packing leaves every video size 0; the stream then refuses
  // to open its queue.
  const uint32_t Frame_UL = FrameBytes(Packing_UL, Width_UL, Height_UL);
  // The bytes of one line, taken from the whole frame: 1920 x 1080 in 8-bit 4:2:2 gives 4147200 /
  // 1080 = 3840. The test keeps a zero height from dividing by zero.
  const uint32_t Line_UL = Height_UL != 0 ? Frame_UL / Height_UL : 0;
  const _CORE_DATA_FORMAT Format_E = ZEP2CORE_BufferPacking(Packing_UL);
  const bool Separate_B = PlanarSeparate_UL && Core_DataFormatIsPlanar(Format_E);
  if (VideoMode(ProcMode_UL)) {
    pUser_UL[UP_DATA_TYPES] |= 1;
    uint32_t Size_UL = Frame_UL;
    // The mask rounds each line up and is right only for a power of two. A 1280 x 720 frame in
    // 10-bit 4:2:2 has 2457600 bytes, so 3413 a line; with a padding of 128 that becomes 3456, and
    // the frame 720 * 3456.
    if (LinePadding_UL != 0)
      Size_UL = Height_UL * ((Line_UL + LinePadding_UL - 1) & ~(LinePadding_UL - 1));
    // Low latency transfers a part of the frame per buffer, so the size is divided after the
    // padding. A count of 0 is treated as one whole frame.
    const uint32_t SubFrames_UL = HelperMaxNumberOfSubFrame(LowLatencyMode_UL, 0);
    Size_UL /= SubFrames_UL != 0 ? SubFrames_UL : 1;
    // Separate planes replace the single video buffer: 0x38 sets bits 3, 4 and 5, the same numbers
    // as the size entries filled below for the first plane and the two chroma planes.
    if (Separate_B) {
      pUser_UL[UP_DATA_TYPES] |= 0x38;
      // The product is truncated to whole bytes, and the chroma planes share what is left of the
      // total rather than being computed from a ratio of their own, so the three planes together
      // cannot exceed Size_UL.
      const uint32_t Plane0_UL = static_cast<uint32_t>(Size_UL * Core_DataFormatGetPlanarRatio(Format_E));
      const uint32_t Chroma_UL = (Size_UL - Plane0_UL) / 2;
      pSize_UL[3] = pUser_UL[UP_TRANSFER_SIZE] = pUser_UL[UP_SECOND_TRANSFER_SIZE] = Plane0_UL;
      pSize_UL[4] = pSize_UL[5] = pUser_UL[UP_PLANE1_TRANSFER] = pUser_UL[UP_PLANE2_TRANSFER] = Chroma_UL;
    } else {
      pSize_UL[0] = pUser_UL[UP_FRAME_SIZE] = pUser_UL[UP_SECOND_HALF_SIZE] = Size_UL;
      pUser_UL[UP_TRANSFER_SIZE] = pUser_UL[UP_SECOND_TRANSFER_SIZE] = Size_UL;
    }
  }
  FillBufQDataTypes(StreamType_UL, ProcMode_UL, Frame_UL, Width_UL, Height_UL, Packing_UL, FieldMerge_UL,
                    LinePadding_UL, LowLatencyMode_UL == 1, pParam_X);
  const uint32_t Mapping_UL = SelectBufferMapping(Width_UL, Height_UL);
  const _CORE_LLM Llm_E = static_cast<_CORE_LLM>(LowLatencyMode_UL);
  // The address helper gets the line size without padding and half the height rounded up, so an
  // odd height gives its extra line to this half: 1080 lines give 540, 525 give 263.
  CQuarlEDrvIF::Helper_FillOnBoardAddresses(Mapping_UL, Channel_UL, pParam_X, FieldMerge_UL != 0, Line_UL,
                                            static_cast<uint32_t>(Height_UL * 0.5 + 0.5), Llm_E,
                                            static_cast<int>(PlanarSeparate_UL));
  // Held until the function returns, on the failure path too, so that another holder of this mutex
  // cannot program on-board addresses in between.
  CMutexHold Hold_X(*this, BOARD_MUTEX_REGISTERS);
  // A queue whose buffers the board does not know must not open: the channel
  // would capture into the addresses of another stream.
  const uint32_t Status_UL = mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(
      Mapping_UL, Channel_UL, pParam_X, PlanarSeparate_UL != 0 || Packing_UL == ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8,
      Width_UL * Height_UL, Llm_E, static_cast<int>(PlanarSeparate_UL));
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("%s fails (%08xh)", "Board_SetOnBoardBufferBaseAddr", Status_UL);
    return Map(Status_UL);
  }
  // A frame size of 0 comes from an unknown packing and equally from a zero width or height. It is
  // reported last, after the parameter block has been filled.
  return Frame_UL != 0 ? ZEPERR_NOERROR : ZEPERR_BADARG;
}

// ---- Fixed answers and small calls ------------------------------------------------------------
bool CQuarlEBoard::DV_GetEdidPreset(uint32_t Mode_UL, uint32_t, uint32_t *pPreset_UL) {
  return EdidPresetOf(Mode_UL, ZEP_DV_EEDID_DVID_MRK2, ZEP_DV_EEDID_HDMI_MRK2, pPreset_UL);
}

// A board that does not answer as HDMI succeeds without touching a line. A state other than
// ZEP_DV_HPDSTATE_ENABLE drives the line to 0, so unknown values end up as disable.
uint32_t CQuarlEBoard::DV_SetRXHPDState(uint8_t Channel_UB, uint32_t State_UL) {
  if (!IsHDMIBoard())
    return ZEPERR_NOERROR;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Map(mpDrvIF_X->Board_SetRXHPDState(Channel_UB, State_UL == ZEP_DV_HPDSTATE_ENABLE ? 1 : 0));
}

// Item 0 alone is marked valid; the value-initialised rest stays invalid. It is the signal-present
// item, which DV_RxGetChannelStatus also feeds.
DV_RX_CHANNEL_STATUS CQuarlEBoard::DV_RxGetSupportedChannelStatuses() {
  DV_RX_CHANNEL_STATUS Status_X{};
  Status_X.pItem_X[0].Value_UL = 1;
  Status_X.pItem_X[0].Valid_UB = 1;
  return Status_X;
}

// The packing decides the target colour space and the cable's colour space the source.
// GetCscEnable then says whether the pair needs a conversion, and the matrix is looked up and
// programmed only if it does. DV_RxStart makes the same two decisions for the record it hands to
// the driver.
uint32_t CQuarlEBoard::DV_ConfigureCSC(bool, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                                       bool Wide_B) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  const _CORE_COLOR_SPACE Target_E = Core_DataFormatToColorSpace(ZEP2CORE_BufferPacking(Packing_UL));
  if (Target_E == CORE_CS_UNKNOWN)
    return ZEPERR_BADARG;
  const uint32_t Encoding_UL = ZEP2DVI_CS(ColorSpace_UL);
  int Enable_i = 0;
  if (!GetCscEnable(static_cast<_CORE_COLOR_ENCODING>(Encoding_UL), Target_E, &Enable_i))
    return ZEPERR_BADARG;
  // Nothing to convert is a success, and the driver is not called: a matrix programmed earlier for
  // this channel is not cleared here.
  if (!Enable_i)
    return ZEPERR_NOERROR;
  _CORE_CSC_MATRIX Matrix_X{};
  // The matrix starts zeroed because FillCscMatrix can answer 1 without writing, for a known
  // encoding that has no row toward this target.
  if (!FillCscMatrix(Encoding_UL, Wide_B, Target_E, &Matrix_X))
    return ZEPERR_BADARG;
  return Map(mpDrvIF_X->ConfigureCSC(Channel_UL, Matrix_X));
}

uint32_t CQuarlEBoard::DV_RxEnableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  // The three public data type bits sit one position higher in the driver's mask: 5 (bits 0 and 2)
  // becomes 10 (bits 1 and 3). Bits above 2 are dropped without an error.
  return DrvResult(
      mpDrvIF_X->Channel_DvRx_EnableDataType(static_cast<uint32_t>(Rx_i), (pParam_X->DataTypes_UL & 7) * 2),
      "Channel_DvRx_EnableDataType", "()->");
}
uint32_t CQuarlEBoard::DV_RxDisableDataType(int Rx_i, const DV_RX_CHANGE_DATA_TYPE_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (pParam_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  // The mask must be built exactly as in DV_RxEnableDataType, or a type switched on there could
  // not be switched off here.
  return DrvResult(
      mpDrvIF_X->Channel_DvRx_DisableDataType(static_cast<uint32_t>(Rx_i), (pParam_X->DataTypes_UL & 7) * 2),
      "Channel_DvRx_DisableDataType", "()->");
}

// ---- Channel status, mode, detection ----------------------------------------------------------
uint32_t CQuarlEBoard::DV_RxGetChannelStatus(int Rx_i, DV_RX_CHANNEL_STATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr || !mpDrvIF_X)
    return ZEPERR_INVALIDPOINTER;
  // The driver's status and the signal flag go together into ChannelStatusResult, which settles
  // both the returned code and what the caller's structure receives.
  return Locked(BOARD_MUTEX_SCP, [&] {
    RX_GET_CHANNEL_STATUS S_X{};
    const uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_GetStatus(static_cast<uint32_t>(Rx_i), &S_X);
    return ChannelStatusResult(Status_UL, S_X.SignalPresent_UB != 0 ? 1 : 0, pStatus_X);
  });
}

uint32_t CQuarlEBoard::DV_RxDetectDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // One hold of the mutex covers both exchanges of ReadDigitalInfo, the channel status and the AVI
  // infoframe, so no other holder's exchange falls between them. ReadDigitalInfo itself takes no
  // lock.
  return Locked(BOARD_MUTEX_SCP, [&] { return ReadDigitalInfo(Rx_i, pInfo_X); });
}

// Its lines name the operation it serves, never this helper.
uint32_t CQuarlEBoard::ReadDigitalInfo(int Rx_i, DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_HELPER;
  RX_GET_CHANNEL_STATUS S_X{};
  if (uint32_t Error_UL = DrvResult(mpDrvIF_X->Channel_HDMIRx_GetStatus(static_cast<uint32_t>(Rx_i), &S_X),
                                    "Channel_HDMIRx_GetStatus", "::", "DV_RxDetectDigitalInfo"))
    return Error_UL;
  // The signal is tested before the pointer: a null pInfo_X on an input without signal answers
  // ZEPERR_BADINPUTSIGNAL, not ZEPERR_BADARG.
  if (!S_X.SignalPresent_UB)
    return ZEPERR_BADINPUTSIGNAL;
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  pInfo_X->RefreshRate_f = S_X.FrameRate_UB;
  pInfo_X->Interlaced_B = S_X.Interlaced_UL;
  pInfo_X->Width_UL = S_X.pWord_UL[2];
  pInfo_X->Height_UL = S_X.pWord_UL[4];
  pInfo_X->TotalWidth_UL = S_X.pWord_UL[3];
  // The total height is the sum of two reported words, whereas the total width is a single one.
  pInfo_X->TotalHeight_UL = S_X.pWord_UL[5] + S_X.pWord_UL[6];
  pInfo_X->PxlClk_d = PixelClockMHz(S_X.pWord_UL[1]);
  pInfo_X->Sampling_E = GetSampling(S_X.ColorFormat_UB);
  pInfo_X->BitsPerComponent_E = GetBitsPerComponent(S_X.ColorDepth_UB);
  // Indexed by the reported 3D structure code: 3 gives mode 4, 9 gives mode 2. Codes without a
  // mode of their own, and those from 12 up, give 7, so the bound test must match the table's
  // length.
  static constexpr uint32_t MODE_3D[12] = {0, 1, 7, 4, 7, 5, 7, 3, 7, 2, 7, 6};
  pInfo_X->Mode3D_UL = S_X.Structure3D_UB < 12 ? MODE_3D[S_X.Structure3D_UB] : 7;
  pInfo_X->DualLink_B = 0;
  pInfo_X->PhysicalCoding_UL = 0;
  pInfo_X->FrlLaneCount_UB = 0;
  pInfo_X->FrlLinkSpeed_UL = 0;
  RX_AVI_INFOFRAME Avi_X{};
  // If this second exchange fails, the call fails although the timing fields above have already
  // been written; a caller must go by the return code.
  if (uint32_t Error_UL = DrvResult(mpDrvIF_X->GetRxAviInfoFrameFromMailbox(static_cast<uint32_t>(Rx_i), &Avi_X),
                                    "GetRxAviInfoFrameFromMailbox", "::", "DV_RxDetectDigitalInfo"))
    return Error_UL;
  // An input whose colorimetry cannot be classified is captured as full
  // range RGB; detection itself succeeds.
  if (!GetColorimetry(S_X, Avi_X, &pInfo_X->ColorEncoding_E))
    ZEP_ERROR("DVI_RxDetectDigitalInfo::GetColorimetry error");
  return ZEPERR_NOERROR;
}

// ---- HDR infoframe ----------------------------------------------------------------------------
uint32_t CQuarlEBoard::DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pPresent_i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return Locked(BOARD_MUTEX_SCP, [&]() -> uint32_t {
    RX_GET_CHANNEL_STATUS S_X{};
    const uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_GetStatus(static_cast<uint32_t>(Rx_i), &S_X);
    if (Status_UL != DRV_STS_SUCCESS)
      return Map(Status_UL);
    // The checks run in the order driver failure, missing signal, null pointer, as in
    // ReadDigitalInfo. *pPresent_i is written only when all three pass.
    if (!S_X.SignalPresent_UB)
      return ZEPERR_BADINPUTSIGNAL;
    if (pPresent_i == nullptr)
      return ZEPERR_BADARG;
    *pPresent_i = S_X.HdrInfoFrame_UL != 0 ? 1 : 0;
    return ZEPERR_NOERROR;
  });
}

// The presence query takes and releases the board mutex on its own, so it is made before the lock
// below and not inside it. An input with signal but without an HDR infoframe answers
// ZEPERR_NOTFOUND.
uint32_t CQuarlEBoard::DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pHdr_X) {
  int32_t Present_i = 0;
  if (uint32_t Error_UL = DV_RxGetHDMIHDRStatus(Rx_i, &Present_i))
    return Error_UL;
  if (!Present_i)
    return ZEPERR_NOTFOUND;
  return Locked(BOARD_MUTEX_SCP, [&]() -> uint32_t {
    RX_HDR_INFOFRAME Frame_X{};
    if (uint32_t Error_UL = DrvResult(
            mpDrvIF_X->GetRxHdrInfoFrameFromMailbox(static_cast<uint32_t>(Rx_i), &Frame_X), "GetRxHdrInfoFrameFromMailbox"))
      return Error_UL;
    if (pHdr_X == nullptr)
      return ZEPERR_BADARG;
    // The infoframe is copied byte for byte, so the public structure must be exactly as long as
    // the mailbox bytes. A size change on either side stops the build here.
    static_assert(sizeof(_ZEP_DV_HDMI_HDR_INFOFRAME) == sizeof(Frame_X.pByte_UB), "HDR infoframe layout");
    std::memcpy(pHdr_X, Frame_X.pByte_UB, sizeof(Frame_X.pByte_UB));
    return ZEPERR_NOERROR;
  });
}

// ---- Start and stop -----------------------------------------------------------------------------
int CQuarlEBoard::ConvertParams(int Rx_i, const DV_RX_START_PARAM &Start_X, RX_CHANNEL_START_PARAM *pRecord_X) {
  *pRecord_X = RX_CHANNEL_START_PARAM{};
  // Planarity, depth, sampling and target colour space are all derived from the capture buffer's
  // format. The cable side enters only through the colour encoding given to GetCscEnable and
  // through the timing.
  const _CORE_DATA_FORMAT Format_E = static_cast<_CORE_DATA_FORMAT>(Start_X.DataFormat_E);
  pRecord_X->Enable_UL = 1;
  pRecord_X->Planar_UL = Core_DataFormatIsPlanar(Format_E) ? 1 : 0;
  pRecord_X->Field3_UL = 0;
  pRecord_X->LowLatency_UL = Start_X.LowLatencyMode_E;
  pRecord_X->ColorDepth_UL = Core_DataFormatToColorDepth(Format_E);
  pRecord_X->Sampling_UL = Core_DataFormatToColorSampling(Format_E);
  pRecord_X->ColorSpace_UL = Core_DataFormatToColorSpace(Format_E);
  pRecord_X->DecimationNumerator_UB = Start_X.FrameDecimationNumerator_UB;
  pRecord_X->DecimationDenominator_UB = Start_X.FrameDecimationDenominator_UB;
  pRecord_X->Status_X.Channel_UB = static_cast<uint8_t>(Rx_i);
  pRecord_X->Status_X.VerticalRate_UB = static_cast<uint8_t>(Start_X.Timing_X.Vfreq);
  pRecord_X->Status_X.ActiveWidth_UL = Start_X.Timing_X.Hact;
  pRecord_X->Status_X.ActiveHeight_UL = Start_X.Timing_X.Vact;
  int Enable_i = 0;
  const int Known_i = GetCscEnable(static_cast<_CORE_COLOR_ENCODING>(Start_X.CableColorEncoding_E),
                                   static_cast<_CORE_COLOR_SPACE>(pRecord_X->ColorSpace_UL), &Enable_i);
  pRecord_X->CscEnable_UL = Enable_i ? 1 : 0;
  // The record is filled in either case; a 0 only says that it must not reach the driver. Known_i
  // is 0 when GetCscEnable does not recognise the pair of cable encoding and buffer colour space.
  return Known_i && pRecord_X->ColorDepth_UL != CORE_BPC_UNKNOWN && pRecord_X->Sampling_UL != CORE_SAMPLING_UNKNOWN &&
                 pRecord_X->ColorSpace_UL != CORE_CS_UNKNOWN
             ? 1
             : 0;
}

// Three checks run in a fixed order before the driver is called: ConvertParams builds the record,
// FillCscMatrix needs the colour space and enable flag found there, and ParamsAreConsistent judges
// the finished record. A failure of any of them is ZEPERR_BADARG. An active width from 1280 up
// selects the HD matrices, so 1280 x 720 is HD and 720 x 576 is SD.
uint32_t CQuarlEBoard::DV_RxStart(int Rx_i, DV_RX_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  RX_CHANNEL_START_PARAM Record_X{};
  // Errors are collected here instead of returned at once, so that each path passes the DBG_EXIT
  // that pairs with DBG_ENTER.
  uint32_t Error_UL = ZEPERR_NOERROR;
  if (pParam_X == nullptr || !mpDrvIF_X) {
    Error_UL = ZEPERR_INVALIDPOINTER;
  } else if (!ConvertParams(Rx_i, *pParam_X, &Record_X) ||
             (Record_X.CscEnable_UL &&
              !FillCscMatrix(pParam_X->CableColorEncoding_E, pParam_X->Timing_X.Hact > 1279, Record_X.ColorSpace_UL,
                             &Record_X.Matrix_X)) ||
             !ParamsAreConsistent(Record_X)) {
    Error_UL = ZEPERR_BADARG;
  } else {
    const uint32_t Status_UL = mpDrvIF_X->Channel_HDMIRx_Start(static_cast<uint32_t>(Rx_i) & 0xFF, &Record_X);
    if (Status_UL != DRV_STS_SUCCESS) {
      ZEP_ERROR("Start reception channel fails (%08xh)", Status_UL);
      Error_UL = Map(Status_UL);
    }
  }
  DBG_EXIT("Return_E=%08xh", Error_UL);
  return Error_UL;
}

// No board mutex: the processor is not involved in stopping a receiver.
uint32_t CQuarlEBoard::DV_RxStop(int Rx_i) {
  ZEP_OPERATION;
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  return DrvResult(mpDrvIF_X->Channel_HDMIRx_Stop(static_cast<uint32_t>(Rx_i) & 0xFF), "Channel_HDMIRx_Stop");
}
