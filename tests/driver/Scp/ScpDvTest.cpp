// DV commands of the system controller (HDMI, DisplayPort) against the
// simulated controller, and a scripted mailbox for answers it never gives.

#include "Repository/Display/HdmiInfoframeRecords.h"
#include "core/Dv/DvBrdRecords.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvDisplayPortIF.h"
#include "driver/Repository/DrvIF/HwComponent/Scp/ScpDvHdmiIF.h"
#include "driver/Scp/ScpTestSupport.h"
#include "sim/control/SimDvControl.h"

#include <chrono>
#include <cstring>
#include <numeric>

using namespace SimBoardStore_NS;
using namespace SimControl_NS;
using namespace SkelDrvProtocol_NS;

namespace {

// Checks the DV command classes from both ends: a test sends a command and inspects the simulated
// controller's record, or plants values in that record and reads them through the class. The
// constructor parameters choose the route, with MAILBOX_ONLY leaving just the mailbox and
// WITH_STATUS_STRUCTURE letting status reads come from a structure in memory. Controller state
// lasts for a whole test, so later steps often build on earlier ones. The scripted tests at the
// end call the command functions directly with a fake transport. The class methods return 0 on
// success, whereas those functions return 0 on failure.
constexpr uint32_t MAILBOX_REQUEST = 0xc43cdb67;
constexpr uint32_t BRAM_REQUEST = 0xc00cdb69;
const ScpConstructorParamsIn MAILBOX_ONLY = {MAILBOX_REQUEST, 0, 1, 8, 0};
// The last member is the request that reads the status structure; the 0 in MAILBOX_ONLY means
// there is none.
const ScpConstructorParamsIn WITH_STATUS_STRUCTURE = {MAILBOX_REQUEST, 0, 1, 1, BRAM_REQUEST};
// Fills buffers before a call. Being neither 0 nor a likely answer, it tells bytes that were left
// alone from bytes that were cleared.
constexpr uint8_t GUARD = 0xEE;

// An E-EDID of Blocks_UL blocks whose bytes count from Seed_UB, declaring
// Extensions_UL extensions.
std::vector<uint8_t> Edid(uint32_t Blocks_UL, uint8_t Seed_UB, uint8_t Extensions_UL) {
  // Blocks_UL must be at least 1, since byte 126 is written below.
  std::vector<uint8_t> Edid_X(Blocks_UL * 128);
  // The count wraps at 256: with seed 0x10, byte 240 is 0x00. No header or checksum is made, so
  // the result suits only code that does not validate them.
  std::iota(Edid_X.begin(), Edid_X.end(), Seed_UB);
  // Byte 126 of the first block is the extension count, so this one byte breaks the counting
  // sequence.
  Edid_X[126] = Extensions_UL;
  return Edid_X;
}

class ScpDv : public CScpTest {
protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(OpenBoard("brenna-hmi,brenna-dp", "zento-brenna-hmi"));
    // A second session beside the one OpenBoard made, because HDMI and DisplayPort are separate
    // nodes here with a controller record each.
    mpDp_X = std::make_unique<CTestDrvIF>("zento-brenna-dp", 0);
    ASSERT_EQ(1u, mpDp_X->BoardIsOpened());
  }
  void TearDown() override { mpDp_X.reset(); }

  SimDvInput Input(uint32_t Input_UL, const std::string &Node = "zento-brenna-hmi0") {
    SimDvInput In_X = {};
    // EXPECT rather than ASSERT, as ASSERT cannot be used in a function that returns a value; a
    // failed lookup gives a zeroed record. The result is a copy, so call again after each command
    // to see its effect.
    EXPECT_TRUE(WithDvController(Node, [&](SimDvController &Dv_X) { In_X = Dv_X.pInput_X[Input_UL]; }));
    return In_X;
  }
  SimDvOutput Output(uint32_t Output_UL) {
    SimDvOutput Out_X = {};
    EXPECT_TRUE(WithDvController(mNode, [&](SimDvController &Dv_X) { Out_X = Dv_X.pOutput_X[Output_UL]; }));
    return Out_X;
  }
  void SetInputEdid(uint32_t Input_UL, const std::vector<uint8_t> &Edid_X) {
    ASSERT_TRUE(WithDvController(mNode, [&](SimDvController &Dv_X) {
      // Cleared in full first so that a shorter E-EDID leaves no tail of an earlier one. Edid_X
      // must fit into pEdid_UB, as the copy takes its whole size.
      std::memset(Dv_X.pInput_X[Input_UL].pEdid_UB, 0, sizeof(Dv_X.pInput_X[Input_UL].pEdid_UB));
      std::memcpy(Dv_X.pInput_X[Input_UL].pEdid_UB, Edid_X.data(), Edid_X.size());
    }));
  }

  std::unique_ptr<CTestDrvIF> mpDp_X;
};

// ---- E-EDID ---------------------------------------------------------------------------------

