#pragma once
// The Ethernet MAC addresses an IP board keeps in the block of its old NOR
// flash, seen through the maintenance interface the library hands out for
// the board: four addresses of three 16-bit words, low word first (factory
// port 0 and 1 from word 0x1FC0000, custom port 0 and 1 from word
// 0x1FC0018). On a board that runs on its flash zones the flash reads refuse
// under their own name.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/Repository/DrvIF/Misc/MaintenanceInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace PlatformTest_NS {

inline void ExpectMacAddressesInTheFlashBlock(void *Board) {
  auto *pMac = static_cast<IMacAddr *>(ZEPI_GetMacAddrInterface(Board));
  ASSERT_NE(nullptr, pMac) << "no MAC address interface";
  auto *pNor = static_cast<INorFlashInterface *>(ZEPI_GetNorFlashInterface(Board));
  ASSERT_NE(nullptr, pNor);
  // Factory port 0, factory port 1, custom port 0, custom port 1.
  uint64_t Before_ULL[4] = {};
  for (uint32_t i = 0; i < 4; i++)
    ASSERT_EQ(0u, pMac->Board_ReadMACAddrFromFlash(i & 1, i >= 2, &Before_ULL[i]))
        << Trelvane::Dbg::GetErrorMessage();
  // Only the low 48 bits of the caller's value are filled.
  uint64_t Kept_ULL = 0xABCD000000000000ull;
  ASSERT_EQ(0u, pMac->Board_ReadMACAddrFromFlash(1, 0, &Kept_ULL));
  EXPECT_EQ(0xABCD000000000000ull | Before_ULL[1], Kept_ULL);

  ASSERT_EQ(0u, pMac->Board_WriteMACAddrInFlash(1, 1, 0xFFFF0A0B0C0D0E0Full)) << Trelvane::Dbg::GetErrorMessage();
  uint64_t After_ULL[4] = {};
  for (uint32_t i = 0; i < 4; i++)
    ASSERT_EQ(0u, pMac->Board_ReadMACAddrFromFlash(i & 1, i >= 2, &After_ULL[i]));
  EXPECT_EQ(Before_ULL[0], After_ULL[0]);
  EXPECT_EQ(Before_ULL[1], After_ULL[1]);
  EXPECT_EQ(Before_ULL[2], After_ULL[2]);
  EXPECT_EQ(0x00000A0B0C0D0E0Full, After_ULL[3]);
  // The custom address of port 1 lies at word 0x1FC001B, low word first.
  uint16_t pWords_UW[3] = {};
  ASSERT_NE(0, pNor->FLASH_Read(0x1FC001B, pWords_UW, 3, nullptr));
  EXPECT_EQ((std::vector<uint16_t>{0x0E0F, 0x0C0D, 0x0A0B}), std::vector<uint16_t>(pWords_UW, pWords_UW + 3));
}

inline void ExpectZoneFlashRefusesMacAddresses(void *Board) {
  auto *pMac = static_cast<IMacAddr *>(ZEPI_GetMacAddrInterface(Board));
  ASSERT_NE(nullptr, pMac) << "no MAC address interface";
  Trelvane::Dbg::ClearErrorMessage();
  uint64_t Mac_ULL = 0x1234;
  EXPECT_EQ(uint32_t(SkelDrvProtocol_NS::DRV_STS_FAILED), pMac->Board_ReadMACAddrFromFlash(0, 1, &Mac_ULL));
  EXPECT_EQ(0x1234u, Mac_ULL);
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  EXPECT_NE(std::string::npos, Text.find("FLASH_Read: Invalid Flash type")) << Text;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(SkelDrvProtocol_NS::DRV_STS_FAILED), pMac->Board_WriteMACAddrInFlash(0, 1, 0x1234));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("FLASH_Read: Invalid Flash type"));
}

} // namespace PlatformTest_NS
