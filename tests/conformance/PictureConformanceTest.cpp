// What a program plays arrives: on every SDI variant of the simulator's
// table (sim/README.md, "Board variants") that can carry a picture from a
// transmitter to a receiver, known pictures are played through the public
// calls and what the receiver captures is compared with them byte for byte,
// several frames (or fields) in a row, on the virtual clock:
// - every buffer packing the board announces, at the smallest standard both
//   streams take;
// - a standard of every SDI interface the first pair announces (SD, HD, 3G
//   level A and B, HD dual link, 6G, 12G, quadrant and merged 4K, 8K);
// - field mode, line padding and field merging, where the board announces
//   them, and their refusal with its code and reason where it does not.
// One test case a variant: one process each (see tests/conformance/README.md).

#include "conformance/ConformanceFixture.h"
#include "support/SdiInterfaceStandards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace Conformance_NS;


// The picture played in slot n of run r (its seed): no two slots of a run,
// nor two runs, play the same bytes.
uint32_t PlayedSeed(uint32_t r, uint32_t n) { return (r + 1) * 0x01000193u ^ ((n + 1) * 0x9E3779B9u); }
// Its word i.
uint32_t PlayedWord(uint32_t r, uint32_t n, uint32_t i) { return PlayedSeed(r, n) ^ (i * PICTURE_WORD_STEP); }

// The settings of one run: what both streams are given before they start.
struct RUN {
  std::string Name;
  int32_t Interface_i = -1;  // -1: automatic
  int32_t Packing_i = ZEP_BUFPACK_VIDEO_YUV422_8;
  int32_t RxPacking_i = -1; // the receiver's own packing; -1: the transmitter's
  std::vector<uint32_t> Standards; // the first one both streams take; empty: the smallest picture
  uint32_t FieldMode_UL = 0, FieldMerge_UL = 0, LinePadding_UL = 0;
  uint32_t Slots_UL = 3;           // slots played and compared
};

// How a run ended: carried (every slot compared), or refused by the named
// call with the code and error text it gave.
struct OUTCOME : REFUSAL { // the call that refused, none when carried
  bool Carried_B = false;
  uint32_t SlotBytes_UL = 0;
  int32_t Standard_i = -1;
};

// The 10-bit samples of a 4:2:2 picture line, Cb Y Cr Y ...: 8-bit 4:2:2
// holds a byte a sample (a sample on the link is the byte times 4); 10-bit
// 4:2:2 three samples a little-endian word (bits 0, 10 and 20), 6 pixels in
// 16 bytes, a line ending on a whole group.
uint32_t LineBytes(uint32_t Packing_UL, uint32_t Width_UL) {
  return Packing_UL == ZEP_BUFPACK_VIDEO_YUV422_10 ? (Width_UL + 5) / 6 * 16 : Width_UL * 2;
}

