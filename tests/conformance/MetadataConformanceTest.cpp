// What a program sends with its pictures arrives: on every SDI variant of
// the simulator's table, the timecode, the payload identifier and the HDR
// metadata a transmitter plays are what its looped-back receiver reports,
// frame after frame, on the virtual clock; the data-block mode carries its
// pictures and ancillary data where a board offers it; the deprecated
// low-latency modes and what a variant does not offer are refused with a
// code and a reason. One test case a variant: one process each (see
// tests/conformance/README.md, "Timecode, payload identifier, HDR" and
// "Data-block and low-latency modes").

#include "conformance/ConformanceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Conformance_NS;

constexpr uint32_t SLOTS = 3;
constexpr uint64_t FRAME_720P50_NS = 20000000;

// The settings both streams of a run take before they start.
struct RUN {
  std::string Name;
  // Ancillary data alone: no picture to move where none is compared.
  uint32_t Mode_UL = ZEP_SDI_STPROC_DISJOINED_ANC;
  uint32_t Standard_UL = ZEP_VIDEOSTD_S274M_1080i_50Hz;
  int32_t Interface_i = -1; // -1: the board's choice
  uint32_t Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_10;
  uint32_t LowLatency_UL = ZEP_LLM_DISABLED;
  uint32_t FieldMode_UL = 0;
  uint32_t Slots_UL = SLOTS;
};

// Two open streams of a run; closed (stopped first) when it ends.
struct PAIR {
  void *Rx = nullptr, *Tx = nullptr;
  std::string Refused; // the step that refused, empty when both started
  uint32_t Code_UL = ZEPERR_NOERROR;
  std::string Text;
  PAIR() = default;
  PAIR(const PAIR &) = delete;
  PAIR &operator=(const PAIR &) = delete;
  std::string Name, Variant; // the run's, for its rate check when it ends
  ~PAIR();
  bool Refuse(const std::string &Step, uint32_t Code) {
    if (Code == ZEPERR_NOERROR)
      return false;
    Refused = Step;
    Code_UL = Code;
    Text = ErrorText();
    return true;
  }
  std::string Describe() const { return Refused + " refused " + std::to_string(Code_UL) + ": " + Text; }
};

// The timecode of slot n of a run: hours, minutes, seconds and frames count
// on from 10:20:30:n; the user bits change with every slot too.
ZEP_TIMECODESLOT PlayedTimecode(uint32_t Type_UL, uint32_t n) {
  ZEP_TIMECODESLOT Tc_X;
  std::memset(&Tc_X, 0, sizeof(Tc_X));
  Tc_X.Type_E = Type_UL;
  Tc_X.AncStream_E = -1;
  Tc_X.Hours_UB = 10;
  Tc_X.Minutes_UB = 20;
  Tc_X.Seconds_UB = static_cast<uint8_t>(30 + n / 25);
  Tc_X.Frames_UB = static_cast<uint8_t>(n % 25);
  Tc_X.UserBits_UL = 0x12345670u + n + Type_UL * 0x100;
  Tc_X.Flags_UB = static_cast<uint8_t>(n % 2 ? 0x02 : 0x00);
  // An RP 188 packet names its payload type in its first distributed
  // binary byte; D-VITC carries neither byte.
  if (Type_UL != ZEP_TIMECODE_S266M_DVITC) {
    Tc_X.Dbb1_UB = static_cast<uint8_t>(Type_UL);
    Tc_X.Dbb2_UB = static_cast<uint8_t>(0x40 + n);
  }
  return Tc_X;
}

// The receive slot holds the timecode of Played_X's type as it was played
// (its time, user bits, flags and binary bytes); false with a failure when
// it does not.
bool ExpectTimecode(void *Slot, const ZEP_TIMECODESLOT &Played_X, const std::string &What) {
  ZEP_TIMECODESLOT Found_X;
  std::memset(&Found_X, 0, sizeof(Found_X));
  Found_X.Type_E = Played_X.Type_E;
  Found_X.AncStream_E = -1;
  const uint32_t Result_UL = ZEP_SlotExtractTimecode(Slot, &Found_X);
  EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << What << ", type " << Played_X.Type_E << ": " << ErrorText();
  if (Result_UL != ZEPERR_NOERROR)
    return false;
  const bool Same_B = Found_X.Hours_UB == Played_X.Hours_UB && Found_X.Minutes_UB == Played_X.Minutes_UB &&
                      Found_X.Seconds_UB == Played_X.Seconds_UB && Found_X.Frames_UB == Played_X.Frames_UB &&
                      Found_X.UserBits_UL == Played_X.UserBits_UL && Found_X.Flags_UB == Played_X.Flags_UB &&
                      Found_X.Dbb1_UB == Played_X.Dbb1_UB && Found_X.Dbb2_UB == Played_X.Dbb2_UB;
  EXPECT_TRUE(Same_B) << What << ", type " << Played_X.Type_E << " arrives as " << int(Found_X.Hours_UB) << ":"
                      << int(Found_X.Minutes_UB) << ":" << int(Found_X.Seconds_UB) << ":" << int(Found_X.Frames_UB)
                      << " user bits " << std::hex << Found_X.UserBits_UL << " flags " << int(Found_X.Flags_UB)
                      << std::dec << " for " << int(Played_X.Hours_UB) << ":" << int(Played_X.Minutes_UB) << ":"
                      << int(Played_X.Seconds_UB) << ":" << int(Played_X.Frames_UB);
  return Same_B;
}

class MetadataConformanceTest : public CConformanceTest {
protected:
  // Opens and starts both streams of a run (the receiver first); a refusal
  // is recorded in the pair.
  void Start(const RUN &Run_X, PAIR &Pair_X, const std::function<void(PAIR &)> &Before = {});
  void PlayTimecode();
  void PlaySlotLtc();
  void PlayPayloadId();
  void PlayDataBlock();
  void PlayLowLatency();
  void PlayProgressiveFieldMode();
  void PlaySubframes(const RUN &Run_X, PAIR &Pair_X, int32_t SecondLine_i, uint64_t FrameNs_ULL);
  int32_t mStandard_i = -1;
};

