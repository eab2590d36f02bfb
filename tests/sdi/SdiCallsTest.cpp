// The SDI calls that are not properties: buffer sizes and geometry of the
// standards, stream and board capabilities, VBI capture lines over the
// links, VBI lines of slots, CRC line errors (counted by the simulated
// board), and the audio-progress record of SDI slots.

#include "sdi/SdiTestFixture.h"

#include "Repository/Video/SdiVideoGeometry.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "core/Sdi/BrdSdiSlot.h"
#include "sim/core/SimStreamState.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Exercises public ZEP_ and internal ZEPI_ calls on a simulated SDI board, both for their answers
// and for the way they refuse bad input. A slot test opens a stream, starts it, locks a slot and
// questions it, then unlocks the slot before closing the stream; receive tests also advance the
// simulated clock so that a frame arrives. Fields of mpSdi decide what the board claims to support
// or record what a call passed down to it. Out variables often start at a marker such as 0xDEAD,
// which shows whether a call wrote them.
const ZEP_VIDEOSTANDARD I50 = ZEP_VIDEOSTD_S274M_1080i_50Hz;

} // namespace

TEST_F(SdiTest, SdiBufferSizeOfEachMode) {
  // The expected sizes come from the geometry helpers, with 0 as first argument for the frame and
  // 1 for the raw size. What is under test is therefore how the public call combines them for a
  // mode and interface.
  const uint32_t Frame_UL = GetVideoSize(0, I50, ZEP_BUFPACK_VIDEO_YUV422_10, 1, 0);
  const uint32_t Raw_UL = GetVideoSize(1, I50, ZEP_BUFPACK_VIDEO_YUV422_10, 1, 0);
  const uint32_t Anc_UL = GetAncSize(I50);
  // A zero or equal size would let rows of the table pass for the wrong mode: with no ANC bytes,
  // joined and video-only would look the same.
  ASSERT_NE(0u, Frame_UL);
  ASSERT_NE(0u, Anc_UL);
  ASSERT_NE(Frame_UL, Raw_UL);
  // The quadrant interface multiplies only the video: joined is four frames plus one ANC size, not
  // four of both. The thumbnail is a sixteenth of a frame.
  struct {
    ZEP_INTERFACE Interface;
    ZEP_SDI_STREAMPROCMODE Mode;
    uint32_t Expected_UL;
  } const CASES[] = {
      {ZEP_INTERFACE_HD_292_1, ZEP_SDI_STPROC_JOINED, Frame_UL + Anc_UL},
      {ZEP_INTERFACE_HD_292_1, ZEP_SDI_STPROC_DISJOINED_VIDEO, Frame_UL},
      {ZEP_INTERFACE_HD_292_1, ZEP_SDI_STPROC_DISJOINED_ANC, Anc_UL},
      {ZEP_INTERFACE_HD_292_1, ZEP_SDI_STPROC_DISJOINED_THUMBNAIL, Frame_UL / 16},
      {ZEP_INTERFACE_HD_292_1, ZEP_SDI_STPROC_RAW, Raw_UL},
      {ZEP_INTERFACE_4XHD_QUADRANT, ZEP_SDI_STPROC_JOINED, 4 * Frame_UL + Anc_UL},
      {ZEP_INTERFACE_4XHD_QUADRANT, ZEP_SDI_STPROC_DISJOINED_ANC, Anc_UL}, // not four times
      {ZEP_INTERFACE_HD_292_1, static_cast<ZEP_SDI_STREAMPROCMODE>(ZEP_SDI_STPROC_DISJOINED_THUMBNAIL + 1), 0},
  };
  for (const auto &Case_X : CASES) {
    // The marker matters for the last row. An unknown mode is not refused; the call succeeds and
    // has to overwrite 0xDEAD with 0.
    uint32_t Size_UL = 0xDEAD;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSdiBufferSize(I50, ZEP_BUFPACK_VIDEO_YUV422_10, Case_X.Interface, Case_X.Mode, &Size_UL));
    EXPECT_EQ(Case_X.Expected_UL, Size_UL) << Case_X.Interface << " " << Case_X.Mode;
  }
  EXPECT_EQ(ZEPERR_INVALIDPOINTER,
            ZEP_GetSdiBufferSize(I50, ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_INTERFACE_HD_292_1, ZEP_SDI_STPROC_JOINED, nullptr));
}