// A 4:2:2 picture played in one packing as a receiver of the other writes
// it: 8-bit samples become 10-bit ones times 4, 10-bit ones keep their top
// eight bits; a 10-bit line's last group is completed with black.
// With line padding each line of either side starts on a multiple of it.
uint32_t Padded(uint32_t Bytes_UL, uint32_t Padding_UL) {
  return Padding_UL != 0 ? (Bytes_UL + Padding_UL - 1) / Padding_UL * Padding_UL : Bytes_UL;
}
std::vector<uint8_t> Repacked(const std::vector<uint8_t> &Played, uint32_t From_UL, uint32_t To_UL, uint32_t Std_UL,
                              bool Field_B, uint32_t Padding_UL) {
  uint32_t Width_UL = 0, Height_UL = 0;
  ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Std_UL), &Width_UL, &Height_UL, nullptr, nullptr);
  const uint32_t Lines_UL = Field_B ? Height_UL / 2 : Height_UL;
  const uint32_t InLine_UL = Padded(LineBytes(From_UL, Width_UL), Padding_UL);
  const uint32_t OutLine_UL = Padded(LineBytes(To_UL, Width_UL), Padding_UL);
  std::vector<uint8_t> Out(size_t(Lines_UL) * OutLine_UL);
  std::vector<uint32_t> Samples(((Width_UL + 5) / 6) * 12);
  for (uint32_t Line_UL = 0; Line_UL < Lines_UL && size_t(Line_UL + 1) * InLine_UL <= Played.size(); ++Line_UL) {
    const uint8_t *pIn_UB = Played.data() + size_t(Line_UL) * InLine_UL;
    uint8_t *pOut_UB = Out.data() + size_t(Line_UL) * OutLine_UL;
    for (uint32_t k = 0; k < Samples.size(); ++k)
      Samples[k] = k < 2 * Width_UL ? 0 : (k % 2 == 0 ? 0x200 : 0x40);
    for (uint32_t k = 0; k < 2 * Width_UL; ++k) {
      if (From_UL == ZEP_BUFPACK_VIDEO_YUV422_10) {
        uint32_t Word_UL = 0;
        std::memcpy(&Word_UL, pIn_UB + 4 * (k / 3), 4);
        Samples[k] = (Word_UL >> (10 * (k % 3))) & 0x3FF;
      } else {
        Samples[k] = uint32_t(pIn_UB[k]) << 2;
      }
    }
    if (To_UL == ZEP_BUFPACK_VIDEO_YUV422_10) {
      for (uint32_t w = 0; w < LineBytes(To_UL, Width_UL) / 4; ++w) {
        const uint32_t Word_UL = Samples[3 * w] | Samples[3 * w + 1] << 10 | Samples[3 * w + 2] << 20;
        std::memcpy(pOut_UB + 4 * w, &Word_UL, 4);
      }
    } else {
      for (uint32_t k = 0; k < 2 * Width_UL; ++k)
        pOut_UB[k] = static_cast<uint8_t>(Samples[k] >> 2);
    }
  }
  return Out;
}

// Runs left out for a fault found and not mended yet (none at present);
// "rate RUN" would leave out the rate check of a run alone.
const std::vector<KNOWN_FAULT> KNOWN_FAULTS;

class PictureConformanceTest : public CConformanceTest {
protected:
  OUTCOME Play(const RUN &Run_X, uint32_t RunIndex_UL);
  void PlayPackings();
  void PlayInterfaces();
  void PlayModes();
  void PlayRepacking();
};

