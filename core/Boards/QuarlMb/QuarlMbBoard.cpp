/*
 * Adapts the common QuarlM board to the QuarlMb by supplying its driver interface, its IP
 * extension and its channel reservation and ANC playlist components. The class keeps its own block
 * in shared memory in front of the base class's block, and sizing, attaching and resetting it must
 * agree on that layout. The TX output and filter flag methods work on this block, so it has to be
 * attached before they are useful. Driver calls go through mpDrvIF_X, and their statuses are
 * translated with Map before they reach the caller.
 */
#include "core/Boards/QuarlMb/QuarlMbBoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Board/BoardSharedBlock.h"
#include "core/Components/AncPlaylistComponent.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/Ip/Ip2110BrdExt.h"
#include "core/Ip/IpConverters.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstring>

using namespace CQuarlMbDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {
// The low four bits of a TX command register; SetTxOutput changes these and leaves the rest alone.
constexpr uint32_t TX_OUTPUT_BITS = 0x0F;
constexpr uint32_t NB_TX_OUTPUTS = 12;
} // namespace

CDriverDescription CQuarlMbBoard::DriverDescription() {
  return CDriverDescription(QUARLMB_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLMB_MODEL_NUMBER, QUARLMB_DRIVER_NAME);
}

// DriverDescription runs here before the base class is constructed, so it must not depend on any
// state of the object.
CQuarlMbBoard::CQuarlMbBoard(const BoardDescription &Description_X)
    : CQuarlMBoard(Description_X, DriverDescription()) {}

// Closing belongs in this destructor: virtual calls made from here still reach this class's
// overrides, which they no longer would once the base destructor runs.
CQuarlMbBoard::~CQuarlMbBoard() { CloseBoard(); }

uint32_t CQuarlMbBoard::GetNbOfBoard() { return CQuarlMbDrvIF::GetNbBoard(); }

// ---- Driver interface, extension, components -------------------------------------------------

void CQuarlMbBoard::CreateDrvIF() { mpDrvIF_X = std::make_unique<CQuarlMbDrvIF>(GetBoardDescription()); }
void CQuarlMbBoard::DestroyDrvIF() { mpDrvIF_X.reset(); }

void CQuarlMbBoard::CreateBrdExts() {
  // One extension object is registered under four identifiers. Ip2110Ext finds it again through
  // BRDEXT_ID_IP, so that identifier must stay in the list.
  AddBrdExt(std::make_unique<CIp2110BrdExt>(this),
            {BRDEXT_ID_IP, BRDEXT_ID_PROCMODE, BRDEXT_ID_2110_20, BRDEXT_ID_2110_30});
}

CIp2110BrdExt *CQuarlMbBoard::Ip2110Ext() const { return dynamic_cast<CIp2110BrdExt *>(GetBrdExt(BRDEXT_ID_IP)); }

// Returns null when the extension is not there or is of another type, so callers must check the
// result.
CIpStreamBrdManager *CQuarlMbBoard::GetIpStreamBrdManager() const {
  CIp2110BrdExt *pExt_X = Ip2110Ext();
  return pExt_X != nullptr ? pExt_X->GetIpStreamBrdManager() : nullptr;
}

uint32_t CQuarlMbBoard::SetEnabledDataType(IBufferQueue *pQueue, uint32_t Mask_UL) {
  ZEP_OPERATION;
  // A missing queue counts as success, since there is nothing to update.
  if (pQueue == nullptr)
    return ZEPERR_NOERROR;
  const uint32_t Status_UL = pQueue->SetUserData(0, Mask_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("CBufferQueue::UpdateUserParameter_Set fails (%08xh)", Status_UL);
    return Map(Status_UL);
  }
  return ZEPERR_NOERROR;
}

// Writes only the last array, which must hold nine words: 0, 8, 0, 2 and then five zeros. The
// first three pointers are ignored.
void CQuarlMbBoard::FillADVLPParam(uint32_t *, uint32_t *, uint32_t *, uint32_t *pLineBlock_UL) {
  if (pLineBlock_UL == nullptr)
    return;
  for (uint32_t i = 0; i < 9; i++)
    pLineBlock_UL[i] = 0;
  pLineBlock_UL[1] = 8;
  pLineBlock_UL[3] = 2;
}

