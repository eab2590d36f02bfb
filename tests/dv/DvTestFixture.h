#pragma once
// Fixture of the DV tests: two simulated "kavra-quarlk" boards, the first
// with TX looped back to RX, every channel an HDMI TMDS channel (or as a
// test sets before SetUp opens board 0), board 0 opened through the DV test
// platform.

#include "board/BoardTestFixture.h"
#include "dv/DvTestBoard.h"

#include "ZephrinHD.h"
#include "core/Dv/DvStream.h"
#include "sim/control/SimControl.h"

#include <map>

enum : uint32_t {
  DRV_CHNTYPE_DVI = 3,
  DRV_CHNTYPE_HDMI_TMDS = 7,
  DRV_CHNTYPE_DISPLAYPORT = 8,
  DRV_CHNTYPE_HDMI_FRL3 = 13,
  DV_NB_CHANNELS = 2,
  DV_WIDTH = 64,
  DV_HEIGHT = 32,
};

class DvTest : public CBoardTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBoardTest::SetUp());
    auto TypeOf = [](std::map<uint32_t, uint32_t> &Types) {
      return [&Types](uint32_t c) { return Types.count(c) ? Types[c] : uint32_t(DRV_CHNTYPE_HDMI_TMDS); };
    };
    ASSERT_NO_FATAL_FAILURE(UseLoopbackBoards(DV_NB_CHANNELS, TypeOf(mRxTypes), TypeOf(mTxTypes)));
    mpBoard = std::make_unique<CDvTestBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  }
  void TearDown() override {
    mpBoard.reset();
    CBoardTest::TearDown();
  }

  void *Board() { return mpBoard->GetHandle(); }
  CDvBrdExt &Ext() { return *mpBoard->Ext(); }
  DVBRDEXT_SHAREDINFO &Slice() { return *Ext().GetDvSharedInfo(); }
  void *Open(uint32_t Type_UL, uint32_t Mode_UL = ZEP_DV_STPROC_DISJOINED_VIDEO,
             uint32_t Expected_UL = ZEPERR_NOERROR) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(Expected_UL, ZEP_OpenStreamHandle(Board(), static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i,
                                                &Stream, nullptr))
        << Trelvane::Dbg::GetErrorMessage();
    return Stream;
  }
  // A stream with the small picture every data-path test uses.
  void *OpenSized(uint32_t Type_UL, uint32_t Mode_UL = ZEP_DV_STPROC_DISJOINED_VIDEO) {
    void *Stream = Open(Type_UL, Mode_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_ACTIVE_WIDTH, DV_WIDTH));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_ACTIVE_HEIGHT, DV_HEIGHT));
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Stream, ZEP_DV_SP_REFRESH_RATE, 60));
    return Stream;
  }
  static CDvStream *Kind(void *Stream) { return CDvStream::ValidateHandle(Stream); }
  static uint32_t Record(void *Stream) { return Kind(Stream)->GetStrmIdx(); }
  static std::string Errors() {
    std::string Text = Trelvane::Dbg::GetErrorMessage();
    Trelvane::Dbg::ClearErrorMessage();
    return Text;
  }

  std::unique_ptr<CDvTestBoard> mpBoard;
  // Driver channel types other than HDMI TMDS (set before SetUp).
  std::map<uint32_t, uint32_t> mRxTypes, mTxTypes;
};
