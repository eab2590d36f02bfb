#pragma once
// Descriptions shared by the QuarlF and QuarlG board objects.

#include "kernel/core/KDrvCore.h"

#define QUARL_IOCTL_MAILBOX 0xc43cdb67u

// Per DMA engine: done on the bridge side, done on the FPGA side, and the
// events of each side not yet reported.
struct QUARL_DMA_FLAGS {
  uint32_t BridgeDone_UL;
  uint32_t FpgaDone_UL;
  uint32_t BridgeEvent_UL;
  uint32_t FpgaEvent_UL;
};

#ifdef __cplusplus
extern "C" {
#endif

void Board_QuarlF_FillPCIeBridgeADVLPData(KDEVICE *pDev_X, KPCIE_BRIDGE_DESC *pDesc_X);
void Board_QuarlF_FillMailboxDesc(KDEVICE *pDev_X, KMAILBOX_DESC *pDesc_X);
// Reports each side's event and raises a DMA done once both sides are seen.
void Quarl_DmaCompletion(KDEVICE *pDev_X, QUARL_DMA_FLAGS *pDma_X, uint64_t *pIntSrc_ULL);
uint32_t Quarl_DmaDescWord(uint32_t FlagA_UL, uint32_t FlagB_UL, uint32_t A_UL, uint32_t B_UL);

#ifdef __cplusplus
}
#endif
