// The LTC request across the seam: the record the library's driver
// interface sends (taken from the simulated driver's request log) is
// answered by the QuarlF kernel object on kcore, and the library's LTC
// decoder reads the answer.

#include "QuarlFFixture.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/Repository/DrvIF/Features/LtcDrvIF.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/control/SimControl.h"

#include <cstring>
#include <memory>

using namespace SkelDrvProtocol_NS;

namespace {

class QuarlFLtcRequestTest : public QuarlFFixture {};

TEST_F(QuarlFLtcRequestTest, LibraryRequestIsAnsweredAndDecoded) {
  // The record exactly as the library sends it.
  SimControl_NS::CSimNamespace Machine_X("QuarlFLtcRequestTest.LibraryRequest", "quarlf:rx=2:tx=2");
  ASSERT_TRUE(Machine_X.IsValid()) << Machine_X.Error();
  IOCTL_LTC_PARAM Sent_X{};
  {
    CQuarlFDrvIF_NS::CQuarlFDrvIF DrvIF_X(BoardDescription{},
                                          CDriverDescription(CQuarlFDrvIF_NS::QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION,
                                                             CQuarlFDrvIF_NS::QUARLF_MODEL_NUMBER,
                                                             CQuarlFDrvIF_NS::QUARLF_DRIVER_NAME),
                                          0);
    ASSERT_EQ(1u, DrvIF_X.BoardIsOpened());
    SimControl_NS::ClearRequestLog();
    uint64_t Packet_ULL = 0;
    uint8_t Flags_UB = 0;
    ASSERT_EQ(DRV_STS_SUCCESS, DrvIF_X.Board_GetLtcPacket(&Packet_ULL, &Flags_UB));
    bool Found_B = false;
    for (const SimControl_NS::CSimRequestLogEntry &E_X : SimControl_NS::RequestLog())
      if (E_X.Code_UL == IOCTL_LTC) {
        std::memcpy(&Sent_X, E_X.pWord_UL, sizeof(E_X.pWord_UL));
        Found_B = true;
      }
    ASSERT_TRUE(Found_B);
  }
  Trelvane::Dbg::ClearErrorMessage();

  // 10:20:30:12 at 25 frame/s, user group 1 = 0xA, drop-frame clear; the
  // reader's status: valid, rate code 2.
  const uint64_t Ltc_ULL = 2ull | 0xAull << 4 | 1ull << 8 | 3ull << 24 | 2ull << 40 | 1ull << 56;
  Board_QuarlF_PreInit(pDev_X);
  Bd().LtcHigh_UL = static_cast<uint32_t>(Ltc_ULL >> 32);
  Bd().LtcLow_UL = static_cast<uint32_t>(Ltc_ULL);
  Bd().LtcStatus_UL = 1 | 2 << 1;
  Board_QuarlF_DPCforISR(pDev_X, 1ull << 43);

  ASSERT_EQ(IOCTL_LTC, QUARLF_IOCTL_LTC);
  const uint32_t Bytes_UL = DrvRequestBufferSize(IOCTL_LTC);
  ASSERT_EQ(0u, Board_QuarlF_IoCtl(pDev_X, IOCTL_LTC, &Sent_X, Bytes_UL, Bytes_UL));
  int Present_i = 0;
  float Rate_f = 0;
  _LTC_TIMECODE Tc_X{};
  ASSERT_EQ(DRV_STS_SUCCESS, TimeCodeExtractInfo(Sent_X.Bits_ULL, Sent_X.Info_UB, &Present_i, &Rate_f, &Tc_X));
  EXPECT_EQ(1, Present_i);
  EXPECT_EQ(25.0f, Rate_f);
  EXPECT_EQ(10, Tc_X.Hours_UB);
  EXPECT_EQ(20, Tc_X.Minutes_UB);
  EXPECT_EQ(30, Tc_X.Seconds_UB);
  EXPECT_EQ(12, Tc_X.Frames_UB);
  EXPECT_EQ(0xAu, Tc_X.UserBits_UL);
}

} // namespace