void MetadataConformanceTest::Start(const RUN &Run_X, PAIR &Pair_X, const std::function<void(PAIR &)> &Before) {
  int32_t Lock_i = -1;
  Pair_X.Name = Run_X.Name;
  Pair_X.Variant = GetParam().pName_c;
  if (Pair_X.Refuse("open RX", ZEP_OpenStreamHandle(mBoard, RX_TYPES[GetParam().Rx_UL],
                                                    Run_X.Mode_UL, &Lock_i,
                                                    &Pair_X.Rx, nullptr)) ||
      Pair_X.Refuse("open TX", ZEP_OpenStreamHandle(mTxBoard, TX_TYPES[mTx_UL],
                                                    Run_X.Mode_UL, &Lock_i,
                                                    &Pair_X.Tx, nullptr)))
    return;
  for (void *Stream : {Pair_X.Rx, Pair_X.Tx}) {
    const bool Rx_B = Stream == Pair_X.Rx;
    const std::string Side = Rx_B ? " RX" : " TX";
    // A field-mode transmitter preloads both fields of a frame; a
    // data-block stream holds one slot.
    const uint32_t Depth_UL =
        Rx_B ? std::min(Run_X.Slots_UL + 3, 8u) : Run_X.LowLatency_UL ? 1 : Run_X.FieldMode_UL ? 4 : 2;
    if (Pair_X.Refuse("depth" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, Depth_UL)) ||
        (!Rx_B && Run_X.FieldMode_UL &&
         Pair_X.Refuse("preload TX", ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 2))) ||
        (Run_X.Interface_i >= 0 &&
         Pair_X.Refuse("interface" + Side,
                       ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_INTERFACE, uint32_t(Run_X.Interface_i)))) ||
        Pair_X.Refuse("standard" + Side,
                      ZEP_SetStreamProperty(Stream, ZEP_SDI_SP_VIDEO_STANDARD, Run_X.Standard_UL)) ||
        Pair_X.Refuse("packing" + Side,
                      ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_BUFFER_PACKING, Run_X.Packing_UL)) ||
        (Run_X.FieldMode_UL &&
         Pair_X.Refuse("field mode" + Side, ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_FIELD_MODE, 1))) ||
        (Run_X.LowLatency_UL &&
         Pair_X.Refuse("low latency" + Side,
                       ZEP_SetStreamProperty(Stream, ZEP_CORE_SP_LOWLATENCY_MODE, Run_X.LowLatency_UL))))
      return;
  }
  if (Before)
    Before(Pair_X);
  if (!Pair_X.Refused.empty())
    return;
  if (Pair_X.Refuse("start RX", ZEP_StartStream(Pair_X.Rx)))
    return;
  Pair_X.Refuse("start TX", ZEP_StartStream(Pair_X.Tx));
}

// A refusal must say why.
void ExpectReasoned(const std::string &Run, const PAIR &Pair_X) {
  EXPECT_NE("", Pair_X.Text) << Run << ": " << Pair_X.Refused << " refused " << Pair_X.Code_UL
                             << " without a reason";
}

// Locks the next slot of a stream; false with a failure when none comes.
bool Lock(void *Stream, const std::string &What, void **pSlot) {
  const uint32_t Result_UL = ZEP_LockSlotHandle(Stream, pSlot);
  EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << What << ": " << ErrorText();
  if (Result_UL == ZEPERR_NOERROR)
    TimeSlot(Stream, *pSlot);
  return Result_UL == ZEPERR_NOERROR;
}

// Runs left out for a fault found and not mended yet; "rate RUN" leaves out
// the rate check of a run alone.
const std::vector<KNOWN_FAULT> KNOWN_FAULTS = {
};

// A run ends: its receive slots kept its rate.
PAIR::~PAIR() {
  if (Rx && Tx && !Name.empty() && !RateKnownFault(KNOWN_FAULTS, Variant.c_str(), Name))
    CheckSdiRate(Name, Rx, Tx);
  for (void *Stream : {Tx, Rx})
    if (Stream) {
      ZEP_StopStream(Stream);
      ForgetSlots(Stream);
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Stream)) << ErrorText();
    }
}
bool KnownFault(const VARIANT &V, const std::string &Run) {
  const KNOWN_FAULT *pFault_X = FindKnownFault(KNOWN_FAULTS, V.pName_c, Run);
  return pFault_X != nullptr;
}

// ---- HDR metadata --------------------------------------------------------------------------

// The ST 2108-1 HDR metadata of slot n: two packets, on the default line
// (5) and on line 12, whose bytes change with the slot.
ZEP_HDRMETADATA_SLOT PlayedHdr(uint32_t n) {
  ZEP_HDRMETADATA_SLOT Hdr_X;
  std::memset(&Hdr_X, 0, sizeof(Hdr_X));
  Hdr_X.NbPackets_i = 2;
  for (uint32_t p = 0; p < 2; ++p) {
    ZEP_HDRMETADATA_PACKET &P = Hdr_X.pPackets_X[p];
    P.AncLineNumber_i = p == 0 ? -1 : 12;
    P.SampleType_E = ZEP_SAMPLE_Y;
    P.MetadataType_E = ZEP_HDRMETADATA_ST2108;
    P.Data_X.DataLength_UL = 24 + 7 * p;
    for (uint32_t b = 0; b < P.Data_X.DataLength_UL; ++b)
      P.Data_X.pData_UB[b] = static_cast<uint8_t>(n * 31 + p * 17 + b * 3 + 1);
  }
  return Hdr_X;
}

// The receive slot of frame n holds the HDR metadata played with it, byte
// for byte, on its lines.
bool ExpectHdr(void *Slot, const std::string &Run, uint32_t n) {
  static ZEP_HDRMETADATA_SLOT Found_X;
  std::memset(&Found_X, 0, sizeof(Found_X));
  const uint32_t Result_UL = ZEP_SlotExtractHDRMetadata(Slot, &Found_X);
  EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << Run << ": HDR metadata of slot " << n << ": " << ErrorText();
  const ZEP_HDRMETADATA_SLOT Expected_X = PlayedHdr(n);
  if (Result_UL != ZEPERR_NOERROR)
    return false;
  EXPECT_EQ(Expected_X.NbPackets_i, Found_X.NbPackets_i) << Run << ": slot " << n;
  bool Same_B = Expected_X.NbPackets_i == Found_X.NbPackets_i;
  for (int32_t p = 0; p < std::min(Expected_X.NbPackets_i, Found_X.NbPackets_i); ++p) {
    const ZEP_HDRMETADATA_DATA &E = Expected_X.pPackets_X[p].Data_X, &F = Found_X.pPackets_X[p].Data_X;
    const int32_t Line_i = Expected_X.pPackets_X[p].AncLineNumber_i < 0 ? 5 : Expected_X.pPackets_X[p].AncLineNumber_i;
    const bool SamePacket_B = Line_i == Found_X.pPackets_X[p].AncLineNumber_i && E.DataLength_UL == F.DataLength_UL &&
                              std::memcmp(E.pData_UB, F.pData_UB, std::min<uint32_t>(E.DataLength_UL, 256)) == 0;
    EXPECT_TRUE(SamePacket_B) << Run << ": HDR packet " << p << " of slot " << n << ": " << F.DataLength_UL
                              << " bytes on line " << Found_X.pPackets_X[p].AncLineNumber_i << " for "
                              << E.DataLength_UL << " on line " << Line_i;
    Same_B = Same_B && SamePacket_B;
  }
  return Same_B;
}

