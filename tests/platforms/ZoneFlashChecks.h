#pragma once
// The flash of a board that runs on its flash zones (flash type 1 or 17),
// seen through the public maintenance calls: the board answers its zone
// interface, and its register-level NOR interface refuses every sequence
// without a word reaching the flash registers, so what the zones hold
// survives.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpInterfaces.h"
#include "driver/Repository/DrvIF/Misc/MaintenanceInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace PlatformTest_NS {

// Writes of a BAR 1 register since the request log was cleared.
inline size_t RegisterWritesAt(uint32_t Offset_UL) {
  size_t Count = 0;
  for (const SimControl_NS::CSimRequestLogEntry &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS &&
        Entry_X.pWord_UL[0] == SkelDrvProtocol_NS::REGISTER_ACCESS_SET && Entry_X.pWord_UL[1] == 1 &&
        Entry_X.pWord_UL[2] == Offset_UL)
      ++Count;
  return Count;
}

inline void ExpectZoneFlashRefusesRegisterSequences(void *Board) {
  auto *pFlash = static_cast<IFlash *>(ZEPI_GetIFlash(Board, 0));
  ASSERT_NE(nullptr, pFlash) << "no zone interface";
  // The fabrication-information zone: bytes 0x3FC0000 to 0x3FE0000, the
  // NOR word address 0x1FE0000.
  ASSERT_EQ(0x20000u, pFlash->IFlash_GetFlashZoneSize(FLASH_ZONE_FAB_INFO));
  std::vector<uint8_t> Written_UB(256);
  for (size_t i = 0; i < Written_UB.size(); ++i)
    Written_UB[i] = static_cast<uint8_t>(i * 13 + 1);
  ASSERT_EQ(0u, pFlash->IFlash_WriteZone(FLASH_ZONE_FAB_INFO, Written_UB.data(), 256, 1, nullptr));

  auto *pNor = static_cast<INorFlashInterface *>(ZEPI_GetNorFlashInterface(Board));
  ASSERT_NE(nullptr, pNor);
  constexpr uint32_t WORD = 0x1FE0000;
  uint16_t pWords_UW[4] = {0, 0, 0, 0};
  const std::pair<const char *, std::function<int()>> CALLS[] = {
      {"FLASH_BlockUnlock", [&] { return pNor->FLASH_BlockUnlock(WORD, 1, nullptr); }},
      {"FLASH_BlockErase", [&] { return pNor->FLASH_BlockErase(WORD, 1, nullptr); }},
      {"FLASH_BlockBlankCheck", [&] { return pNor->FLASH_BlockBlankCheck(WORD, 1, nullptr); }},
      {"FLASH_Write", [&] { return pNor->FLASH_Write(WORD, pWords_UW, 4, nullptr); }},
      {"FLASH_WriteWord", [&] { return pNor->FLASH_WriteWord(WORD, 0); }},
      {"FLASH_BlockLock", [&] { return pNor->FLASH_BlockLock(WORD, 1, nullptr); }},
      {"FLASH_Read", [&] { return pNor->FLASH_Read(WORD, pWords_UW, 4, nullptr); }},
      {"FLASH_Check", [&] { return pNor->FLASH_Check(WORD, pWords_UW, 4, nullptr); }},
      {"FLASH_ReadWord", [&] { return static_cast<int>(pNor->FLASH_ReadWord(WORD)); }},
  };
  SimControl_NS::ClearRequestLog();
  for (const auto &Call_X : CALLS) {
    SCOPED_TRACE(Call_X.first);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(0, Call_X.second());
    const std::string Text = Trelvane::Dbg::GetErrorMessage();
    // The line names the operation and says the bare text.
    EXPECT_NE(std::string::npos, Text.find("[" + std::string(Call_X.first) + "] [")) << Text;
    EXPECT_NE(std::string::npos, Text.find("] Invalid Flash type\n")) << Text;
    EXPECT_EQ(std::string::npos, Text.find(": Invalid Flash type")) << Text;
  }
  // The flash control and address registers saw nothing.
  EXPECT_EQ(0u, RegisterWritesAt(0x60));
  EXPECT_EQ(0u, RegisterWritesAt(0x68));

  std::vector<uint8_t> Read_UB(256);
  ASSERT_EQ(0u, pFlash->IFlash_ReadZone(FLASH_ZONE_FAB_INFO, Read_UB.data(), 256, nullptr));
  EXPECT_EQ(Written_UB, Read_UB);
}

// A firmware read from a NOR flash (flash type 0) ends with the device
// state check: once the device was seen in low-power mode a read answers 17
// (DRV_STS_LOW_POWER), as every operation that ends so. That includes a
// read whose own requests all succeeded while a request made meanwhile (here
// from its last progress report) found the device in low-power mode.
template <class DrvIF> void ExpectNorFirmwareReadEndsWithTheDeviceState(DrvIF &DrvIF_X, const std::string &Node) {
  uint8_t pBytes_UB[4] = {};
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_SUCCESS, DrvIF_X.Board_FWPROMRead(0, pBytes_UB, 4, nullptr));
  struct LowPowerAtTheEnd final : INotifyProgressFunctor {
    LowPowerAtTheEnd(DrvIF &Client_X, const std::string &Device) : mClient_X(Client_X), mDevice(Device) {}
    void operator()(uint32_t Percent_UL) override {
      if (Percent_UL != 100)
        return;
      mSet_B = SimControl_NS::SetLowPower(mDevice, true);
      uint32_t Value_UL = 0;
      mProbe_UL = mClient_X.DriverProperty_GetValue(0, &Value_UL);
    }
    DrvIF &mClient_X;
    const std::string &mDevice;
    bool mSet_B = false;
    uint32_t mProbe_UL = 0;
  } Progress_X(DrvIF_X, Node);
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_LOW_POWER, DrvIF_X.Board_FWPROMRead(0, pBytes_UB, 4, &Progress_X));
  ASSERT_TRUE(Progress_X.mSet_B);
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_LOW_POWER, Progress_X.mProbe_UL);
  ASSERT_TRUE(SimControl_NS::SetLowPower(Node, true));
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_LOW_POWER, DrvIF_X.Board_FWPROMRead(0, pBytes_UB, 4, nullptr));
  ASSERT_TRUE(SimControl_NS::SetLowPower(Node, false));
  EXPECT_EQ(SkelDrvProtocol_NS::DRV_STS_LOW_POWER, DrvIF_X.Board_FWPROMRead(0, pBytes_UB, 4, nullptr));
}

} // namespace PlatformTest_NS
