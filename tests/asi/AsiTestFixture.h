/*
 * Prepares the simulated boards for each ASI test and shortens the calls that tests repeat. SetUp
 * fixes the channel types before it opens the board, so the board is opened on ASI channels. Tests
 * go through Board() and Open() for the public calls and through Ext() for the extension behind
 * them.
 */
#pragma once
// Fixture of the ASI tests: two simulated "kavra-quarla" boards, the first
// with TX looped back to RX and its first channels DVB-ASI channels, board 0
// opened through the ASI test platform.

#include "asi/AsiTestBoard.h"
#include "board/BoardTestFixture.h"

#include "ZephrinHD.h"
#include "core/Asi/AsiStream.h"
#include "sim/control/SimControl.h"

enum : uint32_t {
  DRV_CHNTYPE_ASI = 4,
  DRV_CHNTYPE_3G_OR_ASI = 11,
  ASI_NB_CHANNELS = 2,
};

class AsiTest : public CBoardTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBoardTest::SetUp());
    // Reads the member when called, so a test fixture that wants another type must set it before
    // this SetUp runs.
    auto Type = [this](uint32_t) { return mChannelType_UL; };
    ASSERT_NO_FATAL_FAILURE(UseLoopbackBoards(ASI_NB_CHANNELS, Type, Type));
    mpBoard = std::make_unique<CAsiTestBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  }
  void TearDown() override {
    // The board is closed while the base fixture's set-up still stands.
    mpBoard.reset();
    CBoardTest::TearDown();
  }

  void *Board() { return mpBoard->GetHandle(); }
  CAsiBrdExt &Ext() { return *mpBoard->Ext(); }
  void *Open(uint32_t Type_UL, uint32_t Expected_UL = ZEPERR_NOERROR) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(Expected_UL, ZEP_OpenStreamHandle(Board(), static_cast<ZEP_STREAMTYPE>(Type_UL), ZEP_ASI_STPROC_DEFAULT,
                                                &Lock_i, &Stream, nullptr))
        << Trelvane::Dbg::GetErrorMessage();
    return Stream;
  }
  // Reading also clears, so a second call returns only newer text.
  static std::string Errors() {
    std::string Text = Trelvane::Dbg::GetErrorMessage();
    Trelvane::Dbg::ClearErrorMessage();
    return Text;
  }
  uint32_t Get(void *Stream, uint32_t Property_UL, uint32_t *pValue_UL) {
    return ZEP_GetStreamProperty(Stream, Property_UL, pValue_UL);
  }

  std::unique_ptr<CAsiTestBoard> mpBoard;
  uint32_t mChannelType_UL = DRV_CHNTYPE_ASI;
};