// ---- Timecode ------------------------------------------------------------------------------

// RP 188 timecode (LTC, first and second VITC) in ancillary data at
// 1080i50, and in SD, and SMPTE 266M D-VITC on PAL's VBI lines: what each
// transmit slot embeds is what the receive slot of the same frame extracts.
void MetadataConformanceTest::PlayTimecode() {
  struct TC_RUN {
    const char *pName_c;
    uint32_t Standard_UL, Packing_UL;
    std::vector<uint32_t> Types;
    bool Hdr_B; // ST 2108-1 HDR metadata with the timecode
  };
  const TC_RUN RUNS[] = {
      {"timecode 1080i50", ZEP_VIDEOSTD_S274M_1080i_50Hz, ZEP_BUFPACK_VIDEO_YUV422_10,
       {ZEP_TIMECODE_RP188_LTC, ZEP_TIMECODE_RP188_VITC1, ZEP_TIMECODE_RP188_VITC2},
       true},
      {"timecode PAL", ZEP_VIDEOSTD_S259M_PAL, ZEP_BUFPACK_VIDEO_YUV422_8,
       {ZEP_TIMECODE_RP188_LTC, ZEP_TIMECODE_RP188_VITC1, ZEP_TIMECODE_S266M_DVITC},
       false},
  };
  for (const TC_RUN &T : RUNS) {
    RUN Run_X;
    Run_X.Name = T.pName_c;
    Run_X.Standard_UL = T.Standard_UL;
    Run_X.Packing_UL = T.Packing_UL;
    PAIR Pair_X;
    Start(Run_X, Pair_X, [&](PAIR &P) {
      // The receiver captures the D-VITC lines of both fields.
      if (T.Standard_UL != ZEP_VIDEOSTD_S259M_PAL)
        return;
      ZEP_VBILINE pLines_X[ZEP_NB_VBI_CAPTURE_LINES] = {};
      pLines_X[0] = {19, 1, 1};
      pLines_X[1] = {332, 1, 1};
      P.Refuse("VBI capture lines", ZEP_VbiSetCaptureLines(P.Rx, pLines_X));
    });
    if (!Pair_X.Refused.empty()) {
      std::printf("%s: %s\n", Run_X.Name.c_str(), Pair_X.Describe().c_str());
      ADD_FAILURE() << Run_X.Name << ": " << Pair_X.Describe();
      continue;
    }
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
      void *Slot = nullptr;
      if (!Lock(Pair_X.Tx, Run_X.Name + ": transmit slot " + std::to_string(n), &Slot))
        return;
      for (uint32_t Type_UL : T.Types) {
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedTimecode(Slot, PlayedTimecode(Type_UL, n)))
            << Run_X.Name << ": type " << Type_UL << ": " << ErrorText();
      }
      // HD slots carry HDR metadata too.
      if (T.Hdr_B) {
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedHDRMetadata(Slot, PlayedHdr(n))) << ErrorText();
      }
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
    SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
    uint32_t Carried_UL = 0, HdrCarried_UL = 0;
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
      void *Slot = nullptr;
      if (!Lock(Pair_X.Rx, Run_X.Name + ": receive slot " + std::to_string(n), &Slot))
        return;
      if (T.Hdr_B)
        HdrCarried_UL += ExpectHdr(Slot, Run_X.Name, n);
      for (uint32_t Type_UL : T.Types) {
        Carried_UL += ExpectTimecode(Slot, PlayedTimecode(Type_UL, n), Run_X.Name + ": slot " + std::to_string(n));
      }
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
    std::printf("%s: %u of %zu timecodes carried\n", Run_X.Name.c_str(), Carried_UL,
                T.Types.size() * Run_X.Slots_UL);
    if (T.Hdr_B)
      std::printf("HDR metadata 1080i50: %u of %u slots carried\n", HdrCarried_UL, Run_X.Slots_UL);
  }
}

// The LTC the board reads with each captured frame: a running 25 frame/s
// reader counts on from slot to slot; a source the board does not have, and
// a transmit slot, are refused with their code and reason.
void MetadataConformanceTest::PlaySlotLtc() {
  ASSERT_TRUE(SimControl_NS::WithStreamDevice(mNode, [](SimState_NS::SimStreamDevice &D) { D.LtcRate_UL = 25; }));
  RUN Run_X;
  Run_X.Name = "slot LTC";
  Run_X.Mode_UL = ZEP_SDI_STPROC_DISJOINED_VIDEO;
  Run_X.Standard_UL = ZEP_VIDEOSTD_S259M_PAL;
  Run_X.Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
  PAIR Pair_X;
  Start(Run_X, Pair_X);
  ASSERT_EQ("", Pair_X.Refused) << Pair_X.Describe();
  void *TxSlot = nullptr;
  ASSERT_TRUE(Lock(Pair_X.Tx, "slot LTC: transmit slot", &TxSlot));
  ZEP_TIMECODE Tc_X{};
  for (uint32_t Source_UL : {ZEP_TC_SRC_LTC_COMPANION_CARD, ZEP_TC_SRC_LTC_ONBOARD}) {
    const uint32_t Result_UL = ZEP_GetSlotTimecode(TxSlot, static_cast<ZEP_TIMECODE_SOURCE>(Source_UL), &Tc_X);
    const std::string Text = ErrorText();
    if (Result_UL == ZEPERR_BADARG) {
      EXPECT_NE(std::string::npos, Text.find("This time code source is not available on this board")) << Text;
    } else {
      EXPECT_EQ(uint32_t(ZEPERR_RXPROPERTY), Result_UL) << "source " << Source_UL << ": " << Text;
      EXPECT_NE(std::string::npos, Text.find("Timecode is only available on a RX stream")) << Text;
    }
  }
  EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_GetSlotTimecode(TxSlot, static_cast<ZEP_TIMECODE_SOURCE>(2), &Tc_X));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(TxSlot)) << ErrorText();
  // Four frames at 25 frame/s: one LTC frame each.
  SimControl_NS::AdvanceClockNs(4 * 40000000ull + 1);
  for (uint32_t Source_UL : {ZEP_TC_SRC_LTC_COMPANION_CARD, ZEP_TC_SRC_LTC_ONBOARD}) {
    std::string Line = "slot LTC source " + std::to_string(Source_UL) + ":";
    int32_t Last_i = -1;
    for (uint32_t n = 0; n < 2; ++n) {
      void *Slot = nullptr;
      ASSERT_TRUE(Lock(Pair_X.Rx, "slot LTC: receive slot", &Slot));
      const uint32_t Result_UL = ZEP_GetSlotTimecode(Slot, static_cast<ZEP_TIMECODE_SOURCE>(Source_UL), &Tc_X);
      const std::string Text = ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      if (Result_UL == ZEPERR_BADARG) {
        EXPECT_NE(std::string::npos, Text.find("This time code source is not available on this board")) << Text;
        Line += " refused 6";
        break;
      }
      ASSERT_EQ(ZEPERR_NOERROR, Result_UL) << Line << " " << Text;
      const int32_t Frame_i = ((Tc_X.Hours_UB * 60 + Tc_X.Minutes_UB) * 60 + Tc_X.Seconds_UB) * 25 + Tc_X.Frames_UB;
      Line += " " + std::to_string(Frame_i);
      if (Last_i >= 0) {
        EXPECT_EQ(Last_i + 1, Frame_i) << Line << ": the LTC of one frame to the next";
      }
      Last_i = Frame_i;
    }
    std::printf("%s\n", Line.c_str());
  }
}