OUTCOME PictureConformanceTest::Play(const RUN &Run_X, uint32_t RunIndex_UL) {
  OUTCOME Out_X;
  const int Failed_i = FailedParts();
  CStreamPair Pair_X; // stopped and closed when the run ends
  void *&Rx = Pair_X.Rx, *&Tx = Pair_X.Tx;
  auto Refuse = [&](const std::string &Call, uint32_t Code_UL) { return Out_X.Record(Call, Code_UL); };
  if (OpenRefused(Out_X, Pair_X, ZEP_SDI_STPROC_DISJOINED_VIDEO))
    return Out_X;
  // A field-mode run plays two slots a frame; the receiver holds every slot
  // of the run and one more.
  const uint32_t Depth_UL = Run_X.Slots_UL + 1;
  for (void *Stream : {Rx, Tx}) {
    const bool Rx_B = Stream == Rx;
    const char *pSide_c = Rx_B ? " RX" : " TX";
    if (Refuse(std::string("depth") + pSide_c,
               ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Rx_B ? Depth_UL : 2)) ||
        (Run_X.Interface_i >= 0 &&
         Refuse(std::string("interface") + pSide_c,
                ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, uint32_t(Run_X.Interface_i)))) ||
        Refuse(std::string("packing") + pSide_c,
               ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING,
                                     uint32_t(Rx_B && Run_X.RxPacking_i >= 0 ? Run_X.RxPacking_i : Run_X.Packing_i))) ||
        (Run_X.FieldMode_UL &&
         Refuse(std::string("field mode") + pSide_c, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1))) ||
        (Run_X.FieldMerge_UL &&
         Refuse(std::string("field merge") + pSide_c, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MERGE, 1))) ||
        (Run_X.LinePadding_UL &&
         Refuse(std::string("line padding") + pSide_c,
                ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_LINE_PADDING, Run_X.LinePadding_UL))))
      return Out_X;
  }
  Out_X.Standard_i = TakeStandard(Rx, Tx, Run_X.Standards);
  if (Out_X.Standard_i < 0) {
    Refuse("standard", ZEPERR_BADARG);
    Out_X.Text = "no standard both streams take";
    return Out_X;
  }
  if (Refuse("start RX", ZEP_StartStream(Rx)))
    return Out_X;
  // Field mode plays two sets a frame: the preload is a whole frame.
  ZEP_SetStreamProperty(Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, Run_X.FieldMode_UL ? 2 : 1);
  // The transmitter starts at the first clock divisor that runs; refused at
  // both, the run tells both reasons (the first divisor's code).
  std::string Reasons;
  uint32_t Divisor_UL = ZEP_CLOCKDIV_1;
  const uint32_t Start_UL = StartAtSomeDivisor(Tx, &Divisor_UL, &Reasons);
  if (Refuse("start TX", Start_UL)) {
    Out_X.Text = Reasons;
    return Out_X;
  }
  Out_X.Call.clear();
  // Every slot of the run is played before the clock moves: the board holds
  // them and plays one a frame (a field in field mode).
  std::vector<uint32_t> PlayedBytes;
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    auto [Slot, pPlayed_UB, Size_UL] = LockVideo(Tx, Run_X.Name + ": transmit slot " + std::to_string(n));
    if (Slot == nullptr)
      return Out_X;
    WritePictureWords(pPlayed_UB, Size_UL / 4, PlayedSeed(RunIndex_UL, n));
    PlayedBytes.push_back(Size_UL);
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
  int32_t LastParity_i = -1;
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    auto [Slot, pCaptured_UB, Size_UL] = LockVideo(Rx, Run_X.Name + ": receive slot " + std::to_string(n));
    if (Slot == nullptr)
      return Out_X;
    uint32_t Mismatch_UL = 0xFFFFFFFF;
    if (Run_X.RxPacking_i >= 0 && Run_X.RxPacking_i != Run_X.Packing_i) {
      // The receiver writes the picture in its own packing.
      std::vector<uint8_t> Played(PlayedBytes[n]);
      WritePictureWords(Played.data(), PlayedBytes[n] / 4, PlayedSeed(RunIndex_UL, n));
      const std::vector<uint8_t> Expected =
          Repacked(Played, uint32_t(Run_X.Packing_i), uint32_t(Run_X.RxPacking_i), uint32_t(Out_X.Standard_i),
                   Run_X.FieldMode_UL != 0, Run_X.LinePadding_UL);
      EXPECT_EQ(Expected.size(), Size_UL) << Run_X.Name << ": slot " << n;
      // What the padding of a line holds is not the picture's.
      uint32_t Width_UL = 0;
      ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Out_X.Standard_i), &Width_UL, nullptr, nullptr,
                                  nullptr);
      const uint32_t Line_UL = LineBytes(uint32_t(Run_X.RxPacking_i), Width_UL);
      const uint32_t Pitch_UL = Padded(Line_UL, Run_X.LinePadding_UL);
      // Each line starts on the receiver's own pitch, its padding left blank
      // (a line at another pitch puts picture bytes there).
      for (uint32_t i = 0; i < std::min<size_t>(Expected.size(), Size_UL) && Mismatch_UL == 0xFFFFFFFF; ++i)
        if (pCaptured_UB[i] != (i % Pitch_UL < Line_UL ? Expected[i] : 0))
          Mismatch_UL = i;
      EXPECT_EQ(0xFFFFFFFFu, Mismatch_UL) << Run_X.Name << ": slot " << n
                                          << " differs from the played picture in the receiver's packing from byte "
                                          << Mismatch_UL;
    } else {
      EXPECT_EQ(PlayedBytes[n], Size_UL) << Run_X.Name << ": slot " << n;
      // A padded line carries its picture's bytes, not what the application
      // left in the padding after them.
      uint32_t Line_UL = 0, Pitch_UL = 0;
      if (Run_X.LinePadding_UL != 0) {
        uint32_t Width_UL = 0, Height_UL = 0, Frame_UL = 0;
        int32_t Interlaced_i = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Out_X.Standard_i),
                                                              &Width_UL, &Height_UL, &Interlaced_i, nullptr));
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetBufferSize(Width_UL, Height_UL,
                                                    static_cast<ZEP_BUFFERPACKING>(Run_X.Packing_i), &Frame_UL));
        Line_UL = Height_UL != 0 ? Frame_UL / Height_UL : 0;
        Pitch_UL = (Line_UL + Run_X.LinePadding_UL - 1) / Run_X.LinePadding_UL * Run_X.LinePadding_UL;
      }
      if (Pitch_UL == 0)
        Mismatch_UL = FirstStrayWord(pCaptured_UB, std::min(PlayedBytes[n], Size_UL) / 4, PlayedSeed(RunIndex_UL, n));
      for (uint32_t i = 0; Pitch_UL != 0 && i < std::min(PlayedBytes[n], Size_UL) / 4 && Mismatch_UL == 0xFFFFFFFF;
           ++i) {
        if ((4 * i) % Pitch_UL >= Line_UL)
          continue;
        uint32_t Word_UL = 0;
        std::memcpy(&Word_UL, pCaptured_UB + 4 * i, 4);
        if (Word_UL != PlayedWord(RunIndex_UL, n, i))
          Mismatch_UL = i;
      }
      uint32_t Found_UL = 0;
      if (Mismatch_UL != 0xFFFFFFFF)
        std::memcpy(&Found_UL, pCaptured_UB + 4 * Mismatch_UL, 4);
      EXPECT_EQ(0xFFFFFFFFu, Mismatch_UL) << Run_X.Name << ": slot " << n
                                          << " differs from what was played from word " << Mismatch_UL << " ("
                                          << std::hex << Found_UL << " for "
                                          << PlayedWord(RunIndex_UL, n, Mismatch_UL) << std::dec << ")";
    }
    Out_X.SlotBytes_UL = Size_UL;
    // In field mode the slots alternate between the two fields of each
    // frame.
    if (Run_X.FieldMode_UL) {
      int32_t Parity_i = -1;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotParity(Slot, &Parity_i)) << Run_X.Name << ": " << ErrorText();
      if (n > 0) {
        EXPECT_NE(LastParity_i, Parity_i) << Run_X.Name << ": slot " << n << " has the field of the slot before";
      }
      LastParity_i = Parity_i;
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  if (!RateKnownFault(KNOWN_FAULTS, GetParam().pName_c, Run_X.Name))
    CheckSdiRate(Run_X.Name, Rx, Tx);
  Out_X.Carried_B = FailedParts() == Failed_i;
  return Out_X;
}

