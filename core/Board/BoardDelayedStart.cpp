// The board's part of the clock reconstruction and of the delayed start of
// frame-accurate streams.

#include "core/Api/Api.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Components/ClockReconstructionComponent.h"
#include "core/Components/DelayedStreamStarterComponent.h"
#include "driver/SkelDrv/DrvIFCommon/ClockReconstructionDrvIF.h"
#include "Repository/Dbg/ErrorStack.h"

namespace {
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
}

IClockReconstructionComponent *CBoard::GetClockReconstructionComponent() {
  CApi *pApi = GL_pApi_O;
  return pApi ? &pApi->GetClockReconstructionComponent() : nullptr;
}

void CBoard::CreateDelayedStreamStarter() {
  IClockReconstructionComponent *pClock = GetClockReconstructionComponent();
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START) || !pClock)
    return;
  InsertComponent<IDelayedStreamStarterComponent>(
      std::make_unique<CDelayedStreamStarterComponent>(*this, *pClock,
                                                       &CBoard::GetDelayedStreamStarterInterruptPeriod),
      0);
}

void CBoard::StartDelayedStreamStarter() {
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START))
    return;
  if (IDelayedStreamStarterComponent *pStarter = mComponents_X.Find<IDelayedStreamStarterComponent>(0))
    pStarter->Start();
}

uint32_t CBoard::SendClockReconstructionParameters(uint64_t Slope_ULL, int64_t Offset_LL) {
  ZEP_OPERATION;
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START))
    return ZEPERR_INVALIDHANDLE;
  // Only a driver interface built on the clock-reconstruction interface
  // serves the request: the driver of the other boards does not know it.
  auto *pClockDrvIF = dynamic_cast<CClockReconstructionDrvIF *>(GetDrvIF(STREAM_TYPE_NONE));
  if (!pClockDrvIF) {
    ZEP_ERROR("Clock reconstruction driver interface is not available");
    return ZEPERR_NOTIMPLEMENTED;
  }
  return DrvSts2ZEPErr(pClockDrvIF->SetClockReconstructionParameters(Slope_ULL, Offset_LL));
}

int64_t CBoard::GetDelayedStartTime() const {
  if (!mpBoardSharedInfo_X)
    return -1;
  // Written by every process that has the board open; the last writer wins.
  return __atomic_load_n(&mpBoardSharedInfo_X->StreamDelayedStartTime_LL, __ATOMIC_RELAXED);
}

uint32_t CBoard::SetDelayedStartTime(int64_t StartTime_LL) {
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START) || !mpBoardSharedInfo_X)
    return ZEPERR_INVALIDHANDLE;
  __atomic_store_n(&mpBoardSharedInfo_X->StreamDelayedStartTime_LL, StartTime_LL, __ATOMIC_RELAXED);
  return ZEPERR_NOERROR;
}

bool CBoard::ReplaceDelayedStartTime(int64_t Expected_LL, int64_t New_LL) {
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START) || !mpBoardSharedInfo_X)
    return false;
  return __atomic_compare_exchange_n(&mpBoardSharedInfo_X->StreamDelayedStartTime_LL, &Expected_LL, New_LL, false,
                                     __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

// The starter of index 0 aligns the time first; a board without one (no
// frame accuracy of type 2) leaves "Component not found" and answers 8.
uint32_t CBoard::SetStartTime(int64_t StartTime_LL) {
  IDelayedStreamStarterComponent *pStarter = GetComponent<IDelayedStreamStarterComponent>(0);
  if (!pStarter)
    return ZEPERR_INVALIDHANDLE;
  int64_t Corrected_LL = StartTime_LL;
  uint32_t Error_UL = DrvSts2ZEPErr(pStarter->CorrectStartTime(StartTime_LL, &Corrected_LL));
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START))
    return ZEPERR_INVALIDHANDLE;
  SetDelayedStartTime(Corrected_LL);
  return SendDelayedStartTime();
}

// Every started stream type with frame accuracy of type 2 gets the shared
// start time on its TX channel.
uint32_t CBoard::SendDelayedStartTime() {
  ZEP_OPERATION;
  if (!SupportsFrameAccuracyType(FRAME_ACCURACY_DELAYED_START))
    return ZEPERR_INVALIDHANDLE;
  int64_t StartTime_LL = GetDelayedStartTime();
  for (const auto &Entry_X : mBrdExts) {
    auto *pExt = dynamic_cast<CStreamingBrdExt *>(Entry_X.second);
    if (!pExt || !pExt->GetSharedInfo())
      continue;
    for (uint32_t t = 0; t < STREAMINGBRDEXT_NB_STREAM_TYPES; ++t) {
      if (!pExt->GetSharedInfo()->pStartedStreamCnt_UL[t] ||
          pExt->GetFrameAccuracyType(t) != FRAME_ACCURACY_DELAYED_START)
        continue;
      uint32_t LocalTx_UL = GetTxIdxEx(t);
      IDelayedStreamStarterComponent *pStarter = DelayedStarterOfTx(LocalTx_UL, &LocalTx_UL);
      if (!pStarter) {
        ZEP_ERROR("No delayed stream starter to send the start time");
        return ZEPERR_INVALIDHANDLE;
      }
      uint32_t Status_UL = pStarter->SetDelayedStartTime(LocalTx_UL, StartTime_LL);
      if (Status_UL != SkelDrvProtocol_NS::DRV_STS_SUCCESS) {
        ZEP_ERROR("Could not correct start time");
        return DrvSts2ZEPErr(Status_UL);
      }
    }
  }
  return ZEPERR_NOERROR;
}

IDelayedStreamStarterComponent *CBoard::DelayedStarterOfTx(uint32_t Tx_UL, uint32_t *pLocalTx_UL) {
  *pLocalTx_UL = Tx_UL;
  return mComponents_X.Find<IDelayedStreamStarterComponent>(0);
}

uint32_t CBoard::GetDelayedStreamStarterInterruptPeriod(uint64_t *) { return ZEPERR_INVALIDHANDLE; }

uint32_t CBoard::TxReadyForFrameAccurate(uint32_t, uint32_t) { return 0; }

// A board without that frame accuracy has nothing to wait for. Otherwise
// every stream type set to that frame accuracy whose TX channel has started
// handles must be ready; the first one that is not ends the walk of its
// extension.
uint32_t CBoard::AllFrameAccurateTxStartedAndReady(uint32_t Type_UL) {
  if (!SupportsFrameAccuracyType(Type_UL))
    return 1;
  uint32_t Ready_UL = 1;
  for (const auto &Entry_X : mBrdExts) {
    auto *pExt = dynamic_cast<CStreamingBrdExt *>(Entry_X.second);
    if (!pExt || !pExt->GetSharedInfo())
      continue;
    for (uint32_t t = 0; t < STREAMINGBRDEXT_NB_STREAM_TYPES; ++t) {
      if (pExt->GetFrameAccuracyType(t) != Type_UL)
        continue;
      uint32_t Tx_UL = GetTxIdxEx(t);
      if (Tx_UL == NO_CHANNEL || pExt->GetStartedTxStreamHandleCnt(Tx_UL) == 0)
        continue;
      if (!TxReadyForFrameAccurate(Type_UL, Tx_UL)) {
        Ready_UL = 0;
        break;
      }
    }
  }
  return Ready_UL;
}
