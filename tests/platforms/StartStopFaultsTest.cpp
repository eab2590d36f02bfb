// The start and stop of each platform's channels with each of their driver
// requests failing in turn, on the simulated boards: per sequence, the
// requests it sends and, for each one, whether the sequence goes on when it
// fails and what the call answers. Starts end at their first failure; a stop
// sends its other steps all the same, so that the channel ends stopped as
// far as the device lets it, and answers the first failure; a stop of
// several links ends at the first link whose stop failed.

#include "platforms/common/SequenceFaults.h"

#include "Repository/Video/CoreDataFormat.h"
#include "driver/Brenn/DrvIFBrenn/Boards/BrennA/BrennAHdmiDrvIF.h"
#include "driver/Brenn/DrvIFBrenn/Boards/BrennB/BrennBDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlA/QuarlADrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFHmiDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFSdiAsiDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDvDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGSdiDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMa/QuarlMaDrvIF.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlMb/QuarlMbDrvIF.h"
#include "platforms/BrennB/BrennBTestFixture.h"
#include "platforms/QuarlC/QuarlCTestFixture.h"
#include "platforms/QuarlF/QuarlFStartParams.h"
#include "sim/SimTestFixture.h"

#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace SequenceFaults_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// An HDMI input's start record: 8-bit YUV.
_DV_RX_CHANNEL_START_PARAM DvRxStart() {
  // Value-initialised, so fields not set here are 0. ColorSampling_UL stays 0, a value the start
  // takes: the receive stops below assert that a start with this record answers 0. The QuarlF HDMI
  // and QuarlG DV tests share the record, so a changed field moves both.
  _DV_RX_CHANNEL_START_PARAM P_X{};
  P_X.ChannelEnable_UL = 1;
  P_X.ColorDepth_UL = 1;
  P_X.ColorSpace_UL = 1;
  return P_X;
}

// One device of a platform and its driver interface.
template <class DrvIfT> class CSequenceTest : public CSimTest {
protected:
  // Make is a plain function pointer, so a fixture's lambda can capture nothing and spells out its
  // description itself. The asserts return only from Open, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE: without that, a test would run on with no opened interface.
  void Open(const std::string &Boards, const std::string &Node, std::unique_ptr<DrvIfT> (*Make)()) {
    // The simulated boards must exist before the interface is made, since the interface is
    // expected to have its board open as soon as it is constructed.
    ASSERT_NO_FATAL_FAILURE(UseBoards(Boards));
    // The faults are injected for this node, so the name has to be the one the interface opens:
    // the board set's node name followed by the board's number, 0 in the fixtures here.
    mNode = Node;
    mpDrvIF_X = Make();
    ASSERT_EQ(1u, mpDrvIF_X->BoardIsOpened());
  }
  // Also runs after an Open that failed before it made an interface; resetting an empty pointer
  // does nothing.
  void TearDown() override { mpDrvIF_X.reset(); }
  // Prepare_X brings the channel to the state the sequence starts from, and Run_X is the one
  // driver call whose requests are compared with Steps. The list is ordered: a request that comes
  // up several times has one entry for each time, and its position tells them apart.
  void Run(const std::vector<STEP> &Steps, const std::function<void()> &Prepare_X,
           const std::function<uint32_t()> &Run_X) {
    Sweep(mNode, Steps, Prepare_X, Run_X);
  }
  std::string mNode;
  // Owned by the fixture and empty until Open has run. The tests' lambdas reach it through the
  // captured this, so they may only run between Open and TearDown.
  std::unique_ptr<DrvIfT> mpDrvIF_X;
};

// ---- QuarlF SDI ---------------------------------------------------------------------------------

class QuarlFSdiSequences : public CSequenceTest<CQuarlFDrvIF_NS::CQuarlFDrvIF> {
protected:
  void SetUp() override {
    // The sets name the channel counts because the tests use channel 1, the second one. A nonzero
    // channel shows in the register numbers and bit masks, so a request sent to channel 0 by
    // mistake would not match.
    ASSERT_NO_FATAL_FAILURE(Open("quarlf:rx=4:tx=4", "kavra-quarlf0", [] {
      return std::make_unique<CQuarlFDrvIF_NS::CQuarlFDrvIF>(
          BoardDescription(),
          CDriverDescription(CQuarlFDrvIF_NS::QUARLF_DRIVER_NAME, DRV_INTERFACE_VERSION,
                             CQuarlFDrvIF_NS::QUARLF_MODEL_NUMBER, CQuarlFDrvIF_NS::QUARLF_DRIVER_NAME),
          0);
    }));
  }
};

// The channel's place is in each number: its command word is 21 + 1 = 22, its property 149 + 1 =
// 150, and its bits are 0xa shifted by four for each channel, 0xa0 here. The word is read early
// but written last, so a refusal before that leaves it as the stop of the preparation left it.
TEST_F(QuarlFSdiSequences, ReceiveStart) {
  Run(
      {Ends("property set 150"), Ends("shadow get 22"), Ends("shadow setbits 2 0xa0"), Ends("shadow set 22")},
      [&] { mpDrvIF_X->Sdi_Channel_Rx_Stop(1, {}); },
      [&] { return mpDrvIF_X->Sdi_Channel_Rx_Start(1, QuarlFStartParams_NS::Rx1080i()); });
}

// With the bit clear refused, the command word is still set to 0 and property 114 (113 + 1) still
// cleared. The preparation asserts its start, because a stop swept on a channel that never started
// would prove little.
TEST_F(QuarlFSdiSequences, ReceiveStopSendsEveryStep) {
  Run(
      {GoesOn("shadow clrbits 2 0xa0"), GoesOn("shadow set 22 0x0"), GoesOn("property clrbits 114 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Rx_Start(1, QuarlFStartParams_NS::Rx1080i())); },
      [&] { return mpDrvIF_X->Sdi_Channel_Rx_Stop(1, {}); });
}

// Unlike the receive stop above, this one ends at a refused step: if the clear of command word 7
// is refused, none of the seven requests after it goes. Command word 7 is 6 + 1, and properties
// 90, 209, 102 and 66 are likewise channel 1's, one above those of channel 0 in the other tests.
TEST_F(QuarlFSdiSequences, TransmitStop) {
  Run(
      {Ends("shadow set 7 0x0"), Ends("shadow mask 33 0x0"), Ends("shadow clrbits 4 0xa0"), Ends("property set 90 0x0"),
       Ends("property set 209 0x0"), Ends("property set 102 0x0"), Ends("property clrbits 66 0x1"),
       Ends("property clrbits 66 0x2")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(1, QuarlFStartParams_NS::Tx1080i())); },
      [&] { return mpDrvIF_X->Sdi_Channel_Tx_Stop(1, {}); });
}

// ---- QuarlF HDMI input --------------------------------------------------------------------------

class QuarlFHmiSequences : public CSequenceTest<CQuarlFHmiDrvIF_NS::CQuarlFHmiDrvIF> {
protected:
  // The fifth receiver, which is why the board set asks for rx=5: the indices run from 0 to 4. It
  // gives command word 21 + 4 = 25, properties 149 + 4 = 153 and 113 + 4 = 117, and bits 0xa << 16
  // = 0xa0000.
  static constexpr uint8_t HDMI_RX = 4;
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarlf-hmi:rx=5", "kavra-quarlf-hmi0", [] {
      return std::make_unique<CQuarlFHmiDrvIF_NS::CQuarlFHmiDrvIF>(BoardDescription{});
    }));
  }
};

// A refused mailbox request comes back as DRV_STS_FAILED instead of the injected status, since the
// mailbox result passes through the controller interface. The register steps after it hand on the
// status they got. The mailbox goes first, so a controller that refuses leaves the channel's
// registers untouched.
TEST_F(QuarlFHmiSequences, ReceiveStart) {
  Run(
      {Ends("IOCTL_MAILBOX", DRV_STS_FAILED), Ends("property set 153"), Ends("shadow get 25"),
       Ends("shadow setbits 2 0xa0000"), Ends("shadow set 25")},
      [&] { mpDrvIF_X->Dv_Channel_Rx_Stop(HDMI_RX, {}); },
      [&] { return mpDrvIF_X->Dv_Channel_Rx_Start(HDMI_RX, DvRxStart()); });
}