// ---- Payload identifier -------------------------------------------------------------------

// The payload identifier: a transmitter's slot whose identifier lines start
// with a horizontal ancillary packet gets the ST 352 packet of its standard,
// interface and signal first on those lines, on every stream the interface
// duplicates it to; the receiver captures it there, frame after frame, and
// reports the standard and interface it carries (and the transfer
// characteristics and colorimetry where the board signals HDR).
void MetadataConformanceTest::PlayPayloadId() {
  const bool Hdr_B = [&] {
    uint32_t Value_UL = 0;
    return ZEP_GetBoardCapability(mBoard, ZEP_SDI_BOARD_CAP_HDR_SIGNALING, &Value_UL) == ZEPERR_NOERROR &&
           Value_UL != 0;
  }();
  struct ID_RUN {
    const char *pName_c;
    uint32_t Interface_UL, Standard_UL;
    uint32_t Payload_UL;            // with the SDR Rec. 709 signal
    uint32_t HdrBits_UL;            // PQ, UHDTV colorimetry and ICtCp packing
    int32_t Line1_i, Line2_i;       // 0: progressive
    std::vector<ZEP_SAMPLETYPE> Samples;
  };
  const ID_RUN RUNS[] = {
      {"payload identifier HD 1080i50", ZEP_INTERFACE_HD_292_1, ZEP_VIDEOSTD_S274M_1080i_50Hz, 0x85052001,
       0x200000 | 0x8000 | 0x10, 10, 572, {ZEP_SAMPLE_Y}},
      {"payload identifier 3G-A 1080p50", ZEP_INTERFACE_3G_A_425_1, ZEP_VIDEOSTD_S274M_1080p_50Hz, 0x89C98001,
       0x200000 | 0x2000 | 0x10, 10, 0, {ZEP_SAMPLE_Y, ZEP_SAMPLE_C}},
  };
  for (const ID_RUN &I : RUNS) {
    if (!InterfaceAnnounced(I.Interface_UL))
      continue;
    RUN Run_X;
    Run_X.Name = I.pName_c;
    Run_X.Interface_i = static_cast<int32_t>(I.Interface_UL);
    Run_X.Standard_UL = I.Standard_UL;
    PAIR Pair_X;
    Start(Run_X, Pair_X, [&](PAIR &P) {
      ZEP_SetStreamProperty(P.Tx, ZEP_SDI_SP_INSERT_S352_PACKET, 1);
      if (!Hdr_B) {
        // Without HDR signalling the transfer characteristics are refused.
        const uint32_t Result_UL = ZEP_SetStreamProperty(P.Tx, ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, 2);
        EXPECT_NE(ZEPERR_NOERROR, Result_UL) << Run_X.Name;
        EXPECT_NE("", ErrorText()) << Run_X.Name;
        return;
      }
      P.Refuse("transfer characteristics", ZEP_SetStreamProperty(P.Tx, ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, 2)) ||
          P.Refuse("colorimetry", ZEP_SetStreamProperty(P.Tx, ZEP_SDI_SP_COLORIMETRY, 1)) ||
          P.Refuse("signal packing", ZEP_SetStreamProperty(P.Tx, ZEP_SDI_SP_SIGNAL_PACKING, 1));
    });
    if (!Pair_X.Refused.empty()) {
      std::printf("%s: %s\n", Run_X.Name.c_str(), Pair_X.Describe().c_str());
      ExpectReasoned(Run_X.Name, Pair_X);
      continue;
    }
    const uint32_t Payload_UL = I.Payload_UL | (Hdr_B ? I.HdrBits_UL : 0);
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
      void *Slot = nullptr;
      ASSERT_TRUE(Lock(Pair_X.Tx, Run_X.Name + ": transmit slot", &Slot));
      for (ZEP_SAMPLETYPE Sample_E : I.Samples)
        for (int32_t Line_i : {I.Line1_i, I.Line2_i})
          if (Line_i != 0) {
            ASSERT_EQ(ZEPERR_NOERROR, InsertHanc(Slot, Line_i, Sample_E, n)) << ErrorText();
          }
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
    SimControl_NS::AdvanceClockNs((Run_X.Slots_UL + 1) * LONGEST_FRAME_NS);
    uint32_t Carried_UL = 0, Places_UL = 0;
    for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
      void *Slot = nullptr;
      ASSERT_TRUE(Lock(Pair_X.Rx, Run_X.Name + ": receive slot", &Slot));
      for (ZEP_SAMPLETYPE Sample_E : I.Samples)
        for (int32_t Line_i : {I.Line1_i, I.Line2_i}) {
          if (Line_i == 0)
            continue;
          ++Places_UL;
          ZEP_ANCPACKET *pPacket_X = nullptr;
          const uint32_t Result_UL = ZEP_SlotAncGetPacket(Slot, Line_i, Sample_E, 0, &pPacket_X);
          EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << Run_X.Name << ": slot " << n << ", line " << Line_i
                                               << ", sample type " << Sample_E << ": " << ErrorText();
          if (Result_UL != ZEPERR_NOERROR)
            continue;
          std::vector<uint16_t> Expected, Found(pPacket_X->pUserData_UW,
                                                pPacket_X->pUserData_UW + pPacket_X->DataCount_UB);
          for (uint32_t b = 0; b < 4; ++b)
            Expected.push_back(ParityWord(Payload_UL >> (24 - 8 * b)));
          const bool Same_B = pPacket_X->DID_UB == 0x41 && pPacket_X->SDID_UB == 0x01 && pPacket_X->InHANC_B == 1 &&
                              Found == Expected;
          EXPECT_TRUE(Same_B) << Run_X.Name << ": slot " << n << ", line " << Line_i << ", sample type "
                              << Sample_E << ": packet " << std::hex << int(pPacket_X->DID_UB) << "/"
                              << int(pPacket_X->SDID_UB) << std::dec << ", HANC " << pPacket_X->InHANC_B << ", "
                              << int(pPacket_X->DataCount_UB) << " words, not the identifier " << std::hex
                              << Payload_UL << std::dec;
          Carried_UL += Same_B;
        }
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    }
    // What the receiver reports of the identifier it takes.
    uint32_t Standard_UL = 0xFFFFFFFF, Interface_UL = 0xFFFFFFFF;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, GetParam().Rx_UL,
                                                     ZEP_SDI_CP_VIDEO_STANDARD, &Standard_UL))
        << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR,
              ZEP_GetChannelProperty(mBoard, ZEP_RX_CHANNEL, GetParam().Rx_UL, ZEP_SDI_CP_INTERFACE, &Interface_UL))
        << ErrorText();
    EXPECT_EQ(I.Standard_UL, Standard_UL) << Run_X.Name;
    EXPECT_EQ(I.Interface_UL, Interface_UL) << Run_X.Name;
    std::string Signal = "";
    if (Hdr_B) {
      uint32_t Transfer_UL = 0xFF, Colorimetry_UL = 0xFF, Packing_UL = 0xFF;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Rx, ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, &Transfer_UL))
          << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Rx, ZEP_SDI_SP_COLORIMETRY, &Colorimetry_UL))
          << ErrorText();
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamProperty(Pair_X.Rx, ZEP_SDI_SP_SIGNAL_PACKING, &Packing_UL))
          << ErrorText();
      EXPECT_EQ(2u, Transfer_UL) << Run_X.Name << ": transfer characteristics received";
      EXPECT_EQ(1u, Colorimetry_UL) << Run_X.Name << ": colorimetry received";
      EXPECT_EQ(1u, Packing_UL) << Run_X.Name << ": signal packing received";
      Signal = ", transfer " + std::to_string(Transfer_UL) + ", colorimetry " + std::to_string(Colorimetry_UL) +
               ", signal packing " + std::to_string(Packing_UL);
    }
    std::printf("%s: identifier %08x carried in %u of %u places; receiver reports standard %u, interface %u%s\n",
                Run_X.Name.c_str(), Payload_UL, Carried_UL, Places_UL, Standard_UL, Interface_UL, Signal.c_str());
  }
}

