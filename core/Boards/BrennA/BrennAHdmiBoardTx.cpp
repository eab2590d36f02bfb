// The HDMI outputs of the BrennA HDMI board: the AVI, vendor-specific, HDR
// and audio infoframes they send and their audio configuration.

#include "core/Boards/BrennA/BrennAHdmiBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "core/Dv/DvConversions.h"
#include "core/Dv/DvHdmiTxRecords.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <algorithm>
#include <cstring>

using namespace CBrennAHdmiDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace DvConversions_NS;

namespace {
// Driver calls take a byte-wide channel, so the output index must lie between 0 and 255.
uint8_t ChannelOf(int Tx_i) { return static_cast<uint8_t>(Tx_i); }
// The controller reads the caller's flag from byte 3 of each record.
void SetFlag(DV_INFOFRAME_HEADER &Header_X, int Flag_i) { Header_X.Reserved0_UC[2] = static_cast<uint8_t>(Flag_i); }
} // namespace

ITxDvHdmiDrvIF *CBrennAHdmiBoard::GetTxDvHdmiDrvIF() {
  // Null without HDMI support or when the driver interface has no transmit part. Callers look it
  // up before building a record, so nothing is sent in that case.
  return dynamic_cast<ITxDvHdmiDrvIF *>(GetBrennAHdmiDrvIF());
}

// Each send holds the controller; a failure names the call.
uint32_t CBrennAHdmiBoard::SendTx(const std::function<uint32_t()> &Send_X, const char *pCall_c, const char *pCaller_c) {
  // The default argument __builtin_FUNCTION() is evaluated where SendTx is called, so reports
  // carry the name of the public method, for instance DV_TxSetHDMIAVIInfo, rather than SendTx.
  ZEP_REPORT_AS(pCaller_c);
  // Taken before Send_X runs and kept until the return, so it covers the whole driver call. If the
  // hold fails, Send_X is not run.
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  if (const uint32_t Status_UL = Send_X()) {
    ZEP_ERROR("%s failed (%08xh)", pCall_c, Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrennAHdmiBoard::DV_TxSetHDMIAVIInfo(int Tx_i, _ZEP_DV_HDMI_AVI_INFOFRAME *pInfoFrame_X, int Flag_i) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  ITxDvHdmiDrvIF *pDrvIF_X = GetTxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Not initialised here; BuildAviRecord fills it. The flag is set after the build so that the
  // build cannot overwrite it.
  _DV_HDMI_AVI_INFOFRAME Record_X;
  DvHdmiTxRecords_NS::BuildAviRecord(ChannelOf(Tx_i), *pInfoFrame_X, &Record_X);
  SetFlag(Record_X.Header_X, Flag_i);
  // The lambda captures locals by reference. That works because SendTx runs it before returning; a
  // deferred send would need its own copy of the record.
  return SendTx([&] { return pDrvIF_X->DvHdmi_TxSetAviInfoframe(ChannelOf(Tx_i), &Record_X); },
                "GetBrennAHdmiDrvIF()->DvHdmi_SetAviInfoframe");
}

uint32_t CBrennAHdmiBoard::DV_TxSetHDMIVSInfo(int Tx_i, _ZEP_DV_HDMI_VS_INFOFRAME *pInfoFrame_X, int Flag_i) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  ITxDvHdmiDrvIF *pDrvIF_X = GetTxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  DV_HDMI_VS_INFOFRAME Record_X;
  // Same order as for the AVI record: build, then flag, then send.
  DvHdmiTxRecords_NS::BuildVsRecord(ChannelOf(Tx_i), *pInfoFrame_X, &Record_X);
  SetFlag(Record_X.Header_X, Flag_i);
  return SendTx([&] { return pDrvIF_X->DvHdmi_TxSetVsInfoframe(ChannelOf(Tx_i), &Record_X); },
                "GetBrennAHdmiDrvIF()->DvHdmi_SetVsInfoframe");
}

// Public bytes 27 to 29 are only filled on input: the record has no room for them.
uint32_t CBrennAHdmiBoard::DV_TxSetHDMIHDRInfo(int Tx_i, _ZEP_DV_HDMI_HDR_INFOFRAME *pInfoFrame_X, int Flag_i) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  ITxDvHdmiDrvIF *pDrvIF_X = GetTxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  DV_HDMI_HDR_INFOFRAME Record_X;
  DvHdmiTxRecords_NS::BuildHdrRecord(ChannelOf(Tx_i), *pInfoFrame_X, &Record_X);
  SetFlag(Record_X.Header_X, Flag_i);
  // The record is complete before SendTx takes the hold, so the hold spans no more than the driver
  // call and its error report.
  return SendTx([&] { return pDrvIF_X->DvHdmi_TxSetHdrInfoframe(ChannelOf(Tx_i), &Record_X); },
                "GetBrennAHdmiDrvIF()->DvHdmi_SetHdrInfoframe");
}

uint32_t CBrennAHdmiBoard::DV_TxSetHDMIAudioInfo(int Tx_i, _ZEP_DV_AUDIO_INFOFRAME *pInfoFrame_X, int Flag_i) {
  ZEP_OPERATION;
  if (pInfoFrame_X == nullptr)
    return ZEPERR_BADARG;
  ITxDvHdmiDrvIF *pDrvIF_X = GetTxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Audio has no record with a header: the driver receives five payload bytes, with the flag as a
  // separate argument. Bytes that the public structure does not cover would go out as 0.
  uint8_t pPayload_UB[5] = {};
  std::memcpy(pPayload_UB, pInfoFrame_X, std::min(sizeof(pPayload_UB), sizeof(*pInfoFrame_X)));
  return SendTx([&] { return pDrvIF_X->DvHdmi_TxSetAudioInfoframe(ChannelOf(Tx_i), pPayload_UB, static_cast<uint8_t>(Flag_i)); },
                "GetBrennAHdmiDrvIF()->DvHdmi_SetAudioInfoframe");
}

uint32_t CBrennAHdmiBoard::DV_TxSetAudioConfig(int Tx_i, const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) {
  ITxDvHdmiDrvIF *pDrvIF_X = GetTxDvHdmiDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Takes the hold itself instead of using SendTx, so a driver failure is returned through Map
  // without an error report.
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  // The sampling frequency is the one value passed on; unlike the DisplayPort board, the channel
  // count and speaker placement are not sent.
  return Map(pDrvIF_X->DvHdmi_TxSetAudioConfig(ChannelOf(Tx_i), DV_AudioInfoFrame_DecodeSamplingFrequency(InfoFrame_X)));
}
