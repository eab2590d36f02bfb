// QuarlG firmware upgrade: the board writes its FPGA image only; the driver
// interface chooses the DMA or the mailbox path. After a successful write
// the board reports, to every process, that it needs a restart.

#include "core/Boards/QuarlG/QuarlGBoard.h"

#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "driver/Repository/DrvIF/Misc/SpecificNotifyFunctor.h"

using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t ZEP_FW_FPGA_0 = 0;
constexpr uint32_t DRV_FW_TYPE_FPGA = 1;

} // namespace

uint32_t CQuarlGBoard::BoardFirmwareUpgrade(uint32_t Type_UL, uint8_t *pImage_UB, uint32_t Size_UL,
                                            void (*pProgress)(uint32_t)) {
  if (Type_UL != ZEP_FW_FPGA_0)
    return Map(DRV_STS_NOT_IMPLEMENTED_YET);
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  FwUpgradeCallbackWrapper Wrapper_X(pProgress);
  TSpecificNotifyProgressFunctor<FwUpgradeCallbackWrapper> Progress_X(
      Wrapper_X, &FwUpgradeCallbackWrapper::TransmitFwUpgradeProgress);
  const uint32_t Status_UL = mpDrvIF_X->Board_FpgaFirmwareUpgrade(DRV_FW_TYPE_FPGA, pImage_UB, Size_UL, &Progress_X);
  // The answer is the upgrade's: the image is written whether or not the
  // mark reaches the driver.
  if (Status_UL == DRV_STS_SUCCESS)
    mpDrvIF_X->SetBoardState(BOARD_STATE_NEEDS_RESTART);
  return Map(Status_UL);
}
