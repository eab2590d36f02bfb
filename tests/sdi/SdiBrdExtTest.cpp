// The SDI extension's slice, reset, accessors and board capabilities.

#include "sdi/SdiTestFixture.h"

#include "Repository/Dbg/DbgMask.h"
#include "support/StderrCapture.h"

#include <sstream>
#include <algorithm>
#include <functional>

// Checks the SDI board extension through its own accessors, the public ZEP_ calls and the text
// both leave behind. The fixture supplies an open board: Ext() reaches the extension, SdiBoard()
// the handle for public calls, and mpSdi the test board whose fields a test sets to steer the
// answers. Trace tests set the global debug mask, capture stderr around the calls, and put the
// mask back to 0 before judging the text, so later code runs untraced. Error-text tests compare
// against the message left by the last refused call.
TEST_F(SdiTest, SliceComesFirstAndIsPaddedToEightBytes) {
  // Its own 164,052 bytes rounded up, the streaming slice, the root's 8.
  EXPECT_EQ(164056u + 181184u + 8u, Ext().GetSharedInfoSize());
  // Byte pointers make the difference below a count of bytes. 164,052 leaves 4 over a multiple of
  // 8, so the padding adds 4 and the streaming slice starts at 164,056.
  const unsigned char *pSdi = reinterpret_cast<const unsigned char *>(Ext().GetSdiSharedInfo());
  const unsigned char *pStreaming = reinterpret_cast<const unsigned char *>(Ext().GetSharedInfo());
  EXPECT_EQ(164056, pStreaming - pSdi);
}

TEST_F(SdiTest, FreshBoardReadsTheDefaults) {
  CSdiBrdExt &E = Ext();
  // The first type, a transmit type from the middle and 2047, the last one that has a record; 2048
  // is refused in the tests below.
  for (uint32_t Type_UL : {0u, uint32_t(ZEP_ST_TX1), 2047u}) {
    SCOPED_TRACE(Type_UL);
    EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080p_30Hz), E.GetVidStd(Type_UL));
    EXPECT_EQ(0u, E.GetInterface(Type_UL));
    EXPECT_EQ(2u, E.GetColorimetry(Type_UL));
    EXPECT_EQ(1u, E.GetSmpte352mInsertionState(Type_UL));
    EXPECT_EQ(1u, E.GetCheckCrcSwitchingLine(Type_UL));
    EXPECT_EQ(0u, E.GetComputeCrc(Type_UL));
    EXPECT_EQ(0u, E.GetVideoClkDiv(Type_UL));
  }
  const SDIBRDEXT_SHAREDINFO *pInfo = E.GetSdiSharedInfo();
  for (uint32_t n = 0; n < 2; ++n) {
    EXPECT_EQ(511u, pInfo->pVCXOValue_UL[n]);
    EXPECT_EQ(55u, E.GetMvtgVidStd(n));
    EXPECT_EQ(0u, E.GetGnlkSrc(n));
    EXPECT_EQ(0xFFFFFFFFu, E.GetGnlkVidStd(n));
    EXPECT_EQ(1u, E.GetAutoSetGnlkVidStd(n));
  }
  EXPECT_EQ(0xFFFFFFFFu, pInfo->MulticardSyncVideoStd_E);
  // Coupled types are genlocked from the start.
  EXPECT_EQ(1u, E.GetGnlk(ZEP_ST_COUPLED_TX01));
  // The counterpart of the coupled type: a single transmit type starts with genlock off.
  EXPECT_EQ(0u, E.GetGnlk(ZEP_ST_TX0));
}

TEST_F(SdiTest, LaterReferenceKeepsTheSlice) {
  // Differs from the 1080p 30 Hz default, so if the second open wrote the defaults again, the read
  // through Second would show it.
  Ext().GetSdiSharedInfo()->pVideoStd_E[ZEP_ST_RX0] = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  CSdiTestBoard Second;
  ASSERT_EQ(ZEPERR_NOERROR, Second.OpenBoard(0, nullptr, 0, 0, nullptr, 0)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_VIDEOSTD_S274M_1080i_50Hz), Second.Sdi()->GetVidStd(ZEP_ST_RX0));
  EXPECT_EQ(Ext().GetSharedInfoSize(), Second.Sdi()->GetSharedInfoSize());
}

