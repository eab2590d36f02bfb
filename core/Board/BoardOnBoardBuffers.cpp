// On-board buffers of the board's channels.

#include "core/Board/Board.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

namespace {
// Sets a board holds on board for a channel (every platform so far).
constexpr uint32_t ON_BOARD_BUFFERS = 2;
} // namespace

uint32_t CBoard::GetNbOnBoardBuffers(uint32_t StreamType_UL, uint32_t *pCount_UL) {
  ZEP_OPERATION;
  CSkelDrvIF *pDrvIF = GetDrvIF(StreamType_UL);
  // A missing driver interface outranks a null pointer, so with both the caller gets
  // ZEPERR_INCOHERENTLIBSTATE.
  if (!pCount_UL)
    return pDrvIF ? ZEPERR_INVALIDPOINTER : ZEPERR_INCOHERENTLIBSTATE;
  *pCount_UL = 0;
  if (!pDrvIF)
    return ZEPERR_INCOHERENTLIBSTATE;
  uint32_t Tx_UL = GetTxIdxEx(StreamType_UL);
  if (Tx_UL == SkelDrvProtocol_NS::BUFQ_NONE) {
    ZEP_ERROR("Only available on transmission stream");
    return ZEPERR_TXPROPERTY;
  }
  // The property is looked up with the index DrvIFTxIdx gives, while the range check below uses
  // the board's logical index.
  uint32_t Property_UL = CStreamDrvIF::GetChnOnBrdFilledBufferPropertyIdx(DrvIFTxIdx(Tx_UL));
  if (!mpBoardSharedInfo_X || Tx_UL >= mpBoardSharedInfo_X->NbOfLogicalTx_UL ||
      Property_UL == SkelDrvProtocol_NS::BUFQ_NONE) {
    ZEP_ERROR("Invalid TX index (%d)", static_cast<int>(Tx_UL));
    return ZEPERR_BADARG;
  }
  // Read into a local so that the caller's count stays 0 if the driver fails.
  uint32_t Value_UL = 0;
  if (pDrvIF->DriverProperty_GetValue(Property_UL, &Value_UL) != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot read the on-board filled buffers of TX%d", static_cast<int>(Tx_UL));
    return ZEPERR_INCOHERENTDRIVERSTATE;
  }
  *pCount_UL = Value_UL;
  return ZEPERR_NOERROR;
}

// The stream type is ignored: this gives the fixed number of buffers, 2 here, while
// GetNbOnBoardBuffers asks the driver how many are filled.
uint32_t CBoard::GetNumberOnBoardBuffers(uint32_t, uint32_t *pCount_UL) {
  if (!pCount_UL)
    return ZEPERR_INVALIDPOINTER;
  *pCount_UL = NumberOnBoardBuffers();
  return ZEPERR_NOERROR;
}

uint32_t CBoard::NumberOnBoardBuffers() { return ON_BOARD_BUFFERS; }