TEST_F(ScpDv, EdidWrittenIsReadBackByteForByte) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  const std::vector<uint8_t> Written_X = Edid(2, 0x10, 1);
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  ASSERT_EQ(0u, Hdmi_X.Rx_WriteEdid(1, Written_X.data(), 256, 512, 1, nullptr));

  // Hot-plug down (DDC after), write, read back, DDC up then hot-plug.
  EXPECT_EQ((std::vector<uint32_t>{0x8500, 0x8600, 0x8400, 0x0400, 0x8600, 0x8500}), RecordedCommands());
  // Record 2 is the 0x8400 write, after the hot-plug and DDC commands that take the input down.
  const auto Write_X = std::get<ZEP_MAILBOX_CMD_RECORD>(*std::next(mpDrvIF_X->Recorder().GetRecordList().begin(), 2));
  // One word for the channel and 512 / 4 = 128 for the data. The 256 bytes given fill words 1 to
  // 64, and the rest up to word 128 is padding.
  ASSERT_EQ(129u, Write_X.Input_UL.size());
  EXPECT_EQ(1u, Write_X.Input_UL[0]);
  EXPECT_EQ(0u, Write_X.Input_UL[128]); // zero padding up to the maximum

  SimDvInput In_X = Input(1);
  EXPECT_EQ(0, std::memcmp(Written_X.data(), In_X.pEdid_UB, 256));
  // The padding reaches the controller too, so nothing of an older, longer E-EDID survives behind
  // the new one.
  EXPECT_EQ(std::vector<uint8_t>(256, 0), std::vector<uint8_t>(In_X.pEdid_UB + 256, In_X.pEdid_UB + 512));
  EXPECT_EQ(1u, In_X.Hpd_UL);
  EXPECT_EQ(1u, In_X.Ddc_UL);

  std::vector<uint8_t> Read_X(512, GUARD);
  uint32_t Size_UL = 0;
  ASSERT_EQ(0u, Hdmi_X.Rx_ReadEdid(1, Read_X.data(), &Size_UL, 512));
  // One extension makes (1 + 1) * 128 bytes, although the buffer has room for 512.
  EXPECT_EQ(256u, Size_UL);
  EXPECT_EQ(Written_X, std::vector<uint8_t>(Read_X.begin(), Read_X.begin() + 256));
}

// The written PROM settles for half a second before it is read back: a pause
// on the driver's clock (a timed wait on an event nothing sets), which the
// simulator's virtual clock lets pass at once; without the read-back there is
// no pause.
TEST_F(ScpDv, EdidVerificationSettlesOnTheDriversClock) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  const std::vector<uint8_t> Written_X = Edid(2, 0x10, 1);
  for (int Verify_i : {1, 0}) {
    SCOPED_TRACE(Verify_i);
    // Cleared on each pass, otherwise the pause of the first pass would be counted again in the
    // second.
    ClearRequestLog();
    const auto Start_X = std::chrono::steady_clock::now();
    ASSERT_EQ(0u, Hdmi_X.Rx_WriteEdid(1, Written_X.data(), 256, 512, Verify_i, nullptr));
    // The limit lies below the half second of the pause, so a real sleep of that length would fail
    // here.
    EXPECT_LT(std::chrono::steady_clock::now() - Start_X, std::chrono::milliseconds(400));
    size_t Pauses_sz = 0;
    // Only a timed event wait whose timeout equals the settling delay counts; other waits of the
    // driver are ignored.
    for (const CSimRequestLogEntry &Entry_X : RequestLog())
      Pauses_sz += Entry_X.Code_UL == IOCTL_EVENT && Entry_X.pWord_UL[3] == IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT &&
                   Entry_X.pWord_UL[0] == CScpDvIF::SCPDV_EDID_VERIFY_DELAY_MS;
    EXPECT_EQ(Verify_i == 1 ? 1u : 0u, Pauses_sz);
  }
}

TEST_F(ScpDv, EdidReadReportsWhatTheBufferHoldsAndNeverCopiesPastTheAnswer) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  // The reported size is (extensions + 1) * 128, limited by the buffer and by the 512 bytes of the
  // answer. The copied size ignores the extension count and is the smaller of buffer and answer.
  // With 255 extensions, 256 * 128 = 32768 comes down to 512.
  struct Case {
    uint8_t Extensions_UB;
    uint32_t BufferSize_UL;
    uint32_t ReportedSize_UL;
    uint32_t Copied_UL;
  };
  const Case pCase_X[] = {
      {3, 256, 256, 256},   // three extensions, room for one
      {0, 256, 128, 256},   // no extension: the whole buffer is still filled
      {3, 1024, 512, 512},  // the answer holds 512 bytes: nothing beyond
      {255, 4096, 512, 512}, // a bogus extension count is capped by the answer
      {1, 100, 100, 100},   // a buffer below one block
  };
  const std::vector<uint8_t> Source_X = Edid(4, 0x20, 0);
  for (const Case &Case_X : pCase_X) {
    std::vector<uint8_t> Edid_X = Source_X;
    Edid_X[126] = Case_X.Extensions_UB;
    SetInputEdid(0, Edid_X);
    // The 64 bytes past the size given to the call catch a copy that runs over the buffer's end.
    std::vector<uint8_t> Read_X(Case_X.BufferSize_UL + 64, GUARD);
    uint32_t Size_UL = 0;
    ASSERT_EQ(0u, Hdmi_X.Rx_ReadEdid(0, Read_X.data(), &Size_UL, Case_X.BufferSize_UL)) << Case_X.BufferSize_UL;
    EXPECT_EQ(Case_X.ReportedSize_UL, Size_UL) << Case_X.BufferSize_UL;
    EXPECT_TRUE(std::equal(Edid_X.begin(), Edid_X.begin() + Case_X.Copied_UL, Read_X.begin()));
    // Everything after the copied part must still be guard bytes, both inside the buffer and in
    // the extra 64.
    EXPECT_EQ(std::vector<uint8_t>(Read_X.size() - Case_X.Copied_UL, GUARD),
              std::vector<uint8_t>(Read_X.begin() + Case_X.Copied_UL, Read_X.end()))
        << "bytes past the answer written, buffer " << Case_X.BufferSize_UL;
  }
  // The sink's E-EDID of an output comes the same way.
  ASSERT_TRUE(WithDvController(mNode, [](SimDvController &Dv_X) { Dv_X.pOutput_X[2].pSinkEdid_UB[0] = 0x5A; }));
  std::vector<uint8_t> Sink_X(128, GUARD);
  uint32_t Size_UL = 0;
  ASSERT_EQ(0u, Hdmi_X.Tx_ReadEdid(2, Sink_X.data(), &Size_UL, 128));
  EXPECT_EQ(128u, Size_UL);
  EXPECT_EQ(0x5A, Sink_X[0]);
}

