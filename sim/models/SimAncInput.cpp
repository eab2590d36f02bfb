// The ancillary content an SDI board captures from its generated input
// with each frame (or field), as the receive playlists of its ANC buffers
// (see the header).

#include "sim/models/SimAncInput.h"

#include "sim/core/SimVbiLines.h"
#include "sim/core/SimVideoStd.h"

#include <cmath>
#include <cstring>

using namespace SimState_NS;

namespace SimAncInput_NS {

namespace {

// The base payload identifier of each standard on a single link, and its
// lines in the first and second field (the library's table, as data).
struct PAYLOAD_ROW {
  int32_t Std_i;
  uint32_t Payload_UL;
  uint32_t Line1_UL;
  uint32_t Line2_UL;
};
constexpr PAYLOAD_ROW GL_pPayload_X[] = {
#define SDI_SMPTE_SCENARIO_CLASS(Class, Bits, Line2, Aspect, ...)
#define SDI_SMPTE_BASE_ROW(Std, Payload, Line1, Line2) {Std, Payload, Line1, Line2},
#define SDI_SMPTE_SCENARIO_ROW(Class, Std, Payload)
#include "Repository/Video/SdiPayloadId.def"
#undef SDI_SMPTE_SCENARIO_CLASS
#undef SDI_SMPTE_BASE_ROW
#undef SDI_SMPTE_SCENARIO_ROW
};

constexpr uint8_t ATC_DID = 0x60, ATC_SDID = 0x60;
constexpr uint32_t ATC_WORDS = 16;
constexpr uint8_t PAYLOAD_DID = 0x41, PAYLOAD_SDID = 0x01;
constexpr uint8_t AUDIO_DATA_DID = 0xE7, AUDIO_CONTROL_DID = 0xE3; // group 1
constexpr uint32_t AUDIO_DATA_WORDS = 24, AUDIO_CONTROL_WORDS = 11;
constexpr uint64_t AUDIO_RATE = 48000;
constexpr double TONE_AMPLITUDE = 0x7FFFFF / 10.0; // -20 dBFS
constexpr uint32_t CHANNEL_STATUS_BITS = 192;
constexpr uint32_t MAX_PACKETS_PER_LINE = 8;
constexpr double TWO_PI = 6.283185307179586476925286766559;

uint32_t Ones(uint32_t Value_UL) { return static_cast<uint32_t>(__builtin_popcount(Value_UL)); }
// A data byte as a 10-bit ancillary word: bit 8 its even parity, bit 9 the
// inverse.
uint16_t Word8(uint32_t Byte_UL) {
  uint32_t Even_UL = Ones(Byte_UL & 0xFF) & 1;
  return static_cast<uint16_t>((Byte_UL & 0xFF) | Even_UL << 8 | (Even_UL ^ 1) << 9);
}
// Nine data bits, bit 9 the inverse of bit 8.
uint16_t Word9(uint32_t Value_UL) {
  return static_cast<uint16_t>((Value_UL & 0x1FF) | (((Value_UL >> 8) & 1) ^ 1) << 9);
}

// One packet of a line, its user words already in their 10-bit form.
struct PACKET {
  uint8_t Did_UB, Sdid_UB;
  uint32_t Count_UL;
  uint16_t pUdw_UW[AUDIO_DATA_WORDS];
};

// Writes a receive playlist: records from offset 8, each line record on a
// 4-byte boundary (a 0xFFFF word before one that would start 2 bytes off),
// the end marker where the layout has one; false once the buffer is full.
class CPlaylist {
public:
  CPlaylist(uint8_t *pData_UB, uint32_t Bytes_UL) : mpData_UB(pData_UB), mBytes_UL(Bytes_UL) {}
  bool Line(uint32_t Line_UL, bool Hanc_B, const PACKET *pPacket_X, uint32_t Count_UL) {
    if (Count_UL == 0)
      return true;
    if (mSize_UL % 4 != 0)
      Put(0xFFFF);
    uint32_t Bytes_UL = 0;
    for (uint32_t i = 0; i < Count_UL; ++i)
      Bytes_UL += 14 + 2 * pPacket_X[i].Count_UL;
    Put(0x8000 | (Hanc_B ? 0x4000 : 0) | (Line_UL & 0x7FF));
    Put(Bytes_UL);
    for (uint32_t i = 0; i < Count_UL; ++i) {
      const PACKET &P_X = pPacket_X[i];
      Put(0);
      Put(0x3FF);
      Put(0x3FF);
      const uint16_t pHead_UW[3] = {Word8(P_X.Did_UB), Word8(P_X.Sdid_UB), Word8(P_X.Count_UL)};
      uint32_t Sum_UL = 0;
      for (uint16_t Word_UW : pHead_UW) {
        Put(Word_UW);
        Sum_UL += Word_UW & 0x1FF;
      }
      for (uint32_t w = 0; w < P_X.Count_UL; ++w) {
        Put(P_X.pUdw_UW[w]);
        Sum_UL += P_X.pUdw_UW[w] & 0x1FF;
      }
      const uint32_t Check_UL = Sum_UL & 0x1FF;
      Put(Check_UL | ((~Check_UL << 1) & 0x200));
    }
    return mOk_B;
  }
  // A VBI line of Samples_UL samples, the even ones Even_UW, the odd ones
  // Odd_UW (10-bit values): its record (bit 12 of the header set for 10-bit
  // samples), then the samples, one byte each (the top 8 bits) or one
  // 16-bit word each.
  bool Vbi(uint32_t Line_UL, uint16_t Even_UW, uint16_t Odd_UW, uint32_t Samples_UL, bool TenBits_B) {
    if (mSize_UL % 4 != 0)
      Put(0xFFFF);
    Put((TenBits_B ? 0xB000 : 0xA000) | (Line_UL & 0x7FF));
    Put(Samples_UL * (TenBits_B ? 2 : 1));
    for (uint32_t i = 0; i < Samples_UL / 2; ++i)
      if (TenBits_B) {
        Put(Even_UW);
        Put(Odd_UW);
      } else {
        Put(static_cast<uint32_t>(Odd_UW >> 2) << 8 | (Even_UW >> 2));
      }
    return mOk_B;
  }
  // The captured size, written into the first word; 0 when it did not fit.
  uint32_t Finish(bool EndMarker_B) {
    if (EndMarker_B) {
      Put(0xFFFF);
      Put(0xFFFF);
    }
    if (!mOk_B || mBytes_UL < 8)
      return 0;
    std::memcpy(mpData_UB, &mSize_UL, 4);
    std::memset(mpData_UB + 4, 0, 4);
    return mSize_UL;
  }

private:
  void Put(uint32_t Word_UL) {
    if (mSize_UL + 2 > mBytes_UL) {
      mOk_B = false;
      return;
    }
    mpData_UB[mSize_UL] = static_cast<uint8_t>(Word_UL);
    mpData_UB[mSize_UL + 1] = static_cast<uint8_t>(Word_UL >> 8);
    mSize_UL += 2;
  }
  uint8_t *mpData_UB;
  uint32_t mBytes_UL;
  uint32_t mSize_UL = 8;
  bool mOk_B = true;
};

// The standard's structure as the generator needs it; a channel without a
// standard is taken as 1080i50.
struct STRUCTURE {
  int32_t Std_i;
  SimVideoStd_NS::SimStdTiming Timing_X;
  uint32_t First_UL, Last_UL; // the lines of this frame or field
  bool SecondField_B;         // the slot holds the second field (or a whole interlaced frame: both)
  bool FirstField_B;
};

STRUCTURE StructureOf(const SimModels_NS::SimCaptureContext &Ctx_X) {
  STRUCTURE S_X{};
  S_X.Std_i = Ctx_X.Std_i;
  if (S_X.Std_i == SIM_STD_NONE || !SimVideoStd_NS::Timing(S_X.Std_i, &S_X.Timing_X)) {
    S_X.Std_i = 2;
    SimVideoStd_NS::Timing(S_X.Std_i, &S_X.Timing_X);
  }
  const uint32_t F1_UL = S_X.Timing_X.Field1Lines_UL;
  S_X.First_UL = 1;
  S_X.Last_UL = S_X.Timing_X.TotalLines_UL;
  S_X.FirstField_B = true;
  S_X.SecondField_B = F1_UL != 0;
  if (Ctx_X.SubFrames_UL == 2 && F1_UL != 0) {
    S_X.FirstField_B = Ctx_X.SubFrame_UL == 0;
    S_X.SecondField_B = !S_X.FirstField_B;
    if (S_X.FirstField_B)
      S_X.Last_UL = F1_UL;
    else
      S_X.First_UL = F1_UL + 1;
  }
  return S_X;
}

// The line of the first-field ancillary timecode and of the second field's
// (0: none), as the library places them by default.
void TimecodeLines(const STRUCTURE &S_X, uint32_t *pLine1_UL, uint32_t *pLine2_UL) {
  const uint32_t Total_UL = S_X.Timing_X.TotalLines_UL;
  *pLine1_UL = Total_UL == 625 ? 8 : Total_UL == 525 ? 12 : CAPTURE_LINE;
  *pLine2_UL = S_X.Timing_X.Field1Lines_UL == 0 ? 0
               : Total_UL == 1125                ? 571
               : Total_UL == 625                 ? 321
               : Total_UL == 525                 ? 275
                                                 : *pLine1_UL + S_X.Timing_X.Field1Lines_UL;
}

// The switching line of each field (the second 0 for a progressive frame).
void SwitchLines(const STRUCTURE &S_X, uint32_t *pLine1_UL, uint32_t *pLine2_UL) {
  const uint32_t Total_UL = S_X.Timing_X.TotalLines_UL;
  const bool Interlaced_B = S_X.Timing_X.Field1Lines_UL != 0;
  *pLine1_UL = Total_UL == 625 ? 6 : Total_UL == 525 ? 10 : 7;
  *pLine2_UL = !Interlaced_B ? 0 : Total_UL == 625 ? 319 : Total_UL == 525 ? 273 : Total_UL == 1125 ? 569 : 0;
}

// The timecode of frame k of a standard, in the SMPTE 12M bit layout: whole
// frames counted from 00:00:00:00 at the simulator clock's 0 (wrapping at
// 24 hours), drop frame at 29.97 and 59.94, and above 30 frames per second
// frame pairs, the second of a pair flagged (bit 27 at 60, 59 at 48 and 50).
uint64_t TimecodeBits(const STRUCTURE &S_X, uint64_t Frame_ULL) {
  const uint32_t Rate_UL = S_X.Timing_X.FrameRate_UL;
  const bool Pairs_B = Rate_UL > 30;
  const uint32_t TcRate_UL = Pairs_B ? Rate_UL / 2 : Rate_UL;
  const bool Drop_B = S_X.Timing_X.Clock1001_B && TcRate_UL == 30;
  uint64_t Count_ULL = Pairs_B ? Frame_ULL / 2 : Frame_ULL;
  if (Drop_B) {
    // 17,982 frames every ten minutes; frames 0 and 1 of the other minutes
    // are skipped.
    Count_ULL %= 24ull * 6 * 17982;
    const uint64_t Tens_ULL = Count_ULL / 17982, Rest_ULL = Count_ULL % 17982;
    Count_ULL += 18 * Tens_ULL + (Rest_ULL >= 2 ? 2 * ((Rest_ULL - 2) / 1798) : 0);
  }
  Count_ULL %= 24ull * 3600 * TcRate_UL;
  const uint64_t Seconds_ULL = Count_ULL / TcRate_UL;
  auto Bcd = [](uint64_t Value_ULL, uint32_t Units_UL, uint32_t Tens_UL) {
    return (Value_ULL % 10) << Units_UL | (Value_ULL / 10) << Tens_UL;
  };
  uint64_t Bits_ULL = Bcd(Count_ULL % TcRate_UL, 0, 8) | Bcd(Seconds_ULL % 60, 16, 24) |
                      Bcd(Seconds_ULL / 60 % 60, 32, 40) | Bcd(Seconds_ULL / 3600, 48, 56);
  if (Drop_B)
    Bits_ULL |= 1ull << 10;
  if (Pairs_B && (Frame_ULL & 1))
    Bits_ULL |= 1ull << (Rate_UL == 60 ? 27 : 59);
  return Bits_ULL;
}

// An ancillary timecode packet: nibble i of the timecode in bits 4 to 7 of
// word i, bit i of the distributed bytes (the payload type first) in bit 3.
PACKET TimecodePacket(uint64_t Bits_ULL, uint32_t Type_UL) {
  PACKET P_X{ATC_DID, ATC_SDID, ATC_WORDS, {}};
  for (uint32_t i = 0; i < ATC_WORDS; ++i)
    P_X.pUdw_UW[i] = Word8(static_cast<uint32_t>((Bits_ULL >> (4 * i)) & 0xF) << 4 | ((Type_UL >> i) & 1) << 3);
  return P_X;
}

PACKET MarkerPacket(uint64_t Frame_ULL) {
  PACKET P_X{CAPTURE_DID, CAPTURE_SDID, CAPTURE_DC, {}};
  for (uint32_t i = 0; i < CAPTURE_DC; ++i)
    P_X.pUdw_UW[i] = CaptureUdw(Frame_ULL, i);
  return P_X;
}

const PAYLOAD_ROW *PayloadOf(int32_t Std_i) {
  for (const PAYLOAD_ROW &Row_X : GL_pPayload_X)
    if (Row_X.Std_i == Std_i)
      return &Row_X;
  return nullptr;
}

PACKET PayloadPacket(uint32_t Payload_UL) {
  PACKET P_X{PAYLOAD_DID, PAYLOAD_SDID, 4, {}};
  for (uint32_t i = 0; i < 4; ++i)
    P_X.pUdw_UW[i] = Word8(Payload_UL >> (24 - 8 * i));
  return P_X;
}

// Audio samples of the tone: sample s falls at s / 48000 s of the simulator
// clock; a frame (field) holds the samples whose time rounds into it, so a
// 1/1.001 rate gets its five-frame sequence (1602, 1601, 1602, 1601, 1602 at
// 29.97).
uint64_t SampleAt(const SimModels_NS::SimCaptureContext &Ctx_X, uint64_t Grid_ULL) {
  const unsigned __int128 Den_X = static_cast<unsigned __int128>(Ctx_X.PeriodDen_ULL) * Ctx_X.SubFrames_UL * 1000000000u;
  const unsigned __int128 Num_X = static_cast<unsigned __int128>(Grid_ULL) * Ctx_X.PeriodNum_ULL * AUDIO_RATE;
  return static_cast<uint64_t>((2 * Num_X + Den_X) / (2 * Den_X));
}

// The five-frame audio sequence of the 1/1.001 rates at 30 and 60 frames
// per second (the frame's place in it, from 1); 0 for a rate without one.
uint32_t AudioFrameNumber(const STRUCTURE &S_X, uint64_t Frame_ULL) {
  const uint32_t Rate_UL = S_X.Timing_X.FrameRate_UL;
  if (!S_X.Timing_X.Clock1001_B || (Rate_UL != 30 && Rate_UL != 60))
    return 0;
  return static_cast<uint32_t>(Frame_ULL % 5) + 1;
}

int32_t ToneSample(uint32_t ToneHz_UL, uint64_t Sample_ULL) {
  // The phase of the sample modulo one cycle, exact in integers.
  const uint64_t Phase_ULL = Sample_ULL * ToneHz_UL % AUDIO_RATE;
  return static_cast<int32_t>(std::lround(TONE_AMPLITUDE * std::sin(TWO_PI * static_cast<double>(Phase_ULL) /
                                                                    static_cast<double>(AUDIO_RATE))));
}

// The error-correction words of an audio data packet (BCH): a six-byte
// register over the low bytes of the flag words, DID, block number, data
// count and the first 18 user words.
void AddErrorCorrection(PACKET *pPacket_X) {
  uint8_t pS_UB[6] = {};
  auto Step = [&pS_UB](uint32_t Byte_UL) {
    const uint8_t h = static_cast<uint8_t>(Byte_UL ^ pS_UB[0]);
    pS_UB[0] = pS_UB[1] ^ h;
    pS_UB[1] = pS_UB[2];
    pS_UB[2] = pS_UB[3] ^ h;
    pS_UB[3] = pS_UB[4] ^ h;
    pS_UB[4] = pS_UB[5] ^ h;
    pS_UB[5] = h;
  };
  for (uint32_t Byte_UL : {0x00u, 0xFFu, 0xFFu, uint32_t(pPacket_X->Did_UB), uint32_t(pPacket_X->Sdid_UB),
                           pPacket_X->Count_UL})
    Step(Byte_UL);
  for (uint32_t w = 0; w < 18; ++w)
    Step(pPacket_X->pUdw_UW[w] & 0xFF);
  for (uint32_t i = 0; i < 6; ++i)
    pPacket_X->pUdw_UW[18 + i] = Word8(pS_UB[i]);
}

// An audio data packet of group 1: one sample of the tone on its four
// channels (24-bit samples, the block start Z on channels 1 and 3, channel
// status and user bits 0, even parity) and its error-correction words. The
// clock words are left 0.
PACKET AudioDataPacket(uint32_t ToneHz_UL, uint64_t Sample_ULL, uint32_t BlockNumber_UL) {
  PACKET P_X{AUDIO_DATA_DID, static_cast<uint8_t>(BlockNumber_UL), AUDIO_DATA_WORDS, {}};
  const uint32_t Value_UL = static_cast<uint32_t>(ToneSample(ToneHz_UL, Sample_ULL)) & 0xFFFFFF;
  const uint32_t Z_UL = Sample_ULL % CHANNEL_STATUS_BITS == 0 ? 1 : 0;
  for (uint32_t w = 0; w < AUDIO_DATA_WORDS; ++w)
    P_X.pUdw_UW[w] = Word8(0);
  for (uint32_t c = 0; c < 4; ++c) {
    const uint32_t w0 = (Value_UL & 0xF) << 4, w1 = (Value_UL >> 4) & 0xFF, w2 = (Value_UL >> 12) & 0xFF;
    uint32_t w3 = (Value_UL >> 20) & 0xF;
    w3 |= (Ones(w0 ^ w1 ^ w2 ^ w3) & 1) << 7;
    P_X.pUdw_UW[2 + 4 * c] = Word8(w0 | ((c == 0 || c == 2) ? Z_UL << 3 : 0));
    P_X.pUdw_UW[3 + 4 * c] = Word8(w1);
    P_X.pUdw_UW[4 + 4 * c] = Word8(w2);
    P_X.pUdw_UW[5 + 4 * c] = Word8(w3);
  }
  AddErrorCorrection(&P_X);
  return P_X;
}

// The control packet of group 1: its audio frame number, 48 kHz
// synchronous, four channels active, no delay.
PACKET AudioControlPacket(uint32_t FrameNumber_UL) {
  PACKET P_X{AUDIO_CONTROL_DID, 0, AUDIO_CONTROL_WORDS, {}};
  for (uint32_t w = 0; w < AUDIO_CONTROL_WORDS; ++w)
    P_X.pUdw_UW[w] = Word9(0);
  P_X.pUdw_UW[0] = Word9(FrameNumber_UL);
  P_X.pUdw_UW[2] = Word9(0xF);
  return P_X;
}

// The stream of link 1 a playlist holds, if any.
enum LINK1_STREAM : uint32_t { STREAM_OTHER, STREAM_Y, STREAM_C };

// The playlist of one stream: on an SDI link (Sdi_B) the audio group and
// the VBI lines the receiver's table names go with the packets.
bool WritePlaylist(const SimModels_NS::SimCaptureContext &Ctx_X, LINK1_STREAM Stream_E, bool Sdi_B, uint8_t *pData_UB,
                   uint32_t Bytes_UL, uint32_t *pCaptured_UL, bool EndMarker_B) {
  const STRUCTURE S_X = StructureOf(Ctx_X);
  const bool Sd_B = S_X.Timing_X.RateClass_UL == 0;
  // The streams of link 1: C carries the timecode or marker and the audio
  // data; Y the payload identifier and the audio control packets. SD has
  // the C stream alone.
  const bool C_B = Stream_E == STREAM_C;
  const bool Y_B = Sd_B ? C_B : Stream_E == STREAM_Y;
  const uint32_t Content_UL = Ctx_X.Rx_UL < SIM_CHANNELS ? Ctx_X.pInput_X->pRxAnc_UL[Ctx_X.Rx_UL] : 0;
  const uint32_t ToneHz_UL =
      Ctx_X.Rx_UL < SIM_CHANNELS && Sdi_B && !Sd_B ? Ctx_X.pInput_X->pRxToneHz_UL[Ctx_X.Rx_UL] : 0;
  uint32_t Tc1_UL = 0, Tc2_UL = 0, Switch1_UL = 0, Switch2_UL = 0;
  TimecodeLines(S_X, &Tc1_UL, &Tc2_UL);
  SwitchLines(S_X, &Switch1_UL, &Switch2_UL);
  const PAYLOAD_ROW *pPayload_X = (Content_UL & SIM_ANC_PAYLOAD_ID) && Y_B ? PayloadOf(S_X.Std_i) : nullptr;
  // The audio samples of this frame or field, spread over its lines.
  const uint64_t Grid_ULL = Ctx_X.Frame_ULL * Ctx_X.SubFrames_UL + Ctx_X.SubFrame_UL;
  const uint64_t FirstSample_ULL = ToneHz_UL && C_B ? SampleAt(Ctx_X, Grid_ULL) : 0;
  const uint64_t Samples_ULL = ToneHz_UL && C_B ? SampleAt(Ctx_X, Grid_ULL + 1) - FirstSample_ULL : 0;
  const uint64_t Lines_ULL = S_X.Last_UL - S_X.First_UL + 1;
  uint64_t Next_ULL = 0;

  const bool Table_B =
      Sdi_B && Ctx_X.Rx_UL < SIM_CHANNELS && SimVbiLines_NS::HasTable(Ctx_X.pDevice_X->pDriverName_c);

  CPlaylist Playlist_X(pData_UB, Bytes_UL);
  PACKET pPacket_X[MAX_PACKETS_PER_LINE];
  for (uint32_t Line_UL = S_X.First_UL; Line_UL <= S_X.Last_UL; ++Line_UL) {
    // Horizontal blanking: audio control (Y) after each switching line, the
    // audio data packets (C) whose samples fall on this line.
    uint32_t Count_UL = 0;
    if (ToneHz_UL && Y_B && (Line_UL == Switch1_UL + 2 || (Switch2_UL && Line_UL == Switch2_UL + 2)))
      pPacket_X[Count_UL++] = AudioControlPacket(AudioFrameNumber(S_X, Ctx_X.Frame_ULL));
    while (C_B && Next_ULL < Samples_ULL && Count_UL < MAX_PACKETS_PER_LINE &&
           Next_ULL * Lines_ULL / Samples_ULL <= Line_UL - S_X.First_UL) {
      const uint64_t Sample_ULL = FirstSample_ULL + Next_ULL++;
      pPacket_X[Count_UL++] = AudioDataPacket(ToneHz_UL, Sample_ULL, static_cast<uint32_t>(Sample_ULL % 255 + 1));
    }
    if (!Playlist_X.Line(Line_UL, true, pPacket_X, Count_UL))
      return false;
    // A line the receiver's table names is captured as a VBI line in place
    // of its VANC: the input's blanking (luma 0x040, on SD the chroma 0x200
    // between), on both streams of link 1, in the sample width the
    // receiver was started with.
    if (Table_B && (C_B || Y_B) &&
        SimVbiLines_NS::Captured(*Ctx_X.pInput_X, Ctx_X.Rx_UL, Line_UL)) {
      constexpr uint16_t LUMA_BLANK = 0x040, CHROMA_BLANK = 0x200;
      if (!Playlist_X.Vbi(Line_UL, C_B ? CHROMA_BLANK : LUMA_BLANK, C_B && !Sd_B ? CHROMA_BLANK : LUMA_BLANK,
                          S_X.Timing_X.ActiveSamples_UL * (Sd_B ? 2 : 1),
                          Ctx_X.pInput_X->pRxVbi10Bits_UB[Ctx_X.Rx_UL] != 0))
        return false;
      continue;
    }
    // Vertical blanking: the timecode (or the frame marker) and the payload
    // identifier.
    Count_UL = 0;
    if (C_B) {
      const bool Tc_B = (Content_UL & SIM_ANC_TIMECODE) != 0;
      const uint64_t Bits_ULL = Tc_B ? TimecodeBits(S_X, Ctx_X.Frame_ULL) : 0;
      if (S_X.FirstField_B && Line_UL == (Tc_B ? Tc1_UL : CAPTURE_LINE))
        pPacket_X[Count_UL++] = Tc_B ? TimecodePacket(Bits_ULL, 1) : MarkerPacket(Ctx_X.Frame_ULL);
      else if (S_X.SecondField_B && Ctx_X.SubFrames_UL == 2 && !Tc_B && Line_UL == S_X.First_UL + CAPTURE_LINE - 1)
        pPacket_X[Count_UL++] = MarkerPacket(Ctx_X.Frame_ULL);
      else if (S_X.SecondField_B && Tc_B && Line_UL == Tc2_UL)
        pPacket_X[Count_UL++] = TimecodePacket(Bits_ULL, 2);
    }
    if (pPayload_X != nullptr &&
        ((S_X.FirstField_B && Line_UL == pPayload_X->Line1_UL) ||
         (S_X.SecondField_B && pPayload_X->Line2_UL != 0 && Line_UL == pPayload_X->Line2_UL)))
      pPacket_X[Count_UL++] = PayloadPacket(pPayload_X->Payload_UL);
    if (!Playlist_X.Line(Line_UL, false, pPacket_X, Count_UL))
      return false;
  }
  const uint32_t Size_UL = Playlist_X.Finish(EndMarker_B);
  if (Size_UL == 0)
    return false;
  *pCaptured_UL = Size_UL;
  return true;
}

} // namespace

// Data type 2 is the C stream of link 1, 1 its Y stream.
bool CapturePlaylist(const SimModels_NS::SimCaptureContext &Ctx_X, uint32_t DataType_UL, uint8_t *pData_UB,
                     uint32_t Bytes_UL, uint32_t *pCaptured_UL, bool EndMarker_B) {
  const LINK1_STREAM Stream_E = DataType_UL == 2 ? STREAM_C : DataType_UL == 1 ? STREAM_Y : STREAM_OTHER;
  return WritePlaylist(Ctx_X, Stream_E, true, pData_UB, Bytes_UL, pCaptured_UL, EndMarker_B);
}

bool CaptureFlowPlaylist(const SimModels_NS::SimCaptureContext &Ctx_X, bool CStream_B, uint8_t *pData_UB,
                         uint32_t Bytes_UL, uint32_t *pCaptured_UL) {
  return WritePlaylist(Ctx_X, CStream_B ? STREAM_C : STREAM_Y, false, pData_UB, Bytes_UL, pCaptured_UL, true);
}

} // namespace SimAncInput_NS