// The start in the preparation needs the controller's mailbox, but the stop sends no mailbox
// request: it consists of the three register steps, and a refusal of one does not hold back the
// others.
TEST_F(QuarlFHmiSequences, ReceiveStopSendsEveryStep) {
  Run(
      {GoesOn("shadow clrbits 2 0xa0000"), GoesOn("shadow set 25 0x0"), GoesOn("property clrbits 117 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Dv_Channel_Rx_Start(HDMI_RX, DvRxStart())); },
      [&] { return mpDrvIF_X->Dv_Channel_Rx_Stop(HDMI_RX, {}); });
}

// An unusable record ends the start after the command word is read, with
// one message for each field it cannot take.
TEST_F(QuarlFHmiSequences, AnUnusableRecordNamesEveryFieldItCannotTake) {
  // Starts from a record the driver accepts and spoils three fields at once. With a single bad
  // field the test could not tell a check that goes through the whole record from one that returns
  // at its first bad value.
  _DV_RX_CHANNEL_START_PARAM P_X = DvRxStart();
  P_X.ColorDepth_UL = 9;
  P_X.ColorSampling_UL = 3;
  P_X.ColorSpace_UL = 7;
  // Both the request log and the error text are emptied just before the call, so that neither the
  // opening's requests nor an older message can satisfy the checks below.
  SimControl_NS::ClearRequestLog();
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Dv_Channel_Rx_Start(HDMI_RX, P_X));
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  // Three messages for the fields, with the rejected value as eight hex digits, and a fourth for
  // the step that builds the command word from them. The text is searched for each part, so their
  // order and what stands between them are left open.
  for (const char *pPart_c : {"Unsupported color depth (00000009h)", "Unsupported color sampling (00000003h)",
                              "Unsupported color space (00000007h)", "FillRxCmd failed!"})
    EXPECT_NE(std::string::npos, Text.find(pPart_c)) << pPart_c << " in " << Text;
  const std::vector<std::string> Sent = Described(Logged());
  // Must be an assert: back() on an empty vector is undefined, so the test has to leave here if
  // nothing was logged.
  ASSERT_FALSE(Sent.empty());
  EXPECT_EQ("shadow get 25", Sent.back()) << "the command word is not written";
}

// The controller's operations answer their own result, not the device's
// sticky state: after the device reported low power, a refused exchange
// answers the controller interface's failure.
TEST_F(QuarlFHmiSequences, ControllerOperationsAnswerTheirOwnResult) {
  _DV_RX_GET_CHANNEL_STATUS Status_X{};
  // Shows first that the exchange works on this board, so that the failure expected further down
  // comes from the low-power episode and not from the setup.
  ASSERT_EQ(0u, mpDrvIF_X->Dv_Channel_Rx_GetStatus(HDMI_RX, &Status_X));
  ASSERT_TRUE(SimControl_NS::SetLowPower(mNode, true));
  uint32_t Value_UL = 0;
  // This read is what makes the interface notice the low power. It has to come between the two
  // SetLowPower calls: without a request in that span the driver status would not change and the
  // rest would test nothing.
  EXPECT_EQ(uint32_t(DRV_STS_LOW_POWER), mpDrvIF_X->DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Value_UL));
  ASSERT_TRUE(SimControl_NS::SetLowPower(mNode, false));
  // The device has its power back, yet the interface still holds the low-power status. That is the
  // precondition of the two checks after it: an operation answering from this held state would
  // return DRV_STS_LOW_POWER where DRV_STS_FAILED is expected.
  ASSERT_EQ(uint32_t(DRV_STS_LOW_POWER), mpDrvIF_X->DriverStatus());
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Dv_Channel_Rx_GetStatus(HDMI_RX, &Status_X));
  EXPECT_EQ(uint32_t(DRV_STS_FAILED), mpDrvIF_X->Dv_Channel_Rx_SetHpdState(HDMI_RX, 1));
}

// ---- QuarlMb ----------------------------------------------------------------------------------------

class QuarlMbSequences : public CSequenceTest<CQuarlMbDrvIF_NS::CQuarlMbDrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarlmb", "kavra-quarlmb0",
                                 [] { return std::make_unique<CQuarlMbDrvIF_NS::CQuarlMbDrvIF>(BoardDescription{}); }));
    // The receive start's pause passes on the virtual clock.
    SimControl_NS::UseAutoAdvance(true);
  }
  // The standard is looked up from its characteristics and cast to the record's integer field.
  // RxStart passes the same five values, so both directions run the same standard; change them
  // together.
  static CQuarlMbDrvIF_NS::TX_CHANNEL_START_PARAM TxStart() {
    CQuarlMbDrvIF_NS::TX_CHANNEL_START_PARAM P_X{};
    P_X.DataType_UL = CQuarlMbDrvIF_NS::IP_DATA_TYPE_ALL;
    P_X.VideoStandard_UL = static_cast<uint32_t>(IP_GetStdFromCharacteristics(1920, 1080, 1, 50, 0));
    P_X.Packing_UL = 1;
    return P_X;
  }
  static CQuarlMbDrvIF_NS::RX_CHANNEL_START_PARAM RxStart() {
    CQuarlMbDrvIF_NS::RX_CHANNEL_START_PARAM P_X{};
    P_X.DataType_UL = CQuarlMbDrvIF_NS::IP_DATA_TYPE_ALL;
    P_X.VideoStandard_UL = static_cast<uint32_t>(IP_GetStdFromCharacteristics(1920, 1080, 1, 50, 0));
    return P_X;
  }
};

// Ten steps go on and three end. If the first shadow write is refused, the twelve other requests
// still go; if the first of the three applies is refused, the last two are not sent. The six
// mailbox entries read alike, so only their position separates the steps that go on from those
// that end.
TEST_F(QuarlMbSequences, TransmitStopSendsEveryStep) {
  Run(
      {GoesOn("shadow set 6 0x0"), GoesOn("shadow clrbits 4"), GoesOn("property set 89 0x0"),
       GoesOn("property set 208 0x0"), GoesOn("property set 101 0x0"), GoesOn("property clrbits 65 0x1"),
       GoesOn("property clrbits 65 0x2"), GoesOn("IOCTL_IP_MAILBOX_MBX"), GoesOn("IOCTL_IP_MAILBOX_MBX"),
       GoesOn("IOCTL_IP_MAILBOX_MBX"),
       // The applies, last, end at their first failure.
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_Tx_Start(0, TxStart())); }, [&] { return mpDrvIF_X->Channel_Tx_Stop(0); });
}

// The opposite of the transmit stop: a refusal ends it wherever it falls. The registers and the
// property come before the six mailbox requests, so a controller that refuses finds the channel's
// command word already cleared.
TEST_F(QuarlMbSequences, ReceiveStop) {
  Run(
      {Ends("shadow clrbits 2"), Ends("shadow set 21 0x0"), Ends("property clrbits 113 0x1"),
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"),
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_Rx_Start(0, RxStart())); }, [&] { return mpDrvIF_X->Channel_Rx_Stop(0); });
}

// ---- QuarlA -------------------------------------------------------------------------------------

class QuarlASequences : public CSequenceTest<CQuarlADrvIF_NS::CQuarlADrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarla:rx=8:tx=8", "kavra-quarla0",
                                 [] { return std::make_unique<CQuarlADrvIF_NS::CQuarlADrvIF>(BoardDescription{}); }));
  }
};