std::vector<std::unique_ptr<IChannelReservationComponent>> CQuarlMbBoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List;
  List.push_back(std::make_unique<CIPChannelReservationComponent>(this));
  return List;
}

// Maps playlist index 0 to data type 3 and index 1 to 2. Any other index is logged and gives
// 0xFFFFFFFF, which callers must treat as no type rather than as an error code.
uint32_t CQuarlMbBoard::PlaylistIdxToBufQDataType(uint32_t Index_UL, uint32_t) {
  ZEP_OPERATION;
  if (Index_UL == 0)
    return 3;
  if (Index_UL == 1)
    return 2;
  ZEP_ERROR("Invalid playlist index %d", static_cast<int>(Index_UL));
  return 0xFFFFFFFF;
}

void CQuarlMbBoard::CreateBoardSpecificComponents() {
  // The component is given its board-specific rules as callbacks: index to queue type, whether a
  // buffer type is ANC, and two ways to a playlist type. The lambdas adapt the converters to plain
  // uint32_t results and drop the argument that is not needed.
  std::unique_ptr<IAncPlaylistComponent> pComponent = std::make_unique<CAncPlaylistComponent>(
      this, &CQuarlMbBoard::PlaylistIdxToBufQDataType,
      [](uint32_t Type_UL) { return IpConverters_NS::IP_AncBufferType(Type_UL) ? 1u : 0u; },
      [](uint32_t Type_UL, uint32_t) { return static_cast<uint32_t>(IpConverters_NS::IP_ZepBufferTypeToPlaylistType(Type_UL)); },
      [](uint32_t Type_UL, uint32_t Subframe_UL) {
        return static_cast<uint32_t>(IpConverters_NS::IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(Type_UL, Subframe_UL));
      });
  InsertComponent<IAncPlaylistComponent>(std::move(pComponent), 0);
}

// ---- Shared block and reset --------------------------------------------------------------------

uint32_t CQuarlMbBoard::GetSharedInfoSize() {
  // Own block first, then the base's. SetSharedInfoPtr must step over the same padded size, or the
  // base would overlap this block or run past the end of the area.
  return static_cast<uint32_t>(Get64bitPaddedSize(sizeof(QUARLMB_SHARED_INFO))) + CQuarlMBoard::GetSharedInfoSize();
}

void CQuarlMbBoard::SetSharedInfoPtr(unsigned char *pStart) {
  mpQuarlMbSharedInfo = reinterpret_cast<QUARLMB_SHARED_INFO *>(pStart);
  CQuarlMBoard::SetSharedInfoPtr(pStart + Get64bitPaddedSize(sizeof(QUARLMB_SHARED_INFO)));
}

uint32_t CQuarlMbBoard::OnResetBoard() {
  // The board reads the MicroBlaze revision before the QuarlM reset, which
  // reads it once more and copies the timing registers; the filter flags of
  // every port go.
  ReadResetMicrocodeVersions();
  const uint32_t Error_UL = CQuarlMBoard::OnResetBoard();
  // A base error is reported ahead of a missing shared block, which gives
  // ZEPERR_INCOHERENTLIBSTATE. In both cases the register copy and the clearing of the flags below
  // are skipped.
  if (Error_UL != ZEPERR_NOERROR || mpQuarlMbSharedInfo == nullptr)
    return Error_UL != ZEPERR_NOERROR ? Error_UL : uint32_t(ZEPERR_INCOHERENTLIBSTATE);
  // The board wants the two copies again once the base reset is done.
  CopyResetRegisters();
  std::memset(mpQuarlMbSharedInfo->pRxFilterPending_UL, 0, sizeof(mpQuarlMbSharedInfo->pRxFilterPending_UL));
  return ZEPERR_NOERROR;
}

