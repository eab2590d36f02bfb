// The board's channels: types and modes of the board part of the shared
// block, the core channel properties and the channel status detection.

#include "core/Board/Board.h"

#include "Repository/Video/StreamTypeHelpers.h"
#include "core/BrdExt/StreamingBrdExt.h"

namespace {
// FAMILY_MASK keeps the top byte of a property identifier, which is the key of the board's
// extension map. The two INVALID values are returned in place of a type or mode, so callers meet
// them as data and not as a status.
enum : uint32_t {
  FAMILY_MASK = 0xFF000000,
  CHNTYPE_INVALID = 16,
  CHNMODE_INVALID = 2,
  DBG_MASK_CHANNEL_MODE = 0x100,
};
}

// The index is checked before the shared block, so a bad index gives 16 even when the block is
// absent; a good index without the block gives 0. The bound is the capacity of the block, not the
// number of physical channels.
uint32_t CBoard::GetChnType(bool Rx_B, uint32_t Channel_UL) const {
  ZEP_OPERATION;
  if (Channel_UL >= BOARD_SHAREDINFO_MAX_CHANNELS) {
    if (Rx_B)
      ZEP_ERROR("Invalid RX channel index (%08xh)", Channel_UL);
    else
      ZEP_ERROR("Invalid TX channel index (%08xh)", Channel_UL);
    return CHNTYPE_INVALID;
  }
  if (!mpBoardSharedInfo_X)
    return 0;
  return Rx_B ? mpBoardSharedInfo_X->pRxChnType_E[Channel_UL] : mpBoardSharedInfo_X->pTxChnType_E[Channel_UL];
}

// Relies on the driver numbering its channel type properties consecutively in each direction: RX
// channel 3 gives DRVPROP_RX_CHANNEL_TYPE_0 + 3. An index out of range gives 0xFFFFFFFF and leaves
// no error text.
uint32_t CBoard::GetChnTypePropertyIdx(bool Rx_B, uint32_t Channel_UL) {
  if (Channel_UL >= BOARD_SHAREDINFO_MAX_CHANNELS)
    return 0xFFFFFFFF;
  return (Rx_B ? SkelDrvProtocol_NS::DRVPROP_RX_CHANNEL_TYPE_0 : SkelDrvProtocol_NS::DRVPROP_TX_CHANNEL_TYPE_0) +
         Channel_UL;
}

// Modes 0 and 1 pass through unchanged; anything above, such as 5, becomes 2.
uint32_t CBoard::CORE2DRV_ChnMode(uint32_t Mode_UL) { return Mode_UL <= 1 ? Mode_UL : CHNMODE_INVALID; }

// A bad index and a missing shared block both give 2, without an error text, so the caller cannot
// tell them apart.
uint32_t CBoard::GetChnMode(uint32_t Channel_UL) const {
  if (Channel_UL >= BOARD_SHAREDINFO_MAX_CHANNELS || !mpBoardSharedInfo_X)
    return CHNMODE_INVALID;
  return mpBoardSharedInfo_X->pChnMode_E[Channel_UL];
}

// Success here lets SetChnMode, which returns this result as its own, succeed on a board with
// nothing more to configure.
uint32_t CBoard::SetBoardChnMode(uint32_t, uint32_t) {
  ZEP_OPERATION;
  DBG_TRACE_IF(DBG_MASK_CHANNEL_MODE, GL_pLibName_c, "**WRN: This board has no channel mode configuration");
  return ZEPERR_NOERROR;
}

// Mode_UL is not range-checked here; SetChannelProperty does that before it calls.
uint32_t CBoard::SetChnMode(uint32_t Channel_UL, uint32_t Mode_UL) {
  ZEP_OPERATION;
  if (Channel_UL >= BOARD_SHAREDINFO_MAX_CHANNELS) {
    ZEP_ERROR("Invalid channel index (%08xh)", Channel_UL);
    return ZEPERR_BADARG;
  }
  if (!mpBoardSharedInfo_X)
    return ZEPERR_NOTINITIALIZED;
  // Comes before the stream check, so asking for the current mode succeeds even while streams are
  // open, and the driver is not called.
  if (mpBoardSharedInfo_X->pChnMode_E[Channel_UL] == Mode_UL)
    return ZEPERR_NOERROR;
  // One mode entry serves both directions of a channel index, so streams of either direction block
  // the change: 1 open RX and 2 open TX give 3, and the call is refused.
  uint32_t Opened_UL = GetOpenedRxStreamCnt(Channel_UL) + GetOpenedTxStreamCnt(Channel_UL);
  if (Opened_UL != 0) {
    ZEP_ERROR("Cannot setup the channel mode, number of opened channel counter = %d", static_cast<int>(Opened_UL));
    return ZEPERR_STREAMUSED;
  }
  mpBoardSharedInfo_X->pChnMode_E[Channel_UL] = Mode_UL;
  CStreamDrvIF *pDrvIF = MainDrvIF();
  // A missing driver interface is turned into a failed driver status, so both cases leave through
  // the same conversion below.
  uint32_t Status_UL = pDrvIF ? pDrvIF->DriverProperty_SetValue(CStreamDrvIF::GetChnModePropertyIdx(Channel_UL), Mode_UL)
                              : static_cast<uint32_t>(SkelDrvProtocol_NS::DRV_STS_FAILED);
  if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS)
    return DrvSts2ZEPErr(Status_UL);
  return SetBoardChnMode(Channel_UL, Mode_UL);
}

