#pragma once
// A driver client on a simulated controller board with the genlock model
// laid over the registers of GenlockTestSupport.h.

#include "driver/Genlock/GenlockTestSupport.h"
#include "driver/TestDrvIF.h"

namespace GenlockTest_NS {

// The board's controller, registers and genlock model, opened.
class CGenlockBoardTest : public CDrvIFTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("brennb", "zento-brennb"));
    ASSERT_TRUE(SimControl_NS::SetGenlockLayout(mNode, Layout()));
    mpScp_X = std::make_unique<CScpSdiHWGnlkIF>(mpDrvIF_X.get(), SCP_PARAMS, nullptr);
  }
  void TearDown() override { mpScp_X.reset(); }

  std::vector<uint32_t> Writes(uint32_t Offset_UL) {
    std::vector<uint32_t> Words_X;
    EXPECT_TRUE(SimControl_NS::GenlockRegisterWrites(mNode, 0, Offset_UL, &Words_X));
    return Words_X;
  }
  uint32_t Shadow(uint32_t Index_UL) {
    uint32_t Value_UL = 0;
    EXPECT_TRUE(SimControl_NS::PeekShadowRegister(mNode, Index_UL, &Value_UL));
    return Value_UL;
  }
  // The values a shadow register took, write after write, while recording.
  std::vector<uint32_t> ShadowHistory(uint32_t Index_UL) {
    std::vector<uint32_t> Values_X;
    for (const ZEP_LOW_LEVEL_RECORD &Record_X : mpDrvIF_X->Recorder().GetRecordList())
      if (const auto *pShadow_X = std::get_if<ZEP_SHADOW_REGISTER_RECORD>(&Record_X))
        if (pShadow_X->Write_UL && pShadow_X->Index_UL == Index_UL)
          Values_X.push_back(pShadow_X->Value_UL);
    return Values_X;
  }

  std::unique_ptr<CScpSdiHWGnlkIF> mpScp_X;
};

} // namespace GenlockTest_NS