// The stop is called without a stop record and touches channel 1 alone: bits 0xa0, command word 22
// and property 114. The coupled test below covers the form that takes a record.
TEST_F(QuarlASequences, ReceiveStopOfOneChannelSendsEveryStep) {
  using namespace CQuarlADrvIF_NS;
  // Initialised by position, so a field added or moved in RX_CHANNEL_START_PARAM shifts these
  // values without an error as long as the types convert. The coupled stop and the receive start
  // use the same six values.
  RX_CHANNEL_START_PARAM P_X = {0, 2, 1, CORE_DF_YUV422_10, 0, 0};
  Run(
      {GoesOn("shadow clrbits 2 0xa0"), GoesOn("shadow set 22 0x0"), GoesOn("property clrbits 114 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Start(1, &P_X)); },
      [&] { return mpDrvIF_X->Channel_SdiRx_Stop(1); });
}

// A stop of several links ends at the first link whose stop failed; each
// link's own steps all go.
TEST_F(QuarlASequences, ReceiveStopOfCoupledLinksEndsAtAFailedLink) {
  using namespace CQuarlADrvIF_NS;
  RX_CHANNEL_START_PARAM P_X = {0, 2, 1, CORE_DF_YUV422_10, 0, 0};
  CHANNEL_STOP_PARAM Stop_X{};
  // Makes a stop called on channel 0 take channel 1 along, which is why the expected steps name
  // the registers of both.
  Stop_X.Coupled_B = 1;
  // The 3 is the index of the second link's first step. If request 0 is refused, requests 1 and 2
  // still go and 3 to 5 do not; if request 3 is refused, the first link is already stopped and 4
  // and 5 still go, so all six are sent. In both cases the stop answers the refusal.
  Run(
      {GoesOnTill("shadow clrbits 2 0xa", 3), GoesOnTill("shadow set 21 0x0", 3),
       GoesOnTill("property clrbits 113 0x1", 3), GoesOn("shadow clrbits 2 0xa0"), GoesOn("shadow set 22 0x0"),
       GoesOn("property clrbits 114 0x1")},
      [&] {
        // Both links are started, so that the second link's three steps also act on a running
        // channel.
        ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Start(0, &P_X));
        ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Start(1, &P_X));
      },
      [&] { return mpDrvIF_X->Channel_SdiRx_Stop(0, &Stop_X); });
}

// Calls the one-channel stop directly, so no link loop is involved. The two bits of property 66
// are cleared in one request (0x3 is 0x1 and 0x2 together), where the QuarlF SDI stop sends one
// request for each bit.
TEST_F(QuarlASequences, TransmitStopOfOneChannelSendsEveryStep) {
  using namespace CQuarlADrvIF_NS;
  // Eleven values by position. TransmitStart holds the same list, and the two must stay alike for
  // the stop to be swept on the channel state whose start is swept there.
  TX_CHANNEL_START_PARAM P_X = {2, 7, CORE_DF_YUV422_10, 0, 0, 0, 0, 0, 0, 0, 0};
  CHANNEL_STOP_PARAM Stop_X{};
  Run(
      {GoesOn("shadow set 7 0x0"), GoesOn("shadow clrbits 4 0xa0"), GoesOn("property set 90 0x0"),
       GoesOn("property set 209 0x0"), GoesOn("property set 102 0x0"), GoesOn("property clrbits 66 0x3")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Start(1, &P_X)); },
      [&] { return mpDrvIF_X->Channel_SdiTx_StopOneChannel(1, Stop_X); });
}

// ---- QuarlC -------------------------------------------------------------------------------------

class QuarlCSequences : public CSequenceTest<CQuarlCDrvIF_NS::CQuarlCDrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarlc:rx=8:tx=8", "kavra-quarlc0",
                                 [] { return std::make_unique<CQuarlCDrvIF_NS::CQuarlCDrvIF>(BoardDescription{}); }));
  }
  // Zeroed and shared by the four tests: they stop the channel with it either as preparation or as
  // the call under test.
  CQuarlCDrvIF_NS::CHANNEL_STOP_PARAM mStop_X{};
};

// The same four requests as the QuarlF SDI receive start on channel 1: the property, the read of
// command word 22, the interrupt bits and the write of the word. The start takes its record by
// pointer, so P_X lives in the test body, outside the lambda that runs it.
TEST_F(QuarlCSequences, ReceiveStart) {
  const auto P_X = QuarlCStartParams_NS::Rx(1, CORE_DF_YUV422_10);
  Run(
      {Ends("property set 150"), Ends("shadow get 22"), Ends("shadow setbits 2 0xa0"), Ends("shadow set 22")},
      [&] { mpDrvIF_X->Channel_SdiRx_Stop(1, &mStop_X); }, [&] { return mpDrvIF_X->Channel_SdiRx_Start(1, &P_X); });
}

// The codec reset writes its control register unanswered.
TEST_F(QuarlCSequences, ReceiveStop) {
  const auto P_X = QuarlCStartParams_NS::Rx(1, CORE_DF_YUV422_10);
  // A refusal of the first write leaves the answer at 0 and the three later requests still go.
  // From the bit clear on, a refusal ends the stop: with that one refused, the command word keeps
  // its running value.
  Run(
      {GoesOn("register set 1:0x2b0 0x0", 0), Ends("shadow clrbits 2 0xa0"), Ends("shadow set 22 0x0"),
       Ends("property clrbits 114 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Start(1, &P_X)); },
      [&] { return mpDrvIF_X->Channel_SdiRx_Stop(1, &mStop_X); });
}

// The low-latency field goes unanswered.
TEST_F(QuarlCSequences, TransmitStart) {
  const auto P_X = QuarlCStartParams_NS::Tx();
  // Of the twenty requests only the first may fail without a trace in the answer. The top bit of
  // command word 7 is cleared and then set ahead of the fourteen timing port writes, so a start
  // that ends between those two leaves the bit clear. The port's address is the same each time, so
  // a missing or extra write shows only in the count.
  Run(
      {GoesOn("shadow mask 36 0x0", 0),     Ends("shadow setbits 4 0xa0"),
       Ends("shadow mask 33 0x10"),         Ends("shadow set 7"),
       Ends("shadow clrbits 7 0x80000000"), Ends("shadow setbits 7 0x80000000"),
       Ends("register set 1:0x1a8"),        Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"),        Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"),        Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"),        Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"),        Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"),        Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"),        Ends("register set 1:0x1a8")},
      [&] { mpDrvIF_X->Channel_SdiTx_Stop(1, &mStop_X); }, [&] { return mpDrvIF_X->Channel_SdiTx_Start(1, &P_X); });
}

// The codec reset leads here too: if it is refused, the eight requests after it still go and the
// stop answers 0. After that the sequence is the QuarlF SDI transmit stop, with the same eight
// requests and each refusal ending it.
TEST_F(QuarlCSequences, TransmitStop) {
  const auto P_X = QuarlCStartParams_NS::Tx();
  Run(
      {GoesOn("register set 1:0x2b0 0x0", 0), Ends("shadow set 7 0x0"), Ends("shadow mask 33 0x0"),
       Ends("shadow clrbits 4 0xa0"), Ends("property set 90 0x0"), Ends("property set 209 0x0"),
       Ends("property set 102 0x0"), Ends("property clrbits 66 0x1"), Ends("property clrbits 66 0x2")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Start(1, &P_X)); },
      [&] { return mpDrvIF_X->Channel_SdiTx_Stop(1, &mStop_X); });
}

// ---- QuarlMa ------------------------------------------------------------------------------------

class QuarlMaSequences : public CSequenceTest<CQuarlMaDrvIF_NS::CQuarlMaDrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarlma", "kavra-quarlma0",
                                 [] { return std::make_unique<CQuarlMaDrvIF_NS::CQuarlMaDrvIF>(BoardDescription{}); }));
  }
  // A fresh record for each call. Value initialisation leaves at 0 the fields that are not named
  // here.
  static CQuarlMaDrvIF_NS::TX_CHANNEL_START_PARAM Tx() {
    CQuarlMaDrvIF_NS::TX_CHANNEL_START_PARAM P_X{};
    P_X.VideoStd_UL = 2; // 1080i50
    P_X.DataType_UL = 7; // joined
    P_X.DataFormat_UL = 1;
    P_X.Genlocked_UL = 1;
    P_X.Scenario_UL = 1;
    return P_X;
  }
  // Both records are const because this interface takes them without a pointer. mRx_X is filled by
  // position, so a change in the order of the structure's fields has to be followed here.
  const CQuarlMaDrvIF_NS::RX_CHANNEL_START_PARAM mRx_X{0, 2, 2, 0, 0x400, 1, 0};
  const CQuarlMaDrvIF_NS::CHANNEL_STOP_PARAM mStop_X{};
};