// A refusal must say why, with a code of the library's.
void ExpectReasoned(const RUN &Run_X, const OUTCOME &Out_X) {
  EXPECT_NE(ZEPERR_NOERROR, Out_X.Code_UL) << Run_X.Name;
  EXPECT_NE("", Out_X.Text) << Run_X.Name << ": " << Out_X.Call << " refused " << Out_X.Code_UL
                            << " without a reason";
}

std::string Describe(const OUTCOME &Out_X) {
  if (Out_X.Carried_B)
    return "carried at standard " + std::to_string(Out_X.Standard_i) + ", " + std::to_string(Out_X.SlotBytes_UL) +
           " bytes a slot";
  return Out_X.Call + " refused " + std::to_string(Out_X.Code_UL) + ": " + Out_X.Text;
}

bool KnownFault(const VARIANT &V, const std::string &Run) {
  const KNOWN_FAULT *pFault_X = FindKnownFault(KNOWN_FAULTS, V.pName_c, Run);
  return pFault_X != nullptr;
}

// An interface whose links the first pair cannot hold both ways (8K: four
// links a direction), or that needs a codec: the suite leaves it to the
// sweep, which wires such links across channels and boards
// (tests/platforms/VariantSweepTest).
bool PlayedHere(uint32_t Interface_UL) {
  for (uint32_t Other_UL : {ZEP_INTERFACE_TICO_3G_A_425_1, ZEP_INTERFACE_TICO_HD_292_1, ZEP_INTERFACE_4X6G_2081_10_QUADRANT,
                            ZEP_INTERFACE_4X12G_2082_10_QUADRANT, ZEP_INTERFACE_4X6G_2081_12, ZEP_INTERFACE_4X12G_2082_12})
    if (Interface_UL == Other_UL)
      return false;
  return !StandardsOfInterface(Interface_UL).empty();
}