TEST_F(ScpDv, RefusedEdidWriteLeavesTheInputConnected) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  ASSERT_EQ(0u, Hdmi_X.SetHpdState(0, 1));
  // Five blocks, so that the sizes of 384 and 640 passed below stay within the source data.
  const std::vector<uint8_t> Edid_X = Edid(5, 0, 0);
  // Comes after SetHpdState, whose own mailbox commands would otherwise spoil the count of 0.
  ClearRequestLog();
  EXPECT_EQ(3u, Hdmi_X.Rx_WriteEdid(0, Edid_X.data(), 384, 256, 1, nullptr)); // above the maximum
  EXPECT_EQ(3u, Hdmi_X.Rx_WriteEdid(0, Edid_X.data(), 640, 640, 1, nullptr)); // above what a channel holds
  EXPECT_EQ(3u, Hdmi_X.Rx_WriteEdid(0, nullptr, 128, 512, 1, nullptr));
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX));
  // The sizes and the pointer have to be checked before the hot-plug line is lowered, or a refused
  // write would disconnect the source.
  EXPECT_EQ(1u, Input(0).Hpd_UL);
  // Searched for rather than compared whole: this is the message of the first refusal, and two
  // more have followed it.
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "BufferSize_UL > 256 (384)"));
}

TEST_F(ScpDv, FailedVerificationLeavesTheInputDisconnected) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  ASSERT_EQ(0u, Hdmi_X.SetHpdState(0, 1));
  // 200 bytes are not whole blocks: the read-back reports 128.
  const std::vector<uint8_t> Edid_X = Edid(2, 0, 0);
  EXPECT_EQ(10u, Hdmi_X.Rx_WriteEdid(0, Edid_X.data(), 200, 512, 1, nullptr));
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(), "BufferSize_UL = 200, ReadEdidSize_UL = 128"));
  // Hot-plug was up before the call. The write lowers it and raises it again only after a good
  // read-back, so a source never sees a doubtful E-EDID.
  EXPECT_EQ(0u, Input(0).Hpd_UL);
}

// An input whose hot-plug line cannot be raised again.
class CHotPlugStuckLowIF : public CScpDvIF {
public:
  CHotPlugStuckLowIF(CSkelDrvIF *pDrvIF_X) : CScpDvIF(pDrvIF_X, MAILBOX_ONLY) {
    // Each hot-plug state maps to the steps run for it. Lowering works as usual here, with no DDC
    // step.
    AddHpdStateFunctionToExecuteToMap(0, {ScpDv_Rx_SetHpd});
    // A step reports failure by returning 0, so raising fails without sending any command.
    AddHpdStateFunctionToExecuteToMap(1, {[](_MAILBOX_CMD_PARAMS *, uint8_t, uint32_t) { return 0; }});
  }
};

TEST_F(ScpDv, WriteThatCannotRaiseHotPlugSaysSo) {
  CHotPlugStuckLowIF Dv_X(mpDrvIF_X.get());
  const std::vector<uint8_t> Edid_X = Edid(1, 0, 0);
  // Removes messages of earlier calls, so that the texts found below can only stem from this
  // write.
  Trelvane::Dbg::ClearErrorMessage();
  // Verification is off, which leaves raising the hot-plug line as the step that fails.
  EXPECT_EQ(10u, Dv_X.Rx_WriteEdid(0, Edid_X.data(), 128, 512, 0, nullptr));
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  const size_t Cause_sz = Text.find("SetHpdState failed");
  ASSERT_NE(std::string::npos, Cause_sz) << Text;
  // The search starts at the cause, so it succeeds only if the outer message comes after the inner
  // one.
  EXPECT_NE(std::string::npos, Text.find("Rx_WriteEdid failed", Cause_sz)) << Text;
  EXPECT_EQ(0, std::memcmp(Edid_X.data(), Input(0).pEdid_UB, 128)); // the write itself went through
}

// ---- Hot-plug ---------------------------------------------------------------------------------

TEST_F(ScpDv, HotPlugRaisedAndLowered) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  // DDC comes up before hot-plug and goes down after it: a source that sees hot-plug reads the
  // E-EDID over DDC at once, so DDC has to be ready by then.
  ASSERT_EQ(0u, Hdmi_X.SetHpdState(3, 1));
  EXPECT_EQ((std::vector<uint32_t>{0x8600, 0x8500}), RecordedCommands());
  EXPECT_EQ(1u, Input(3).Hpd_UL);
  EXPECT_EQ(1u, Input(3).Ddc_UL);
  // Switching the recording on again starts an empty record; the list checked next holds the
  // second pair of commands only.
  mpDrvIF_X->SetLowLevelAccessesRecording(1);
  ASSERT_EQ(0u, Hdmi_X.SetHpdState(3, 0));
  EXPECT_EQ((std::vector<uint32_t>{0x8500, 0x8600}), RecordedCommands());
  EXPECT_EQ(0u, Input(3).Hpd_UL);
  EXPECT_EQ(0u, Input(3).Ddc_UL);

  ClearRequestLog();
  // States other than 0 and 1 are refused before anything is sent.
  EXPECT_EQ(3u, Hdmi_X.SetHpdState(3, 2));
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX));

  // A DisplayPort input has no DDC: one hot-plug command per state.
  CScpDvDisplayPortIF Dp_X(mpDp_X.get(), MAILBOX_ONLY);
  for (int32_t State_i : {1, 0}) {
    ASSERT_EQ(0u, Dp_X.SetHpdState(1, State_i));
    SimDvInput In_X = Input(1, "zento-brenna-dp0");
    EXPECT_EQ(static_cast<uint32_t>(State_i), In_X.Hpd_UL);
    EXPECT_EQ(0u, In_X.DdcCommands_UL);
  }
  EXPECT_EQ(2u, Input(1, "zento-brenna-dp0").HpdCommands_UL);

  // A failed step ends the sequence: the DDC step fails, hot-plug is not sent.
  const uint32_t HpdCommands_UL = Input(3).HpdCommands_UL;
  // Fails a single mailbox request. Raising sends DDC first, so the fault hits that step.
  ASSERT_TRUE(InjectFault(IOCTL_MAILBOX, 0, DRV_STS_FAILED, 1));
  EXPECT_EQ(10u, Hdmi_X.SetHpdState(3, 1));
  EXPECT_EQ(HpdCommands_UL, Input(3).HpdCommands_UL);
  EXPECT_EQ(0u, Input(3).Hpd_UL);
}