TEST_F(SdiTest, VideoCharacteristicsOfAStandard) {
  // The rate counts whole frames, so the interlaced 50 Hz standard gives 25 while 720p at 60 Hz
  // gives 60.
  struct {
    ZEP_VIDEOSTANDARD Std;
    uint32_t Width_UL, Height_UL;
    int32_t Interlaced_i;
    uint32_t Rate_UL;
  } const CASES[] = {
      {I50, 1920, 1080, 1, 25},
      {ZEP_VIDEOSTD_S296M_720p_60Hz, 1280, 720, 0, 60},
      {ZEP_VIDEOSTD_S259M_PAL, 720, 576, 1, 25},
      {ZEP_VIDEOSTD_3840x2160p_50Hz, 3840, 2160, 0, 50},
  };
  for (const auto &Case_X : CASES) {
    uint32_t Width_UL = 0, Height_UL = 0, Rate_UL = 0;
    // Starts at -1 so that a 0 for a progressive standard must have been written by the call.
    int32_t Interlaced_i = -1;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetVideoCharacteristics(Case_X.Std, &Width_UL, &Height_UL, &Interlaced_i, &Rate_UL));
    EXPECT_EQ(Case_X.Width_UL, Width_UL) << Case_X.Std;
    EXPECT_EQ(Case_X.Height_UL, Height_UL) << Case_X.Std;
    EXPECT_EQ(Case_X.Interlaced_i, Interlaced_i) << Case_X.Std;
    EXPECT_EQ(Case_X.Rate_UL, Rate_UL) << Case_X.Std;
  }
  // Each out pointer is optional; with all four null the call still succeeds.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetVideoCharacteristics(I50, nullptr, nullptr, nullptr, nullptr));
  uint32_t Width_UL = 77;
  // The count of standards is one past the last valid value. The refusal must come before any
  // write, so the width stays 77.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetVideoCharacteristics(NB_ZEP_VIDEOSTANDARDS, &Width_UL, nullptr, nullptr, nullptr));
  EXPECT_EQ(77u, Width_UL);
}

