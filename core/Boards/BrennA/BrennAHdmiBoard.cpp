/*
 * Describes the signal on an HDMI input by reading its AVI, vendor-specific and HDR infoframes
 * through the driver interface. The readers look up the receive interface, let the driver fill a
 * local record and a validity flag, and translate a driver failure with Map. A missing infoframe
 * is not a driver failure: the methods that return a whole infoframe answer ZEPERR_NOTFOUND, while
 * the encoding, 3D mode and HDR status fall back to a default and succeed. Signal detection
 * computes the pixel clock from the frame timing and builds on the 3D and encoding readers. None
 * of these reads takes a CScpHold.
 */
#include "core/Boards/BrennA/BrennAHdmiBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/Cea861.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvInfoFrameRecords.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>

using namespace CBrennAHdmiDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;

namespace {
// Stands for "no AVI infoframe" in the result of DV_GetColorEncoding, so callers can tell that
// case from a driver error.
constexpr uint32_t ENCODING_NONE = 18;
uint8_t ChannelOf(int Rx_i) { return static_cast<uint8_t>(Rx_i); }
} // namespace

CBrennAHdmiBoard::CBrennAHdmiBoard(const BoardDescription &Description_X)
    : CBrennABoard(Description_X, HdmiDriverDescription()) {}

// Closed in this destructor, while calls to virtual methods still reach the overrides of this
// class.
CBrennAHdmiBoard::~CBrennAHdmiBoard() { CloseBoard(); }

uint32_t CBrennAHdmiBoard::GetNbOfBoard() { return HdmiBoardCount(); }

void CBrennAHdmiBoard::CreateDrvIF() { SetDrvIF(CreateHdmiDrvIF(GetBoardDescription())); }

CBrennADrvIF_NS::CBrennADrvIF *CBrennAHdmiBoard::GetBrennAHdmiDrvIF() {
  return DV_SupportHdmi() ? GetBrennADrvIF() : nullptr;
}

IRxDvHdmiDrvIF *CBrennAHdmiBoard::GetRxDvHdmiDrvIF() {
  // Null when HDMI is not reported or the driver interface lacks the receive part; the readers
  // below turn that into ZEPERR_INCOHERENTLIBSTATE.
  return dynamic_cast<IRxDvHdmiDrvIF *>(GetBrennAHdmiDrvIF());
}

bool CBrennAHdmiBoard::DV_GetEdidPreset(uint32_t Mode_UL, uint32_t, uint32_t *pPreset_UL) {
  if (pPreset_UL == nullptr)
    return false;
  // The board serves two modes, DVI-D and HDMI, each with its own preset. Any other mode returns
  // false and leaves the output unwritten.
  if (Mode_UL == ZEP_DV_MODE_DVI_D) {
    *pPreset_UL = ZEP_DV_EEDID_DVID_ZENTO_HMI;
    return true;
  }
  if (Mode_UL == ZEP_DV_MODE_HDMI) {
    *pPreset_UL = ZEP_DV_EEDID_HDMI_ZENTO_HMI;
    return true;
  }
  return false;
}

// The controller reports the frame period in units of 5 ns.
uint32_t CBrennAHdmiBoard::DV_RxDetectInterfaceDependantDigitalInfo(int Rx_i, const _DV_RX_GET_CHANNEL_STATUS &S_X,
                                                                    DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  // PixelClock_UL holds the frame period here, not a clock. Example: 3333333 units are about
  // 16666665 ns, and a total raster of 2200 x 1125 = 2475000 pixels times 1000 / 16666665 gives
  // about 148.5 MHz. A zero period gives 0 instead of a division by zero.
  const double Period_d = S_X.PixelClock_UL * 5.0;
  pInfo_X->PxlClk_d = Period_d > 0 ? static_cast<double>(S_X.HorizontalTotal_UW) * static_cast<double>(S_X.VerticalTotal_UW) * (1000.0 / Period_d) : 0;
  pInfo_X->DualLink_B = 0;
  pInfo_X->PhysicalCoding_UL = 0;
  pInfo_X->FrlLaneCount_UB = 0;
  pInfo_X->FrlLinkSpeed_UL = 0;
  // The clock and the fixed fields are already written at this point, so a failure here or in the
  // encoding step returns an error with pInfo_X partly filled.
  if (uint32_t Error_UL = DV_Get3DMode(Rx_i, &pInfo_X->Mode3D_UL))
    return Error_UL;
  return DV_GetColorEncoding(Rx_i, &pInfo_X->ColorEncoding_E);
}