// ---- Infoframes -----------------------------------------------------------------------------

TEST_F(ScpDv, InfoFramesDecodedFromTheMailbox) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  // AVI: checksum, then PB1 to PB13; PB4 is the video code, 200 here.
  const uint8_t pAvi_UB[14] = {0x55, 0xFF, 0x28, 0x03, 200, 0x01, 6, 7, 8, 9, 10, 11, 12, 13};
  ASSERT_TRUE(SetDvInputInfoFrame(mNode, 2, SIM_DV_INFOFRAME_AVI, true, {0x82, 2, 13}, pAvi_UB, sizeof(pAvi_UB)));
  _DV_HDMI_AVI_INFOFRAME Avi_X;
  // Filled with guard bytes so that the zero length and checksum below prove those fields were
  // written.
  std::memset(&Avi_X, GUARD, sizeof(Avi_X));
  int Valid_i = 0;
  ASSERT_EQ(0u, Hdmi_X.RxGetAviInfoframe(2, &Avi_X, &Valid_i));
  EXPECT_EQ(1, Valid_i);
  EXPECT_EQ(2, Avi_X.Header_X.Channel_UC);
  EXPECT_EQ(0x82, Avi_X.Header_X.Type_UC);
  EXPECT_EQ(2, Avi_X.Header_X.Version_UC);
  EXPECT_EQ(0, Avi_X.Header_X.Length_UC); // not read
  // The infoframe was sent with checksum 0x55, but this route reports 0; the status structure
  // delivers it.
  EXPECT_EQ(0, Avi_X.Checksum_UC);
  EXPECT_EQ(0x7F, Avi_X.Data_UC[0]); // reserved bit 7 dropped
  EXPECT_EQ(72, Avi_X.Data_UC[3]);   // 7 bits of 200
  EXPECT_EQ(13, Avi_X.Data_UC[12]);

  // HDR: EOTF, descriptor, then the 24 metadata bytes.
  uint8_t pHdr_UB[27] = {0, 0xFA, 0xF9};
  // Numbers the metadata 1 to 24 so that a shifted copy would show at either end.
  std::iota(pHdr_UB + 3, pHdr_UB + 27, 1);
  ASSERT_TRUE(SetDvInputInfoFrame(mNode, 2, SIM_DV_INFOFRAME_HDR, true, {0x87, 1, 26}, pHdr_UB, sizeof(pHdr_UB)));
  DV_HDMI_HDR_INFOFRAME Hdr_X;
  ASSERT_EQ(0u, Hdmi_X.RxGetHdrInfoframe(2, &Hdr_X, &Valid_i));
  EXPECT_EQ(0x87, Hdr_X.Header_X.Type_UC);
  // Only the low bits count: 0xFA ends in binary 010 and 0xF9 in 001, giving 2 and 1.
  EXPECT_EQ(2, Hdr_X.Eotf_UC);
  EXPECT_EQ(1, Hdr_X.Descriptor_UC);
  EXPECT_EQ(1, Hdr_X.Metadata_UC[0]);
  EXPECT_EQ(24, Hdr_X.Metadata_UC[23]);

  // Vendor-specific: IEEE identifier, then the video format in bits 5-7.
  const uint8_t pVs_UB[7] = {0x11, 0x03, 0x0C, 0x00, 0x5F, 0x21, 0xFF};
  ASSERT_TRUE(SetDvInputInfoFrame(mNode, 2, SIM_DV_INFOFRAME_VS, true, {0x81, 1, 7}, pVs_UB, sizeof(pVs_UB)));
  DV_HDMI_VS_INFOFRAME Vs_X;
  ASSERT_EQ(0u, Hdmi_X.RxGetVendorSpecificInfoframe(2, &Vs_X, &Valid_i));
  // The checksum 0x11 is left out. 0x5F keeps its top three bits as 0x40, 0x21 passes unchanged,
  // and 0xFF is cut to 0xE0.
  EXPECT_EQ((std::vector<uint8_t>{0x03, 0x0C, 0x00, 0x40, 0x21, 0xE0}),
            std::vector<uint8_t>(Vs_X.Data_UC, Vs_X.Data_UC + 6));

  // Audio: reserved bits are not copied.
  const uint8_t pAudio_UB[6] = {0, 0xFF, 0xFF, 0xFF, 0x13, 0xFF};
  ASSERT_TRUE(SetDvInputInfoFrame(mNode, 2, SIM_DV_INFOFRAME_AUDIO, true, {0x84, 1, 10}, pAudio_UB, 6));
  _DV_RX_AUDIO_INFOFRAME Audio_X;
  ASSERT_EQ(0u, Hdmi_X.Rx_GetAudioInfoframe(2, &Audio_X));
  // Compared as raw bytes to pin the layout: channel 2, two zero bytes, then the five data bytes.
  // The three bytes of 0xFF show the masks, as 0xF7, 0x1F and 0x1F, and the last one becomes 0xFB.
  EXPECT_EQ((std::vector<uint8_t>{2, 0, 0, 0xF7, 0x1F, 0x1F, 0x13, 0xFB}),
            std::vector<uint8_t>(reinterpret_cast<uint8_t *>(&Audio_X), reinterpret_cast<uint8_t *>(&Audio_X) + 8));

  // Both the record and the validity flag are required; a null for either one is a refused
  // parameter.
  EXPECT_EQ(3u, Hdmi_X.RxGetAviInfoframe(2, nullptr, &Valid_i));
  EXPECT_EQ(3u, Hdmi_X.RxGetHdrInfoframe(2, &Hdr_X, nullptr));

  // A failed read leaves nothing of the earlier one in the record.
  ASSERT_TRUE(InjectFault(IOCTL_MAILBOX, 0, DRV_STS_FAILED, 1));
  EXPECT_EQ(10u, Hdmi_X.RxGetAviInfoframe(2, &Avi_X, &Valid_i));
  _DV_HDMI_AVI_INFOFRAME Zero_X;
  std::memset(&Zero_X, 0, sizeof(Zero_X));
  EXPECT_EQ(0, std::memcmp(&Zero_X, &Avi_X, sizeof(Avi_X)));
}