// The channel's type and mode select an extension identifier, and the extension found under it
// does the detection. The bound is the physical channel count of the requested direction, tighter
// than the one in GetChnType.
uint32_t CBoard::DetectChnSts(bool Rx_B, uint32_t Channel_UL, uint32_t *pStatus_UL) {
  ZEP_OPERATION;
  uint32_t Count_UL = Rx_B ? GetNbOfPhysicalRx() : GetNbOfPhysicalTx();
  if (Channel_UL >= Count_UL) {
    ZEP_ERROR("This channel doesn't exist on this board");
    return ZEPERR_INVALIDHANDLE;
  }
  uint32_t ExtId_UL = GetBrdExtIdOfChnType(GetChnType(Rx_B, Channel_UL), GetChnMode(Channel_UL));
  if (ExtId_UL == 0) {
    ZEP_ERROR("This channel type doesn't correspond to a valid board ext ID");
    return ZEPERR_BADARG;
  }
  auto It = mBrdExts.find(ExtId_UL);
  // The cast gives null for an extension that is not a streaming one, so a missing extension and
  // one of the wrong kind end in the same error.
  auto *pExt = It == mBrdExts.end() ? nullptr : dynamic_cast<CStreamingBrdExt *>(It->second);
  if (!pExt) {
    ZEP_ERROR("No board extension (%08xh) associated with this channel type", ExtId_UL);
    return ZEPERR_INCOHERENTLIBSTATE;
  }
  return pExt->DetectChnSts(Rx_B ? 1 : 0, Channel_UL, pStatus_UL);
}

// Property 0x02000005, for example, is looked up under 0x02000000. An unknown family gives null
// without an error text; the callers add theirs.
CBrdExt *CBoard::ChannelPropertyExt(uint32_t Property_UL) const {
  auto It = mBrdExts.find(Property_UL & FAMILY_MASK);
  return It == mBrdExts.end() ? nullptr : It->second;
}

uint32_t CBoard::GetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                                    int AllowSignalDetection_B, uint32_t *pValue_UL) {
  ZEP_OPERATION;
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  // Any direction value other than ZEP_RX_CHANNEL is handled as TX.
  bool Rx_B = Direction_UL == ZEP_RX_CHANNEL;
  switch (Property_UL) {
  case ZEP_CORE_CP_TYPE:
    *pValue_UL = GetChnType(Rx_B, Channel_UL);
    return ZEPERR_NOERROR;
  case ZEP_CORE_CP_MODE:
    // Only mixed channel types have a mode to report; for others the property counts as
    // nonexistent.
    if (!IsMixedChannelType(GetChnType(Rx_B, Channel_UL))) {
      ZEP_ERROR("Invalid property index");
      return ZEPERR_INVALIDPROPERTY;
    }
    *pValue_UL = GetChnMode(Channel_UL);
    return ZEPERR_NOERROR;
  case ZEP_CORE_CP_STATUS:
    return DetectChnSts(Rx_B, Channel_UL, pValue_UL);
  default:
    break;
  }
  CBrdExt *pExt = ChannelPropertyExt(Property_UL);
  if (pExt == nullptr) {
    ZEP_ERROR("Invalid property index");
    return ZEPERR_INVALIDPROPERTY;
  }
  return pExt->GetChannelProperty(Direction_UL, Channel_UL, Property_UL, AllowSignalDetection_B, pValue_UL);
}

uint32_t CBoard::SetChannelProperty(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t Property_UL,
                                    uint32_t Value_UL) {
  ZEP_OPERATION;
  bool Rx_B = Direction_UL == ZEP_RX_CHANNEL;
  switch (Property_UL) {
  // Refused before the channel index or direction is looked at.
  case ZEP_CORE_CP_STATUS:
  case ZEP_CORE_CP_TYPE:
    ZEP_ERROR("Read-only property");
    return ZEPERR_READONLYPROPERTY;
  case ZEP_CORE_CP_MODE:
    // Setting the mode is accepted through the RX direction only, whereas GetChannelProperty
    // reports it for both.
    if (!Rx_B || !IsMixedChannelType(GetChnType(Rx_B, Channel_UL))) {
      ZEP_ERROR("Invalid property index");
      return ZEPERR_INVALIDPROPERTY;
    }
    // Only the modes the channel can run reach the board and its driver.
    if (Value_UL >= NB_ZEP_CHANNEL_MODE) {
      ZEP_ERROR("Invalid channel mode (%08xh)", Value_UL);
      return ZEPERR_BADARG;
    }
    return SetChnMode(Channel_UL, Value_UL);
  default:
    break;
  }
  CBrdExt *pExt = ChannelPropertyExt(Property_UL);
  if (pExt == nullptr) {
    ZEP_ERROR("Invalid property index");
    return ZEPERR_INVALIDPROPERTY;
  }
  return pExt->SetChannelProperty(Direction_UL, Channel_UL, Property_UL, Value_UL);
}

// The base answers of a board without dynamic bidirectional channels, each
// in its own name and in the error text's usual form.
uint32_t CBoard::IsDynamicBiDirActived() {
  ZEP_OPERATION;
  ZEP_ERROR("Dynamic bidir is not supported on this board");
  // This 0 is the answer "no", not a success status.
  return 0;
}

uint32_t CBoard::IsDynamicBiDirSupported() {
  ZEP_OPERATION;
  ZEP_ERROR("Dynamic bidir is not supported on this board");
  return 0;
}

uint32_t CBoard::IsDynamicBiDir12GSupported() {
  ZEP_OPERATION;
  ZEP_ERROR("Dynamic bidir is not supported on this board");
  return 0;
}