// Every packing the board announces carries its pictures, and every one it
// does not is refused with a reason.
void PictureConformanceTest::PlayPackings() {
  uint32_t RunIndex_UL = 0;
  uint32_t Carried_UL = 0;
  for (uint32_t Packing_UL = 0; Packing_UL < NB_ZEP_BUFPACKINGS; ++Packing_UL) {
    RUN Run_X;
    Run_X.Name = "packing " + std::to_string(Packing_UL);
    Run_X.Packing_i = static_cast<int32_t>(Packing_UL);
    // SD first (cheap, and taken by every packing of a board that takes it),
    // then HD.
    Run_X.Standards = {ZEP_VIDEOSTD_S259M_PAL, ZEP_VIDEOSTD_S296M_720p_50Hz, ZEP_VIDEOSTD_S274M_1080i_50Hz};
    const bool Announced_B = PackingAnnounced(Packing_UL);
    const OUTCOME Out_X = Play(Run_X, RunIndex_UL++);
    RecordProperty(Run_X.Name, Describe(Out_X));
    if (!Announced_B) {
      EXPECT_FALSE(Out_X.Carried_B) << Run_X.Name << " is not announced but " << Describe(Out_X);
      if (!Out_X.Call.empty())
        ExpectReasoned(Run_X, Out_X);
      continue;
    }
    if (!Out_X.Call.empty())
      ExpectReasoned(Run_X, Out_X);
    Carried_UL += Out_X.Carried_B;
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
  }
  EXPECT_NE(0u, Carried_UL) << "no packing carried";
}

// A standard of every interface the first pair announces.
void PictureConformanceTest::PlayInterfaces() {
  uint32_t RunIndex_UL = 50;
  for (uint32_t Interface_UL = 1; Interface_UL < NB_ZEP_INTERFACE; ++Interface_UL) {
    if (!InterfaceAnnounced(Interface_UL) || !PlayedHere(Interface_UL))
      continue;
    RUN Run_X;
    Run_X.Name = "interface " + std::to_string(Interface_UL);
    if (KnownFault(GetParam(), Run_X.Name))
      continue;
    Run_X.Interface_i = static_cast<int32_t>(Interface_UL);
    Run_X.Standards = StandardsOfInterface(Interface_UL);
    Run_X.Packing_i = CarriesKey(Interface_UL) ? ZEP_BUFPACK_VIDEO_YUVK4224_8 : ZEP_BUFPACK_VIDEO_YUV422_8;
    Run_X.Slots_UL = 2;
    const OUTCOME Out_X = Play(Run_X, RunIndex_UL++);
    RecordProperty(Run_X.Name, Describe(Out_X));
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    if (!Out_X.Call.empty())
      ExpectReasoned(Run_X, Out_X);
  }
}