// Property 149 loses four bits in four requests, in the order 0x2, 0x4, 0x8, 0x1, and the order is
// part of what is checked. They come after the command word is read and before the interrupt bits,
// so a refused one leaves the receiver with neither enabled.
TEST_F(QuarlMaSequences, ReceiveStart) {
  Run(
      {Ends("shadow get 21"), Ends("property clrbits 149 0x2"), Ends("property clrbits 149 0x4"),
       Ends("property clrbits 149 0x8"), Ends("property clrbits 149 0x1"), Ends("shadow setbits 2 0xa"),
       Ends("shadow set 21")},
      [&] { mpDrvIF_X->Channel_SdiRx_Stop(0, mStop_X); }, [&] { return mpDrvIF_X->Channel_SdiRx_Start(0, mRx_X); });
}

// A stop that goes through to its end, on channel 0: bits 0xa, command word 21 and property 113.
// The first refusal is its answer even when the later steps succeed.
TEST_F(QuarlMaSequences, ReceiveStop) {
  Run(
      {GoesOn("shadow clrbits 2 0xa"), GoesOn("shadow set 21 0x0"), GoesOn("property clrbits 113 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiRx_Start(0, mRx_X)); },
      [&] { return mpDrvIF_X->Channel_SdiRx_Stop(0, mStop_X); });
}

// The timing port takes its words in order: the start ends at a refused one.
TEST_F(QuarlMaSequences, TransmitStart) {
  // Transmitter 0 sits at position 4 in the registers: command word 6 + 4 = 10, bits 0xa << 16 =
  // 0xa0000, and 0x10000 in register 33 where channel 1 of QuarlC has 0x10. The timing port moves
  // with it, 0x1c0 against 0x1a8 for position 1, at eight bytes a position.
  Run(
      {Ends("shadow setbits 4 0xa0000"), Ends("shadow mask 33 0x10000"), Ends("shadow set 10"),
       Ends("shadow clrbits 10 0x80000000"), Ends("shadow setbits 10 0x80000000"), Ends("register set 1:0x1c0"),
       Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"),
       Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"),
       Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"),
       Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"), Ends("register set 1:0x1c0"),
       Ends("register set 1:0x1c0")},
      [&] { mpDrvIF_X->Channel_SdiTx_Stop(0, mStop_X); }, [&] { return mpDrvIF_X->Channel_SdiTx_Start(0, Tx()); });
}

// The registers use position 4 as in the start, but the properties 89, 208, 101 and 65 are those
// of channel 0. Anyone who changes the mapping must keep these two numberings apart. The two bits
// of property 65 go in one request.
TEST_F(QuarlMaSequences, TransmitStop) {
  Run(
      {GoesOn("shadow set 10 0x0"), GoesOn("shadow mask 33 0x0"), GoesOn("shadow clrbits 4 0xa0000"),
       GoesOn("property set 89 0x0"), GoesOn("property set 208 0x0"), GoesOn("property set 101 0x0"),
       GoesOn("property clrbits 65 0x3")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_SdiTx_Start(0, Tx())); },
      [&] { return mpDrvIF_X->Channel_SdiTx_Stop(0, mStop_X); });
}

// A buffer's address register takes the descriptor the board last took: the
// stream's address programming ends at a refused write (an address written
// after a refused descriptor would land on another buffer), with a text.
TEST_F(QuarlMaSequences, AddressProgrammingEndsAtARefusedWriteWithItsText) {
  using namespace CQuarlMaDrvIF_NS;
  SimControl_NS::ClearRequestLog();
  // A first run without faults gives the number of writes. More than eleven are needed: otherwise
  // a sequence that ends at the eleventh could not be told from one that is simply complete.
  ASSERT_EQ(0u, mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(QUARLMA_RX, 0, 1, 0, 0, 1, 0, 0x400000, 0, 0, 0, 0));
  const size_t Writes_sz = Logged().size();
  ASSERT_GT(Writes_sz, 11u);
  SimControl_NS::ClearRequestLog();
  Trelvane::Dbg::ClearErrorMessage();
  // Lets ten register accesses through and refuses one, the eleventh. Descriptor and address
  // alternate, so the first ten are five whole couples and the refused one is the sixth
  // descriptor.
  ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, FAULT_STATUS, 1, mNode, 10));
  EXPECT_EQ(FAULT_STATUS,
            mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(QUARLMA_RX, 0, 1, 0, 0, 1, 0, 0x400000, 0, 0, 0, 0));
  // Withdrawn before the checks, so that no fault is left for the requests that follow, such as
  // those of closing the board.
  SimControl_NS::ClearFaults();
  const std::vector<std::string> Sent = Described(Logged());
  // The refused request is in the log as well, hence 11 and not 10. A twelfth entry would be the
  // address written after its descriptor was refused.
  ASSERT_EQ(11u, Sent.size()) << "five descriptors and their addresses, then the refused descriptor";
  EXPECT_TRUE(Matches("register set 1:0xe0", Sent.back()));
  EXPECT_NE(std::string::npos,
            std::string(Trelvane::Dbg::GetErrorMessage()).find("Board_SetOnBoardBufferBaseAddr fails (00000002h)"))
      << Trelvane::Dbg::GetErrorMessage();
}

// ---- QuarlK and QuarlE HDMI inputs ------------------------------------------------------------

class QuarlKSequences : public CSequenceTest<CQuarlKDrvIF_NS::CQuarlKDrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarlk:tx=0", "kavra-quarlk0",
                                 [] { return std::make_unique<CQuarlKDrvIF_NS::CQuarlKDrvIF>(BoardDescription{}); }));
    // The incoming signal's timing is given by hand, 1920 by 1080 at 60 with a pixel clock of
    // 148.5, so the start works from these figures and needs no signal on the simulated input.
    mStart_X.Timing_X.Hact = 1920;
    mStart_X.Timing_X.Vact = 1080;
    mStart_X.Timing_X.Vfreq = 60;
    mStart_X.Timing_X.PxlClk_d = 148.5;
    mStart_X.DvMode_UL = 1;
  }
  CQuarlKDrvIF_NS::RX_CHANNEL_START_PARAM mStart_X{};
};

// The ARM command of the start and of the stop is one mailbox exchange; its
// own requests are the transport's. The stop's ARM command is not answered
// and is sent after a refused register step too: every step of the stop goes,
// the first refusal is its answer.
TEST_F(QuarlKSequences, ReceiveStart) {
  // The matrix takes fifteen couples, an index at 0xe8 and its data at 0xf0, for the indices 0x10
  // to 0x1e, each once but not in rising order. Refusing one of these thirty writes changes
  // neither the rest nor the answer 0. The enable bit comes after the last couple, so the matrix
  // is not switched on half filled, and a refusal of that bit is answered.
  Run(
      {Ends("shadow get 22"), Exchange("IOCTL_EVENT"), Exchange("IOCTL_EVENT"), Exchange("IOCTL_SET_DPC_INT_MASK"),
       Exchange("IOCTL_MAILBOX"), Exchange("IOCTL_MAILBOX"), Exchange("IOCTL_EVENT"),
       Exchange("IOCTL_CLR_DPC_INT_MASK"), Exchange("IOCTL_EVENT"), Exchange("IOCTL_EVENT"), Exchange("IOCTL_MAILBOX"),
       Ends("shadow setbits 2 0xa0"), Ends("shadow set 22"),
       // The conversion matrix, address and data couples whose writes go unanswered, then its enable bit.
       GoesOn("register set 1:0xe8 0x1c", 0), GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x10", 0),
       GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x11", 0), GoesOn("register set 1:0xf0", 0),
       GoesOn("register set 1:0xe8 0x12", 0), GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x19", 0),
       GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x1d", 0), GoesOn("register set 1:0xf0", 0),
       GoesOn("register set 1:0xe8 0x13", 0), GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x14", 0),
       GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x15", 0), GoesOn("register set 1:0xf0", 0),
       GoesOn("register set 1:0xe8 0x1a", 0), GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x1e", 0),
       GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x16", 0), GoesOn("register set 1:0xf0", 0),
       GoesOn("register set 1:0xe8 0x17", 0), GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x18", 0),
       GoesOn("register set 1:0xf0", 0), GoesOn("register set 1:0xe8 0x1b", 0), GoesOn("register set 1:0xf0", 0),
       Ends("shadow setbits 22 0x100")},
      [&] { mpDrvIF_X->Channel_HDMIRx_Stop(1); }, [&] { return mpDrvIF_X->Channel_HDMIRx_Start(1, &mStart_X); });
}

