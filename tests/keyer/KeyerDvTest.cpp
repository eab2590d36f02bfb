// A DV output on a board with a keyer: the DV start record tells the board
// whether the keyer serving the output is on.

#include "dv/DvTestFixture.h"
#include "keyer/KeyerTestBoard.h"

#include <utility>

namespace {

using CDvKeyerTestBoard = TKeyerTestBoard<CDvTestBoard>;

class KeyerDvTest : public DvTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(DvTest::SetUp());
    mpBoard.reset();
    auto pBoard = std::make_unique<CDvKeyerTestBoard>();
    pBoard->mKeyers_UL = 1;
    mpBoard = std::move(pBoard);
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Errors();
  }
  // The keyer flags of the start record of TX0: enabled, then output.
  std::pair<uint32_t, uint32_t> StartedKeyerFlags(bool Enabled_B) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_KEYER_BP_ENABLE_0, Enabled_B ? 1 : 0)) << Errors();
    void *Tx = OpenSized(ZEP_ST_TX0);
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
    EXPECT_EQ("", Errors());
    std::pair<uint32_t, uint32_t> Flags(0xFFFF, 0xFFFF);
    if (!mpBoard->mTxStarts.empty())
      Flags = {mpBoard->mTxStarts.back().KeyerEnabled_UL, mpBoard->mTxStarts.back().KeyerOutput_B};
    ZEP_CloseStreamHandle(Tx);
    return Flags;
  }
};

// The DV output's start record carries its keyer's enable flag, and shows
// the keyer's mix where the output's stored video source is the keyer,
// though the output is no SDI channel.
TEST_F(KeyerDvTest, StartRecordCarriesTheKeyerOfTheOutput) {
  using Flags = std::pair<uint32_t, uint32_t>;
  EXPECT_EQ(Flags(0, 0), StartedKeyerFlags(false));
  EXPECT_EQ(Flags(1, 1), StartedKeyerFlags(true));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_KEYER_BP_VIDEOOUTPUT_TX_0, ZEP_KOUTPUT_TEST)) << Errors();
  EXPECT_EQ(Flags(1, 0), StartedKeyerFlags(true));
}

// The DV extension finds the board's keyer extension, and none on a board
// without one.
TEST_F(KeyerDvTest, DvExtensionFindsTheBoardsKeyer) {
  EXPECT_NE(nullptr, Ext().GetKeyerBrdExt());
  mpBoard.reset();
  mpBoard = std::make_unique<CDvTestBoard>();
  ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Errors();
  EXPECT_EQ(nullptr, Ext().GetKeyerBrdExt());
}

} // namespace
