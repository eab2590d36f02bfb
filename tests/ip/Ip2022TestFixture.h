#pragma once
// Fixture of the ST 2022-6 tests: the SDI tests' simulated boards, board 0
// opened through a test-only ST 2022-6 platform: the test SDI platform with
// the library's ST 2022-6 extension (under 0x02000000 and 0x05000000), the
// IP contract of the IP test platform and an ST 2022-6 contract that
// records FEC configurations and answers the receive status a test sets.

#include "core/Ip/Ip2022Stream.h"
#include "core/Ip/IpSdiBrdExt.h"
#include "ip/IpTestBoard.h"
#include "sdi/SdiTestBoard.h"
#include "stream/StreamTestFixture.h"

class CIp2022TestBoard : public CSdiTestBoard, public CIpTestContract, public IIp2022Brd {
public:
  ~CIp2022TestBoard() override { CloseBoard(); }
  CIpSdiBrdExt *Ext() { return CIpSdiBrdExt::ValidateHandle(GetHandle()); }

  IP_2022_RXCHANNEL_STS mHeader_X{};
  IP_2022_RXCHANNELFEC_STS mFecStatus_X{};
  std::vector<std::pair<uint32_t, IP_2022_TXCHANNEL_FEC_CFG>> mFecConfigs;

  uint32_t IP_2022_GetRXChannelStatus(uint32_t, IP_2022_RXCHANNEL_STS *pStatus_X) override {
    *pStatus_X = mHeader_X;
    return Call("IP_2022_GetRXChannelStatus");
  }
  uint32_t IP_2022_GetRXChannelFECStatus(uint32_t, IP_2022_RXCHANNELFEC_STS *pStatus_X) override {
    *pStatus_X = mFecStatus_X;
    return Call("IP_2022_GetRXChannelFECStatus");
  }
  uint32_t IP_2022_SetTXChannelFECConfig(uint32_t StreamType_E, IP_2022_TXCHANNEL_FEC_CFG Config_X) override {
    mFecConfigs.emplace_back(StreamType_E, Config_X);
    return Call("IP_2022_SetTXChannelFECConfig");
  }

protected:
  void CreateBrdExts() override {
    AddBrdExt(std::make_unique<CIpSdiBrdExt>(this, this), {CSdiBrdExt::EXT_ID, 0x05000000});
  }
};

class Ip2022Test : public StreamTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StreamTest::SetUp());
    mpBoard.reset();
    for (uint32_t Property_UL : {SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS, SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS_4K,
                                 SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS_8K})
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), Property_UL, 0xFFFFFFFF));
    mpIp = std::make_unique<CIp2022TestBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpIp->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_NE(nullptr, mpIp->Ext());
  }
  void TearDown() override {
    for (void *Stream : mIpStreams)
      ZEP_CloseStreamHandle(Stream);
    mpIp.reset();
    StreamTest::TearDown();
  }
  void *IpBoard() { return mpIp->GetHandle(); }
  CIpSdiBrdExt &Ext() { return *mpIp->Ext(); }
  void *OpenIp(uint32_t Type_UL) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(IpBoard(), static_cast<ZEP_STREAMTYPE>(Type_UL),
                                                   ZEP_SDI_STPROC_JOINED, &Lock_i, &Stream, nullptr))
        << Trelvane::Dbg::GetErrorMessage();
    if (Stream)
      mIpStreams.push_back(Stream);
    return Stream;
  }

  std::unique_ptr<CIp2022TestBoard> mpIp;
  std::vector<void *> mIpStreams;
};
