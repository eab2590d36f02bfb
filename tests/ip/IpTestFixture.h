#pragma once
// Fixture of the IP tests: two simulated "kavra-quarlk" boards whose first
// two channels each way are ST 2110 channels, board 0 opened through the IP
// test platform (its first open ran the network manager's board reset).

#include "board/BoardTestFixture.h"
#include "ip/IpTestBoard.h"

#include "ZephrinHD.h"
#include "core/Stream/BrdStream.h"

enum : uint32_t { DRV_CHNTYPE_IP_2110 = 6, IP_NB_TEST_CHANNELS = 2, IP_PROCMODE_VIDEO = 0x20000000 };

class IpTest : public CBoardTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CBoardTest::SetUp());
    auto Type = [](uint32_t) { return uint32_t(DRV_CHNTYPE_IP_2110); };
    ASSERT_NO_FATAL_FAILURE(UseLoopbackBoards(IP_NB_TEST_CHANNELS, Type, Type));
    mpBoard = std::make_unique<CIpTestBoard>();
    ASSERT_EQ(ZEPERR_NOERROR, mpBoard->OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << Trelvane::Dbg::GetErrorMessage();
    ASSERT_NE(nullptr, mpBoard->Manager());
    Trelvane::Dbg::ClearErrorMessage();
  }
  void TearDown() override {
    for (void *Stream : mStreams)
      ZEP_CloseStreamHandle(Stream);
    mpBoard.reset();
    CBoardTest::TearDown();
  }

  void *Board() { return mpBoard->GetHandle(); }
  CIpStreamBrdManager &Mgr() { return *mpBoard->Manager(); }
  IPSTREAMBRDMANAGER_SHAREDINFO &Slice() { return *Mgr().GetSharedInfo(); }
  void *Open(uint32_t Type_UL) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(Board(), static_cast<ZEP_STREAMTYPE>(Type_UL), IP_PROCMODE_VIDEO,
                                                   &Lock_i, &Stream, nullptr))
        << Trelvane::Dbg::GetErrorMessage();
    if (Stream)
      mStreams.push_back(Stream);
    return Stream;
  }
  // The stream record of a stream handle.
  static uint32_t Record(void *Stream) { return CBrdStream::ValidateHandle(Stream)->GetStrmIdx(); }

  std::unique_ptr<CIpTestBoard> mpBoard;
  std::vector<void *> mStreams;
};