// ---- Data-block and low-latency modes --------------------------------------------------------

// The word i of the picture played in slot n of a data-block run.
uint32_t PlayedWord(uint32_t n, uint32_t i) { return (n + 1) * 0x9E3779B9u ^ (i * 2654435761u) ^ 0x5A5A0000u; }

// The data-block mode, where the board offers it: each transmit slot's
// picture is handed over in two pieces (half its bytes, then the rest, the
// last), its ancillary packet multiplexed as it goes; the receiver reports
// each buffer filled whole, the picture and the packet as played, one
// sub-frame a frame.
void MetadataConformanceTest::PlayDataBlock() {
  if (!BoardCapable(ZEP_CORE_BOARD_CAP_LOWLATENCY))
    return;
  RUN Run_X;
  Run_X.Name = "data block 720p50";
  Run_X.Mode_UL = ZEP_SDI_STPROC_JOINED;
  Run_X.Standard_UL = ZEP_VIDEOSTD_S296M_720p_50Hz;
  Run_X.Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
  Run_X.LowLatency_UL = ZEP_LLM_DATA_BLOCK;
  PAIR Pair_X;
  Start(Run_X, Pair_X, [](PAIR &P) { ZEP_SetStreamProperty(P.Tx, ZEP_CORE_SP_BUFFERQUEUE_PRELOAD, 1); });
  if (!Pair_X.Refused.empty()) {
    std::printf("%s: %s\n", Run_X.Name.c_str(), Pair_X.Describe().c_str());
    ADD_FAILURE() << Run_X.Name << ": " << Pair_X.Describe();
    return;
  }
  // One transmit slot: each frame is handed over and played before the next
  // one, a frame apart.
  uint32_t Played_UL = 0;
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_TRUE(Lock(Pair_X.Tx, Run_X.Name + ": transmit slot", &Slot));
    uint8_t *pVideo_UB = nullptr;
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Played_UL)) << ErrorText();
    uint32_t Half_UL = ZEPERR_NOERROR;
    for (uint32_t i = 0; i < Played_UL / 4; ++i) {
      const uint32_t Word_UL = PlayedWord(n, i);
      std::memcpy(pVideo_UB + 4 * i, &Word_UL, 4);
      if (i + 1 == Played_UL / 8)
        Half_UL = ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, Played_UL / 2, 0);
    }
    if (Half_UL == ZEPERR_NOTSUPPORTED && n == 0) {
      // The QuarlC and QuarlG boards read a receive buffer's filling but
      // take no transmit filling report, and a receiver in data-block mode
      // takes no transmitter of the other mode: nothing can play to it.
      const std::string Text = ErrorText();
      EXPECT_EQ(uint32_t(ZEPERR_NOTSUPPORTED), ZEP_UnlockSlotHandle(Slot));
      std::printf("%s: transmit filling refused 64: %s\n", Run_X.Name.c_str(), Text.c_str());
      return;
    }
    EXPECT_EQ(ZEPERR_NOERROR, Half_UL) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, Played_UL, 1)) << ErrorText();
    ASSERT_EQ(ZEPERR_NOERROR, InsertHanc(Slot, 12, ZEP_SAMPLE_Y, n)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    SimControl_NS::AdvanceClockNs(FRAME_720P50_NS);
  }
  SimControl_NS::AdvanceClockNs(2 * FRAME_720P50_NS);
  // The receiver's slots before the first frame played hold no picture of
  // the run (at most the two the channel sent before it); from the first
  // one, every frame follows in order.
  uint32_t Carried_UL = 0, Skipped_UL = 0;
  for (uint32_t n = 0; n < Run_X.Slots_UL;) {
    void *Slot = nullptr;
    ASSERT_TRUE(Lock(Pair_X.Rx, Run_X.Name + ": receive slot", &Slot));
    uint8_t *pVideo_UB = nullptr;
    uint32_t Size_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_SDI_BT_VIDEO, &pVideo_UB, &Size_UL)) << ErrorText();
    uint32_t First_UL = 0;
    if (pVideo_UB && Size_UL >= 4)
      std::memcpy(&First_UL, pVideo_UB, 4);
    if (n == 0 && First_UL != PlayedWord(0, 0) && Skipped_UL < 2) {
      ++Skipped_UL;
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
      continue;
    }
    const int Failed_i = FailedParts();
    uint32_t Filling_UL = 0, Subframe_UL = 0xFF, Subframes_UL = 0;
    int32_t Full_i = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSoftwareBufferFilling(Slot, ZEP_SDI_BT_VIDEO, &Filling_UL, &Full_i))
        << ErrorText();
    EXPECT_EQ(Played_UL, Filling_UL) << Run_X.Name << ": slot " << n;
    EXPECT_EQ(1, Full_i) << Run_X.Name << ": slot " << n;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
    EXPECT_EQ(0u, Subframe_UL);
    EXPECT_EQ(1u, Subframes_UL);
    EXPECT_EQ(Played_UL, Size_UL);
    uint32_t Mismatch_UL = 0xFFFFFFFF;
    for (uint32_t i = 0; i < std::min(Size_UL, Played_UL) / 4 && Mismatch_UL == 0xFFFFFFFF; ++i) {
      uint32_t Word_UL = 0;
      std::memcpy(&Word_UL, pVideo_UB + 4 * i, 4);
      if (Word_UL != PlayedWord(n, i))
        Mismatch_UL = i;
    }
    EXPECT_EQ(0xFFFFFFFFu, Mismatch_UL) << Run_X.Name << ": slot " << n << " differs from word " << Mismatch_UL
                                        << " (" << std::hex << First_UL << " first)";
    ZEP_ANCPACKET *pPacket_X = nullptr;
    if (!KnownFault(GetParam(), "data block ANC")) {
      EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, 12, ZEP_SAMPLE_Y, 0, &pPacket_X))
          << Run_X.Name << ": slot " << n << ": " << ErrorText();
    }
    if (pPacket_X) {
      EXPECT_EQ(0x50, pPacket_X->DID_UB);
      EXPECT_EQ(2, pPacket_X->DataCount_UB);
      EXPECT_EQ(n, pPacket_X->pUserData_UW[0]);
      EXPECT_EQ(12, pPacket_X->pUserData_UW[1]);
    }
    Carried_UL += FailedParts() == Failed_i;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
    ++n;
  }
  std::printf("%s: %u of %u slots carried (picture handed over in two fillings, ANC packet)\n",
              Run_X.Name.c_str(), Carried_UL, Run_X.Slots_UL);
}

