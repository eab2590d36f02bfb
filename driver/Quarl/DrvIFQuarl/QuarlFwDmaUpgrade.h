#pragma once
// FPGA firmware upgrade by DMA, shared by the Quarl boards whose system
// controller programs its flash from on-board memory: the image goes to the
// board by one DMA, padded to whole 256-byte blocks (always at least one pad
// byte), then the controller is told where it lies and polled once a second
// until it reports the end, a stall or the total time-out.
//
// The caller holds the firmware-upgrade mutex (CUpgradeLock). Driver
// statuses as the base returns them; no state of its own.

#include "driver/Quarl/DrvIFQuarl/QuarlDrvIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstdint>

namespace CQuarlDrvIF_NS {

// Holds the firmware-upgrade mutex for one operation.
class CUpgradeLock {
public:
  explicit CUpgradeLock(CDrvIFMutex &Mutex_X) : mMutex_X(Mutex_X), mHeld_B(Mutex_X.WaitOn() == 0) {}
  ~CUpgradeLock() {
    if (mHeld_B)
      mMutex_X.ReleaseMutex();
  }
  CUpgradeLock(const CUpgradeLock &) = delete;
  CUpgradeLock &operator=(const CUpgradeLock &) = delete;
  bool Held() const { return mHeld_B; }

private:
  CDrvIFMutex &mMutex_X;
  bool mHeld_B;
};

struct FW_DMA_IMAGE_PARAMS {
  uint32_t BoardAddress_UL; // where the image lies on the board
  uint8_t Pad_UB;           // value of the pad bytes
  uint32_t WaitMs_UL;       // bound on the DMA's completion
  int EventDpc_i = 0;       // deferred-call flag the completion event is made with
};

// The bytes the image's DMA carries: whole 256-byte blocks and always one more.
constexpr uint32_t FwDmaImageBytes(uint32_t Bytes_UL) { return (Bytes_UL & ~0xFFu) + 256; }

// Sends the image and its pad to the board. A DMA buffer that cannot be
// made fails (10) before anything reaches the board.
uint32_t TransferFwImageByDma(CStreamDrvIF &DrvIF_X, const uint8_t *pImage_UB, uint32_t Bytes_UL,
                              const FW_DMA_IMAGE_PARAMS &Params_X);

// Tells the controller to program the image of type FwType_UL from the
// board (then polls it, reporting each progress in percent). 0 when the
// controller ended with success; 10 with "Could not upgrade the firmware.
// Status : %s" when it ended with an error, stalled for 30 s, ran past
// 600 s, or could not be read for 15 s; the controller's refusal of the
// buffer as it returned it.
uint32_t ProgramFwImageFromBoard(CSkelDrvIF &DrvIF_X, IFirmware &Firmware_X, uint32_t FwType_UL,
                                 uint8_t *pImage_UB, uint32_t Bytes_UL, uint32_t BoardAddress_UL,
                                 INotifyProgressFunctor *pProgress_X);

} // namespace CQuarlDrvIF_NS