TEST_F(SdiTest, StreamAndBoardCapabilities) {
  void *Rx = OpenSdi(ZEP_ST_RX0);
  // Video only, to contrast with Rx, which is opened in the fixture's default mode and can deliver
  // ANC buffers.
  void *Video = OpenSdi(ZEP_ST_RX1, ZEP_SDI_STPROC_DISJOINED_VIDEO);
  int32_t Capable = -1;
  // What the stream's mode can deliver.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapSDIBufferType(Rx, ZEP_SDI_BT_ANC_C, &Capable));
  EXPECT_EQ(1, Capable);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapSDIBufferType(Video, ZEP_SDI_BT_ANC_C, &Capable));
  EXPECT_EQ(0, Capable);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapSDIBufferType(Video, ZEP_SDI_BT_VIDEO, &Capable));
  EXPECT_EQ(1, Capable);
  // Sample types: luma on HD yes, a second link's on one link no, luma on SD no.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapANCSampleType(Rx, ZEP_SAMPLE_Y, &Capable));
  EXPECT_EQ(1, Capable);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapANCSampleType(Rx, ZEP_SAMPLE_C_2, &Capable));
  EXPECT_EQ(0, Capable);
  // No interface has been set on this stream yet, so the change of standard alone turns the luma
  // answer from 1 to 0, while ZEP_SAMPLE_C remains available.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_VIDEOSTD_S259M_PAL));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapANCSampleType(Rx, ZEP_SAMPLE_Y, &Capable));
  EXPECT_EQ(0, Capable);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapANCSampleType(Rx, ZEP_SAMPLE_C, &Capable));
  EXPECT_EQ(1, Capable);
  // Luma goes by the interface once one is chosen, not by the standard.
  const struct {
    // Each row sets a standard against an interface of the other kind: SD standard with HD
    // interface gives luma, HD standard with SD interface gives none. Matching pairs could not
    // tell which of the two decides.
    ZEP_VIDEOSTANDARD Std_E;
    ZEP_INTERFACE Interface_E;
    int32_t Luma_i;
  } LUMA[] = {{ZEP_VIDEOSTD_S259M_PAL, ZEP_INTERFACE_HD_292_1, 1}, {I50, ZEP_INTERFACE_SD_259, 0}};
  for (const auto &L_X : LUMA) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, L_X.Std_E));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_INTERFACE, L_X.Interface_E))
        << Trelvane::Dbg::GetErrorMessage();
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapANCSampleType(Rx, ZEP_SAMPLE_Y, &Capable));
    EXPECT_EQ(L_X.Luma_i, Capable) << L_X.Std_E;
  }
  // The count of sample types is one past the last valid one, so it is a bad argument and not
  // merely an unsupported type.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetStreamCapANCSampleType(Rx, NB_ZEP_SAMPLETYPES, &Capable));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetStreamCapANCSampleType(Rx, ZEP_SAMPLE_C, nullptr));

  // The stream calls answer as the board calls do for the stream's type.
  int32_t ByBoard = -1, ByStream = -2;
  // The two results start at different values, so they cannot agree unless the calls write them.
  for (ZEP_INTERFACE Interface : {ZEP_INTERFACE_HD_292_1, ZEP_INTERFACE_3G_A_425_1, ZEP_INTERFACE_12G_2082_10}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIInterface(SdiBoard(), ZEP_ST_RX0, Interface, &ByBoard));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapSDIInterface(Rx, Interface, &ByStream));
    EXPECT_EQ(ByBoard, ByStream) << Interface;
  }
  for (ZEP_VIDEOSTANDARD Std : {I50, ZEP_VIDEOSTD_S274M_1080p_60Hz, ZEP_VIDEOSTD_3840x2160p_50Hz}) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIVideoStandard(SdiBoard(), ZEP_ST_RX0, Std, &ByBoard));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamCapSDIVideoStandard(Rx, Std, &ByStream));
    EXPECT_EQ(ByBoard, ByStream) << Std;
  }
  // Agreement alone would also hold if both calls always said 0, so one answer is pinned to a
  // known yes.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBoardCapSDIVideoStandard(SdiBoard(), ZEP_ST_RX0, I50, &ByBoard));
  EXPECT_EQ(1, ByBoard);

  // Each call's handle check.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetStreamCapSDIBufferType(SdiBoard(), ZEP_SDI_BT_VIDEO, &Capable));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid stream handle"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetStreamCapSDIInterface(SdiBoard(), ZEP_INTERFACE_HD_292_1, &Capable));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received stream handle"));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_GetBoardCapSDIVideoStandard(Rx, ZEP_ST_RX0, I50, &Capable));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid received board handle"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Video));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, CaptureLinesOnEveryLinkOfTheStream) {
  // The table is filled to the full number of capture entries. Only the first names a line, 21,
  // and the zeroed rest are not counted, hence the count of 1 at the board.
  std::vector<ZEP_VBILINE> Table(ZEP_NB_VBI_CAPTURE_LINES, ZEP_VBILINE{0, 0, 0});
  Table[0] = {21, 1, 0};
  void *Rx = OpenSdi(ZEP_ST_RX1);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLinesEx(Rx, Table.data(), -1)) << ErrorText();
  EXPECT_EQ(1u, mpSdi->mVbiChannel_UL); // the one link of RX1
  EXPECT_EQ(1u, mpSdi->mVbiCount_UL);
  EXPECT_EQ(ZEPERR_BADARG, ZEP_VbiSetCaptureLines2(Rx, Table.data())); // no second link
  EXPECT_NE(std::string::npos, ErrorText().find("Only available on coupled stream"));
  // Put back to a value no call passes here, so the 1 expected next must come from the new call
  // and not from the one above.
  mpSdi->mVbiChannel_UL = 0xFFFFFFFF;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_VbiSetCaptureLines(Rx, Table.data())) << ErrorText();
  EXPECT_EQ(1u, mpSdi->mVbiChannel_UL);
  // A negative link other than -1 (every link) names no link.
  mpSdi->mVbiChannel_UL = 0xFFFFFFFF;
  EXPECT_EQ(ZEPERR_BADARG, ZEP_VbiSetCaptureLinesEx(Rx, Table.data(), -2));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid channel index in couple value (-2)"));
  // The marker is untouched, so the refused link index never reached the board.
  EXPECT_EQ(0xFFFFFFFFu, mpSdi->mVbiChannel_UL);
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_VbiSetCaptureLinesEx(SdiBoard(), Table.data(), -1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, CrcLineErrorsCountedByTheBoard) {
  // Puts 7 in counter 2 of the simulated device. The stream property reads it later, once the
  // board's status index is set to 2.
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(Node(0), [](SimState_NS::SimStreamDevice &D) {
    D.pCrcErrors_UL[2] = 7;
  }));
  Unwire();
  void *Rx = OpenSdi(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  // Lets one frame arrive, so that there is a slot to lock.
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  uint32_t Count_UL = 0xDEAD;
  // A board without the check.
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_SlotGetNbCrcLineErrors(Slot, &Count_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("This board doesn't handle CRC line check"));
  EXPECT_EQ(ZEPERR_INVALIDPROPERTY, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_CRC_LINE_ERRORS, &Count_UL));
  // Neither refusal, by slot or by stream property, wrote the count.
  EXPECT_EQ(0xDEADu, Count_UL);

  mpSdi->mCrcCheck_B = true;
  // The stream property and the slot use separate indexes: this one picks the device's counter,
  // mCrcSlotIndex_UL a word in the slot's record.
  mpSdi->mCrcStatusIndex_UL = 2;
  // The slot's count is the record word 115 plus the board's index: the
  // driver word of the same number.
  CBrdSdiSlot *pSlot = CBrdSdiSlot::ValidateHandle(Slot);
  ASSERT_NE(nullptr, pSlot);
  // The first index, one between and 127, the last one held. Index 4 means record word 119, which
  // is driver word 4, and must read 104.
  for (uint32_t Index_UL : {0u, 4u, 127u}) {
    mpSdi->mCrcSlotIndex_UL = Index_UL;
    // Written straight into the slot's record, so the value read back can only come from the word
    // the index selects.
    pSlot->GetBufferInfo().pDriverWord_UL[Index_UL] = 100 + Index_UL;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotGetNbCrcLineErrors(Slot, &Count_UL)) << ErrorText();
    EXPECT_EQ(100 + Index_UL, Count_UL);
  }
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_CRC_LINE_ERRORS, &Count_UL)) << ErrorText();
  EXPECT_EQ(7u, Count_UL);
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotGetNbCrcLineErrors(Slot, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotGetNbCrcLineErrors(Rx, &Count_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Slot handle"));
  // A counter index the record does not hold.
  mpSdi->mCrcSlotIndex_UL = 128;
  Count_UL = 0xDEAD;
  EXPECT_EQ(ZEPERR_INCOHERENTBOARDSTATE, ZEP_SlotGetNbCrcLineErrors(Slot, &Count_UL));
  EXPECT_EQ(0xDEADu, Count_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));

  // One link: no phase of a second one.
  EXPECT_EQ(ZEPERR_BADARG, ZEP_GetStreamProperty(Rx, ZEP_SDI_SP_RX_2_OFFSET, &Count_UL));
  void *Tx = OpenSdi(ZEP_ST_TX0);
  // The board has the check switched on by now, so this refusal is about the direction of the
  // stream.
  EXPECT_EQ(ZEPERR_RXPROPERTY, ZEP_GetStreamProperty(Tx, ZEP_SDI_SP_CRC_LINE_ERRORS, &Count_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("CRC line check is only available on a RX stream"));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, AudioProgressKeptBySdiSlots) {
  Unwire();
  void *Rx = OpenSdi(ZEP_ST_RX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  uint32_t Position_UL = 0xDEAD;
  // The marker must be replaced by 0: a slot nobody has processed starts at position 0.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetRxSdiAudioAlreadyProcessedInformation(Slot, &Position_UL));
  EXPECT_EQ(0u, Position_UL);
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_SetRxSdiAudioProcessedInformation(Slot, 5));
  EMBED_PROCESSED_DATA Data_X;
  // Filled with ones so that any byte the call fails to write shows up in the loop below.
  std::memset(&Data_X, 0xFF, sizeof(Data_X));
  // The Tx calls also accept a slot of a receive stream and work on the same record as the Rx
  // calls.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetTxSdiAudioAlreadyProcessedInformation(Slot, &Data_X));
  const uint8_t *pBytes = reinterpret_cast<const uint8_t *>(&Data_X);
  // The receive position is stored at byte 128 with its low byte first, so a position of 5 gives 5
  // there and 0 everywhere else.
  for (uint32_t i = 0; i < sizeof(Data_X); i++)
    ASSERT_EQ(i == 128 ? 5 : 0, pBytes[i]) << "byte " << i;
  // The whole record goes in and out unchanged.
  for (uint32_t i = 0; i < sizeof(Data_X); i++)
    reinterpret_cast<uint8_t *>(&Data_X)[i] = static_cast<uint8_t>(i);
  // The record now holds each byte's own offset, so a shifted or shortened copy would fail the
  // comparison.
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_SetTxSdiAudioProcessedInformation(Slot, Data_X));
  EMBED_PROCESSED_DATA Back_X{};
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetTxSdiAudioAlreadyProcessedInformation(Slot, &Back_X));
  EXPECT_EQ(0, std::memcmp(&Data_X, &Back_X, sizeof(Data_X)));
  ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetRxSdiAudioAlreadyProcessedInformation(Slot, &Position_UL));
  // Read low byte first, the bytes 80h, 81h, 82h and 83h make 0x83828180. Writing through the Tx
  // call therefore moves the Rx position too.
  EXPECT_EQ(0x83828180u, Position_UL); // bytes 128 to 131

  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetRxSdiAudioAlreadyProcessedInformation(Slot, nullptr));
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEPI_GetTxSdiAudioAlreadyProcessedInformation(Slot, nullptr));
  // A stream, a board and a null handle in turn; none of them is a slot.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_SetRxSdiAudioProcessedInformation(Rx, 1));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_SetTxSdiAudioProcessedInformation(SdiBoard(), Data_X));
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEPI_GetRxSdiAudioAlreadyProcessedInformation(nullptr, &Position_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid slot handle received"));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));

  // The next use of the slot starts from a zeroed record.
  SimControl_NS::AdvanceClockFrames(4);
  // The record was left full of nonzero bytes above, so a slot that came back without being zeroed
  // would not read 0 here.
  for (int i = 0; i < 4; i++) {
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetRxSdiAudioAlreadyProcessedInformation(Slot, &Position_UL));
    EXPECT_EQ(0u, Position_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  // With ANC handling disabled a slot keeps its record from one use to the
  // next: each use moves the position on from where the last one left it.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StopStream(Rx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_DISABLE_ANC_HANDLING, 1)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  uint32_t Highest_UL = 0;
  // Each use stores one more than it found. If records were zeroed between uses, every read would
  // give 0 and the highest would stay 0; a 1 proves that some slot came round with its record
  // intact. The maximum is taken because each slot counts for itself: with four slots in turn, for
  // example, the fifth lock would be the first to read 1.
  for (int i = 0; i < 8; i++) {
    SimControl_NS::AdvanceClockFrames(1);
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_GetRxSdiAudioAlreadyProcessedInformation(Slot, &Position_UL));
    Highest_UL = std::max(Highest_UL, Position_UL);
    ASSERT_EQ(ZEPERR_NOERROR, ZEPI_SetRxSdiAudioProcessedInformation(Slot, Position_UL + 1));
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  }
  EXPECT_GE(Highest_UL, 1u);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, VbiLinesOfASlotThroughTheSlotCalls) {
  void *Tx = OpenSdi(ZEP_ST_TX0);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Tx)) << ErrorText();
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Tx, &Slot)) << ErrorText();
  std::vector<uint8_t> Line(300);
  // The values wrap, so byte 256 holds 0 again; a line returned from a wrong offset would still
  // fail the comparison unless it was off by a multiple of 256.
  for (size_t i = 0; i < Line.size(); i++)
    Line[i] = static_cast<uint8_t>(i);
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotVbiInsertLine(Slot, 15, ZEP_SAMPLE_Y, Line.data(), 300)) << ErrorText();
  uint8_t *pData = nullptr;
  uint32_t Size_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotVbiGetLine(Slot, 15, ZEP_SAMPLE_Y, &pData, &Size_UL)) << ErrorText();
  // The line buffer may be longer than what was inserted, so only the first 300 bytes are
  // compared.
  ASSERT_GE(Size_UL, 300u);
  EXPECT_EQ(0, std::memcmp(Line.data(), pData, 300));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SlotVbiRemoveLine(Slot, 15, ZEP_SAMPLE_Y)) << ErrorText();
  // A removed line is reported as not found, not as an empty buffer.
  EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SlotVbiGetLine(Slot, 15, ZEP_SAMPLE_Y, &pData, &Size_UL));
  // The two out pointers are checked one by one, each with a text naming the parameter.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotVbiGetLine(Slot, 15, ZEP_SAMPLE_Y, nullptr, &Size_UL));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid ppLineBuffer_UB pointer received")) << ErrorText();
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_SlotVbiGetLine(Slot, 15, ZEP_SAMPLE_Y, &pData, nullptr));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid pBufferSize_UL pointer received")) << ErrorText();
  // The slot checks the line before the out pointers.
  const uint32_t BadLine_UL = ZEP_SlotVbiGetLine(Slot, 100000, ZEP_SAMPLE_Y, &pData, &Size_UL);
  EXPECT_NE(ZEPERR_NOERROR, BadLine_UL);
  EXPECT_NE(ZEPERR_INVALIDPOINTER, BadLine_UL);
  EXPECT_EQ(BadLine_UL, ZEP_SlotVbiGetLine(Slot, 100000, ZEP_SAMPLE_Y, nullptr, nullptr));
  // A stream handle is no slot handle, even when the stream owns the locked slot.
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, ZEP_SlotVbiRemoveLine(Tx, 15, ZEP_SAMPLE_Y));
  EXPECT_NE(std::string::npos, ErrorText().find("Invalid Slot handle"));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Tx));
}