TEST_F(ScpDv, InfoFramesFromTheStatusStructureTellAbsentOnes) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), WITH_STATUS_STRUCTURE);
  const uint8_t pAvi_UB[14] = {0x55, 0x10, 0x28, 0x03, 16};
  ASSERT_TRUE(SetDvInputInfoFrame(mNode, 1, SIM_DV_INFOFRAME_AVI, true, {0x82, 2, 13}, pAvi_UB, sizeof(pAvi_UB)));
  _DV_HDMI_AVI_INFOFRAME Avi_X = {};
  int Valid_i = 0;
  ASSERT_EQ(0u, Hdmi_X.RxGetAviInfoframe(1, &Avi_X, &Valid_i));
  EXPECT_EQ(1, Valid_i);
  EXPECT_EQ(1, Avi_X.Header_X.Channel_UC);
  EXPECT_EQ(13, Avi_X.Header_X.Length_UC);
  // Length and checksum are filled on this route, unlike on the mailbox route.
  EXPECT_EQ(0x55, Avi_X.Checksum_UC);
  EXPECT_EQ(16, Avi_X.Data_UC[3]);

  // No HDR infoframe on this input: valid 0 and the record as it was.
  DV_HDMI_HDR_INFOFRAME Hdr_X;
  std::memset(&Hdr_X, GUARD, sizeof(Hdr_X));
  ClearRequestLog();
  // Valid_i is still 1 from the AVI read, so the 0 below has to be stored by this call.
  ASSERT_EQ(0u, Hdmi_X.RxGetHdrInfoframe(1, &Hdr_X, &Valid_i));
  EXPECT_EQ(0, Valid_i);
  // The literal 36 has to equal sizeof(Hdr_X), or the two vectors would differ in length.
  EXPECT_EQ(std::vector<uint8_t>(sizeof(Hdr_X), GUARD),
            std::vector<uint8_t>(reinterpret_cast<uint8_t *>(&Hdr_X), reinterpret_cast<uint8_t *>(&Hdr_X) + 36));
  EXPECT_EQ(0u, CountRequests(IOCTL_MAILBOX));
  // One structure read settles that the infoframe is absent; the mailbox is not tried as well.
  EXPECT_EQ(1u, CountRequests(BRAM_REQUEST));

  // An absent audio infoframe fails the read.
  _DV_RX_AUDIO_INFOFRAME Audio_X = {};
  // This method has no validity flag, so an absent infoframe can only be reported as a failure.
  EXPECT_EQ(10u, Hdmi_X.Rx_GetAudioInfoframe(1, &Audio_X));
}

TEST_F(ScpDv, SentInfoFramesAndAudioConfigurationReachTheOutput) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  _DV_HDMI_AVI_INFOFRAME Avi_X = {};
  Avi_X.Header_X = {3, {}, 0x82, 2, 13, 0};
  Avi_X.Data_UC[3] = 16;
  ASSERT_EQ(0u, Hdmi_X.TxSetAviInfoframe(3, &Avi_X));
  _DV_HDMI_TX_SET_AUDIO_CONFIG Audio_X = {48000, 0x12, 0x34};
  ASSERT_EQ(0u, Hdmi_X.TxSetAudioInfo(3, &Audio_X));
  SimDvOutput Out_X = Output(3);
  // The record goes out unchanged, header included, so its layout is also the layout of the
  // command.
  EXPECT_EQ(0, std::memcmp(&Avi_X, Out_X.pAvi_UL, sizeof(Avi_X)));
  // The second word packs the two small members at its ends: 0x12 in the lowest byte, 0x34 in the
  // highest.
  EXPECT_EQ((std::vector<uint32_t>{48000, 0x34000012, 0}),
            std::vector<uint32_t>(Out_X.pAudioConfig_UL, Out_X.pAudioConfig_UL + 3));
  EXPECT_EQ(3u, Hdmi_X.TxSetHdrInfoframe(3, nullptr));

  CScpDvDisplayPortIF Dp_X(mpDp_X.get(), MAILBOX_ONLY);
  _TX_DISPLAYPORT_SET_AUDIO_CONFIG DpAudio_X = {44100, 2, 0xABCDEF12, {0, 0, 0x13, 0}};
  ASSERT_EQ(0u, Dp_X.Tx_SetAudioConfig(0, &DpAudio_X));
  uint32_t pWords_UL[3] = {};
  ASSERT_TRUE(WithDvController("zento-brenna-dp0", [&](SimDvController &Dv_X) {
    std::memcpy(pWords_UL, Dv_X.pOutput_X[0].pAudioConfig_UL, sizeof(pWords_UL));
  }));
  // The 2 and the low 24 bits of 0xABCDEF12 share one word, giving 0xCDEF1202; the 0xAB is
  // dropped. The four-byte array fills the next word, its 0x13 landing in bits 16 to 23.
  EXPECT_EQ((std::vector<uint32_t>{44100, 0xCDEF1202, 0x00130000}), std::vector<uint32_t>(pWords_UL, pWords_UL + 3));
}