TEST_F(SdiTest, BadStreamTypeReadsMinusOneWithAMessage) {
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_EQ(0xFFFFFFFFu, Ext().GetInterface(2048));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid stream type value (00000800h)")) << ErrorText();
  // This reader answers 0 for the bad type, where GetInterface answers all ones.
  EXPECT_EQ(0u, Ext().GetSmpte352mInsertionState(2048));
  // A reader built on another names itself.
  const std::pair<uint32_t (CSdiBrdExt::*)(uint32_t), const char *> Readers[] = {
      {&CSdiBrdExt::GetVidStd, "[GetVidStd] [SdiBrdExt.cpp:"},
      {&CSdiBrdExt::GetMerged4K, "[GetMerged4K] [SdiBrdExt.cpp:"},
      {&CSdiBrdExt::Get3GLevelB, "[Get3GLevelB] [SdiBrdExt.cpp:"}};
  for (const auto &Reader : Readers) {
    // Without the clear, a message left by the previous reader could stand at the start of the
    // text.
    Trelvane::Dbg::ClearErrorMessage();
    EXPECT_EQ(0xFFFFFFFFu, (Ext().*Reader.first)(2048));
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the reader's own name.
    EXPECT_EQ(0u, ErrorText().rfind(std::string(Reader.second), 0)) << ErrorText();
  }
}

TEST_F(SdiTest, HdrSetterPastTheRecordsIsRefusedOnce) {
  for (auto Setter : {&CSdiBrdExt::SetTransferCharacteristics, &CSdiBrdExt::SetColorimetry,
                      &CSdiBrdExt::SetSignalPacking}) {
    for (uint32_t Value_UL : {0u, 1u}) {
      Trelvane::Dbg::ClearErrorMessage();
      // The argument is 0xFFFF, yet the message names 800h, which is 2048, the first type without
      // a record.
      EXPECT_EQ(ZEPERR_BADARG, (Ext().*Setter)(0xFFFF, Value_UL));
      const std::string Text = ErrorText();
      const size_t First = Text.find("Invalid stream type value (00000800h)");
      EXPECT_NE(std::string::npos, First) << Text;
      // Equal first and last positions prove a single refusal. The second search leaves out the
      // number, so a further refusal for 801h would be caught too.
      EXPECT_EQ(First, Text.rfind("Invalid stream type value")) << Text;
      EXPECT_EQ(std::string::npos, Text.find("HDR signaling")) << Text;
    }
  }
}

TEST_F(SdiTest, ReceiveUseMaskPerProcessingMode) {
  // The first two modes use all four streams (15 is binary 1111); the other three use one each,
  // bits 0, 1 and 3.
  struct Case {
    uint32_t Mode_UL, Mask_UL;
  } Cases[] = {{0x02000000, 15}, {0x02000001, 15}, {0x02000002, 1}, {0x02000003, 2}, {0x02000004, 8}};
  // The using-declaration only makes the name reachable. The function stays a member of
  // CSdiBrdExt, so its address has that class's pointer type and can be applied to Ext().
  struct Probe : CSdiBrdExt {
    using CSdiBrdExt::GetRxStreamUseMsk;
  };
  // The member reached through the probe's using-declaration, called on the
  // extension itself (it is no Probe).
  const auto Mask = &Probe::GetRxStreamUseMsk;
  for (const Case &C : Cases)
    EXPECT_EQ(C.Mask_UL, (Ext().*Mask)(C.Mode_UL)) << std::hex << C.Mode_UL;
  Trelvane::Dbg::ClearErrorMessage();
  // One past the last mode in the table: the mask is 0, so no stream is used, and the message
  // names the mode.
  EXPECT_EQ(0u, (Ext().*Mask)(0x02000005));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid SDI processing mode (02000005h)")) << ErrorText();
}

