// A DV output on a board with a keyer: the DV start record tells the board
// whether the keyer serving the output is on.

#include "dv/DvTestFixture.h"
#include "keyer/KeyerTestBoard.h"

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
  uint32_t StartedKeyerFlag(bool Enabled_B) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetBoardProperty(Board(), ZEP_KEYER_BP_ENABLE_0, Enabled_B ? 1 : 0)) << Errors();
    void *Tx = OpenSized(ZEP_ST_TX0);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << Errors();
    uint32_t Flag_UL = mpBoard->mTxStarts.empty() ? 0xFFFF : mpBoard->mTxStarts.back().KeyerEnabled_UL;
    // A DV connector never shows the keyer's SDI mix.
    EXPECT_EQ(0u, mpBoard->mTxStarts.empty() ? 1u : mpBoard->mTxStarts.back().KeyerOutput_B);
    ZEP_CloseStreamHandle(Tx);
    return Flag_UL;
  }
};

TEST_F(KeyerDvTest, StartRecordCarriesTheKeyerOfTheOutput) {
  EXPECT_EQ(0u, StartedKeyerFlag(false));
  EXPECT_EQ(1u, StartedKeyerFlag(true));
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