// ---- Link and channel status ------------------------------------------------------------------

// The controller's link status is the record the board contract hands to the
// DV extension (one definition for both sides): the coding word, then the
// lane count and the rate per lane, packed.
TEST_F(ScpDv, LinkStatusIsTheRecordTheDvExtensionReads) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), WITH_STATUS_STRUCTURE);
  ASSERT_TRUE(WithDvController(mNode, [](SimDvController &Dv_X) {
    const uint8_t pBytes_UB[3] = {4, 12, 1};
    std::memcpy(Dv_X.pInput_X[0].pHdmiLink_UB, pBytes_UB, sizeof(pBytes_UB));
  }));
  _DV_HDMI_RX_GET_LINK_STATUS Link_X{};
  ASSERT_EQ(0u, Hdmi_X.RxGetLinkStatus(0, &Link_X));
  uint8_t pRaw_UB[sizeof(Link_X)];
  std::memcpy(pRaw_UB, &Link_X, sizeof(Link_X));
  // Nine bytes without padding: a 32-bit coding word, one byte for the lanes and a 32-bit rate,
  // low byte first. Padding or reordered members would change this row.
  EXPECT_EQ((std::vector<uint8_t>{1, 0, 0, 0, 4, 12, 0, 0, 0}), std::vector<uint8_t>(pRaw_UB, pRaw_UB + sizeof(pRaw_UB)));
}

TEST_F(ScpDv, LinkStatusDecoded) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), WITH_STATUS_STRUCTURE);
  struct Case {
    uint8_t pBytes_UB[3];
    _DV_HDMI_RX_GET_LINK_STATUS Expected_X;
  };
  // The third byte decides whether the link data counts: with 0 there, lanes and rate read as 0
  // although the controller holds 4 and 6.
  for (const Case &Case_X : {Case{{4, 6, 1}, {1, 4, 6}}, Case{{4, 6, 0}, {0, 0, 0}}}) {
    ASSERT_TRUE(WithDvController(mNode, [&](SimDvController &Dv_X) {
      std::memcpy(Dv_X.pInput_X[0].pHdmiLink_UB, Case_X.pBytes_UB, 3);
    }));
    // The nines make sure that zeros in the second case are stored and not just left over.
    _DV_HDMI_RX_GET_LINK_STATUS Link_X = {9, 9, 9};
    ASSERT_EQ(0u, Hdmi_X.RxGetLinkStatus(0, &Link_X));
    EXPECT_EQ(0, std::memcmp(&Case_X.Expected_X, &Link_X, sizeof(Link_X))) << int(Case_X.pBytes_UB[2]);
  }
  // Without a status structure the controller cannot tell: nothing is sent.
  CScpDvHdmiIF NoBram_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  _DV_HDMI_RX_GET_LINK_STATUS Link_X = {};
  ClearRequestLog();
  EXPECT_EQ(5u, NoBram_X.RxGetLinkStatus(0, &Link_X));
  EXPECT_EQ(0u, RequestLog().size());

  CScpDvDisplayPortIF Dp_X(mpDp_X.get(), MAILBOX_ONLY);
  ASSERT_TRUE(WithDvController("zento-brenna-dp0", [](SimDvController &Dv_X) {
    // Byte 0 of the first word is the connection status, byte 1 (0x03) sets both flags, and byte 2
    // (0x0A) is the rate code. The following words supply the status bytes from the lowest up.
    uint32_t pRx_UL[5] = {0x000A0301, 0x00332211, 0x44, 0x55, 0xAB123456};
    std::memcpy(Dv_X.pInput_X[1].pDpLink_UL, pRx_UL, sizeof(pRx_UL));
    Dv_X.pOutput_X[1].pDpLink_UL[0] = 0x001E0101;
  }));
  _RX_DISPLAYPORT_LINK_STATUS Rx_X = {};
  ASSERT_EQ(0u, Dp_X.Rx_GetLinkStatus(1, &Rx_X));
  EXPECT_EQ(1, Rx_X.ConnectionStatus_UB);
  EXPECT_EQ(1u, ScpDvDisplayPort_GetCableDetected(Rx_X.ConnectionStatus_UB));
  // The status value 1 has only the cable bit set, so power reads as not detected.
  EXPECT_EQ(0u, ScpDvDisplayPort_GetPowerDetected(Rx_X.ConnectionStatus_UB));
  EXPECT_EQ(1u, Rx_X.LinkFlagA_UL);
  EXPECT_EQ(1u, Rx_X.LinkFlagB_UL);
  EXPECT_EQ(1u, Rx_X.LinkRate_UL); // 2.7 Gbps
  EXPECT_EQ(0x33, Rx_X.pStatus_UB[2]);
  // Only the low 24 bits of 0xAB123456 belong to this member.
  EXPECT_EQ(0x123456u, Rx_X.LinkWord_UL);
  _TX_DISPLAYPORT_LINK_STATUS Tx_X = {};
  ASSERT_EQ(0u, Dp_X.Tx_GetLinkStatus(1, &Tx_X));
  EXPECT_EQ(1u, ScpDvDisplayPort_GetSinkDetected(Tx_X.SinkStatus_UB));
  EXPECT_EQ(1u, Tx_X.LinkFlag_UL);
  EXPECT_EQ(3u, Tx_X.LinkRate_UL); // 0x1E is no rate
  EXPECT_EQ(3u, Dp_X.Rx_GetLinkStatus(1, nullptr));
}

