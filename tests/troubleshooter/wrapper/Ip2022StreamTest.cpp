// ST 2022-6 streams as objects on the test-only ST 2022-6 platform (in
// process): the IP component the board creator makes for it, and streams
// that are SDI streams without VBI, with a main essence and an SPS essence
// where the board switches between two paths.

#include "ip/Ip2022TestFixture.h"

#include "wrapper/board_component_creator.h"
#include "wrapper/capability_manager.h"
#include "wrapper/channel_property_manager.h"
#include "wrapper/components/ip.h"
#include "wrapper/components/sdi.h"
#include "wrapper/error.h"

#include <memory>

using namespace Trelvane::Wrapper;

namespace {

// The board's managers over the test board's handle and its IP component as
// the board creator makes it.
class WrapperIp2022Test : public Ip2022Test {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Ip2022Test::SetUp());
    mpIp->mIp.St2022_6 = 1;
    handles_ = std::make_unique<HandleManager>(IpBoard());
    properties_ = std::make_unique<BoardPropertyManager>(*handles_);
    capabilities_ = std::make_unique<BoardCapabilityManager>(*handles_);
    channels_ = std::make_unique<ChannelPropertyManager>(*handles_);
  }
  void TearDown() override {
    ip_.reset();
    Ip2022Test::TearDown();
  }
  BoardComponents::Ip &MakeIp() {
    ip_ = BoardComponentCreator().ip(*handles_, *capabilities_, *properties_, *channels_);
    if (!ip_)
      throw UnavailableResource("no IP component");
    return *ip_;
  }

  std::unique_ptr<HandleManager> handles_;
  std::unique_ptr<BoardPropertyManager> properties_;
  std::unique_ptr<BoardCapabilityManager> capabilities_;
  std::unique_ptr<ChannelPropertyManager> channels_;
  std::unique_ptr<BoardComponents::Ip> ip_;
};

} // namespace

TEST_F(WrapperIp2022Test, TheBoardGetsTheSt2022PartAndItsPorts) {
  BoardComponents::Ip &ip = MakeIp();
  ASSERT_TRUE(ip.has_ip2022());
  EXPECT_FALSE(ip.has_ip2110());
  EXPECT_THROW(ip.ip2110(), UnavailableResource);
  EXPECT_TRUE(ip.has_ptp());
  ASSERT_TRUE(ip.has_port(0) && ip.has_port(1));
  EXPECT_FALSE(ip.has_port(2));
  EXPECT_TRUE(ip.port(1).has_lldp());
  EXPECT_FALSE(ip.port(1).has_dhcp());
  EXPECT_EQ(10000u, ip.port(0).arm_timeout());
}

TEST_F(WrapperIp2022Test, StreamsCarryEssencesButNoVbiWhateverTheMode) {
  for (bool sps : {true, false}) {
    SCOPED_TRACE(sps ? "with SPS" : "without SPS");
    mpIp->mIp.Sps = sps;
    BoardComponents::IpComponents::Ip2022 &ip = MakeIp().ip2022();
    for (ZEP_SDI_STREAMPROCMODE mode : {ZEP_SDI_STPROC_JOINED, ZEP_SDI_STPROC_DISJOINED_ANC}) {
      Ip2022Stream stream = ip.open_stream(ZEP_ST_TX0, mode);
      EXPECT_TRUE(stream.has_main_essence());
      EXPECT_EQ(sps, stream.has_sps_essence());
      EXPECT_FALSE(stream.has_vbi());
      EXPECT_TRUE(stream.has_anc() && stream.has_genlock() && stream.has_buffer_queue());
      if (!sps) {
        EXPECT_THROW(stream.sps_essence(), UnavailableResource);
      }
    }
  }
  // An SDI stream of the same type and mode on this board has its VBI.
  BoardComponents::Sdi sdi(*handles_, *properties_, *capabilities_, std::make_unique<ComponentMap>());
  EXPECT_TRUE(sdi.open_stream(ZEP_ST_TX0, ZEP_SDI_STPROC_JOINED).has_vbi());
}

TEST_F(WrapperIp2022Test, SettingsReachTheStreamThroughTheEssencesAndTheFecSwitches) {
  mpIp->mIp.Sps = 1;
  Ip2022Stream stream = MakeIp().ip2022().open_stream(ZEP_ST_TX1, ZEP_SDI_STPROC_JOINED);
  stream.main_essence().set_time_to_live(12);
  stream.sps_essence().set_time_to_live(34);
  EXPECT_EQ(12u, stream.main_essence().time_to_live());
  EXPECT_EQ(34u, stream.sps_essence().time_to_live());
  stream.main_essence().set_destination_ip_address(0xEF000001);
  EXPECT_EQ(0xEF000001u, stream.main_essence().destination_ip_address());
  mpIp->mFecConfigs.clear();
  stream.disable_fec_level_b();
  EXPECT_FALSE(stream.fec_level_b());
  ASSERT_FALSE(mpIp->mFecConfigs.empty());
  EXPECT_EQ(0u, mpIp->mFecConfigs.back().second.LevelB_UL);
  EXPECT_EQ(uint32_t(ZEP_ST_TX1), mpIp->mFecConfigs.back().first);
  stream.set_fec_column_size(10);
  EXPECT_EQ(10u, stream.fec_column_size());
  // A refusal of the library keeps its code and names the property.
  try {
    stream.set_fec_row_size(3);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(0u, error.message.find("Failed to set property ZEP_S2022_BRD_SP_5_FEC_ROW_SIZE to 3 (API error 6"))
        << error.message;
  }
}