// The register steps come first, so the channel's bits and command word are cleared before the ARM
// command goes out. The exchange has nine requests against ten in the start: one mailbox request
// fewer.
TEST_F(QuarlKSequences, ReceiveStop) {
  Run(
      {GoesOn("shadow clrbits 2 0xa0"), GoesOn("shadow set 22 0x0"), GoesOn("property clrbits 114 0x1"),
       Exchange("IOCTL_EVENT"), Exchange("IOCTL_EVENT"), Exchange("IOCTL_SET_DPC_INT_MASK"), Exchange("IOCTL_MAILBOX"),
       Exchange("IOCTL_EVENT"), Exchange("IOCTL_CLR_DPC_INT_MASK"), Exchange("IOCTL_EVENT"), Exchange("IOCTL_EVENT"),
       Exchange("IOCTL_MAILBOX")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_HDMIRx_Start(1, &mStart_X)); },
      [&] { return mpDrvIF_X->Channel_HDMIRx_Stop(1); });
}

class QuarlESequences : public CSequenceTest<CQuarlEDrvIF_NS::CQuarlEDrvIF> {
protected:
  // Only the input is wanted, so the set has no transmitters. The start record names its signal
  // through Status_X, filled by position: 60, then 1920 and 1080.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarle:tx=0", "kavra-quarle0",
                                 [] { return std::make_unique<CQuarlEDrvIF_NS::CQuarlEDrvIF>(BoardDescription{}); }));
    mStart_X.Enable_UL = 1;
    mStart_X.ColorDepth_UL = 1;
    mStart_X.Sampling_UL = 1;
    mStart_X.ColorSpace_UL = 0;
    mStart_X.Status_X = {0, 60, 1920, 1080};
  }
  CQuarlEDrvIF_NS::RX_CHANNEL_START_PARAM mStart_X{};
};

// The mailbox request leads, as on the QuarlF HDMI input, but here its refusal is answered with
// the injected status itself and not with DRV_STS_FAILED. The other four requests are the usual
// receive start of channel 1.
TEST_F(QuarlESequences, ReceiveStart) {
  Run(
      {Ends("IOCTL_IP_MAILBOX"), Ends("property set 150"), Ends("shadow get 22"), Ends("shadow setbits 2 0xa0"),
       Ends("shadow set 22")},
      [&] { mpDrvIF_X->Channel_HDMIRx_Stop(1); }, [&] { return mpDrvIF_X->Channel_HDMIRx_Start(1, &mStart_X); });
}

// No mailbox request is expected in the stop, although the start sends one: only the three
// register steps of channel 1 go, each whether or not the ones before it were refused.
TEST_F(QuarlESequences, ReceiveStop) {
  Run(
      {GoesOn("shadow clrbits 2 0xa0"), GoesOn("shadow set 22 0x0"), GoesOn("property clrbits 114 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_HDMIRx_Start(1, &mStart_X)); },
      [&] { return mpDrvIF_X->Channel_HDMIRx_Stop(1); });
}

// The programming of a channel's buffer base addresses writes every buffer
// and answers the first refusal (a later write that goes through must not
// hide it). A refused selector writes no address: the address would land on
// the buffer the board selected before. The first two register writes are
// the first buffer's video selector and address.
void ExpectBaseAddressesGoOnPastARefusedWrite(const std::string &Node, const std::function<uint32_t()> &Program) {
  SimControl_NS::ClearRequestLog();
  // Program runs three times in all, so it must send the same requests each time: the requests of
  // this run are the yardstick for the two runs with a fault.
  ASSERT_EQ(0u, Program());
  const std::vector<std::string> Clean = Described(Logged());
  // At least five requests, so that some follow the first couple. Without them, going on past a
  // refused write could not be seen, and the erase below relies on a second entry.
  ASSERT_GT(Clean.size(), 4u);
  // The value is the number of register accesses let through before the refusal: 0 hits the first
  // buffer's selector, 1 its address.
  for (int Refused_i : {0, 1}) {
    SCOPED_TRACE(Refused_i == 0 ? "the selector refused" : "the address refused");
    SimControl_NS::ClearRequestLog();
    ASSERT_TRUE(SimControl_NS::InjectFault(IOCTL_REGISTER_ACCESS, 0, FAULT_STATUS, 1, Node, Refused_i));
    // The fault strikes once and the writes after it succeed, so this fails if the function
    // answers the status of its last write.
    EXPECT_EQ(FAULT_STATUS, Program());
    SimControl_NS::ClearFaults();
    std::vector<std::string> Expected = Clean;
    // The refused selector was sent and stays in the list; only the address behind it goes. With
    // S0 A0 S1 A1 as the first requests of the run without faults, a refused S0 gives S0 S1 A1,
    // while a refused A0 leaves the list unchanged.
    if (Refused_i == 0)
      Expected.erase(Expected.begin() + 1);
    EXPECT_TRUE(SentAsNamed(Expected, Described(Logged())));
  }
}

// The queue record is left zeroed, and the base address 0x100000 is not 0. The values matter
// little here, as the helper compares the runs with each other and not with fixed numbers.
TEST_F(QuarlKSequences, BufferBaseAddressesGoOnPastARefusedWrite) {
  BUFFERQUEUE_PARAM Queue_X{};
  ExpectBaseAddressesGoOnPastARefusedWrite(
      mNode, [&] { return mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(0, 1, &Queue_X, 1, 0x100000, 0); });
}

// The same check on the QuarlE interface, whose call takes a low-latency mode before its last
// argument; it is disabled here.
TEST_F(QuarlESequences, BufferBaseAddressesGoOnPastARefusedWrite) {
  BUFFERQUEUE_PARAM Queue_X{};
  ExpectBaseAddressesGoOnPastARefusedWrite(mNode, [&] {
    return mpDrvIF_X->Board_SetOnBoardBufferBaseAddr(0, 1, &Queue_X, 1, 0x100000, CORE_LLM_DISABLED, 0);
  });
}

// ---- QuarlF ASI ---------------------------------------------------------------------------------

class QuarlFAsiSequences : public CSequenceTest<CQuarlFSdiAsiDrvIF_NS::CQuarlFSdiAsiDrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("quarlf-asisdi", "kavra-quarlf-asisdi0", [] {
      return std::make_unique<CQuarlFSdiAsiDrvIF_NS::CQuarlFSdiAsiDrvIF>(BoardDescription{});
    }));
    // The one field the ASI starts need set. The rest of both records stays zeroed.
    mRx_X.ChannelEnable_UL = 1;
    mTx_X.ChannelEnable_UL = 1;
  }
  CQuarlFSdiAsiDrvIF_NS::RX_CHANNEL_START_PARAM mRx_X{};
  CQuarlFSdiAsiDrvIF_NS::TX_CHANNEL_START_PARAM mTx_X{};
};