// Field mode on a progressive standard, which has no fields: the first
// family refuses it when it lays out the receiver's buffers (33, with its
// reason); the other families take it as the half-frame mode it stands
// for, two sub-frames a frame (lines 1 to 385 and 386 to 750 of 720p), and
// what each slot played arrives in the receive slot of its turn, its
// packet on a line of its half.
void MetadataConformanceTest::PlayProgressiveFieldMode() {
  RUN Run_X;
  Run_X.Name = "field mode 720p50";
  Run_X.Standard_UL = ZEP_VIDEOSTD_S296M_720p_50Hz;
  Run_X.FieldMode_UL = 1;
  Run_X.Slots_UL = 4;
  PAIR Pair_X;
  Start(Run_X, Pair_X);
  if (!Pair_X.Refused.empty()) {
    std::printf("%s: %s\n", Run_X.Name.c_str(), Pair_X.Describe().c_str());
    EXPECT_EQ(uint32_t(ZEPERR_BADCONFIG), Pair_X.Code_UL) << Run_X.Name;
    EXPECT_NE(std::string::npos, Pair_X.Text.find("Field mode is only available for interlaced video format"))
        << Pair_X.Text;
    return;
  }
  PlaySubframes(Run_X, Pair_X, 400, FRAME_720P50_NS);
}

// Plays the slots of a started field-mode run, a HANC packet on line 12 of
// each first sub-frame and on SecondLine_i of each second one: each receive
// slot is the sub-frame of its turn (of two) and holds the packet played
// in it.
void MetadataConformanceTest::PlaySubframes(const RUN &Run_X, PAIR &Pair_X, int32_t SecondLine_i,
                                            uint64_t FrameNs_ULL) {
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_TRUE(Lock(Pair_X.Tx, Run_X.Name + ": transmit slot", &Slot));
    ASSERT_EQ(ZEPERR_NOERROR, InsertHanc(Slot, n % 2 ? SecondLine_i : 12, ZEP_SAMPLE_Y, n)) << ErrorText();
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((Run_X.Slots_UL / 2 + 1) * FrameNs_ULL);
  std::string Line = Run_X.Name + ": sub-frames";
  for (uint32_t n = 0; n < Run_X.Slots_UL; ++n) {
    void *Slot = nullptr;
    ASSERT_TRUE(Lock(Pair_X.Rx, Run_X.Name + ": receive slot", &Slot));
    uint32_t Subframe_UL = 0xFF, Subframes_UL = 0;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotSubframeIndex(Slot, &Subframe_UL, &Subframes_UL)) << ErrorText();
    EXPECT_EQ(n % 2, Subframe_UL) << Run_X.Name << ": slot " << n;
    EXPECT_EQ(2u, Subframes_UL) << Run_X.Name << ": slot " << n;
    Line += " " + std::to_string(Subframe_UL) + "/" + std::to_string(Subframes_UL);
    ZEP_ANCPACKET *pPacket_X = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotAncGetPacket(Slot, n % 2 ? SecondLine_i : 12, ZEP_SAMPLE_Y, 0, &pPacket_X))
        << Run_X.Name << ": slot " << n << ": " << ErrorText();
    if (pPacket_X) {
      EXPECT_EQ(n, pPacket_X->pUserData_UW[0]) << Run_X.Name << ": slot " << n;
    }
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  std::printf("%s\n", Line.c_str());
}

