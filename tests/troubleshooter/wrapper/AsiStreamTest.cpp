// ASI streams and slots as objects on the test-only ASI platform (in
// process): properties, the PID filter, and transport-stream slots looped
// back from playout to capture.

#include "asi/AsiTestFixture.h"

#include "wrapper/capability_manager.h"
#include "wrapper/components/asi.h"
#include "wrapper/error.h"
#include "wrapper/slots/asi_slot.h"

#include <array>
#include <cstring>
#include <memory>

using namespace Trelvane::Wrapper;

namespace {

// The board's ASI component over the test board's handle, as the board
// creator makes it.
class WrapperAsiTest : public AsiTest {
protected:
  // The managers wrap the handle from Board(), so a failed base set-up must end this method before
  // they are built; the macro returns early in that case.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(AsiTest::SetUp());
    handles_ = std::make_unique<HandleManager>(Board());
    properties_ = std::make_unique<BoardPropertyManager>(*handles_);
    capabilities_ = std::make_unique<BoardCapabilityManager>(*handles_);
    // The component works through the three managers above, so it is built last, and TearDown
    // drops it first.
    asi_ = std::make_unique<BoardComponents::Asi>(*handles_, *properties_, *capabilities_,
                                                  std::make_unique<ComponentMap>());
  }
  void TearDown() override {
    // The component goes while the board is still there. The managers stay until the fixture
    // itself is destroyed.
    asi_.reset();
    AsiTest::TearDown();
  }

  std::unique_ptr<HandleManager> handles_;
  std::unique_ptr<BoardPropertyManager> properties_;
  std::unique_ptr<BoardCapabilityManager> capabilities_;
  std::unique_ptr<BoardComponents::Asi> asi_;
};

// The cast is to a reference, so a slot of another kind throws std::bad_cast and fails the test.
// The result is valid only as long as the slot lives.
AsiSlot &as_asi(std::unique_ptr<Slot> &slot) { return dynamic_cast<AsiSlot &>(*slot); }

} // namespace

TEST_F(WrapperAsiTest, PlayoutSlotsLoopBackToCaptureAsTransportStreamBytes) {
  AsiStream rx = asi_->open_stream(ZEP_ST_RX0, ZEP_ASI_STPROC_DEFAULT);
  AsiStream tx = asi_->open_stream(ZEP_ST_TX0, ZEP_ASI_STPROC_DEFAULT);
  EXPECT_TRUE(rx.has_buffer_queue() && rx.has_on_board_buffer_queue());
  EXPECT_FALSE(rx.has_thumbnail() || rx.has_application_buffer_manager());
  EXPECT_EQ(ZEP_ASI_PKT_188, rx.packet_type());
  rx.start();
  tx.start();
  {
    // The inner block destroys the slot before the clock moves, so the filled buffer is back with
    // the stream when the frame is played.
    std::unique_ptr<Slot> slot = tx.pop_slot();
    SlotBuffer ts = as_asi(slot).buffer();
    // 3008 bytes are 16 packets of 188 bytes, matching the packet type checked above.
    ASSERT_EQ(3008u, ts.size);
    // Each packet starts with the sync byte 0x47, and the rest is i * 7 cut to a byte: byte 1 is
    // 7, byte 37 is 259 - 256 = 3. The pattern does not repeat per packet, so a swapped or shifted
    // packet shows.
    for (unsigned int i = 0; i < ts.size; ++i)
      ts.data[i] = static_cast<uint8_t>(i % 188 == 0 ? 0x47 : i * 7);
  }
  SimControl_NS::AdvanceClockFrames(1);
  std::unique_ptr<Slot> slot = rx.pop_slot();
  AsiSlot &captured = as_asi(slot);
  ZEP_ASI_SLOTSTATUS status = captured.status();
  EXPECT_EQ(8u, status.Size_UL);
  EXPECT_EQ(0x5Au, status.Status_UL);
  SlotBuffer ts = captured.buffer();
  ASSERT_EQ(3008u, ts.size);
  for (unsigned int i = 0; i < ts.size; ++i)
    ASSERT_EQ(static_cast<uint8_t>(i % 188 == 0 ? 0x47 : i * 7), ts.data[i]) << "byte " << i;
  // The library has no sub-frames for ASI: the refusal comes back as an exception.
  EXPECT_THROW(captured.subframe_info(), ApiException);
}

TEST_F(WrapperAsiTest, PidFilterReachesTheReceiverAndTransmitStreamsRefuseIt) {
  AsiStream rx = asi_->open_stream(ZEP_ST_RX0, ZEP_ASI_STPROC_DEFAULT);
  std::array<int, 256> pids;
  // Entries left at -1 are unused: of the 256, only the two set below reach the receiver.
  pids.fill(-1);
  pids[0] = 0x100;
  pids[1] = 0x1FFF;
  rx.set_pid_filter(pids);
  rx.start();
  ASSERT_EQ(1u, mpBoard->mRxStartPids.size());
  EXPECT_EQ((std::vector<int32_t>{0x100, 0x1FFF}), mpBoard->mRxStartPids[0]);
  rx.stop();
  rx.disable_pid_filter();

  AsiStream tx = asi_->open_stream(ZEP_ST_TX0, ZEP_ASI_STPROC_DEFAULT);
  try {
    tx.set_pid_filter(pids);
    ADD_FAILURE() << "a transmit stream took a PID filter";
  } catch (const ApiException &error) {
    // With a start position of 0, rfind looks at the beginning only, so this holds just when the
    // message starts with the text.
    EXPECT_EQ(0u, std::string(error.what()).rfind("Failed to set PID filter", 0)) << error.what();
  }
}

TEST_F(WrapperAsiTest, SystemTimeClockIsTheBoardsRecordAndNeedsAnAsiBoard) {
  mpBoard->mStc_X = {1, 0x89ABCDEF, 0x1FF};
  ZEP_ASI_TIMESTAMP stc = asi_->system_time_clock();
  EXPECT_EQ(1u, stc.BaseMsb_UB);
  EXPECT_EQ(0x89ABCDEFu, stc.BaseLsb_UL);
  EXPECT_EQ(0x1FFu, stc.Extension_UW);

  // The same component over a board without ASI: the core's refusal.
  CTestBoard plain(1);
  ASSERT_EQ(ZEPERR_NOERROR, plain.OpenBoard(1, nullptr, 0, 0, nullptr, 0)) << Errors();
  // Only the handle manager belongs to the plain board; the other two managers are still the
  // fixture's, so the refusal comes from the handle.
  HandleManager handles(plain.GetHandle());
  BoardComponents::Asi other(handles, *properties_, *capabilities_, std::make_unique<ComponentMap>());
  try {
    other.system_time_clock();
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), error.code);
    EXPECT_EQ(0u, error.message.find("Failed to get system time clock (API error 8 --> ")) << error.message;
    EXPECT_NE(std::string::npos, error.detail.find("Invalid board handle"));
  }
}
