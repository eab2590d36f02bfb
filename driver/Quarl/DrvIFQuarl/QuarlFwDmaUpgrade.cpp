#include "driver/Quarl/DrvIFQuarl/QuarlFwDmaUpgrade.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpCommands.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

// Every line of the file names its source without its extension.
#undef ZEP_SRCFILE
#define ZEP_SRCFILE "QuarlFwDmaUpgrade"

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlDrvIF_NS {

namespace {

constexpr uint32_t DMA_TO_BOARD = 1;
constexpr uint32_t POLL_MS = 1000;
constexpr uint64_t READ_TIMEOUT_MS = 15000;  // no status could be read
constexpr uint64_t STALL_TIMEOUT_MS = 30000; // the progress did not move
constexpr uint64_t TOTAL_TIMEOUT_MS = 600000;

} // namespace

uint32_t TransferFwImageByDma(CStreamDrvIF &DrvIF_X, const uint8_t *pImage_UB, uint32_t Bytes_UL,
                              const FW_DMA_IMAGE_PARAMS &Params_X) {
  ZEP_HELPER;
  DRVEVENT Event_X;
  uint32_t Status_UL = DrvIF_X.CreateDrvEvent(&Event_X, 0, 0, Params_X.EventDpc_i, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    // Whatever the driver half made of the event goes back.
    DrvIF_X.CloseDrvEvent(&Event_X, Params_X.EventDpc_i);
    return Status_UL;
  }
  const uint32_t Padded_UL = FwDmaImageBytes(Bytes_UL);
  IDMABuffer *pBuffer_X = DrvIF_X.CreateDMABuffer(Padded_UL, IDMABuffer::TYPE_USER_SPACE, nullptr, 0);
  if (pBuffer_X == nullptr) {
    DrvIF_X.CloseDrvEvent(&Event_X, Params_X.EventDpc_i);
    ZEP_ERROR("Could not create the DMA buffer of the firmware image (%u bytes)", Padded_UL);
    // Never a success: nothing reached the board.
    return DRV_STS_FAILED;
  }
  std::memset(pBuffer_X->GetBuffer(), Params_X.Pad_UB, Padded_UL);
  std::memcpy(pBuffer_X->GetBuffer(), pImage_UB, Bytes_UL);
  Status_UL = DrvIF_X.AddDMARequest(pBuffer_X, Params_X.BoardAddress_UL, Padded_UL, DMA_TO_BOARD, &Event_X, 0, 0, 0,
                                    nullptr, 0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DrvIF_X.WaitOnDrvEvent(&Event_X, Params_X.WaitMs_UL);
  DrvIF_X.CloseDrvEvent(&Event_X, Params_X.EventDpc_i);
  DrvIF_X.DestroyDMABuffer(pBuffer_X, 1);
  return Status_UL;
}

uint32_t ProgramFwImageFromBoard(CSkelDrvIF &DrvIF_X, IFirmware &Firmware_X, uint32_t FwType_UL,
                                 uint8_t *pImage_UB, uint32_t Bytes_UL, uint32_t BoardAddress_UL,
                                 INotifyProgressFunctor *pProgress_X) {
  ZEP_HELPER;
  uint32_t Status_UL = Firmware_X.IFirmware_SetDmaBufferConfig({BoardAddress_UL, Bytes_UL, pImage_UB, 0, 0},
                                                               static_cast<_FW_TYPE>(FwType_UL));
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The limits count from the start on the monotonic clock, so that slow
  // status reads do not stretch them. The polls wait on the driver, one
  // period each; the time elapsed is never less than the periods waited
  // (a driver whose waits take no time still reaches the limits).
  DRVEVENT Tick_X;
  const bool Tick_B = DrvIF_X.CreateDrvEvent(&Tick_X, 0, 0, 0, nullptr) == DRV_STS_SUCCESS;
  const uint64_t StartMs_ULL = GetMilliCount();
  uint64_t ElapsedMs_ULL = 0, WaitedMs_ULL = 0, LastChangeMs_ULL = 0;
  uint32_t LastProgress_UL = 0;
  uint32_t LastStatus_UL = SCP_FW_DMA_STATUS_PROCESS_RUNNING;
  bool Ended_B = false;
  for (;;) {
    _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT Read_X = {};
    if (Firmware_X.IFirmware_GetDmaFwUpgradeStatus(&Read_X) == DRV_STS_SUCCESS) {
      if (pProgress_X != nullptr)
        (*pProgress_X)(Read_X.Progress_UL / 10);
      LastStatus_UL = Read_X.Status_UL;
      if (Read_X.Progress_UL != LastProgress_UL)
        LastChangeMs_ULL = ElapsedMs_ULL;
      LastProgress_UL = Read_X.Progress_UL;
      if (Read_X.Progress_UL == SCP_FW_DMA_PROGRESS_DONE) {
        Ended_B = true;
        break;
      }
    } else if (ElapsedMs_ULL >= READ_TIMEOUT_MS) {
      break;
    }
    if (LastStatus_UL != SCP_FW_DMA_STATUS_PROCESS_RUNNING || ElapsedMs_ULL - LastChangeMs_ULL > STALL_TIMEOUT_MS ||
        ElapsedMs_ULL > TOTAL_TIMEOUT_MS)
      break;
    if (Tick_B)
      DrvIF_X.WaitOnDrvEvent(&Tick_X, POLL_MS);
    else
      MilliSleep(POLL_MS);
    WaitedMs_ULL += POLL_MS;
    const uint64_t ClockMs_ULL = GetMilliCount() - StartMs_ULL;
    ElapsedMs_ULL = ClockMs_ULL > WaitedMs_ULL ? ClockMs_ULL : WaitedMs_ULL;
  }
  if (Tick_B)
    DrvIF_X.CloseDrvEvent(&Tick_X, 0);
  if (!Ended_B || LastStatus_UL != SCP_FW_DMA_STATUS_SUCCESS) {
    ZEP_ERROR("Could not upgrade the firmware. Status : %s", ScpFwDmaUpgradeStatusToString(LastStatus_UL));
    return DRV_STS_FAILED;
  }
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlDrvIF_NS