// The status read for the trace and the configuration couples go
// unanswered; the command word ends the start.
TEST_F(QuarlFAsiSequences, ReceiveStart) {
  // The configuration goes as index and data couples at 0x4b0 and 0x4b8, for the indices 2, 1 and
  // 3. Seven of the eight requests can be refused with the start still answering 0; only the write
  // of word 111, the last, can make it fail.
  Run(
      {GoesOn("shadow get 2", 0), GoesOn("register set 1:0x4b0 0x2", 0), GoesOn("register set 1:0x4b8", 0),
       GoesOn("register set 1:0x4b0 0x1", 0), GoesOn("register set 1:0x4b8", 0), GoesOn("register set 1:0x4b0 0x3", 0),
       GoesOn("register set 1:0x4b8", 0), Ends("shadow set 111")},
      [&] { mpDrvIF_X->Channel_AsiRx_Stop(0); }, [&] { return mpDrvIF_X->Channel_AsiRx_Start(0, mRx_X); });
}

// The interrupt register write goes unanswered; the later steps end the
// stop, the last one's status is the answer.
TEST_F(QuarlFAsiSequences, ReceiveStop) {
  // The stop does not write 0 to word 111 but leaves 0x400000 in it. The property step clears bit
  // 0x2, where the SDI receive stops clear 0x1.
  Run(
      {GoesOn("register set 1:0x100 0xa", 0), Ends("shadow clrbits 2 0xa"), Ends("shadow set 111 0x400000"),
       Ends("property clrbits 113 0x2")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_AsiRx_Start(0, mRx_X)); },
      [&] { return mpDrvIF_X->Channel_AsiRx_Stop(0); });
}

// Two requests can end this start, the first and the last. Once the interrupt bits are set, the
// status read and the four couples (indices 7, 8, 6 and 9) go unanswered, and the write of word 71
// decides the answer.
TEST_F(QuarlFAsiSequences, TransmitStart) {
  Run(
      {Ends("shadow setbits 4 0xa"), GoesOn("shadow get 4", 0), GoesOn("register set 1:0x4b0 0x7", 0),
       GoesOn("register set 1:0x4b8", 0), GoesOn("register set 1:0x4b0 0x8", 0), GoesOn("register set 1:0x4b8", 0),
       GoesOn("register set 1:0x4b0 0x6", 0), GoesOn("register set 1:0x4b8", 0), GoesOn("register set 1:0x4b0 0x9", 0),
       GoesOn("register set 1:0x4b8", 0), Ends("shadow set 71")},
      [&] { mpDrvIF_X->Channel_AsiTx_Stop(0); }, [&] { return mpDrvIF_X->Channel_AsiTx_Start(0, mTx_X); });
}

// The interrupt register write leads and leaves the answer alone; a refusal of one of the five
// steps after it ends the stop. Fewer properties are reset than in an SDI transmit stop: 208 is
// not written, and of property 65 only bit 0x2 is cleared.
TEST_F(QuarlFAsiSequences, TransmitStop) {
  Run(
      {GoesOn("register set 1:0x158 0xa", 0), Ends("shadow clrbits 4 0xa"), Ends("shadow set 71 0x0"),
       Ends("property set 89 0x0"), Ends("property set 101 0x0"), Ends("property clrbits 65 0x2")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Channel_AsiTx_Start(0, mTx_X)); },
      [&] { return mpDrvIF_X->Channel_AsiTx_Stop(0); });
}

// ---- QuarlG SDI and DV --------------------------------------------------------------------------

class QuarlGSequences : public CSequenceTest<CQuarlGDrvIF_NS::CQuarlGDrvIF> {
protected:
  // Opened by each test and not in SetUp, because the SDI and the DV tests need different board
  // sets. A test must call it before Sdi() or Dv(): both dereference mpDrvIF_X, which is empty
  // until then.
  void OpenModel(const std::string &Boards) {
    ASSERT_NO_FATAL_FAILURE(Open(Boards, "kavra-quarlg0",
                                 [] { return std::make_unique<CQuarlGDrvIF_NS::CQuarlGDrvIF>(BoardDescription{}); }));
  }
  CQuarlGDrvIF_NS::CQuarlGSdiDrvIF &Sdi() { return *mpDrvIF_X->GetQuarlGSdiDrvIF(); }
  CQuarlGDrvIF_NS::CQuarlGDvDrvIF &Dv() { return *mpDrvIF_X->GetQuarlGDvDrvIF(); }
  static _SDI_RX_CHANNEL_START_PARAM SdiRx() {
    _SDI_RX_CHANNEL_START_PARAM P_X{};
    P_X.DataType_UL = 1;
    P_X.FrameEnable_B = 1;
    return P_X;
  }
};

// A refused latch is the start's answer: the command never reached the
// channel.
TEST_F(QuarlGSequences, SdiReceiveStart) {
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg"));
  // The latch is bit 0x4 of register 1, set and then cleared, after both words 38 and 21 are
  // written. If the clear is refused, the words are written and the bit is left set, and the start
  // answers the failure.
  Run(
      {Ends("property set 149"), Ends("shadow get 21"), Ends("shadow setbits 2 0xa"), Ends("shadow set 38"),
       Ends("shadow set 21"), Ends("shadow setbits 1 0x4"), Ends("shadow clrbits 1 0x4")},
      [&] { Sdi().Sdi_Channel_Rx_Stop(0, _SDI_RX_CHANNEL_STOP_PARAM{}); },
      [&] { return Sdi().Sdi_Channel_Rx_Start(0, SdiRx()); });
}

// Each refusal ends this stop. The property clear comes last, after the latch, so a refused latch
// also leaves property 113 as it was.
TEST_F(QuarlGSequences, SdiReceiveStop) {
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg"));
  Run(
      {Ends("shadow clrbits 2 0xa"), Ends("shadow set 21 0x0"), Ends("shadow set 38 0x0"), Ends("shadow setbits 1 0x4"),
       Ends("shadow clrbits 1 0x4"), Ends("property clrbits 113 0x1")},
      [&] { ASSERT_EQ(0u, Sdi().Sdi_Channel_Rx_Start(0, SdiRx())); },
      [&] { return Sdi().Sdi_Channel_Rx_Stop(0, _SDI_RX_CHANNEL_STOP_PARAM{}); });
}

TEST_F(QuarlGSequences, SdiTransmitStart) {
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg"));
  // The request for the interrupt bits occurs twice with the same text and different rules.
  // Refused the first time, it skips the write of word 50 and the start goes on to answer 0;
  // refused the second time, it ends the start. The fourteen timing writes lie between the top
  // bit's clear and set and the first of these two requests.
  Run(
      {Ends("shadow get 6"), Ends("shadow clrbits 6 0x80000000"), Ends("shadow setbits 6 0x80000000"),
       // The channel timing: the genlock interface's register writes, unanswered.
       GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0),
       GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0),
       GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0),
       GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0),
       GoesOn("register set 1:0x170", 0), GoesOn("register set 1:0x170", 0),
       // The extension write is left out after the first interrupt-bit request and unanswered; a refused latch
       // is the start's answer.
       GoesOnPast("shadow setbits 4 0xa", 1, 0), GoesOn("shadow set 50 0x10", 0), Ends("shadow setbits 4 0xa"),
       Ends("shadow set 6"), Ends("shadow setbits 1 0x4"), Ends("shadow clrbits 1 0x4")},
      [&] { Sdi().Sdi_Channel_Tx_Stop(0, _SDI_TX_CHANNEL_STOP_PARAM{}); },
      [&] { return Sdi().Sdi_Channel_Tx_Start(0, QuarlFStartParams_NS::Tx1080i()); });
}