// Field mode, line padding and field merging: carried where the board
// announces them, refused with a reason where it does not.
void PictureConformanceTest::PlayModes() {
  uint32_t RunIndex_UL = 100;
  struct MODE_RUN {
    const char *pName_c;
    uint32_t Capability_UL;
    uint32_t FieldMode_UL, FieldMerge_UL, LinePadding_UL, Packing_UL, Standard_UL;
  };
  // The padded runs take lines that are no whole multiple of their padding:
  // 1,440 bytes of 8-bit PAL (64: 1,472), 3,424 bytes of 10-bit 720p (128:
  // 3,456).
  const MODE_RUN MODES[] = {
      {"frame mode 1080i50", 0, 0, 0, 0, ZEP_BUFPACK_VIDEO_YUV422_10, ZEP_VIDEOSTD_S274M_1080i_50Hz},
      {"field mode 1080i50", ZEP_CORE_BOARD_CAP_FIELD_MODE, 1, 0, 0, ZEP_BUFPACK_VIDEO_YUV422_10,
       ZEP_VIDEOSTD_S274M_1080i_50Hz},
      {"field merge 1080i50", ZEP_CORE_BOARD_CAP_FIELD_MERGING, 0, 1, 0, ZEP_BUFPACK_VIDEO_YUV422_10,
       ZEP_VIDEOSTD_S274M_1080i_50Hz},
      {"line padding 64, 8-bit PAL", ZEP_CORE_BOARD_CAP_LINE_PADDING, 0, 0, 64, ZEP_BUFPACK_VIDEO_YUV422_8,
       ZEP_VIDEOSTD_S259M_PAL},
      {"line padding 128, 10-bit 720p", ZEP_CORE_BOARD_CAP_LINE_PADDING, 0, 0, 128, ZEP_BUFPACK_VIDEO_YUV422_10,
       ZEP_VIDEOSTD_S296M_720p_50Hz},
  };
  for (const MODE_RUN &Mode_X : MODES) {
    RUN Run_X;
    Run_X.Name = Mode_X.pName_c;
    if (KnownFault(GetParam(), Run_X.Name))
      continue;
    Run_X.Packing_i = static_cast<int32_t>(Mode_X.Packing_UL);
    Run_X.FieldMode_UL = Mode_X.FieldMode_UL;
    Run_X.FieldMerge_UL = Mode_X.FieldMerge_UL;
    Run_X.LinePadding_UL = Mode_X.LinePadding_UL;
    Run_X.Standards = {Mode_X.Standard_UL};
    Run_X.Slots_UL = Mode_X.FieldMode_UL ? 4 : 2;
    const bool Announced_B = Mode_X.Capability_UL == 0 || BoardCapable(Mode_X.Capability_UL);
    const OUTCOME Out_X = Play(Run_X, RunIndex_UL++);
    RecordProperty(Run_X.Name, Describe(Out_X));
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    if (!Announced_B) {
      EXPECT_FALSE(Out_X.Carried_B) << Run_X.Name << " is not announced but " << Describe(Out_X);
    } else {
      EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
    }
    if (!Out_X.Call.empty())
      ExpectReasoned(Run_X, Out_X);
    if (!Out_X.Carried_B) {
      continue;
    }
    uint32_t Width_UL = 0, Height_UL = 0;
    int32_t Interlaced_i = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetVideoCharacteristics(static_cast<ZEP_VIDEOSTANDARD>(Out_X.Standard_i), &Width_UL,
                                                          &Height_UL, &Interlaced_i, nullptr));
    uint32_t Frame_UL = 0;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetBufferSize(Width_UL, Height_UL, static_cast<ZEP_BUFFERPACKING>(Mode_X.Packing_UL),
                                                &Frame_UL));
    const uint32_t Line_UL = Frame_UL / Height_UL;
    // A field-mode slot holds one field; a padded line is rounded up to the
    // padding.
    const uint32_t Lines_UL = Mode_X.FieldMode_UL ? Height_UL / 2 : Height_UL;
    const uint32_t Padded_UL =
        Mode_X.LinePadding_UL ? (Line_UL + Mode_X.LinePadding_UL - 1) / Mode_X.LinePadding_UL * Mode_X.LinePadding_UL
                              : Line_UL;
    EXPECT_EQ(Lines_UL * Padded_UL, Out_X.SlotBytes_UL) << Run_X.Name;
  }
}

