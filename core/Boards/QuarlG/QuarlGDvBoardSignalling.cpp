// The HDMI signalling of the DV companion, all through the board's system
// controller: the E-EDID presented and read, the hot-plug lines, the AVI,
// vendor-specific and HDR infoframes received and sent, the colour encoding
// and 3D layout they carry, the colour-space converter and the link status.

#include "core/Boards/QuarlG/QuarlGDvBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/Cea861.h"
#include "Repository/Video/BufferPackingHelpers.h"
#include "Repository/Video/CoreDataFormat.h"
#include "core/Boards/QuarlG/QuarlGBoard.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvHdmiTxRecords.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"

#include <cstring>

using namespace CQuarlGDrvIF_NS;
using namespace DvConversions_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr const char *SOURCE = "QuarlGDvBoard";
// DV_GetEdidPreset compares this with the board's model number; on a match the HDMI preset depends
// on the input.
constexpr uint32_t MODEL_HDMI_ONLY = 99;
} // namespace

// ---- Infoframe records ----------------------------------------------------------------------------
void CQuarlGDvBoard::BuildAviRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_AVI_INFOFRAME &In_X,
                                    _DV_HDMI_AVI_INFOFRAME *pOut_X) {
  // The three Build functions forward to shared helpers, so the record layout is defined in one
  // place. They are static and need no board.
  DvHdmiTxRecords_NS::BuildAviRecord(Channel_UB, In_X, pOut_X);
}
void CQuarlGDvBoard::BuildVsRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_VS_INFOFRAME &In_X,
                                   DV_HDMI_VS_INFOFRAME *pOut_X) {
  DvHdmiTxRecords_NS::BuildVsRecord(Channel_UB, In_X, pOut_X);
}
void CQuarlGDvBoard::BuildHdrRecord(uint8_t Channel_UB, const _ZEP_DV_HDMI_HDR_INFOFRAME &In_X,
                                    DV_HDMI_HDR_INFOFRAME *pOut_X) {
  DvHdmiTxRecords_NS::BuildHdrRecord(Channel_UB, In_X, pOut_X);
}

// A received record reports its type and version bytes in public bytes 0
// and 1; bits 6-7 of the caller's byte 2 are kept.
void CQuarlGDvBoard::UnpackHdrRecord(const DV_HDMI_HDR_INFOFRAME &In_X, _ZEP_DV_HDMI_HDR_INFOFRAME *pOut_X) {
  // The work is done on a local byte image that starts as the caller's content, which is how the
  // two kept bits of byte 2 survive. The public structure must therefore be at least 27 bytes long
  // and hold defined data on entry.
  uint8_t pOut_UB[27];
  std::memcpy(pOut_UB, pOut_X, sizeof(pOut_UB));
  pOut_UB[0] = In_X.Header_X.Type_UC;
  pOut_UB[1] = In_X.Header_X.Version_UC;
  // The descriptor goes to bits 3-5 and the transfer function to bits 0-2. Descriptor 1, transfer
  // function 2 and a caller's byte of 0x40 give 0x08 + 0x02 + 0x40 = 0x4A.
  pOut_UB[2] = static_cast<uint8_t>((In_X.Descriptor_UC & 7) << 3 | (In_X.Eotf_UC & 7) | (pOut_UB[2] & 0xC0));
  // The metadata must fit in the 24 bytes left after the first three.
  std::memcpy(pOut_UB + 3, In_X.Metadata_UC, sizeof(In_X.Metadata_UC));
  std::memcpy(pOut_X, pOut_UB, sizeof(pOut_UB));
}

// ---- E-EDID -----------------------------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_RxLoadEDID(int Rx_i, const uint8_t *pBlock_UB, uint32_t Size_UL) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pBlock_UB == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // A negative index is refused before the cast below, which would turn -1 into channel 255.
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDv_X->Dv_Rx_WriteEdid(static_cast<uint8_t>(Rx_i), pBlock_UB, Size_UL, nullptr);
  // This status is reported as a timeout instead of going through Map, so that a caller can tell a
  // busy PROM from other failures and try again.
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR_AS(SOURCE, "%s: E-EDID PROM is busy (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Rx_WriteEdid",
                 Status_UL);
    return ZEPERR_TIMEOUT;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Rx_WriteEdid", Status_UL);
  return Map(Status_UL);
}

