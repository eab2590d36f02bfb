#pragma once
// Fixture of the QuarlMa tests: a simulated "kavra-quarlma" board opened
// through the public calls, its streams joined unless a test says otherwise.

#include "platforms/common/PlatformFixture.h"

#include "core/Boards/QuarlMa/QuarlMaBoard.h"
#include "sim/models/QuarlMa/SimQuarlMa.h"

class QuarlMaTest : public CPlatformTest {
protected:
  QuarlMaTest() : CPlatformTest("kavra-quarlma", ZEP_SDI_STPROC_JOINED) {}
  CQuarlMaBoard &Board() { return BoardAs<CQuarlMaBoard>(); }
  // Transmitter 0 in 1080i50 with two slots of preload, started.
  void StartTx(void **pTx) {
    *pTx = OpenStream(ZEP_ST_TX0);
    ASSERT_NE(nullptr, *pTx);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(*pTx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S274M_1080i_50Hz));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(*pTx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(*pTx)) << ErrorText();
  }
};