TEST_F(SdiTest, BoardCapabilitiesComeFromTheBoard) {
  // One past the last SDI capability: 4 from the extension, nothing
  // written; the public call refuses it as outside the family.
  uint32_t Value_UL = 0xABCD;
  EXPECT_EQ(ZEPERR_NOTIMPLEMENTED, Ext().GetBoardCapability(0x02000013, &Value_UL));
  EXPECT_EQ(0xABCDu, Value_UL);
  EXPECT_EQ(ZEPERR_INVALIDCAPABILITY, ZEP_GetBoardCapability(SdiBoard(), 0x02000013, &Value_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(SdiBoard(), ZEP_SDI_BOARD_CAP_BLACKBURST_OUTPUT, &Value_UL));
  EXPECT_EQ(1u, Value_UL);
  // The capability follows the board's field at the time of the call: 1 before this line, 0 after
  // it.
  mpSdi->mBlackburstOutput_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(SdiBoard(), ZEP_SDI_BOARD_CAP_BLACKBURST_OUTPUT, &Value_UL));
  EXPECT_EQ(0u, Value_UL);
  // Poked into the simulated driver after the board was opened, so the 3 read below cannot be a
  // value kept from the open.
  ASSERT_TRUE(SimControl_NS::PokeProperty(Node(0), SkelDrvProtocol_NS::DRVPROP_SDI_CAPABILITY, 3));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapability(SdiBoard(), ZEP_SDI_BOARD_CAP_COUPLED_STREAMS, &Value_UL));
  EXPECT_EQ(3u, Value_UL);
  // Every way out leaves its exit line with the result.
  const std::pair<uint32_t *, const char *> Exits[] = {{&Value_UL, "Return_E=00000004h\n"},
                                                       {nullptr, "Return_E=00000007h\n"}};
  // Both rows ask for the unknown capability. A valid pointer gives 4 and a null one gives 7, so
  // the pointer is checked before the capability.
  for (const auto &Exit : Exits) {
    GL_DbgMask_UL = DBG_MASK_ENTER | DBG_MASK_EXIT;
    StderrCapture Capture;
    Ext().GetBoardCapability(0x02000013, Exit.first);
    const std::string Out = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_NE(std::string::npos, Out.find("--> Entering BoardCapability=02000013h")) << Out;
    EXPECT_NE(std::string::npos, Out.find(std::string("<-- Exiting ") + Exit.second)) << Out;
  }
}

TEST_F(SdiTest, ChannelStatusBitsFromTheReceiver) {
  struct Case {
    SDI_RX_STATUS Status_X;
    uint32_t Bits_UL;
  };
  // Builds a status whose result is 0: present, with Flag7_B clear. Each case then changes only
  // the fields it names, so its bits can be traced to them.
  auto With = [](auto Set) {
    SDI_RX_STATUS S_X;
    S_X.Present_B = 1;
    S_X.Flag7_B = 0;
    Set(S_X);
    return S_X;
  };
  // TwoLinks_B with State1_B gives 0x4840, and adding FourLinks_B raises that to 0x4C40. 0x400
  // appears in each case with FourLinks_B, and 0x40 in each with TwoLinks_B or Level3GB_B. The
  // last three rows show that 0x100 and 0x200 add up independently.
  Case Cases[] = {
      {With([](SDI_RX_STATUS &) {}), 0x0},
      {With([](SDI_RX_STATUS &S) { S.Present_B = 0; }), 0x2},
      {With([](SDI_RX_STATUS &S) { S.Flag3_B = 1; }), 0x20},
      {With([](SDI_RX_STATUS &S) { S.TwoLinks_B = 1, S.State1_B = 1; }), 0x4800 | 0x40},
      {With([](SDI_RX_STATUS &S) { S.TwoLinks_B = 1, S.State1_B = 1, S.FourLinks_B = 1; }), 0x4C00 | 0x40},
      {With([](SDI_RX_STATUS &S) { S.TwoLinks_B = 1, S.FourLinks_B = 1, S.State2_B = 1; }), 0x4080 | 0x1400 | 0x40},
      {With([](SDI_RX_STATUS &S) { S.FourLinks_B = 1, S.State3_B = 1; }), 0x2400},
      {With([](SDI_RX_STATUS &S) { S.FourLinks_B = 1; }), 0x0480},
      {With([](SDI_RX_STATUS &S) { S.Level3GB_B = 1, S.Flag7_B = 1; }), 0x0300 | 0x40},
      {With([](SDI_RX_STATUS &S) { S.Level3GB_B = 1; }), 0x0100 | 0x40},
      {With([](SDI_RX_STATUS &S) { S.Flag7_B = 1; }), 0x200},
  };
  int i = 0;
  for (const Case &C : Cases) {
    mpSdi->mRxStatus_X = C.Status_X;
    uint32_t Status_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, Ext().DetectChnSts(1, 0, &Status_UL)) << "case " << i;
    // Bit 0 is the driver's own channel status.
    EXPECT_EQ(C.Bits_UL, Status_UL & ~1u) << "case " << i;
    ++i;
  }
}