TEST_F(ScpDv, InputStatusFromTheMailboxAndFromTheStatusStructure) {
  // 1080p60 4:2:2 10-bit, signal present; sampling code 2, depth code 2.
  const uint32_t pWords_UL[14] = {0xAB020201, 0xCD01003C, 0x002C0058, 0x00240004, 0x0100002C, 0x00000005,
                                  0x04650898, 0x002D0118, 0x04380780, 10,         11,         12,
                                  13,         148500000};
  ASSERT_TRUE(WithDvController(mNode, [&](SimDvController &Dv_X) {
    std::memcpy(Dv_X.pInput_X[0].pStatus_UL, pWords_UL, sizeof(pWords_UL));
  }));
  CScpDvHdmiIF Mailbox_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  _DV_RX_GET_CHANNEL_STATUS Status_X = {};
  ASSERT_EQ(0u, Mailbox_X.Rx_GetChannelStatus(0, &Status_X));
  EXPECT_EQ(1, Status_X.SignalPresent_UB);
  EXPECT_EQ(CORE_SAMPLING_422, Status_X.Sampling_E);
  EXPECT_EQ(CORE_BPC_10, Status_X.BitsPerComponent_E);
  EXPECT_EQ(0xAB, Status_X.Status1_UB);
  EXPECT_EQ(60, Status_X.RefreshRate_UB);
  EXPECT_EQ(0xCD, Status_X.Status2_UB);
  EXPECT_EQ(44, Status_X.HorizontalSyncWidth_UW);
  EXPECT_EQ(1u, Status_X.HorizontalPolarity_UL);
  EXPECT_EQ(0u, Status_X.VerticalPolarity_UL);
  EXPECT_EQ(2200, Status_X.HorizontalTotal_UW);
  EXPECT_EQ(1125, Status_X.VerticalTotal_UW);
  EXPECT_EQ(1920, Status_X.ActiveWidth_UW);
  EXPECT_EQ(1080, Status_X.ActiveHeight_UW);
  EXPECT_EQ(13u, Status_X.pWord_UL[3]);
  EXPECT_EQ(148500000u, Status_X.PixelClock_UL);

  // The structure has no polarities nor the four words: they stay.
  CScpDvHdmiIF Bram_X(mpDrvIF_X.get(), WITH_STATUS_STRUCTURE);
  _DV_RX_GET_CHANNEL_STATUS FromBram_X = {};
  // Markers that no decoded value here would produce, so an overwritten field is noticed.
  FromBram_X.HorizontalPolarity_UL = 7;
  FromBram_X.pWord_UL[0] = 8;
  ASSERT_EQ(0u, Bram_X.Rx_GetChannelStatus(0, &FromBram_X));
  EXPECT_EQ(CORE_SAMPLING_422, FromBram_X.Sampling_E);
  // The controller holds 0xAB here and a sync width of 44, yet both read as 0 on this route, while
  // the other status byte arrives.
  EXPECT_EQ(0, FromBram_X.Status1_UB);
  EXPECT_EQ(0xCD, FromBram_X.Status2_UB);
  EXPECT_EQ(0, FromBram_X.HorizontalSyncWidth_UW);
  EXPECT_EQ(2200, FromBram_X.HorizontalTotal_UW);
  EXPECT_EQ(1080, FromBram_X.ActiveHeight_UW);
  EXPECT_EQ(148500000u, FromBram_X.PixelClock_UL);
  EXPECT_EQ(7u, FromBram_X.HorizontalPolarity_UL);
  EXPECT_EQ(8u, FromBram_X.pWord_UL[0]);

  // Codes outside the tables read as unknown.
  ASSERT_TRUE(WithDvController(mNode, [](SimDvController &Dv_X) { Dv_X.pInput_X[0].pStatus_UL[0] = 0x00090701; }));
  // Sampling code 7 and depth code 9 have no table entry. Status_X still holds 4:2:2 and 10 bits
  // from before, so the unknowns must be stored.
  ASSERT_EQ(0u, Mailbox_X.Rx_GetChannelStatus(0, &Status_X));
  EXPECT_EQ(CORE_SAMPLING_UNKNOWN, Status_X.Sampling_E);
  EXPECT_EQ(CORE_BPC_UNKNOWN, Status_X.BitsPerComponent_E);
  Trelvane::Dbg::ClearErrorMessage();
  // The null pointer does not matter: the answer is 5 for an unsupported command, not 3 for a bad
  // parameter.
  EXPECT_EQ(5u, Mailbox_X.Rx_GetAudioStatus(0, nullptr));
  // The method's own line follows the reason.
  const std::string Text = Trelvane::Dbg::GetErrorMessage();
  const size_t Reason_sz = Text.find("Not implemented");
  ASSERT_NE(std::string::npos, Reason_sz) << Text;
  EXPECT_NE(std::string::npos, Text.find("Rx_GetAudioStatus failed", Reason_sz)) << Text;
}