TEST_F(SdiTest, SdiSupportQueriesAnswerTheBoardsContract) {
  // Each row ties a query to the one board field it must report. The field is set to 0 and then to
  // the row's value, so a query that read some other, unchanging field would fail one of the two
  // checks.
  struct {
    const char *pName_c;
    uint32_t (*Query)(void *);
    uint32_t CSdiTestBoard::*Knob;
    uint32_t Value_UL;
  } const CASES[] = {
      {"2048", ZEPI_2048Support, &CSdiTestBoard::m2048_UL, 1},
      {"4K", ZEPI_4KSupport, &CSdiTestBoard::m4K_UL, 1},
      {"8K", ZEPI_8KSupport, &CSdiTestBoard::m8K_UL, 1},
      {"1080p dual link", ZEPI_1080pDLSupport, &CSdiTestBoard::mDL1080p_UL, 1},
      {"HDMI monitoring outputs", ZEPI_HDMIMonitoringOutputsNb, &CSdiTestBoard::mHdmiOutputs_UL, 2},
      {"TX offset", ZEPI_SupportsTxOffset, &CSdiTestBoard::mTxOffset_UL, 1},
  };
  for (const auto &Case_X : CASES) {
    SCOPED_TRACE(Case_X.pName_c);
    (*mpSdi).*Case_X.Knob = 0;
    EXPECT_EQ(0u, Case_X.Query(SdiBoard()));
    (*mpSdi).*Case_X.Knob = Case_X.Value_UL;
    EXPECT_EQ(Case_X.Value_UL, Case_X.Query(SdiBoard()));
    Trelvane::Dbg::ClearErrorMessage();
    // An internal call's refusal: the error text under the call's own name
    // and the internal calls' source, and no "**ERR: " trace line.
    GL_DbgMask_UL = DBG_MASK_ERROR;
    StderrCapture Capture;
    // A refused query returns 0, the same as a board without the feature, so only the error text
    // tells the two apart.
    EXPECT_EQ(0u, Case_X.Query(nullptr));
    const std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    // The error bit of the mask is on, so silence here means that the call leaves trace output
    // alone, not that tracing was off.
    EXPECT_EQ("", Trace);
    EXPECT_EQ(0u, ErrorText().find("[ZEPI_")) << ErrorText();
    EXPECT_NE(std::string::npos, ErrorText().find("] [ZephrinHD_Hidden:")) << ErrorText();
    EXPECT_NE(std::string::npos, ErrorText().find("] Invalid received board handle\n"));
  }
  // Kept out of the table because its field is a bool, which the pointer type for uint32_t fields
  // cannot hold.
  EXPECT_EQ(0u, ZEPI_CheckCrcLineSupport(SdiBoard()));
  mpSdi->mCrcCheck_B = true;
  EXPECT_EQ(1u, ZEPI_CheckCrcLineSupport(SdiBoard()));

  void *Rx = OpenSdi(ZEP_ST_RX0);
  EXPECT_EQ(ZEPERR_NOERROR, ZEPI_DisableClamping(Rx, 1));
  // The call stores its flag in the extension's shared info at the index of the stream's type.
  EXPECT_EQ(1u, Ext().GetSdiSharedInfo()->pDisableClamping_B[ZEP_ST_RX0]);
  // A board handle gives a bad argument here, where the slot and capability calls above answer a
  // wrong handle with ZEPERR_INVALIDHANDLE.
  EXPECT_EQ(ZEPERR_BADARG, ZEPI_DisableClamping(SdiBoard(), 1));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}

TEST_F(SdiTest, AncLineIntervalOfAWholeFrameSlot) {
  Unwire();
  void *Rx = OpenSdi(ZEP_ST_RX0);
  // The standard is set before the start so that the locked slot is a 1080i frame.
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetStreamProperty(Rx, ZEP_SDI_SP_VIDEO_STANDARD, I50));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Rx)) << ErrorText();
  SimControl_NS::AdvanceClockFrames(1);
  void *Slot = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_LockSlotHandle(Rx, &Slot)) << ErrorText();
  uint32_t First_UL = 0, Last_UL = 0;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotANCLineInterval(Slot, &First_UL, &Last_UL)) << ErrorText();
  EXPECT_EQ(1u, First_UL);
  EXPECT_EQ(1125u, Last_UL);
  // Both ends of the interval are required; one valid pointer is not enough.
  EXPECT_EQ(ZEPERR_INVALIDPOINTER, ZEP_GetSlotANCLineInterval(Slot, &First_UL, nullptr));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx));
}