// Follows the same order as DV_RxLoadEDID: pointers, interface and index, driver call, then the
// busy case ahead of the general mapping. The size pointer goes straight to the driver, so what it
// must hold on entry is the driver's rule.
uint32_t CQuarlGDvBoard::DV_RxReadEDID(int Rx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pBuffer_UB == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDv_X->Dv_Rx_ReadEdid(static_cast<uint8_t>(Rx_i), pBuffer_UB, pSize_UL);
  // Must be tested before the general failure below, which would otherwise log it and map it like
  // other errors.
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR_AS(SOURCE, "%s: E-EDID PROM is busy (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Rx_ReadEdid",
                 Status_UL);
    return ZEPERR_TIMEOUT;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Rx_ReadEdid", Status_UL);
  return Map(Status_UL);
}

// The transmit counterpart of DV_RxReadEDID, with the same checks and the same timeout answer for
// a busy PROM.
uint32_t CQuarlGDvBoard::DV_TxReadEDID(int Tx_i, uint8_t *pBuffer_UB, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pBuffer_UB == nullptr || pSize_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Tx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  const uint32_t Status_UL = pDv_X->Dv_Tx_ReadEdid(static_cast<uint8_t>(Tx_i), pBuffer_UB, pSize_UL);
  if (Status_UL == DRV_STS_CMD_STS_BIT_ERROR) {
    ZEP_ERROR_AS(SOURCE, "%s : E-EDID PROM is busy (%08xh)\n", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Tx_ReadEdid",
                 Status_UL);
    return ZEPERR_TIMEOUT;
  }
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s fails (%08xh)", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->Dv_Tx_ReadEdid", Status_UL);
  return Map(Status_UL);
}

// Chooses the preset from the mode, then from the board model, then from the input. On false the
// output is left as it was, so the caller must test the result before using it.
bool CQuarlGDvBoard::DV_GetEdidPreset(uint32_t Mode_UL, uint32_t StreamType_UL, uint32_t *pPreset_UL) {
  if (pPreset_UL == nullptr)
    return false;
  if (Mode_UL == ZEP_DV_MODE_DVI_D) {
    *pPreset_UL = ZEP_DV_EEDID_DVID_12GxC_HMI;
    return true;
  }
  if (Mode_UL != ZEP_DV_MODE_HDMI)
    return false;
  // On other models the stream type is not looked at, so even a stream that the switch below would
  // refuse gets the common preset.
  if (mpBoard_X->GetBoardModelULong() != MODEL_HDMI_ONLY) {
    *pPreset_UL = ZEP_DV_EEDID_HDMI_KAVRA_HMI;
    return true;
  }
  // On this model the inputs differ: RX0 and RX1 each have their own preset, RX2 and RX3 share the
  // common one, and other streams are refused.
  switch (StreamType_UL) {
  case ZEP_ST_RX0: *pPreset_UL = ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL5; return true;
  case ZEP_ST_RX1: *pPreset_UL = ZEP_DV_EEDID_HDMI_KAVRA_HMI_FRL3; return true;
  case ZEP_ST_RX2:
  case ZEP_ST_RX3: *pPreset_UL = ZEP_DV_EEDID_HDMI_KAVRA_HMI; return true;
  default: return false;
  }
}

// ---- Hot plug -----------------------------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_SetRXHPDState(uint8_t Rx_UB, uint32_t State_UL) {
  // The capability is virtual: in this class it answers true, but a derived board may turn it off,
  // and the request is then dropped with success.
  if (!DV_SupportHPDControl())
    return ZEPERR_NOERROR;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // ZEP_DV_HPDSTATE_ENABLE raises the line; every other state value is sent as 0.
  return Map(pDv_X->Dv_Channel_Rx_SetHpdState(Rx_UB, State_UL == ZEP_DV_HPDSTATE_ENABLE ? 1 : 0));
}