TEST_F(QuarlGSequences, SdiTransmitStop) {
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg"));
  // With request 0 refused, requests 1 and 2 are left out and the stop goes on at request 3; with
  // request 1 refused, only request 2 is left out. The word and bit clears are then sent again, in
  // the opposite order, and these can end the stop. The last two clears change nothing in the
  // answer.
  Run(
      {// The first three each leave out the ones after them and are unanswered.
       GoesOnPast("shadow clrbits 4 0xa", 2, 0), GoesOnPast("shadow set 6 0x0", 1, 0), GoesOn("shadow set 50 0x0", 0),
       Ends("shadow set 6 0x0"), Ends("shadow clrbits 4 0xa"), Ends("shadow setbits 1 0x4"),
       Ends("shadow clrbits 1 0x4"), Ends("property set 89 0x0"), Ends("property set 208 0x0"),
       Ends("property set 101 0x0"), GoesOn("property clrbits 65 0x1", 0), GoesOn("property clrbits 65 0x2", 0)},
      [&] { ASSERT_EQ(0u, Sdi().Sdi_Channel_Tx_Start(0, QuarlFStartParams_NS::Tx1080i())); },
      [&] { return Sdi().Sdi_Channel_Tx_Stop(0, _SDI_TX_CHANNEL_STOP_PARAM{}); });
}

// The DV receiver is on another model of the board, hence model=99. It has its own command word,
// 64, but shares the bits 0xa, property 149 and the latch with the SDI receiver of channel 0. One
// word is latched here, where the SDI start writes two.
TEST_F(QuarlGSequences, DvReceiveStart) {
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg:model=99"));
  Run(
      {Ends("property set 149"), Ends("shadow get 64"), Ends("shadow setbits 2 0xa"), Ends("shadow set 64"),
       Ends("shadow setbits 1 0x4"), Ends("shadow clrbits 1 0x4")},
      [&] { Dv().Dv_Channel_Rx_Stop(0, _DV_RX_CHANNEL_STOP_PARAM{}); },
      [&] { return Dv().Dv_Channel_Rx_Start(0, DvRxStart()); });
}

// Unlike the SDI stop, this one goes on after a refusal and answers it. The latch is the one step
// that takes another with it: if the bit's set is refused, its clear is left out, as there is
// nothing to take back, and the property is still cleared.
TEST_F(QuarlGSequences, DvReceiveStop) {
  ASSERT_NO_FATAL_FAILURE(OpenModel("quarlg:model=99"));
  Run(
      {GoesOn("shadow clrbits 2 0xa"), GoesOn("shadow set 64 0x0"), GoesOnPast("shadow setbits 1 0x4", 1),
       GoesOn("shadow clrbits 1 0x4"), GoesOn("property clrbits 113 0x1")},
      [&] { ASSERT_EQ(0u, Dv().Dv_Channel_Rx_Start(0, DvRxStart())); },
      [&] { return Dv().Dv_Channel_Rx_Stop(0, _DV_RX_CHANNEL_STOP_PARAM{}); });
}

// ---- BrennA HDMI and BrennB SDI ---------------------------------------------------------------

class BrennASequences : public CSequenceTest<CBrennAHdmiDrvIF_NS::CBrennAHdmiDrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("brenna-hmi", "zento-brenna-hmi0", [] {
      return std::make_unique<CBrennAHdmiDrvIF_NS::CBrennAHdmiDrvIF>(BoardDescription{});
    }));
  }
  // 8-bit RGB 4:4:4, named by the library's constants, with sampling given explicitly. It is not
  // the record of DvRxStart, which describes YUV.
  static _DV_RX_CHANNEL_START_PARAM Rx() {
    _DV_RX_CHANNEL_START_PARAM P_X{};
    P_X.ChannelEnable_UL = 1;
    P_X.ColorDepth_UL = CORE_BPC_8;
    P_X.ColorSampling_UL = CORE_SAMPLING_444;
    P_X.ColorSpace_UL = CORE_CS_RGB;
    return P_X;
  }
  static _DV_TX_CHANNEL_START_PARAM Tx() {
    _DV_TX_CHANNEL_START_PARAM P_X{};
    P_X.ChannelEnable_UL = 1;
    P_X.ColorDepth_UL = CORE_BPC_8;
    P_X.ColorSampling_UL = CORE_SAMPLING_444;
    P_X.ColorSpace_UL = CORE_CS_RGB;
    // The transmitter's record also carries a buffer size, 4096 bytes here, which the receiver's
    // record above does without.
    P_X.BufferSize_UL = 0x1000;
    return P_X;
  }
};

// As on the QuarlF HDMI input, the mailbox request comes first and its refusal is answered with
// DRV_STS_FAILED. The receiver's command word is 7 on this platform, while the properties keep the
// numbers of the Quarl boards.
TEST_F(BrennASequences, ReceiveStart) {
  Run(
      {Ends("IOCTL_MAILBOX", DRV_STS_FAILED), Ends("property set 149 0x0"), Ends("shadow get 7"),
       Ends("shadow setbits 2 0xa"), Ends("shadow set 7")},
      [&] { mpDrvIF_X->Dv_Channel_Rx_Stop(0, {}); }, [&] { return mpDrvIF_X->Dv_Channel_Rx_Start(0, Rx()); });
}

// The three steps go whatever the others answer. The channel's bits are cleared ahead of its
// command word, the same order as in the other receive stops of this kind.
TEST_F(BrennASequences, ReceiveStop) {
  Run(
      {GoesOn("shadow clrbits 2 0xa"), GoesOn("shadow set 7 0x0"), GoesOn("property clrbits 113 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Dv_Channel_Rx_Start(0, Rx())); },
      [&] { return mpDrvIF_X->Dv_Channel_Rx_Stop(0, {}); });
}

// The transmitter's bits are 0xb in register 3. Words 23 and 27 are written before word 19, so a
// refusal of one of them ends the start with word 19 still at the 0 the stop gave it.
TEST_F(BrennASequences, TransmitStart) {
  Run(
      {Ends("shadow setbits 3 0xb"), Ends("shadow set 23"), Ends("shadow set 27 0x0"), Ends("shadow set 19")},
      [&] { mpDrvIF_X->Dv_Channel_Tx_Stop(0, {}); }, [&] { return mpDrvIF_X->Dv_Channel_Tx_Start(0, Tx()); });
}

// Word 19, the last one the start writes, is the first word cleared. Word 27 is not in the list:
// the start already writes 0 to it. With the first request refused, the seven others still go.
TEST_F(BrennASequences, TransmitStop) {
  Run(
      {GoesOn("shadow clrbits 3 0xb"), GoesOn("shadow set 19 0x0"), GoesOn("shadow set 23 0x0"),
       GoesOn("property set 89 0x0"), GoesOn("property set 208 0x0"), GoesOn("property set 101 0x0"),
       GoesOn("property clrbits 65 0x1"), GoesOn("property clrbits 65 0x2")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Dv_Channel_Tx_Start(0, Tx())); },
      [&] { return mpDrvIF_X->Dv_Channel_Tx_Stop(0, {}); });
}

class BrennBSequences : public CSequenceTest<CBrennBDrvIF_NS::CBrennBDrvIF> {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Open("brennb", "zento-brennb0", [] {
      BoardDescription Description_X;
      // Its named objects are the test process's own.
      Description_X.GlobalIndex_UL = static_cast<uint32_t>(getpid()) * 4;
      return std::make_unique<CBrennBDrvIF_NS::CBrennBDrvIF>(Description_X);
    }));
  }
  // Both standard fields get the same value, 1080i at 50 Hz, through one chained assignment, so a
  // change of standard reaches both.
  static _SDI_RX_CHANNEL_START_PARAM Rx() {
    _SDI_RX_CHANNEL_START_PARAM R_X{};
    R_X.DataType_UL = 3;
    R_X.DataFormat_E = CORE_DF_YUV422_10;
    R_X.Scenario_E = SDI_SCENARIO_SINGLE_LINK_HD;
    R_X.VideoStd_E = R_X.VideoStdNoDowngrade_E = SDI_VIDSTD_S274M_1080i_50Hz;
    return R_X;
  }
};

