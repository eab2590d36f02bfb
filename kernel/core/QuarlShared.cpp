// The PCIe-bridge and mailbox descriptions the QuarlF and QuarlG boards
// share; built into both objects.

#include "kernel/core/QuarlShared.h"

extern "C" {

// Builds plain pointers by adding each offset to the BAR0 base and touches no register, so
// pBar0_UB must be set first. Table position is what counts: entry i lands in slot i of the
// descriptor.
void Board_QuarlF_FillPCIeBridgeADVLPData(KDEVICE *pDev_X, KPCIE_BRIDGE_DESC *pDesc_X) {
  static const uint32_t pOffset_UL[12] = {0x00, 0x08, 0x10, 0x18, 0x40, 0x50, 0x80, 0x88, 0x90, 0x98, 0xA0, 0xA8};
  static const uint32_t pMask_UL[18] = {0x1,   0x2,   0x4,   0x8,        0x10,       0x20,       0x40,       0x100,      0x200,
                                        0x400, 0x800, 0x1000, 0x14, 0x10000000, 0x20000000, 0x40000000, 0x80000000, 0x80000000};
  for (uint32_t i = 0; i < 12; i++)
    pDesc_X->pReg_UB[i] = pDev_X->pBar0_UB + pOffset_UL[i];
  for (uint32_t i = 0; i < 18; i++)
    pDesc_X->pMask_UL[i] = pMask_UL[i];
}

// The offsets here are relative to BAR1, unlike those of the bridge description, which start from
// BAR0.
void Board_QuarlF_FillMailboxDesc(KDEVICE *pDev_X, KMAILBOX_DESC *pDesc_X) {
  static const uint32_t pOffset_UL[6] = {0x98, 0x00, 0x88, 0x90, 0x08, 0x18};
  for (uint32_t i = 0; i < 6; i++)
    pDesc_X->pAddr_UB[i] = pDev_X->pBar1_UB + pOffset_UL[i];
  pDesc_X->pValue_UL[0] = 0x200;
  pDesc_X->pValue_UL[1] = 0x200;
  pDesc_X->pValue_UL[2] = 0x800000;
  pDesc_X->MailboxCount_UL = 1;
  pDesc_X->IoctlRequest_UL = QUARL_IOCTL_MAILBOX;
}

// Consumes the flags Quarl_MarkDmaDone sets. Source bits are ORed in, so bits the caller already
// holds survive. Engine 0 uses bits 45, 46 and 41; engine 1 uses 47, 48 and 42.
void Quarl_DmaCompletion(KDEVICE *pDev_X, QUARL_DMA_FLAGS *pDma_X, uint64_t *pIntSrc_ULL) {
  KHELPER;
  for (uint32_t e = 0; e < 2; e++) {
    QUARL_DMA_FLAGS *pE_X = &pDma_X[e];
    if (pE_X->FpgaEvent_UL) {
      pE_X->FpgaEvent_UL = 0;
      *pIntSrc_ULL |= 1ull << (46 + 2 * e);
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: INT_SOURCE_INTERNAL_DMA%d_DONE_FPGA", (int)e);
    }
    if (pE_X->BridgeEvent_UL) {
      pE_X->BridgeEvent_UL = 0;
      *pIntSrc_ULL |= 1ull << (45 + 2 * e);
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: INT_SOURCE_INTERNAL_DMA%d_DONE_PCI", (int)e);
    }
    // The two sides may finish in different calls; the first Done flag stays set until its partner
    // arrives, then both clear so the DMA is raised once.
    if (pE_X->FpgaDone_UL && pE_X->BridgeDone_UL) {
      pE_X->FpgaDone_UL = 0;
      pE_X->BridgeDone_UL = 0;
      *pIntSrc_ULL |= 1ull << (41 + e);
      KLOG(pDev_X, KDBG_DATAPATH, "==NFO: INT_SOURCE_DMA%d_DONE", (int)e);
      KLOG(pDev_X, KDBG_DMA, "TRACEDMA: DMA%d Done", (int)e);
    }
  }
}

// The event flag lasts until the next Quarl_DmaCompletion, while the done flag waits there for the
// other side.
void Quarl_MarkDmaDone(QUARL_DMA_FLAGS *pDma_X, uint32_t Flags_UL, uint32_t Fpga_UL) {
  for (uint32_t e = 0; e < 2; e++)
    if (Flags_UL & (1u << e)) {
      if (Fpga_UL)
        pDma_X[e].FpgaDone_UL = pDma_X[e].FpgaEvent_UL = 1;
      else
        pDma_X[e].BridgeDone_UL = pDma_X[e].BridgeEvent_UL = 1;
    }
}

uint32_t Quarl_InitMailbox(KDEVICE *pDev_X, KMAILBOX_STATE *pState_X) {
  KHELPER;
  KMAILBOX_DESC Desc_X;
  // The descriptor is a local, so MailboxMngr_Init has to take what it needs before returning.
  Board_QuarlF_FillMailboxDesc(pDev_X, &Desc_X);
  uint32_t Sts_UL = MailboxMngr_Init(pState_X, &Desc_X);
  if (Sts_UL != 0) {
    KERR(pDev_X, "Error initializing Mailbox: %d", (int)Sts_UL);
    return 0;
  }
  return 1;
}

uint32_t Quarl_SubframesOfMode(uint32_t Mode_UL) {
  static const uint8_t pCount_UB[4] = {1, 2, 4, 8};
  return Mode_UL < 4 ? pCount_UB[Mode_UL] : 1;
}

// Example: 0x1020 holds mode 2, giving 4 subframes, and bit 12 makes it 8.
uint32_t Quarl_MaxSubframes(uint32_t ChannelWord_UL) {
  uint32_t Count_UL = Quarl_SubframesOfMode((ChannelWord_UL >> 4) & 0xF);
  return (ChannelWord_UL & 0x1000) ? 2 * Count_UL : Count_UL;
}

int Quarl_GroupEnds(uint32_t Group_UL, uint32_t RefCount_UL, uint32_t FromDmaDone_UL) {
  return Group_UL == 0xFFFFFFFF ? FromDmaDone_UL != 0 : RefCount_UL == 0;
}

// Bit 8 is inverted: it is set when FlagB is zero. With FlagA 1, FlagB 0, A 3 and B 5 the word is
// 0x1135.
uint32_t Quarl_DmaDescWord(uint32_t FlagA_UL, uint32_t FlagB_UL, uint32_t A_UL, uint32_t B_UL) {
  uint32_t Word_UL = ((A_UL << 4) & 0xFF) | (B_UL & 0xF);
  if (!FlagB_UL)
    Word_UL |= 0x100;
  if (FlagA_UL)
    Word_UL |= 0x1000;
  return Word_UL;
}

uint32_t Quarl_TakeBoardBufIdx(KDEVICE *pDev_X, KBUFQ *pQ_X, uint32_t BoardId_UL) {
  KHELPER;
  const uint32_t Expected_UL = pQ_X->DriverIdx_UL;
  // Stored before the check, so after a mismatch the driver follows the board. An expected index
  // of 0xFFFFFFFF accepts whatever comes first.
  pQ_X->DriverIdx_UL = BoardId_UL;
  if (Expected_UL == 0xFFFFFFFF || Expected_UL == BoardId_UL)
    return 1;
  KERR(pDev_X, "Coherency between Board and driver On-board buffer index lost ! (Drv:%02x / Brd:%02x)", Expected_UL,
       BoardId_UL);
  return 0;
}

} // extern "C"