uint32_t CQuarlGDvBoard::DV_TxGetHpdState(int *pPlugged_i, uint64_t *pFirst_ULL, uint64_t *pSecond_ULL) {
  ZEP_OPERATION;
  if (pPlugged_i == nullptr || pFirst_ULL == nullptr || pSecond_ULL == nullptr) {
    ZEP_ERROR_AS(SOURCE, "Invalid pointer!\n");
    return ZEPERR_INVALIDPOINTER;
  }
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Starts at 0 because the plugged output is written even when the driver call fails; a driver
  // that stored nothing then yields 0 rather than an undefined value. Callers should check the
  // returned code before trusting the state.
  uint32_t State_UL = 0;
  const uint32_t Status_UL = pDv_X->GetIHpdDrvIF()->IHpdDrvIF_GetHpdSate(&State_UL, pFirst_ULL, pSecond_ULL);
  *pPlugged_i = static_cast<int>(State_UL);
  return Map(Status_UL);
}

// ---- Infoframes sent ----------------------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_TxSetHDMIAVIInfo(int Tx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  // The caller's pointer is tested before the interface, so a null infoframe is reported as such
  // even when there is no DV interface.
  if (pInfoFrame_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Tx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The record carries the shifted channel number while the driver call below takes the plain
  // index. Using one for the other would address the wrong channel where the two differ.
  const uint8_t Channel_UB = pDv_X->GetShiftedChanIdx(static_cast<uint8_t>(Tx_i));
  _DV_HDMI_AVI_INFOFRAME Record_X;
  BuildAviRecord(Channel_UB, *pInfoFrame_X, &Record_X);
  const uint32_t Status_UL = pDv_X->Dv_Tx_SetAviInfoframe(static_cast<uint8_t>(Tx_i), &Record_X);
  // A failure is logged here and then converted by the return below, which serves success and
  // failure alike.
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s failed (%08xh)\n",
                 "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->GetScpDvHdmiIF().SetAviInfoframe", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlGDvBoard::DV_TxSetHDMIVSInfo(int Tx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pInfoFrame_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Tx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The record is not cleared first, so BuildVsRecord is relied on to fill it before it is sent.
  DV_HDMI_VS_INFOFRAME Record_X;
  // As for the AVI infoframe, the shifted number goes into the record and the plain index to the
  // driver.
  BuildVsRecord(pDv_X->GetShiftedChanIdx(static_cast<uint8_t>(Tx_i)), *pInfoFrame_X, &Record_X);
  const uint32_t Status_UL = pDv_X->Dv_Tx_SetVsInfoframe(static_cast<uint8_t>(Tx_i), &Record_X);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s failed (%08xh)\n",
                 "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->GetScpDvHdmiIF().TxSetVsInfoframe", Status_UL);
  return Map(Status_UL);
}