// A picture played in 8-bit 4:2:2 arrives in a 10-bit receiver's packing,
// and the other way round, frame after frame and field after field, and
// with padded lines: 8-bit PAL lines padded to 64 bytes (1,440 to 1,472;
// 10-bit PAL lines, 1,920 bytes, need none) on the transmitter's side and on
// the receiver's, and 10-bit 720p ones, no whole number of pixel groups,
// padded to 128 (3,424 to 3,456) into 8-bit 720p (2,560 bytes, none). A
// board that does not announce field mode or line padding refuses those
// runs (9).
void PictureConformanceTest::PlayRepacking() {
  uint32_t RunIndex_UL = 200;
  constexpr uint32_t P8 = ZEP_BUFPACK_VIDEO_YUV422_8, P10 = ZEP_BUFPACK_VIDEO_YUV422_10;
  constexpr uint32_t PAL = ZEP_VIDEOSTD_S259M_PAL, HD720 = ZEP_VIDEOSTD_S296M_720p_50Hz;
  struct REPACK_RUN {
    uint32_t From_UL, To_UL, Field_UL, Padding_UL, Standard_UL;
  };
  const REPACK_RUN RUNS[] = {{P8, P10, 0, 0, PAL}, {P8, P10, 1, 0, PAL},  {P10, P8, 0, 0, PAL},
                             {P10, P8, 1, 0, PAL}, {P8, P10, 0, 64, PAL}, {P10, P8, 0, 64, PAL},
                             {P10, P8, 0, 128, HD720}};
  for (const REPACK_RUN &R_X : RUNS) {
    RUN Run_X;
    Run_X.Name = "packing " + std::to_string(R_X.From_UL) + " to " + std::to_string(R_X.To_UL) +
                 (R_X.Field_UL ? ", field mode" : "") +
                 (R_X.Padding_UL ? ", line padding " + std::to_string(R_X.Padding_UL) : "");
    Run_X.Packing_i = static_cast<int32_t>(R_X.From_UL);
    Run_X.RxPacking_i = static_cast<int32_t>(R_X.To_UL);
    Run_X.FieldMode_UL = R_X.Field_UL;
    Run_X.LinePadding_UL = R_X.Padding_UL;
    Run_X.Standards = {R_X.Standard_UL};
    Run_X.Slots_UL = R_X.Field_UL ? 4 : 2;
    const bool Announced_B = (!R_X.Field_UL || BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE)) &&
                             (!R_X.Padding_UL || BoardCapable(ZEP_CORE_BOARD_CAP_LINE_PADDING));
    const OUTCOME Out_X = Play(Run_X, RunIndex_UL++);
    RecordProperty(Run_X.Name, Describe(Out_X));
    std::printf("%s: %s\n", Run_X.Name.c_str(), Describe(Out_X).c_str());
    if (Announced_B) {
      EXPECT_TRUE(Out_X.Carried_B) << Run_X.Name << ": " << Describe(Out_X);
    } else {
      EXPECT_EQ(uint32_t(ZEPERR_INVALIDPROPERTY), Out_X.Code_UL) << Run_X.Name << ": " << Describe(Out_X);
      ExpectReasoned(Run_X, Out_X);
    }
  }
}

// One process a variant: every cell of its row of the table.
TEST_P(PictureConformanceTest, Pictures) {
  {
    SCOPED_TRACE("packings");
    PlayPackings();
  }
  {
    SCOPED_TRACE("interfaces");
    PlayInterfaces();
  }
  {
    SCOPED_TRACE("modes");
    PlayModes();
  }
  {
    SCOPED_TRACE("repacking");
    PlayRepacking();
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, PictureConformanceTest, ::testing::ValuesIn(VARIANTS, VARIANTS + NB_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(OneWay, PictureConformanceTest, ::testing::ValuesIn(ONE_WAY_PAIRS, ONE_WAY_PAIRS + NB_ONE_WAY_PAIRS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