TEST_F(SdiTest, DebugDumpListsTheSliceAndTheUsedStreamTypes) {
  // An open stream makes its type's record a used one, which is why the per-type lines for index 1
  // appear in the dump and those for index 0 do not.
  void *Rx = OpenSdi(ZEP_ST_RX1);
  // A negative value shows that the dump prints this field as signed.
  Ext().GetSdiSharedInfo()->pVirtualGenlockValues_X[1].IncrementInHundredthOfPPM_L = -25;
  std::string Text = Ext().GetDebugInformation();
  for (const char *pLine_c :
       {"mpSdiBrdExtSharedInfo_X->HasGenlockCircuitry_B = 1\n", "mpSdiBrdExtSharedInfo_X->pMvtgVideoStd_E[1] = 55\n",
        "mpSdiBrdExtSharedInfo_X->pGnlkVidStd_E[0] = -1\n", "mpSdiBrdExtSharedInfo_X->pVCXOValue_UL[1] = 511\n",
        "mpSdiBrdExtSharedInfo_X->pVirtualGenlockValues_X[1].IncrementInHundredthOfPPM_L = -25\n",
        "mpSdiBrdExtSharedInfo_X->pVideoStd_E[1] = 1\n", "mpSdiBrdExtSharedInfo_X->pColorimetry_E[1] = 2\n",
        "mpSdiBrdExtSharedInfo_X->pTXIdxVideoStd_E[9] = 0\n", "mpStreamingBrdExtSharedInfo_X->"})
    EXPECT_NE(std::string::npos, Text.find(pLine_c)) << pLine_c;
  // Only the types of used records; the divisor per type is not printed.
  EXPECT_EQ(std::string::npos, Text.find("pVideoStd_E[0]"));
  EXPECT_EQ(std::string::npos, Text.find("pVideoClkDiv_E"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, ResetSetsEachHdmiSourceThroughItsSetter) {
  GL_DbgMask_UL = DBG_MASK_ENTER;
  StderrCapture Capture;
  // The mask is already on because the reset runs while the board opens. The macro is needed since
  // a failed ASSERT in the helper would only leave the helper, not this test.
  ASSERT_NO_FATAL_FAILURE(OpenSdiBoard());
  const std::string Out = Capture.Take();
  GL_DbgMask_UL = 0;
  // One entry line per output, each under the setter's name.
  size_t Lines_sz = 0;
  // Name and value must stand on the same line to count, so lines of other setters with a zero
  // argument are not taken for these.
  std::istringstream Stream(Out);
  for (std::string Line; std::getline(Stream, Line);)
    if (Line.find("[SetHDMISource] [SdiBrdExtReference.cpp:") != std::string::npos &&
        Line.find("--> Entering HDMISource_E=00000000h") != std::string::npos)
      ++Lines_sz;
  EXPECT_EQ(2u, Lines_sz) << Out;
  EXPECT_EQ(0u, Ext().GetSdiSharedInfo()->HDMI0Source_E);
  EXPECT_EQ(0u, Ext().GetSdiSharedInfo()->HDMI1Source_E);
}

// A board handle refused by the DV or IP extension check (an SDI board has
// neither): one error line, nothing more, not even the board's note of an
// extension it lacks.
TEST_F(SdiTest, ExtensionHandleCheckWritesOnlyItsRefusal) {
  ZEP_DV_HPDSTATE State_E = ZEP_DV_HPDSTATE_ENABLE;
  uint32_t Value_UL = 0;
  // std::function gives the two lambdas, whose types differ, one element type. Both calls pass
  // valid out pointers, so the board handle is the only thing to refuse.
  const std::pair<const char *, std::function<uint32_t()>> Calls[] = {
      {"ZEP_GetHPDStateEx", [&] { return ZEP_GetHPDStateEx(SdiBoard(), ZEP_ST_RX0, &State_E); }},
      {"ZEP_GetEthernetPortProperty",
       [&] {
         return ZEP_GetEthernetPortProperty(SdiBoard(), ZEP_IP_BRD_ETHERNETPORT_ETH_0, ZEP_IP_BRD_EP_FACTORY_MAC_ADDR_LSW,
                                            &Value_UL);
       }}};
  for (const auto &Call : Calls) {
    SCOPED_TRACE(Call.first);
    GL_DbgMask_UL = 0xFFFFFFFF & ~0x3000u; // every line but the call records
    StderrCapture Capture;
    EXPECT_EQ(ZEPERR_INVALIDHANDLE, Call.second());
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_EQ(std::string::npos, Trace.find("==INFO:")) << Trace;
    // One newline means one line in all, and the next check shows that this line is the refusal.
    EXPECT_EQ(1, std::count(Trace.begin(), Trace.end(), '\n')) << Trace;
    EXPECT_NE(std::string::npos, Trace.find("**ERR: Invalid board handle")) << Trace;
  }
}
