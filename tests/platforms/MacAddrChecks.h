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
#include "core/Ip/IIpBrd.h"
#include "driver/Repository/DrvIF/Misc/MaintenanceInterfaces.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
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
  EXPECT_NE(std::string::npos, Text.find("[FLASH_Read] [")) << Text;
  EXPECT_NE(std::string::npos, Text.find("] Invalid Flash type\n")) << Text;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(SkelDrvProtocol_NS::DRV_STS_FAILED), pMac->Board_WriteMACAddrInFlash(0, 1, 0x1234));
  EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("[FLASH_Read] ["));
}

// The address each port uses, as the simulated processor decoded it from
// the record the library sends (InUse(port): the address's bits 0-31 and
// 32-47, then the words sent with it), is the one the port's properties
// report: the factory address of each port after the reset of the first
// opening; the custom one once the port is told to use it; the factory one
// again when it stops (the property calls send Enabled, the words of a port
// switched on, and a direct call with the switch off sends zeros in their
// place). A given address goes as given with the custom flag, else the
// factory one replaces it. A port the board does not have never reaches the
// processor.
using DecodedAddress = std::function<std::vector<uint32_t>(uint32_t Port_UL)>;
inline void ExpectEachPortUsesTheAddressItsPropertiesReport(void *Board, IIpBrd &Ip, const std::string &Node,
                                                            const DecodedAddress &InUse,
                                                            const std::vector<uint32_t> &Enabled) {
  auto Text = [] { return std::string(Trelvane::Dbg::GetErrorMessage()); };
  auto Reported = [&](uint32_t Port_UL, uint32_t Low_UL, uint32_t High_UL) {
    uint32_t L = 0, H = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetEthernetPortProperty(Board, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port_UL), static_cast<ZEP_IP_BRD_ETHERNETPORTPROPERTY>(Low_UL), &L)) << Text();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetEthernetPortProperty(Board, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port_UL), static_cast<ZEP_IP_BRD_ETHERNETPORTPROPERTY>(High_UL), &H)) << Text();
    std::vector<uint32_t> Words_UL{L, H};
    Words_UL.insert(Words_UL.end(), Enabled.begin(), Enabled.end());
    return Words_UL;
  };
  auto Factory = [&](uint32_t Port_UL) {
    return Reported(Port_UL, ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW, ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_MSW);
  };
  const uint32_t Port0_UL = ZEP_IP_BRD_ETHERNETPORT_ETH_0, Port1_UL = ZEP_IP_BRD_ETHERNETPORT_ETH_1;
  EXPECT_EQ(Factory(Port0_UL), InUse(0));
  EXPECT_EQ(Factory(Port1_UL), InUse(1));

  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(Board, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port1_UL), ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW, 0xC2C3C4C5));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(Board, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port1_UL), ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW, 0xC0C1))
      << Text();
  EXPECT_EQ(Factory(Port1_UL), InUse(1)) << "a custom address not in use";
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(Board, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port1_UL), ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR, 1))
      << Text();
  std::vector<uint32_t> Custom_X{0xC2C3C4C5, 0xC0C1};
  Custom_X.insert(Custom_X.end(), Enabled.begin(), Enabled.end());
  EXPECT_EQ(Custom_X, Reported(Port1_UL, ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_LSW, ZEP_IP_BRD_EP_CUSTOM_MAC_ADDR_MSW));
  EXPECT_EQ(Custom_X, InUse(1));
  EXPECT_EQ(Factory(Port0_UL), InUse(0)) << "port 0 keeps its own";
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetEthernetPortProperty(Board, static_cast<ZEP_IP_BRD_ETHERNETPORT>(Port1_UL), ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR, 0))
      << Text();
  EXPECT_EQ(Factory(Port1_UL), InUse(1));

  ASSERT_EQ(ZEPERR_NOERROR, Ip.IP_UseMACAddr(1, Port1_UL, 0x0000123456789ABCull, 0)) << Text();
  std::vector<uint32_t> Given_X{0x56789ABC, 0x1234};
  Given_X.resize(2 + Enabled.size(), 0);
  EXPECT_EQ(Given_X, InUse(1));
  ASSERT_EQ(ZEPERR_NOERROR, Ip.IP_UseMACAddr(0, Port1_UL, 0x0000123456789ABCull, 1)) << Text();
  EXPECT_EQ(Factory(Port1_UL), InUse(1));

  SimControl_NS::ClearRequestLog();
  EXPECT_EQ(ZEPERR_BADARG, ZEP_SetEthernetPortProperty(Board, static_cast<ZEP_IP_BRD_ETHERNETPORT>(2), ZEP_IP_BRD_EP_USE_CUSTOM_MAC_ADDR, 1));
  EXPECT_EQ(0u, SimControl_NS::CountRequests(SkelDrvProtocol_NS::IOCTL_IP_MAILBOX_MBX, Node));
}

} // namespace PlatformTest_NS
