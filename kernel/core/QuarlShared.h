#pragma once
// Descriptions shared by the QuarlF and QuarlG board objects.

#include "kernel/core/KDrvCore.h"
#include "kernel/core/QuarlBufferInfo.h"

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
// Marks the engines whose bit is set in Flags (bit 0 DMA 0, bit 1 DMA 1) done
// on the FPGA side (Fpga non-zero) or the bridge side.
void Quarl_MarkDmaDone(QUARL_DMA_FLAGS *pDma_X, uint32_t Flags_UL, uint32_t Fpga_UL);
// Sets up the board mailbox; 1 when it is ready.
uint32_t Quarl_InitMailbox(KDEVICE *pDev_X, KMAILBOX_STATE *pState_X);
// Subframes per frame of a low-latency mode: 2, 4, 8 for modes 1 to 3,
// 1 for any other.
uint32_t Quarl_SubframesOfMode(uint32_t Mode_UL);
// Subframes per frame of a QuarlF channel word: its low-latency mode in
// bits 4 to 7, doubled by bit 12.
uint32_t Quarl_MaxSubframes(uint32_t ChannelWord_UL);
// Whether a buffer-manager group ends: the open group reported from a DMA
// done, or another group whose reference count reached 0.
int Quarl_GroupEnds(uint32_t Group_UL, uint32_t RefCount_UL, uint32_t FromDmaDone_UL);
// Takes the board's on-board buffer index as the queue's next; 0 when it is
// not the one the driver expected (the loss of step is logged).
uint32_t Quarl_TakeBoardBufIdx(KDEVICE *pDev_X, KBUFQ *pQ_X, uint32_t BoardId_UL);
uint32_t Quarl_DmaDescWord(uint32_t FlagA_UL, uint32_t FlagB_UL, uint32_t A_UL, uint32_t B_UL);

#ifdef __cplusplus
}
#endif
