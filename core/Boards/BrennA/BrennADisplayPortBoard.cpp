/*
 * Connects a BrennA board with DisplayPort to its driver interface: it picks the E-EDID preset,
 * turns raw receive status into a pixel clock and colour encoding, reads link status and sets
 * output audio. The link and audio methods look up the interface through a capability check and a
 * cast, take a CScpHold, then make one driver call whose status goes through Map. The preset and
 * clock methods work from their arguments and make no driver call. CreateDrvIF supplies the driver
 * interface, so it has to run before any lookup.
 */
#include "core/Boards/BrennA/BrennADisplayPortBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Display/VESA_DisplayPort_Standard.h"
#include "core/Dv/DvConversions.h"

using namespace CBrennADisplayPortDrvIF_NS;
using namespace DvConversions_NS;

CBrennADisplayPortBoard::CBrennADisplayPortBoard(const BoardDescription &Description_X)
    : CBrennABoard(Description_X, DisplayPortDriverDescription()) {}

// CloseBoard runs here because virtual calls made from a base destructor would no longer reach the
// overrides of this class.
CBrennADisplayPortBoard::~CBrennADisplayPortBoard() { CloseBoard(); }

uint32_t CBrennADisplayPortBoard::GetNbOfBoard() { return DisplayPortBoardCount(); }

void CBrennADisplayPortBoard::CreateDrvIF() { SetDrvIF(CreateDisplayPortDrvIF(GetBoardDescription())); }

CBrennADrvIF_NS::CBrennADrvIF *CBrennADisplayPortBoard::GetBrennADisplayPortDrvIF() {
  // The capability question writes the refusal when the board lacks DisplayPort.
  return DV_SupportDisplayPort() ? GetBrennADrvIF() : nullptr;
}

IDvDisplayPortDrvIF *CBrennADisplayPortBoard::GetDvDisplayPortDrvIF() {
  // The cast gives null both for a null argument and for a driver interface that does not
  // implement the DisplayPort part, so callers need one null test.
  return dynamic_cast<IDvDisplayPortDrvIF *>(GetBrennADisplayPortDrvIF());
}

bool CBrennADisplayPortBoard::DV_GetEdidPreset(uint32_t Mode_UL, uint32_t, uint32_t *pPreset_UL) {
  // A false return leaves *pPreset_UL unwritten; the stream type plays no part in the choice.
  if (Mode_UL != ZEP_DV_MODE_DISPLAYPORT || pPreset_UL == nullptr)
    return false;
  *pPreset_UL = ZEP_DV_EEDID_DISPLAYPORT_1_2;
  return true;
}

// The status words at bytes 20 and 24 carry the stream clock ratio M/N, the
// one at byte 72 the link-bandwidth code (the link symbol clock in 27 MHz
// steps), bytes 15 and 16 the MISC0 and MISC1 attributes.
uint32_t CBrennADisplayPortBoard::DV_RxDetectInterfaceDependantDigitalInfo(int, const _DV_RX_GET_CHANNEL_STATUS &S_X,
                                                                           DV_RX_DETECTED_DIGITAL_INFO *pInfo_X) {
  ZEP_OPERATION;
  if (pInfo_X == nullptr)
    return ZEPERR_BADARG;
  const double M_d = S_X.HorizontalPorches_UL, N_d = S_X.VerticalPorches_UL;
  // Worked example: code 20 gives 20 * 27 = 540 MHz, and a ratio M/N of 0.275 then gives a pixel
  // clock of 148.5 MHz.
  const uint32_t LinkClock_UL = S_X.PixelClock_UL * 27u;
  // No ratio yet (N = 0): no pixel clock rather than an infinite one.
  pInfo_X->PxlClk_d = N_d > 0 ? M_d / N_d * LinkClock_UL : 0;
  pInfo_X->DualLink_B = 0;
  pInfo_X->Mode3D_UL = 0;
  _CORE_COLOR_ENCODING Encoding_E = CORE_CE_NONE;
  const auto &Standard_X = VESA_DisplayPort_Standard_NS::CVESA_DisplayPort_Standard::GetInstance();
  // An unknown encoding is reported but does not fail the call, since the clock is still useful.
  // ColorEncoding_E then keeps the value it had on entry, so a caller that needs a defined one
  // must set it beforehand.
  if (Standard_X.GetDvColorEncoding(S_X.ScanFlags_UB, S_X.Status2_UB, &Encoding_E) != ZEPERR_NOERROR)
    ZEP_ERROR("Misc0_UB & Misc1_UB don't correspond to any color encoding");
  else
    pInfo_X->ColorEncoding_E = Encoding_E;
  return ZEPERR_NOERROR;
}