// The half, quarter and eighth-frame modes are deprecated: every variant
// refuses them with the code and reason the library gives.
void MetadataConformanceTest::PlayLowLatency() {
  int32_t Lock_i = -1;
  void *Rx = nullptr;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_OpenStreamHandle(mBoard, RX_TYPES[GetParam().Rx_UL], ZEP_SDI_STPROC_JOINED, &Lock_i,
                                                 &Rx, nullptr))
      << ErrorText();
  for (uint32_t Mode_UL : {1u, 2u, 3u}) {
    EXPECT_EQ(uint32_t(ZEPERR_BADARG), ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, Mode_UL));
    EXPECT_NE(std::string::npos,
              ErrorText().find("This low-latency mode has been deprecated and can no longer be used."))
        << ErrorText();
  }
  const bool Offered_B = BoardCapable(ZEP_CORE_BOARD_CAP_LOWLATENCY);
  const uint32_t Result_UL = ZEP_SetStreamProperty(Rx, ZEP_CORE_SP_LOWLATENCY_MODE, ZEP_LLM_DATA_BLOCK);
  const std::string Text = ErrorText();
  if (Offered_B) {
    EXPECT_EQ(ZEPERR_NOERROR, Result_UL) << Text;
  } else {
    EXPECT_EQ(uint32_t(ZEPERR_NOTSUPPORTED), Result_UL);
    EXPECT_NE(std::string::npos, Text.find("Low Latency mode is not supported by the board")) << Text;
  }
  std::printf("low latency: modes 1 to 3 refused 6; data block %s\n",
              Offered_B ? "offered" : ("refused " + std::to_string(Result_UL)).c_str());
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_CloseStreamHandle(Rx)) << ErrorText();
  if (!BoardCapable(ZEP_CORE_BOARD_CAP_FIELD_MODE))
    return;
  // Field mode keeps the half-frame mode's place: a field (a half of a
  // progressive frame) a sub-frame, two a frame, in order.
  PlayProgressiveFieldMode();
  if (KnownFault(GetParam(), "field mode sub-frames"))
    return;
  RUN Run_X;
  Run_X.Name = "field mode sub-frames 1080i50";
  Run_X.FieldMode_UL = 1;
  Run_X.Slots_UL = 4;
  PAIR Pair_X;
  Start(Run_X, Pair_X);
  ASSERT_EQ("", Pair_X.Refused) << Pair_X.Describe();
  PlaySubframes(Run_X, Pair_X, 575, LONGEST_FRAME_NS);
}

TEST_P(MetadataConformanceTest, Metadata) {
  {
    SCOPED_TRACE("timecode and HDR metadata");
    PlayTimecode();
  }
  {
    SCOPED_TRACE("slot LTC");
    PlaySlotLtc();
  }
  {
    SCOPED_TRACE("payload identifier");
    PlayPayloadId();
  }
  {
    SCOPED_TRACE("data block");
    PlayDataBlock();
  }
  {
    SCOPED_TRACE("low latency");
    PlayLowLatency();
  }
}

// The long run of timecode: SD NTSC (29.97 frames a second), drop-frame
// timecode counted slot after slot from 23:58:59;20 through the dropped
// frames of minute 23:59, then from 23:59:59;10 through midnight; the
// timecodes of a slot rising from none to all four (RP 188 LTC, VITC1 and
// VITC2, and D-VITC on the VBI lines) and falling back; one slot in the
// middle asks an LTC at hour 25 (refused) and carries none. Every receive
// slot holds exactly the timecodes of its slot.
class MetadataLongRunTest : public MetadataConformanceTest {};

// The drop-frame timecode of frame F of a day at 29.97 frames a second
// (frames 0 and 1 of every minute but each tenth are not counted).
void DropFrameTime(uint32_t F_UL, ZEP_TIMECODESLOT *pTc_X) {
  F_UL %= 2589408;
  const uint32_t Tens_UL = F_UL / 17982, Rest_UL = F_UL % 17982;
  uint32_t Label_UL = F_UL + 18 * Tens_UL + (Rest_UL > 1 ? 2 * ((Rest_UL - 2) / 1798) : 0);
  pTc_X->Frames_UB = static_cast<uint8_t>(Label_UL % 30);
  pTc_X->Seconds_UB = static_cast<uint8_t>(Label_UL / 30 % 60);
  pTc_X->Minutes_UB = static_cast<uint8_t>(Label_UL / 1800 % 60);
  pTc_X->Hours_UB = static_cast<uint8_t>(Label_UL / 108000 % 24);
}
// The frame of a day whose drop-frame label is h:m:s;f.
uint32_t DropFrameNumber(uint32_t h, uint32_t m, uint32_t s, uint32_t f) {
  const uint32_t Minutes_UL = 60 * h + m;
  return (3600 * h + 60 * m + s) * 30 + f - 2 * (Minutes_UL - Minutes_UL / 10);
}

