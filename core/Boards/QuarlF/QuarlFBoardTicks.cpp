// Timer ticks of a QuarlF board: each device has its own genlock and TX0
// ticks; the genlock tick of a board genlocked to an RX input is that of
// the device holding the input.

#include "core/Boards/QuarlF/QuarlFBoard.h"

#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/StringifiedEnums.h"
#include "core/Components/EventUserTrackerComponent.h"
#include "core/Components/TimerTickEvent.h"

using namespace CQuarlFDrvIF_NS;

namespace {
constexpr uint32_t TIMER_GENLOCK = 0, TIMER_TX0 = 1;
} // namespace

void CQuarlFBoard::InitGnlkTickEventTimers() {
  for (uint32_t Slot_UL = 0; Slot_UL < 2; ++Slot_UL) {
    CQuarlFDrvIF *pDrvIF_X = GetDrvIFByIndex(Slot_UL);
    // Every device has its tracker; a single-device board has no second slot.
    auto *pTracker_X = pDrvIF_X != nullptr
                           ? dynamic_cast<EventUserTrackerComponent *>(GetComponent<IEventUserTrackerComponent>(Slot_UL))
                           : nullptr;
    // A close of the board waits for the calls inside its timers.
    for (uint32_t Source_UL = TIMER_GENLOCK; Source_UL <= TIMER_TX0; ++Source_UL)
      mppTicks_X[Slot_UL][Source_UL] = pDrvIF_X != nullptr && SupportsTickEvent(Source_UL)
                                           ? std::make_unique<CTimerTickEvent>(*pDrvIF_X, pTracker_X, Source_UL, this)
                                           : nullptr;
  }
}

void CQuarlFBoard::DestroyGnlkTickEventTimers() {
  for (auto &pTicks_X : mppTicks_X)
    for (auto &pTick_X : pTicks_X)
      pTick_X.reset();
}

CTimerTickEvent *CQuarlFBoard::GetTimerTickEvent(uint32_t Source_UL) {
  ZEP_OPERATION;
  if (Source_UL == TIMER_TX0)
    return mppTicks_X[0][TIMER_TX0].get();
  if (Source_UL != TIMER_GENLOCK) {
    ZEP_ERROR("Timer tick event for source %s not supported",
              Trelvane::enum_to_string(static_cast<ZEP_TIMER_SOURCE>(Source_UL)).pString_c);
    return nullptr;
  }
  // One device holds every input: its tick serves every reference.
  if (GetNbDrvIF() < 2 || mpShared_X == nullptr)
    return mppTicks_X[0][TIMER_GENLOCK].get();
  // A reference locking fewer devices than the board has is an RX input,
  // which locks only the device receiving it.
  const uint32_t Source0_UL = mpShared_X->pGnlkSrc_UL[0];
  if (GetGenlockComponents(Source0_UL, 0).Active.size() >= GetNbDrvIF())
    return mppTicks_X[0][TIMER_GENLOCK].get();
  const int32_t Rx_i = GenlockSourceRxChannel(Source0_UL);
  CQuarlFDrvIF *pDrvIF_X = Rx_i >= 0 ? GetDrvIF(1, static_cast<uint32_t>(Rx_i), nullptr) : nullptr;
  if (pDrvIF_X == nullptr) {
    ZEP_ERROR("Genlock source %s not supported on this board",
              Trelvane::enum_to_string(static_cast<ZEP_GENLOCKSOURCE>(Source0_UL)).pString_c);
    return mppTicks_X[0][TIMER_GENLOCK].get();
  }
  return mppTicks_X[pDrvIF_X->GetDeviceSlot() ? 1 : 0][TIMER_GENLOCK].get();
}