// Returns a reference into shared memory, so assigning to it changes the flag for every process
// attached. Indexes wrap instead of failing: port 3 uses entry 1, stream type 2049 entry 1 and
// essence 4 entry 1. The shared block must already be attached, as no test is made here.
uint32_t &CQuarlMbBoard::Pending(uint32_t Port_UL, uint32_t StreamType_UL, uint32_t Essence_UL) {
  return mpQuarlMbSharedInfo->pRxFilterPending_UL[Port_UL & 1][StreamType_UL % 2048][Essence_UL % 3];
}

// ---- Board facts and configuration -------------------------------------------------------------

uint32_t CQuarlMbBoard::IP_GetAudioOnBoardSampleBufferDepth() {
  uint32_t Depth_UL = 0;
  // Without a logical TX the depth is 0 and the driver is not asked.
  if (GetNbOfLogicalTx() == 0)
    return 0;
  CQuarlMbDrvIF::Channel_Tx_Audio_GetBufferDepth(&Depth_UL);
  return Depth_UL;
}

uint32_t CQuarlMbBoard::SetTxOutput(int Tx_i, uint32_t Mode_UL) {
  // The negative test comes before the cast, which would turn -1 into a huge index. Valid outputs
  // are 0 to 11.
  if (Tx_i < 0 || static_cast<uint32_t>(Tx_i) >= NB_TX_OUTPUTS || !mpDrvIF_X || mpQuarlMbSharedInfo == nullptr)
    return ZEPERR_BADARG;
  const uint32_t Tx_UL = static_cast<uint32_t>(Tx_i);
  mpQuarlMbSharedInfo->pTxOutputMode_UL[Tx_UL] = Mode_UL;
  const uint32_t Index_UL = mpDrvIF_X->GetTXCMDIdx(Tx_UL);
  // The old field is cleared first because setting bits can only add to it: going from 0x0C to
  // 0x03 without this step would leave 0x0F. The mask on the next line keeps a larger code from
  // spilling into neighbouring bits.
  mpDrvIF_X->ShadowReg32_ClrBit(Index_UL, TX_OUTPUT_BITS, nullptr);
  mpDrvIF_X->ShadowReg32_SetBit(Index_UL, mpQuarlMbSharedInfo->pTxOutputCode_UL[Tx_UL] & TX_OUTPUT_BITS, nullptr);
  return ZEPERR_NOERROR;
}

// Passes on only the TX index, the low latency mode and the two values; the remaining arguments
// are ignored. A driver failure is logged and then returned translated.
uint32_t CQuarlMbBoard::FillTXDriverProperties(int Tx_i, uint32_t, uint32_t, uint32_t LowLatencyMode_UL, int,
                                               uint32_t First_UL, uint32_t Second_UL, uint8_t) {
  ZEP_OPERATION;
  if (!mpDrvIF_X || Tx_i < 0)
    return ZEPERR_BADARG;
  const uint32_t Status_UL =
      mpDrvIF_X->FillTXDriverProperties(static_cast<uint32_t>(Tx_i), LowLatencyMode_UL, First_UL, Second_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("CQuarlMDrvIF::FillTXDriverProperties fails (%08xh)", Status_UL);
  return Map(Status_UL);
}

// Copies by raw byte offset: 56 words, 224 bytes, from 0x2C to 0x10B of the queue parameters into
// 0x0C to 0xEB of the record, then one word to 0x1D8. A change to either structure's layout must
// be followed here. If either pointer is null, nothing is copied and success is returned.
uint32_t CQuarlMbBoard::UpdateTxBufferInfo(SkelDrvProtocol_NS::_BUFFER_INFO *pInfo_X,
                                           const SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pQueue_X, uint32_t, uint32_t) {
  if (pInfo_X == nullptr || pQueue_X == nullptr)
    return ZEPERR_NOERROR;
  // The per-type sizes of the queue, and its word 0x128, into the record.
  std::memcpy(reinterpret_cast<uint8_t *>(pInfo_X) + 0x0C, reinterpret_cast<const uint8_t *>(pQueue_X) + 0x2C,
              56 * 4);
  std::memcpy(reinterpret_cast<uint8_t *>(pInfo_X) + 0x1D8, reinterpret_cast<const uint8_t *>(pQueue_X) + 0x128, 4);
  return ZEPERR_NOERROR;
}