TEST_P(MetadataLongRunTest, LongRun) {
  constexpr uint32_t SLOTS = 420, SPLICE = 200, REFUSED = 301;
  static const std::vector<uint32_t> TYPE_SETS[] = {
      {},
      {ZEP_TIMECODE_RP188_LTC},
      {ZEP_TIMECODE_RP188_LTC, ZEP_TIMECODE_RP188_VITC1},
      {ZEP_TIMECODE_RP188_LTC, ZEP_TIMECODE_RP188_VITC1, ZEP_TIMECODE_RP188_VITC2, ZEP_TIMECODE_S266M_DVITC},
      {ZEP_TIMECODE_RP188_VITC2, ZEP_TIMECODE_S266M_DVITC},
      {ZEP_TIMECODE_S266M_DVITC},
  };
  RUN Run_X;
  Run_X.Name = "timecode NTSC long run";
  Run_X.Standard_UL = ZEP_VIDEOSTD_S259M_NTSC_487;
  Run_X.Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_8;
  Run_X.Slots_UL = SLOTS;
  auto Before = [&](PAIR &P) {
    // The receiver takes the clock of what it receives where the board
    // lets it; the NTSC receiver captures the D-VITC lines of both fields.
    ZEP_SetStreamProperty(P.Rx, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1001);
    if (P.Refuse("clock divisor TX", ZEP_SetStreamProperty(P.Tx, ZEP_SDI_SP_CLOCK_SYSTEM, ZEP_CLOCKDIV_1001)) ||
        Run_X.Standard_UL != ZEP_VIDEOSTD_S259M_NTSC_487)
      return;
    ZEP_VBILINE pLines_X[ZEP_NB_VBI_CAPTURE_LINES] = {};
    pLines_X[0] = {14, 1, 1};
    pLines_X[1] = {277, 1, 1};
    P.Refuse("VBI capture lines", ZEP_VbiSetCaptureLines(P.Rx, pLines_X));
  };
  auto pPair_X = std::make_unique<PAIR>();
  Start(Run_X, *pPair_X, Before);
  // A board without NTSC of 487 lines (whose ATC has no default line and
  // whose D-VITC is refused) plays 1080i at 29.97 frames a second, without
  // D-VITC.
  if (pPair_X->Refused == "standard RX" || pPair_X->Refused == "standard TX") {
    Run_X.Name = "timecode 1080i59.94 long run";
    Run_X.Standard_UL = ZEP_VIDEOSTD_S274M_1080i_60Hz;
    Run_X.Packing_UL = ZEP_BUFPACK_VIDEO_YUV422_10;
    pPair_X = std::make_unique<PAIR>();
    Start(Run_X, *pPair_X, Before);
  }
  PAIR &Pair_X = *pPair_X;
  ASSERT_EQ("", Pair_X.Refused) << Pair_X.Describe();
  const bool Dvitc_B = Run_X.Standard_UL == ZEP_VIDEOSTD_S259M_NTSC_487;
  const uint32_t First_UL = DropFrameNumber(23, 58, 59, 20), Second_UL = DropFrameNumber(23, 59, 59, 10);
  // The run passes 23:59:00;02 after 23:58:59;29, and 00:00:00;00 after
  // 23:59:59;29.
  ZEP_TIMECODESLOT Dropped_X{}, Midnight_X{};
  DropFrameTime(First_UL + 10, &Dropped_X);
  DropFrameTime(Second_UL + 20, &Midnight_X);
  EXPECT_EQ("23:59:0:2 0:0:0:0",
            std::to_string(Dropped_X.Hours_UB) + ":" + std::to_string(Dropped_X.Minutes_UB) + ":" +
                std::to_string(Dropped_X.Seconds_UB) + ":" + std::to_string(Dropped_X.Frames_UB) + " " +
                std::to_string(Midnight_X.Hours_UB) + ":" + std::to_string(Midnight_X.Minutes_UB) + ":" +
                std::to_string(Midnight_X.Seconds_UB) + ":" + std::to_string(Midnight_X.Frames_UB));
  // What each slot played, kept until the receiver has it.
  std::vector<std::vector<ZEP_TIMECODESLOT>> Sent(SLOTS);
  uint32_t Carried_UL = 0;
  const uint32_t Checked_UL = PlayLongRun(
      Pair_X.Rx, Pair_X.Tx, SLOTS,
      [&](uint32_t n, void *Slot) {
        for (uint32_t Type_UL : TYPE_SETS[n / 3 % (sizeof(TYPE_SETS) / sizeof(TYPE_SETS[0]))]) {
          if (Type_UL == ZEP_TIMECODE_S266M_DVITC && !Dvitc_B)
            continue;
          ZEP_TIMECODESLOT Tc_X = PlayedTimecode(Type_UL, n);
          DropFrameTime(n < SPLICE ? First_UL + n : Second_UL + (n - SPLICE), &Tc_X);
          Tc_X.Flags_UB |= 0x01;
          if (n == REFUSED && Type_UL == ZEP_TIMECODE_RP188_LTC) {
            Tc_X.Hours_UB = 25;
            EXPECT_EQ(ZEPERR_BADARG, ZEP_SlotEmbedTimecode(Slot, Tc_X)) << "hour 25";
            continue;
          }
          EXPECT_EQ(ZEPERR_NOERROR, ZEP_SlotEmbedTimecode(Slot, Tc_X))
              << "slot " << n << ", type " << Type_UL << ": " << ErrorText();
          Sent[n].push_back(Tc_X);
        }
      },
      [&](uint32_t n, void *Slot) {
        const std::string What = "receive slot " + std::to_string(n);
        for (uint32_t Type_UL : {ZEP_TIMECODE_RP188_LTC, ZEP_TIMECODE_RP188_VITC1, ZEP_TIMECODE_RP188_VITC2,
                                 ZEP_TIMECODE_S266M_DVITC}) {
          if (Type_UL == ZEP_TIMECODE_S266M_DVITC && !Dvitc_B)
            continue;
          const auto Played = std::find_if(Sent[n].begin(), Sent[n].end(),
                                           [&](const ZEP_TIMECODESLOT &T) { return T.Type_E == Type_UL; });
          if (Played != Sent[n].end()) {
            Carried_UL += ExpectTimecode(Slot, *Played, What);
            continue;
          }
          // A timecode not played is not there.
          ZEP_TIMECODESLOT Found_X;
          std::memset(&Found_X, 0, sizeof(Found_X));
          Found_X.Type_E = Type_UL;
          Found_X.AncStream_E = -1;
          EXPECT_EQ(ZEPERR_NOTFOUND, ZEP_SlotExtractTimecode(Slot, &Found_X))
              << What << ", type " << Type_UL << " not played, found " << int(Found_X.Hours_UB) << ":"
              << int(Found_X.Minutes_UB) << ":" << int(Found_X.Seconds_UB) << ":" << int(Found_X.Frames_UB);
        }
      });
  EXPECT_EQ(SLOTS, Checked_UL);
  std::printf("%s: %u slots, %u timecodes carried\n", Run_X.Name.c_str(), Checked_UL, Carried_UL);
}

INSTANTIATE_TEST_SUITE_P(Leads, MetadataLongRunTest, ::testing::ValuesIn(LeadVariants()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(Variants, MetadataConformanceTest, ::testing::ValuesIn(VARIANTS, VARIANTS + NB_VARIANTS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

INSTANTIATE_TEST_SUITE_P(OneWay, MetadataConformanceTest, ::testing::ValuesIn(ONE_WAY_PAIRS, ONE_WAY_PAIRS + NB_ONE_WAY_PAIRS),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