uint32_t CBrennAHdmiBoard::DV_GetColorEncoding(int Rx_i, uint32_t *pEncoding_UL) {
  ZEP_OPERATION;
  if (pEncoding_UL == nullptr)
    return ZEPERR_BADARG;
  IRxDvHdmiDrvIF *pDrvIF_X = GetRxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  _DV_HDMI_AVI_INFOFRAME Frame_X{};
  int Valid_i = 0;
  if (uint32_t Status_UL = pDrvIF_X->DvHdmi_RxGetAviInfoframe(ChannelOf(Rx_i), &Frame_X, &Valid_i))
    return Map(Status_UL);
  // The driver call can succeed without an infoframe being present, so validity is tested apart
  // from the status.
  if (!Valid_i) {
    *pEncoding_UL = ENCODING_NONE;
    return ZEPERR_NOERROR;
  }
  _CORE_COLOR_ENCODING Encoding_E = CORE_CE_NONE;
  // An encoding that the CEA-861 lookup rejects is reported, yet the call succeeds and
  // *pEncoding_UL keeps its previous value.
  if (CCEA_861::GetInstance().GetDvColorEncoding(Frame_X, &Encoding_E) != ZEPERR_NOERROR)
    ZEP_ERROR("%s doesn't correspond to any color encoding", "AviInfoframe_X");
  else
    *pEncoding_UL = Encoding_E;
  return ZEPERR_NOERROR;
}

