#pragma once
// Fixture of the SDI tests: the stream tests' simulated boards (TX looped
// back to RX on board 0, HD-SDI channels), with board 0 opened through the
// test-only SDI platform instead of the stream tests' platform.

#include "sdi/SdiTestBoard.h"
#include "stream/StreamTestFixture.h"

#include "core/Sdi/BrdSdiStream.h"

class SdiTest : public StreamTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(StreamTest::SetUp());
    mpBoard.reset();
    // The firmware offers every standard (the channel types decide).
    for (uint32_t Property_UL : {SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS, SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS_4K,
                                 SkelDrvProtocol_NS::DRVPROP_VIDEO_STANDARDS_8K})
      ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), Property_UL, 0xFFFFFFFF));
    ASSERT_NO_FATAL_FAILURE(OpenSdiBoard());
  }
  void TearDown() override {
    mpSdi.reset();
    StreamTest::TearDown();
  }
  // Closes and opens board 0 again through the SDI platform (the first
  // reference then resets the shared block).
  void OpenSdiBoard(bool RefSwitches_B = false, const std::function<void(CSdiTestBoard &)> &Configure = nullptr) {
    mpSdi.reset();
    mpSdi = std::make_unique<CSdiTestBoard>();
    mpSdi->mRefSwitches_B = RefSwitches_B;
    if (Configure)
      Configure(*mpSdi);
    ASSERT_EQ(ZEPERR_NOERROR, mpSdi->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
  }

  void *SdiBoard() { return mpSdi->GetHandle(); }
  CSdiBrdExt &Ext() { return *mpSdi->Sdi(); }
  void *OpenSdi(uint32_t Type_UL, uint32_t Mode_UL = ZEP_SDI_STPROC_JOINED, uint32_t Expected_UL = ZEPERR_NOERROR) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(Expected_UL, ZEP_OpenStreamHandle(SdiBoard(), static_cast<ZEP_STREAMTYPE>(Type_UL), Mode_UL, &Lock_i,
                                                &Stream, nullptr))
        << Trelvane::Dbg::GetErrorMessage();
    return Stream;
  }
  static CBrdSdiStream *SdiStream(void *Stream) { return CBrdSdiStream::ValidateHandle(Stream); }
  uint32_t SdiState(void *Stream) { return Ext().GetStreamState(SdiStream(Stream)->GetStrmIdx()); }
  static std::string ErrorText() { return Trelvane::Dbg::GetErrorMessage(); }

  std::unique_ptr<CSdiTestBoard> mpSdi;
};