uint32_t CBrennADisplayPortBoard::DV_GetDPLinkStatus(bool Rx_B, uint32_t Channel_UL, _ZEP_DV_DPLINKSTATUS *pStatus_X) {
  ZEP_OPERATION;
  if (pStatus_X == nullptr) {
    ZEP_ERROR("A pointer is NULL: %s = %d", "pLinkStatus_E", 0);
    if (Feature(mB, 5))
      return ZEPERR_BADARG;
  }
  IDvDisplayPortDrvIF *pDrvIF_X = GetDvDisplayPortDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INVALIDHANDLE;
  // The driver takes a byte-wide channel, so the caller's number must stay below 256.
  const uint8_t Channel_UB = static_cast<uint8_t>(Channel_UL);
  // The hold is a local object, so it lasts until the driver call and the copy of its result are
  // done. Its own error is returned without going through Map.
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  if (Rx_B) {
    _RX_DISPLAYPORT_LINK_STATUS Link_X{};
    if (uint32_t Status_UL = pDrvIF_X->DvDisplayPort_Rx_GetLinkStatus(Channel_UB, &Link_X)) {
      ZEP_ERROR("%s failed!", "GetDvDisplayPortDrvIF()->DvDisplayPort_Rx_GetLinkStatus");
      return Map(Status_UL);
    }
    *pStatus_X = {sizeof(*pStatus_X), Link_X.ConnectionStatus_UB, Link_X.LinkFlagA_UL, Link_X.LinkFlagB_UL,
                  Link_X.LinkRate_UL};
    return ZEPERR_NOERROR;
  }
  // The transmit record has one flag word where the receive record has two, so LinkFlag_UL fills
  // both flag fields of the public status.
  _TX_DISPLAYPORT_LINK_STATUS Link_X{};
  if (uint32_t Status_UL = pDrvIF_X->DvDisplayPort_Tx_GetLinkStatus(Channel_UB, &Link_X)) {
    ZEP_ERROR("%s failed!", "GetDvDisplayPortDrvIF()->DvDisplayPort_Tx_GetLinkStatus");
    return Map(Status_UL);
  }
  *pStatus_X = {sizeof(*pStatus_X), Link_X.SinkStatus_UB, Link_X.LinkFlag_UL, Link_X.LinkFlag_UL, Link_X.LinkRate_UL};
  return ZEPERR_NOERROR;
}

uint32_t CBrennADisplayPortBoard::DV_TxSetAudioConfig(int Tx_i, const _ZEP_DV_AUDIO_INFOFRAME &InfoFrame_X) {
  IDvDisplayPortDrvIF *pDrvIF_X = GetDvDisplayPortDrvIF();
  if (pDrvIF_X == nullptr)
    return ZEPERR_INVALIDHANDLE;
  // Zero-initialised, so the record fields not set below reach the driver as 0.
  _TX_DISPLAYPORT_SET_AUDIO_CONFIG Config_X{};
  Config_X.SamplingFrequency_UL = DV_AudioInfoFrame_DecodeSamplingFrequency(InfoFrame_X);
  Config_X.ChannelCount_UB = static_cast<uint8_t>(DV_AudioInfoFrame_DecodeChannelCount(InfoFrame_X));
  Config_X.pByte_UB[2] = InfoFrame_X.SpeakerPlacement; // record byte 14
  CScpHold Hold_X(*this);
  if (Hold_X.Error())
    return Hold_X.Error();
  return Map(pDrvIF_X->DvDisplayPort_Tx_SetAudioConfig(static_cast<uint8_t>(Tx_i), &Config_X));
}