uint32_t CQuarlGDvBoard::DV_TxSetHDMIHDRInfo(int Tx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pInfoFrame_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  // The index must be non-negative before it is narrowed to 8 bits for the two uses below.
  if (pDv_X == nullptr || Tx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  DV_HDMI_HDR_INFOFRAME Record_X;
  // Sending starts from the public bytes; UnpackHdrRecord does the reverse work for a received
  // frame.
  BuildHdrRecord(pDv_X->GetShiftedChanIdx(static_cast<uint8_t>(Tx_i)), *pInfoFrame_X, &Record_X);
  const uint32_t Status_UL = pDv_X->Dv_Tx_SetHdrInfoframe(static_cast<uint8_t>(Tx_i), &Record_X);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR_AS(SOURCE, "%s failed (%08xh)\n",
                 "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->GetScpDvHdmiIF().TxSetHdrInfoframe", Status_UL);
  return Map(Status_UL);
}

// ---- Infoframes received ---------------------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_RxGetHDMIAVIInfo(int Rx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pInfoFrame_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Two separate answers come back: the status says whether the query worked, Valid_i whether an
  // infoframe was there. Both start from zero, so a call that leaves them alone reads as no frame.
  _DV_HDMI_AVI_INFOFRAME Record_X{};
  int Valid_i = 0;
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetAviInfoframe(static_cast<uint8_t>(Rx_i), &Record_X, &Valid_i);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed (%08xh)", "GetQuarlGDvDrvIF()->GetScpDvHdmiIF().RxGetAviInfoframe", Status_UL);
    return Map(Status_UL);
  }
  // The query worked but there is no frame: the caller gets ZEPERR_NOTFOUND and its structure is
  // not changed.
  if (!Valid_i)
    return ZEPERR_NOTFOUND;
  // The length comes from the record's data array, so the public structure must be at least that
  // large. The record's header is not copied.
  std::memcpy(pInfoFrame_X, Record_X.Data_UC, sizeof(Record_X.Data_UC));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGDvBoard::DV_RxGetHDMIVSInfo(int Rx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pInfoFrame_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Same sequence as DV_RxGetHDMIAVIInfo, with the vendor-specific frame.
  DV_HDMI_VS_INFOFRAME Record_X{};
  int Valid_i = 0;
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetVsInfoframe(static_cast<uint8_t>(Rx_i), &Record_X, &Valid_i);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed (%08xh)",
                 "GetBrennAHdmiDrvIF()->GetQuarlGDvDrvIF()->GetScpDvHdmiIF().RxGetVendorSpecificInfoframe", Status_UL);
    return Map(Status_UL);
  }
  // Lets the caller tell an absent frame from a failed query; DV_Get3DMode treats the same case as
  // mode 0 with success.
  if (!Valid_i)
    return ZEPERR_NOTFOUND;
  std::memcpy(pInfoFrame_X, Record_X.Data_UC, sizeof(Record_X.Data_UC));
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGDvBoard::DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pPresent_i) {
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pPresent_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // An HDR frame counts as present if the driver marks it valid and its version byte is not 0. The
  // record itself is dropped here, and the output stays untouched when the query fails.
  DV_HDMI_HDR_INFOFRAME Record_X{};
  int Valid_i = 0;
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetHdrInfoframe(static_cast<uint8_t>(Rx_i), &Record_X, &Valid_i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  *pPresent_i = Valid_i && Record_X.Header_X.Version_UC != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGDvBoard::DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pInfoFrame_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  int32_t Present_i = 0;
  // This call also covers the checks missing above: it returns an error for a null interface or a
  // negative index, so pDv_X can be used below. Removing it would mean adding those tests here.
  if (uint32_t Error_UL = DV_RxGetHDMIHDRStatus(Rx_i, &Present_i))
    return Error_UL;
  if (!Present_i)
    return ZEPERR_NOTFOUND;
  DV_HDMI_HDR_INFOFRAME Record_X{};
  int Valid_i = 0;
  // The record is fetched a second time because the status call gives back a flag and not the
  // data.
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetHdrInfoframe(static_cast<uint8_t>(Rx_i), &Record_X, &Valid_i);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed (%08xh)", "GetQuarlGDvDrvIF()->GetScpDvHdmiIF().RxGetHdrInfoframe", Status_UL);
    return Map(Status_UL);
  }
  // Tested again since the frame may have gone between the two queries.
  if (!Valid_i)
    return ZEPERR_NOTFOUND;
  // The caller's structure is both read and written here, as bits 6-7 of its byte 2 are kept.
  UnpackHdrRecord(Record_X, pInfoFrame_X);
  return ZEPERR_NOERROR;
}