uint32_t CBrennAHdmiBoard::DV_Get3DMode(int Rx_i, uint32_t *pMode_UL) {
  if (pMode_UL == nullptr)
    return ZEPERR_BADARG;
  IRxDvHdmiDrvIF *pDrvIF_X = GetRxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // The shifts below keep the top three bits of one byte and the top four of the next: 0x40 >> 5
  // gives format 2 and 0x80 >> 4 gives structure 8.
  DV_HDMI_VS_INFOFRAME Frame_X{};
  int Valid_i = 0;
  if (uint32_t Status_UL = pDrvIF_X->DvHdmi_RxGetVendorInfoframe(ChannelOf(Rx_i), &Frame_X, &Valid_i))
    return Map(Status_UL);
  // Payload bytes 4 and 5: the HDMI video format and the 3D structure.
  *pMode_UL = Valid_i ? GetHdmi3DMode(Frame_X.Data_UC[3] >> 5, Frame_X.Data_UC[4] >> 4) : 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrennAHdmiBoard::DV_RxGetHDMIAVIInfo(int Rx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  IRxDvHdmiDrvIF *pDrvIF_X = GetRxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  _DV_HDMI_AVI_INFOFRAME Frame_X{};
  int Valid_i = 0;
  if (uint32_t Status_UL = pDrvIF_X->DvHdmi_RxGetAviInfoframe(ChannelOf(Rx_i), &Frame_X, &Valid_i)) {
    // The report carries the raw driver status; the caller receives the mapped one.
    ZEP_ERROR("%s failed (%08xh)", "GetBrennAHdmiDrvIF()->DvHdmi_GetAviInfoframe", Status_UL);
    return Map(Status_UL);
  }
  if (!Valid_i)
    return ZEPERR_NOTFOUND;
  // Copies the payload without the record's header. The smaller of the two sizes limits the copy,
  // so neither structure is overrun, and bytes of a larger caller structure beyond it stay as they
  // were.
  std::memcpy(pInfoFrame_X, Frame_X.Data_UC, std::min(sizeof(*pInfoFrame_X), sizeof(Frame_X.Data_UC)));
  return ZEPERR_NOERROR;
}

uint32_t CBrennAHdmiBoard::DV_RxGetHDMIVSInfo(int Rx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  IRxDvHdmiDrvIF *pDrvIF_X = GetRxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  DV_HDMI_VS_INFOFRAME Frame_X{};
  int Valid_i = 0;
  if (uint32_t Status_UL = pDrvIF_X->DvHdmi_RxGetVendorInfoframe(ChannelOf(Rx_i), &Frame_X, &Valid_i)) {
    ZEP_ERROR("%s failed (%08xh)", "GetBrennAHdmiDrvIF()->DvHdmi_GetVsInfoframe", Status_UL);
    return Map(Status_UL);
  }
  if (!Valid_i)
    return ZEPERR_NOTFOUND;
  std::memcpy(pInfoFrame_X, Frame_X.Data_UC, std::min(sizeof(*pInfoFrame_X), sizeof(Frame_X.Data_UC)));
  return ZEPERR_NOERROR;
}

// An absent infoframe is a normal answer: status 0 with ZEPERR_NOERROR.
uint32_t CBrennAHdmiBoard::DV_RxGetHDMIHDRStatus(int Rx_i, int32_t *pStatus_i) {
  if (pStatus_i == nullptr)
    return ZEPERR_BADARG;
  IRxDvHdmiDrvIF *pDrvIF_X = GetRxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  DV_HDMI_HDR_INFOFRAME Frame_X{};
  int Valid_i = 0;
  if (uint32_t Status_UL = pDrvIF_X->DvHdmi_RxGetHdrInfoframe(ChannelOf(Rx_i), &Frame_X, &Valid_i))
    return Map(Status_UL);
  // Record byte 5, the infoframe's version: the controller's answer carries
  // the type and the version, not the length.
  *pStatus_i = Valid_i && Frame_X.Header_X.Version_UC != 0 ? 1 : 0;
  return ZEPERR_NOERROR;
}

uint32_t CBrennAHdmiBoard::DV_RxGetHDMIHDRInfo(int Rx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  int32_t Hdr_i = 0;
  // Asking for the status first rejects a frame with version 0, and it also returns an error when
  // there is no receive interface, which is why the interface is used below without another null
  // test.
  if (uint32_t Error_UL = DV_RxGetHDMIHDRStatus(Rx_i, &Hdr_i))
    return Error_UL;
  if (!Hdr_i)
    return ZEPERR_NOTFOUND;
  DV_HDMI_HDR_INFOFRAME Frame_X{};
  int Valid_i = 0;
  if (uint32_t Status_UL = GetRxDvHdmiDrvIF()->DvHdmi_RxGetHdrInfoframe(ChannelOf(Rx_i), &Frame_X, &Valid_i)) {
    ZEP_ERROR("%s failed (%08xh)", "GetBrennAHdmiDrvIF()->DvHdmi_GetHdrInfoframe", Status_UL);
    return Map(Status_UL);
  }
  // The infoframe is read a second time, and the input may have lost it since the status call, so
  // validity is tested again.
  if (!Valid_i)
    return ZEPERR_NOTFOUND;
  pInfoFrame_X->Version = Frame_X.Header_X.Version_UC;
  pInfoFrame_X->Length = Frame_X.Header_X.Length_UC;
  // Keeps the low three bits and drops the rest of the byte: 0x0A becomes 2. The descriptor id
  // below is masked the same way.
  pInfoFrame_X->Eotf = Frame_X.Eotf_UC & 7;
  pInfoFrame_X->StaticMetadataDescriptorId = Frame_X.Descriptor_UC & 7;
  std::memcpy(HdrMetadataBytes(*pInfoFrame_X), Frame_X.Metadata_UC,
              std::min<size_t>(DV_HDR_METADATA_BYTES, sizeof(Frame_X.Metadata_UC)));
  return ZEPERR_NOERROR;
}
