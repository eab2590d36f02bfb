#pragma once
// A driver client with the padding sizes every platform driver interface
// sets, and a fixture that opens one on a fresh simulated board set.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"
#include "sim/SimTestFixture.h"

#include <memory>
#include <string>

class CTestDrvIF : public CSkelDrvIF {
public:
  CTestDrvIF(const char *pDriverName_c, uint32_t BoardIndex_UL,
             uint32_t Version_UL = SkelDrvProtocol_NS::DRV_INTERFACE_VERSION)
      : CSkelDrvIF(pDriverName_c, BoardIndex_UL, 0, 63, 0, Version_UL) {
    mDmaPaddingSize_UL = 256;
    mBufferPaddingSize_UL = 4096;
  }
};

class CDrvIFTest : public CSimTest {
protected:
  // Call through ASSERT_NO_FATAL_FAILURE: board 0 of the driver, opened,
  // with an empty error text.
  void OpenBoard(const std::string &Boards, const char *pDriverName_c) {
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    mpDrvIF_X = std::make_unique<CTestDrvIF>(pDriverName_c, 0);
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
    mNode = std::string(pDriverName_c) + "0";
    Trelvane::Dbg::ClearErrorMessage();
  }
  std::string mNode;
  std::unique_ptr<CTestDrvIF> mpDrvIF_X;
};