// This receiver has two words, 11 and 7. Both are read before anything is enabled, so a refused
// read ends the start with the channel's bits unset; they are written in the order 11, then 7.
TEST_F(BrennBSequences, ReceiveStart) {
  Run(
      {Ends("property set 149 0x0"), Ends("shadow get 11"), Ends("shadow get 7"), Ends("shadow setbits 2 0xa"),
       Ends("shadow set 11"), Ends("shadow set 7")},
      [&] { mpDrvIF_X->Sdi_Channel_Rx_Stop(0); }, [&] { return mpDrvIF_X->Sdi_Channel_Rx_Start(0, Rx()); });
}

// The words are cleared in the reverse of the start's order, 7 before 11. A refusal ends the stop,
// so with the clear of 7 refused, word 11 and the property keep what the start left.
TEST_F(BrennBSequences, ReceiveStop) {
  Run(
      {Ends("shadow clrbits 2 0xa"), Ends("shadow set 7 0x0"), Ends("shadow set 11 0x0"),
       Ends("property clrbits 113 0x1")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Rx_Start(0, Rx())); },
      [&] { return mpDrvIF_X->Sdi_Channel_Rx_Stop(0); });
}

// The timing generator's port writes go unanswered.
TEST_F(BrennBSequences, TransmitStart) {
  // Channel 1's words are 20, 24 and 28. The interrupt bits and the three words are written once
  // before the timing and again after it, so four requests are listed twice, and each of the eight
  // can end the start. Between them lie the top bit's clear and set in word 20 and the fourteen
  // unanswered port writes: refusing one of those still lets the second round go.
  Run(
      {Ends("shadow get 28"),
       Ends("shadow get 20"),
       Ends("shadow setbits 3 0xb0"),
       Ends("shadow set 24"),
       Ends("shadow set 28 0x0"),
       Ends("shadow set 20"),
       Ends("shadow clrbits 20 0x80000000"),
       Ends("shadow setbits 20 0x80000000"),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       GoesOn("register set 1:0x1c8", 0),
       Ends("shadow setbits 3 0xb0"),
       Ends("shadow set 24"),
       Ends("shadow set 28 0x0"),
       Ends("shadow set 20")},
      [&] { mpDrvIF_X->Sdi_Channel_Tx_Stop(1); }, [&] { return mpDrvIF_X->Sdi_Channel_Tx_Start(1, Tx1080i50()); });
}

// Word 20 goes first among the three, then 28 and 24. Each of the nine requests can end the stop,
// where the BrennA transmit stop goes on, so code that handles both platforms cannot count on the
// properties being reset after a failed stop.
TEST_F(BrennBSequences, TransmitStop) {
  Run(
      {Ends("shadow clrbits 3 0xb0"), Ends("shadow set 20 0x0"), Ends("shadow set 28 0x0"), Ends("shadow set 24 0x0"),
       Ends("property set 90 0x0"), Ends("property set 209 0x0"), Ends("property set 102 0x0"),
       Ends("property clrbits 66 0x1"), Ends("property clrbits 66 0x2")},
      [&] { ASSERT_EQ(0u, mpDrvIF_X->Sdi_Channel_Tx_Start(1, Tx1080i50())); },
      [&] { return mpDrvIF_X->Sdi_Channel_Tx_Stop(1); });
}

// ---- The starts of the platforms above -------------------------------------------------------

// The low-latency field and the timing generator's port writes go
// unanswered.
TEST_F(QuarlFSdiSequences, TransmitStart) {
  // Command word 7 is written twice in a row before its top bit is cleared and set, and both
  // writes can end the start. After the bit is set again no request can change the answer: the
  // fourteen timing writes close the sequence, so a refusal there still gives 0.
  Run(
      {GoesOn("shadow mask 36 0x0", 0),
       Ends("shadow setbits 4 0xb0"),
       Ends("shadow set 51 0x0"),
       Ends("shadow set 7"),
       Ends("shadow set 7"),
       Ends("shadow clrbits 7 0x80000000"),
       Ends("shadow setbits 7 0x80000000"),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0),
       GoesOn("register set 1:0x1a8", 0)},
      [&] { mpDrvIF_X->Sdi_Channel_Tx_Stop(1, {}); },
      [&] { return mpDrvIF_X->Sdi_Channel_Tx_Start(1, QuarlFStartParams_NS::Tx1080i()); });
}

// Eleven mailbox requests come before the first register request. A refusal among them ends the
// start with the interrupt bits and command word 6 as the stop left them, so a transmitter whose
// network side is not set up is not switched on.
TEST_F(QuarlMbSequences, TransmitStart) {
  Run(
      {Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"),
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"),
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"),
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("shadow setbits 4 0xa"), Ends("shadow set 6")},
      [&] { mpDrvIF_X->Channel_Tx_Stop(0); }, [&] { return mpDrvIF_X->Channel_Tx_Start(0, TxStart()); });
}

TEST_F(QuarlMbSequences, ReceiveStart) {
  // If the first event request is refused, the two others are left out; if the second or third is
  // refused, nothing is left out. In the three cases the start goes on to the interrupt bits and
  // the command word and answers 0. The eight mailbox requests before the pause each end it.
  Run(
      {Ends("shadow get 21"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"),
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"),
       Ends("IOCTL_IP_MAILBOX_MBX"), Ends("IOCTL_IP_MAILBOX_MBX"),
       // The receivers' second, on the driver's clock: without its event
       // the pause is a sleep; a refused wait or close does not end the start.
       GoesOnPast("IOCTL_EVENT", 2, 0), GoesOn("IOCTL_EVENT", 0), GoesOn("IOCTL_EVENT", 0),
       Ends("shadow setbits 2 0xa"), Ends("shadow set 21")},
      [&] { mpDrvIF_X->Channel_Rx_Stop(0); }, [&] { return mpDrvIF_X->Channel_Rx_Start(0, RxStart()); });
}

TEST_F(QuarlASequences, ReceiveStart) {
  using namespace CQuarlADrvIF_NS;
  // The same values as in the stop tests of this board, so the start swept here is the one they
  // use as preparation.
  RX_CHANNEL_START_PARAM P_X = {0, 2, 1, CORE_DF_YUV422_10, 0, 0};
  // Property 150 loses five bits in five requests, 0x1, 0x4, 0x10, 0x2 and 0x8. The clear of bit
  // 0x200 in register 1 is sent twice, before the interrupt bits and after the command word. If
  // the second is refused, the start answers a failure although word 22 has already been written.
  Run(
      {Ends("shadow get 22"), Ends("property clrbits 150 0x1"), Ends("property clrbits 150 0x4"),
       Ends("property clrbits 150 0x10"), Ends("property clrbits 150 0x2"), Ends("property clrbits 150 0x8"),
       Ends("shadow clrbits 1 0x200"), Ends("shadow setbits 2 0xa0"), Ends("shadow set 22"),
       Ends("shadow clrbits 1 0x200")},
      [&] { mpDrvIF_X->Channel_SdiRx_Stop(1); }, [&] { return mpDrvIF_X->Channel_SdiRx_Start(1, &P_X); });
}

TEST_F(QuarlASequences, TransmitStart) {
  using namespace CQuarlADrvIF_NS;
  TX_CHANNEL_START_PARAM P_X = {2, 7, CORE_DF_YUV422_10, 0, 0, 0, 0, 0, 0, 0, 0};
  CHANNEL_STOP_PARAM Stop_X{};
  // Here the whole command word is written last, after its top bit was cleared and set and the
  // fourteen timing words went through. As each timing write can end the start, a refused one
  // leaves word 7 without its final value, where QuarlC and QuarlMa write the word before the
  // timing.
  Run(
      {Ends("shadow setbits 4 0xa0"), Ends("shadow clrbits 7 0x80000000"), Ends("shadow setbits 7 0x80000000"),
       Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"),
       Ends("register set 1:0x1a8"), Ends("register set 1:0x1a8"), Ends("shadow set 7")},
      [&] { mpDrvIF_X->Channel_SdiTx_Stop(1, &Stop_X); }, [&] { return mpDrvIF_X->Channel_SdiTx_Start(1, &P_X); });
}

} // namespace
