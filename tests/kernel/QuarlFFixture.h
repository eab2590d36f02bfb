#pragma once
// A QuarlF board in the user-space driver core: PCI identity, flash, block
// RAM and register models the tests program before calling the entry points.

#include "kernel/QuarlF/QuarlFDrvBoard.h"
#include "kernel/kcore/KCore.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

class QuarlFFixture : public ::testing::Test {
protected:
  KCore_NS::CKDevice K{"quarlf", 0};
  KDEVICE *pDev_X = K.Dev();

  void SetUp() override {
    KCore_NS::TakeLog();
    GL_DrvParam_X = {};
    KCore_NS::GL_CopyFromUserFails_b = KCore_NS::GL_CopyToUserFails_b = false;
    K.OnRead = [this](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
      return ReadHook(Bar_UL, Offset_UL, pValue_UL);
    };
    K.OnWrite = [this](uint32_t Bar_UL, uint32_t Offset_UL, uint32_t) {
      if (Bar_UL == 1)
        for (auto &Ram : mBlockRam)
          if (Ram.second.Addr_UL == Offset_UL)
            Ram.second.Next_sz = 0;
      // 0x18 acknowledges interrupts when written and reads the firmware version.
      return Bar_UL == 1 && Offset_UL == 0x18;
    };
  }

  QUARLF_BOARD_DATA &Bd() { return *reinterpret_cast<QUARLF_BOARD_DATA *>(K.BoardData); }

  void Pci(uint32_t DeviceId_UL, uint32_t Sub2_UL = 0) {
    K.Vendor_UL = QUARLF_VENDOR_ID;
    K.DeviceId_UL = DeviceId_UL;
    K.Sub2_UL = Sub2_UL;
  }
  void FlashModel(uint32_t Model_UL, uint32_t Marker_UL = QUARLF_FLASH_CFG_MARKER) {
    K.Flash[QUARLF_FLASH_CFG_ADDR] = Model_UL;
    K.Flash[QUARLF_FLASH_CFG_ADDR + 4] = Marker_UL;
  }
  void FabVersion(uint32_t Version_UL) {
    uint32_t pWord_UL[4] = {QUARLF_FABINFO_MARKER, 2, 0x12345678, 0x01000000 | Version_UL};
    for (uint32_t i = 0; i < 4; i++)
      K.Flash[QUARLF_FABINFO_ADDR + 4 * i] = pWord_UL[i];
  }

  // Probes the board that the PCI device, the flash configuration (-1:
  // none), the fabrication version (-1: none) and the FPGA identification
  // word give; the result of the device add.
  uint32_t Identify(uint32_t DeviceId_UL, int32_t Flash_i, int32_t HwVersion_i, uint32_t FpgaId_UL) {
    Pci(DeviceId_UL);
    if (Flash_i >= 0)
      FlashModel(static_cast<uint32_t>(Flash_i));
    if (HwVersion_i >= 0)
      FabVersion(static_cast<uint32_t>(HwVersion_i));
    K.SetReg(1, 0x48, FpgaId_UL);
    Board_QuarlF_PreInit(pDev_X);
    return Board_QuarlF_DeviceAdd(pDev_X);
  }

  // Declared channel counts without a probe.
  void Channels(uint32_t Rx_UL, uint32_t Tx_UL) {
    K.LogRx_UL = K.PhysRx_UL = Rx_UL;
    K.LogTx_UL = K.PhysTx_UL = Tx_UL;
  }

  // The words the block RAM of an RX channel gives after its address is set.
  void BlockRam(uint32_t Channel_UL, std::vector<uint32_t> Words) {
    uint32_t Data_UL = Channel_UL < 8 ? 0x140 + 8 * Channel_UL : 0x4F0 + 8 * (Channel_UL - 8);
    uint32_t Addr_UL = Channel_UL < 8 ? 0x2D0 + 8 * Channel_UL : 0x438 + 8 * (Channel_UL - 8);
    mBlockRam[Data_UL] = {Addr_UL, std::move(Words), 0};
  }
  // Successive values a register gives on each read (the last one repeats).
  void Sequence(uint32_t Offset_UL, std::vector<uint32_t> Values) { mSequence[Offset_UL] = {std::move(Values), 0}; }
  size_t Reads(uint32_t Offset_UL) { return mSequence[Offset_UL].Next_sz; }

  uint64_t Isr() {
    uint64_t Src_ULL = 0;
    Board_QuarlF_ISR(pDev_X, &Src_ULL);
    return Src_ULL;
  }

private:
  struct RAM {
    uint32_t Addr_UL;
    std::vector<uint32_t> Words;
    size_t Next_sz;
  };
  struct SEQ {
    std::vector<uint32_t> Values;
    size_t Next_sz;
  };
  std::map<uint32_t, RAM> mBlockRam;
  std::map<uint32_t, SEQ> mSequence;

  bool ReadHook(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL) {
    if (Bar_UL != 1)
      return false;
    auto R = mBlockRam.find(Offset_UL);
    if (R != mBlockRam.end()) {
      *pValue_UL = R->second.Next_sz < R->second.Words.size() ? R->second.Words[R->second.Next_sz] : 0;
      R->second.Next_sz++;
      return true;
    }
    auto S = mSequence.find(Offset_UL);
    if (S != mSequence.end() && !S->second.Values.empty()) {
      size_t i = S->second.Next_sz < S->second.Values.size() ? S->second.Next_sz : S->second.Values.size() - 1;
      *pValue_UL = S->second.Values[i];
      S->second.Next_sz++;
      return true;
    }
    return false;
  }
};
