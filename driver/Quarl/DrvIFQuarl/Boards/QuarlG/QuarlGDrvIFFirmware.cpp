// FPGA firmware upgrade of a QuarlG board: by DMA through on-board memory
// when the board has the DMA upgrade (capability bit 21), else through the
// system controller's mailbox; the two configuration images (types 4 and 5)
// always take the mailbox.

#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Quarl/DrvIFQuarl/QuarlFwDmaUpgrade.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlGDrvIF_NS {

namespace {

constexpr uint32_t CAP_DMA_FW_UPGRADE = 1u << 21;
constexpr uint32_t FW_TYPE_FPGA = 1;
constexpr uint32_t SHADOW_GCMD = 1, GCMD_FPGA_RELOAD = 0x1;
// The image goes to the board's upgrade area, padded with erased-flash bytes.
// Its completion event is made with the deferred-call flag.
constexpr CQuarlDrvIF_NS::FW_DMA_IMAGE_PARAMS DMA_IMAGE = {0xC0000000, 0xFF, 10000, 1};

bool IsMailboxOnlyType(uint32_t FwType_UL) { return FwType_UL == 4 || FwType_UL == 5; }

// A board with neither SDI nor HDMI has no controller to program its flash.
uint32_t NoFirmwareController() {
  ZEP_HELPER;
  ZEP_ERROR_AS("QuarlGDrvIF", "%s: this board has no system controller in this library", "Board_FpgaFirmwareUpgrade");
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

} // namespace

uint32_t CQuarlGDrvIF::Board_FpgaFirmwareUpgrade(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                                 INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (mpScp_X == nullptr)
    return NoFirmwareController();
  if (!BoardIsOpened()) {
    ZEP_ERROR_AS("QuarlGDrvIF", "Failed to lock firmware upgrade mutex");
    return DRV_STS_FAILED;
  }
  CQuarlDrvIF_NS::CUpgradeLock Lock_X(GetFirmwareUpgradeLock());
  if (!Lock_X.Held()) {
    ZEP_ERROR_AS("QuarlGDrvIF", "Failed to lock firmware upgrade mutex");
    return DRV_STS_FAILED;
  }
  if ((mInfo_X.FamilyFeatures_UL & CAP_DMA_FW_UPGRADE) != 0 && !IsMailboxOnlyType(FwType_UL))
    return Board_FpgaFirmwareUpgradeDMA(FwType_UL, pImage_UB, Bytes_UL, pProgress_X);
  return mpScp_X->IFirmware_Write(static_cast<_FW_TYPE>(FwType_UL), pImage_UB, Bytes_UL, pProgress_X);
}

uint32_t CQuarlGDrvIF::Board_FpgaFirmwareUpgradeDMA(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                                    INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (mpScp_X == nullptr)
    return NoFirmwareController();
  if (pImage_UB == nullptr || Bytes_UL == 0) {
    ZEP_ERROR_AS("QuarlGDrvIF", "A pointer is NULL or the image is empty: %s", "pImage_UB");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = CQuarlDrvIF_NS::TransferFwImageByDma(*this, pImage_UB, Bytes_UL, DMA_IMAGE);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = CQuarlDrvIF_NS::ProgramFwImageFromBoard(*this, *mpScp_X, FwType_UL, pImage_UB, Bytes_UL,
                                                      DMA_IMAGE.BoardAddress_UL, pProgress_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The FPGA loads the new image at the next restart.
  if (FwType_UL == FW_TYPE_FPGA)
    ShadowReg32_SetBit(SHADOW_GCMD, GCMD_FPGA_RELOAD, nullptr);
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlGDrvIF_NS