TEST_F(ScpDv, OutputConfigurationRoundTrip) {
  CScpDvHdmiIF Hdmi_X(mpDrvIF_X.get(), MAILBOX_ONLY);
  _DV_TX_GET_CHANNEL_CONFIG Config_X = {};
  Config_X.Progressive_UB = 1;
  Config_X.Sampling_E = CORE_SAMPLING_444;
  Config_X.BitsPerComponent_E = CORE_BPC_8;
  Config_X.FrameRate_UB = 60;
  Config_X.Keyer_UB = 1;
  Config_X.HorizontalFrontPorch_UW = 88;
  Config_X.HorizontalBackPorch_UW = 148;
  Config_X.HorizontalSyncWidth_UW = 44;
  Config_X.HorizontalPolarity_E = POLARITY_POSITIVE;
  Config_X.ActiveWidth_UW = 1920;
  Config_X.ActiveHeight_UW = 1080;
  Config_X.PixelClockKHz_UL = 148500;
  for (_CORE_COLOR_SPACE Space_E : {CORE_CS_RGB, CORE_CS_YUV, CORE_CS_ICTCP}) {
    // Only the color space changes between passes, so the other expected words stay the same.
    Config_X.ColorSpace_E = Space_E;
    ASSERT_EQ(0u, Hdmi_X.Tx_SetChannelConfig(1, Config_X));
    SimDvOutput Out_X = Output(1);
    // Byte 1 of the first word only separates RGB from the rest, so YUV and ICtCp go out alike.
    EXPECT_EQ(Space_E == CORE_CS_RGB ? 0u : 1u, (Out_X.pConfig_UL[0] >> 8) & 0xFF) << Space_E;
    EXPECT_EQ(0x0100u | 60, Out_X.pConfig_UL[1]);
    // The back porch is in the high half, 0x94 being 148, and the front porch in the low one.
    EXPECT_EQ(0x0094u << 16 | 88, Out_X.pConfig_UL[2]);
    // The positive polarity goes in the top byte, above the sync width.
    EXPECT_EQ(0x01000000u | 44, Out_X.pConfig_UL[4]);
    EXPECT_EQ(148500u, Out_X.pConfig_UL[9]);

    _DV_TX_GET_CHANNEL_CONFIG Read_X = {};
    // Set to a value other than the one sent, so that the check below shows the read leaves this
    // member alone.
    Read_X.ColorSpace_E = CORE_CS_UNKNOWN;
    ASSERT_EQ(0u, Hdmi_X.Tx_GetChannelConfig(1, &Read_X));
    EXPECT_EQ(CORE_SAMPLING_444, Read_X.Sampling_E);
    EXPECT_EQ(CORE_CS_UNKNOWN, Read_X.ColorSpace_E); // not in the answer
    // The keyer was sent as 1 but does not come back, so a configuration that was read cannot
    // simply be sent again.
    EXPECT_EQ(0, Read_X.Keyer_UB);
    EXPECT_EQ(POLARITY_POSITIVE, Read_X.HorizontalPolarity_E);
    EXPECT_EQ(148, Read_X.HorizontalBackPorch_UW);
    EXPECT_EQ(1080, Read_X.ActiveHeight_UW);
    EXPECT_EQ(148500u, Read_X.PixelClockKHz_UL);
  }
  ASSERT_TRUE(WithDvController(mNode, [](SimDvController &Dv_X) {
    uint32_t pStatus_UL[6] = {0x11, 0x44332211, 0xFF123456, 0x00ABCDEF, 0x00770066, 0x88};
    std::memcpy(Dv_X.pOutput_X[1].pStatus_UL, pStatus_UL, sizeof(pStatus_UL));
  }));
  _DV_TX_GET_CHANNEL_STATUS Status_X = {};
  ASSERT_EQ(0u, Hdmi_X.Tx_GetChannelStatus(1, &Status_X));
  EXPECT_EQ(0x11, Status_X.Status_UB);
  EXPECT_EQ(0x44, Status_X.pStatus_UB[3]);
  // The top byte 0xFF of the third word is cut off, leaving 24 bits.
  EXPECT_EQ(0x123456u, Status_X.Word3_UL);
  EXPECT_EQ(0x77, Status_X.Status5High_UB);
  EXPECT_EQ(0x88, Status_X.Status6_UB);
}

// ---- Answers the simulated controller never gives ---------------------------------------------

class CFailingStatusReader : public IBramStatusIF {
public:
  uint32_t IBramStatusIF_ReadStructure(_BRAM_STATUS_READ_STRUCTURE_PARAM &Params_X) override {
    // Keeps the address the function offered, because the function clears it in the parameters
    // before it returns.
    mpDestination = Params_X.pDestination;
    // The code is reported along with the 0 result; the error message is expected to quote it.
    Params_X.ErrorCode_UL = 4;
    return 0;
  }
  void *mpDestination = nullptr;
};

TEST(ScpDvScripted, AnswerForAnotherChannelLeavesTheBufferUntouched) {
  // The scripted answer starts with channel 1 while channel 0 is asked for.
  CScriptedMailbox Mailbox_X({1, 0x11111111});
  _MAILBOX_CMD_PARAMS Params_X;
  Params_X.pTarget_X = &Mailbox_X;
  std::vector<uint8_t> Buffer_X(256, GUARD);
  // An arbitrary marker: the channel must be checked before either the size or the data is stored.
  uint32_t Size_UL = 77;
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0, ScpDv_Rx_GetEdid(&Params_X, 0, Buffer_X.data(), &Size_UL, 256));
  EXPECT_EQ(std::vector<uint8_t>(256, GUARD), Buffer_X);
  EXPECT_EQ(77u, Size_UL);
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(),
                                 "pParamOut_UL[SCPDV_RX_GET_EDID_PARAMS_OUT_CHANNEL_NUMBER] (1) != ChannelIdx_UB (0)"));
}

TEST(ScpDvScripted, StatusStructureErrorCodeFailsTheRead) {
  CFailingStatusReader Reader_X;
  _BRAM_STATUS_READ_STRUCTURE_PARAM Params_X;
  Params_X.pReader_X = &Reader_X;
  _DV_RX_GET_CHANNEL_STATUS Status_X = {};
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0, ScpDv_Rx_GetChannelStatus_BRAM_STS(&Params_X, 0, &Status_X));
  EXPECT_NE(nullptr, std::strstr(Trelvane::Dbg::GetErrorMessage(),
                                 "Error during BRAM STS READ : ScpDv_Rx_GetChannelStatus_BRAM_STS ErrorCode 4"));
  // Compared with null only and never followed, as the buffer it points to is gone by now.
  EXPECT_NE(nullptr, Reader_X.mpDestination);
  EXPECT_EQ(nullptr, Params_X.pDestination); // no pointer to a dead buffer is kept
}

} // namespace
