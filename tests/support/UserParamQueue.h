#pragma once
// A buffer queue for the board tests that describe a queue: it keeps the
// user parameters it is given, or refuses them with a driver status; every
// other request succeeds and does nothing.

#include "driver/SkelDrv/DrvIFCommon/BufferQueue.h"

#include <cstdint>
#include <map>

class UserParamQueue : public IBufferQueue {
public:
  uint32_t Open(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *) override { return 0; }
  uint32_t Close() override { return 0; }
  uint32_t GetStatus(SkelDrvProtocol_NS::BUFFER_QUEUE_STATUS *) override { return 0; }
  uint32_t SetDisabled(int) override { return 0; }
  uint32_t SetUserData(uint32_t Index_UL, uint32_t Value_UL) override {
    if (Refuse_UL != 0)
      return Refuse_UL;
    Params_UL[Index_UL] = Value_UL;
    return 0;
  }
  uint32_t BufferRxPush(uint32_t, const SkelDrvProtocol_NS::_BUFFER_INFO *) override { return 0; }
  uint32_t BufferRxPop(uint32_t *, uint32_t *, SkelDrvProtocol_NS::_BUFFER_INFO *, uint32_t) override { return 0; }
  uint32_t BufferTxPush(uint32_t, const SkelDrvProtocol_NS::_BUFFER_INFO *) override { return 0; }
  uint32_t BufferTxPop(uint32_t *, uint32_t *, uint32_t) override { return 0; }
  uint32_t GetBufferQueueHandle() override { return 0; }
  uint32_t WaitEndOfDma() override { return 0; }
  std::map<uint32_t, uint32_t> Params_UL;
  uint32_t Refuse_UL = 0;
};