// ---- Derived values -----------------------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_GetColorEncoding(int Rx_i, _CORE_COLOR_ENCODING *pEncoding_E) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  // This function and DV_Get3DMode answer ZEPERR_BADARG for a null output, where the infoframe
  // getters answer ZEPERR_INVALIDPOINTER.
  if (pEncoding_E == nullptr)
    return ZEPERR_BADARG;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  _DV_HDMI_AVI_INFOFRAME Record_X{};
  int Valid_i = 0;
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetAviInfoframe(static_cast<uint8_t>(Rx_i), &Record_X, &Valid_i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // A signal without an AVI infoframe is not an error: the encoding becomes CORE_CE_NONE and the
  // call succeeds.
  if (!Valid_i) {
    *pEncoding_E = CORE_CE_NONE;
    return ZEPERR_NOERROR;
  }
  // The helper works on a copy that starts from the caller's value, so a frame that matches no
  // encoding leaves the caller's variable unchanged.
  _CORE_COLOR_ENCODING Encoding_E = *pEncoding_E;
  if (const uint32_t Error_UL = CCEA_861::GetInstance().GetDvColorEncoding(Record_X, &Encoding_E)) {
    ZEP_ERROR_AS(SOURCE, "%s doesn't correspond to any color encoding\n", "AviInfoframe_X");
    return Error_UL;
  }
  *pEncoding_E = Encoding_E;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGDvBoard::DV_Get3DMode(int Rx_i, uint32_t *pMode_UL) {
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pMode_UL == nullptr)
    return ZEPERR_BADARG;
  if (pDv_X == nullptr || Rx_i < 0)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The format is in the top three bits of one data byte, the structure in the top four of the
  // next. Bytes 0x40 and 0x80 give 2 and 8, which HDMI defines as a 3D format and side-by-side
  // half. No frame gives mode 0 with success.
  DV_HDMI_VS_INFOFRAME Record_X{};
  int Valid_i = 0;
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetVsInfoframe(static_cast<uint8_t>(Rx_i), &Record_X, &Valid_i);
  if (Status_UL != DRV_STS_SUCCESS)
    return Map(Status_UL);
  // Record bytes 12 and 13: the HDMI video format and the 3D structure.
  *pMode_UL = Valid_i ? GetHdmi3DMode(Record_X.Data_UC[3] >> 5, Record_X.Data_UC[4] >> 4) : 0;
  return ZEPERR_NOERROR;
}

uint32_t CQuarlGDvBoard::DV_GetRXHDMILinkStatus(uint32_t Rx_UL, _DV_HDMI_RX_GET_LINK_STATUS *pStatus_X) {
  ZEP_OPERATION;
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pStatus_X == nullptr)
    return ZEPERR_INVALIDPOINTER;
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The index is unsigned, so there is no negative test, but it is cut to 8 bits: 256 would reach
  // the driver as channel 0.
  const uint32_t Status_UL = pDv_X->Dv_Channel_Rx_GetLinkStatus(static_cast<uint8_t>(Rx_UL), pStatus_X);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR_AS(SOURCE, "%s failed (%08xh)", "GetQuarlGDrvIF()->GetQuarlGDvDrvIF()->GetScpDvHdmiIF().RxGetLinkStatus",
                 Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// ---- Colour-space converter ----------------------------------------------------------------------------
uint32_t CQuarlGDvBoard::DV_ConfigureCSC(bool Rx_B, uint32_t Channel_UL, uint32_t ColorSpace_UL, uint32_t Packing_UL,
                                         bool Wide_B) {
  CQuarlGDvDrvIF *pDv_X = GetQuarlGDvDrvIF();
  if (pDv_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The two ends of the conversion come from different arguments: the packing gives the colour
  // space of the buffers, ColorSpace_UL the encoding on the cable.
  const _CORE_COLOR_SPACE Space_E = Core_DataFormatToColorSpace(ZEP2CORE_BufferPacking(Packing_UL));
  const _CORE_COLOR_ENCODING Encoding_E = static_cast<_CORE_COLOR_ENCODING>(ZEP2DVI_CS(ColorSpace_UL));
  int Needed_i = 0;
  // A packing with no known colour space, or a pair that GetCscEnable refuses, is rejected before
  // the hardware is touched.
  if (Space_E == CORE_CS_UNKNOWN || !GetCscEnable(Encoding_E, Space_E, &Needed_i))
    return ZEPERR_BADARG;
  // When both ends already agree the call succeeds without writing to the converter, so the
  // settings it holds stay as they are.
  if (!Needed_i)
    return ZEPERR_NOERROR;
  _CORE_CSC_MATRIX Matrix_X{};
  // The source comes first in both calls: receiving converts from the cable encoding to the buffer
  // colour space, transmitting the other way round.
  const int Filled_i = Rx_B ? DV_FillCscMatrixIn(Encoding_E, Wide_B, Space_E, &Matrix_X)
                            : DV_FillCscMatrixOut(Space_E, Encoding_E, Wide_B, &Matrix_X);
  if (!Filled_i)
    return ZEPERR_BADARG;
  // The last argument gives the direction, 0 for receive and 1 for transmit. The channel is passed
  // on as the caller gave it, with no shift or range check.
  return Map(pDv_X->GetICscDrvIF()->ICscDrvIF_Configure(Channel_UL, &Matrix_X, Rx_B ? 0 : 1));
}
