// The DV link between two board families (see SimDvLink.h).

#include "sim/models/SimDvLink.h"

#include "kernel/core/QuarlBufferInfo.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimBufferQueue.h"
#include "sim/core/SimStreamState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace SimState_NS;
using namespace SimBoardStore_NS;
using namespace SkelDrvProtocol_NS;

namespace SimDvLink_NS {

namespace {

constexpr uint32_t BAR1 = 1;
// BAR 1 LINK_STORE + 64 x receive channel: what the channel keeps of its
// link (SimDvLinkEnd), a free range on every DV receiver's model.
constexpr uint32_t LINK_STORE = 0xF400, LINK_STRIDE = 64;
// LinkStore places one end every 64 bytes and ends are copied whole, so an end larger than the
// stride would run into the next channel's.
static_assert(sizeof(SimDvLinkEnd) <= LINK_STRIDE, "a link end fits its store");
constexpr uint32_t FRAME_BYTES = 32, CHANNELS = 8;

enum FAMILY : uint32_t { FAMILY_NONE, FAMILY_BRENNA_HMI, FAMILY_BRENNA_DP, FAMILY_QUARLF_HMI, FAMILY_QUARLG,
                         FAMILY_QUARLK, FAMILY_QUARLE };

// Compares the whole driver name. FAMILY_NONE keeps an unlisted board out of the link: it gets no
// audio entries, no input and no infoframes.
FAMILY FamilyOf(const SimDevice &Device_X) {
  static const struct {
    const char *pName_c;
    FAMILY Family_E;
  } NAMES[] = {{"zento-brenna-hmi", FAMILY_BRENNA_HMI}, {"zento-brenna-dp", FAMILY_BRENNA_DP},
               {"kavra-quarlf-hmi", FAMILY_QUARLF_HMI}, {"kavra-quarlg", FAMILY_QUARLG},
               {"kavra-quarlk", FAMILY_QUARLK},         {"kavra-quarle", FAMILY_QUARLE}};
  for (const auto &Name_X : NAMES)
    if (std::strcmp(Device_X.pDriverName_c, Name_X.pName_c) == 0)
      return Name_X.Family_E;
  return FAMILY_NONE;
}

// A QuarlG channel of an HDMI driver type (TMDS 12 or 7, FRL 13 and 15).
bool QuarlGHdmiChannel(const SimDevice &Device_X, uint32_t Channel_UL, bool Transmit_B) {
  if (Channel_UL >= DRVPROP_CHANNEL_COUNT)
    return false;
  const uint32_t Type_UL =
      Device_X.pProperty_UL[(Transmit_B ? DRVPROP_TX_CHANNEL_TYPE_0 : DRVPROP_RX_CHANNEL_TYPE_0) + Channel_UL];
  return Type_UL == 7 || Type_UL == 12 || Type_UL == 13 || Type_UL == 15;
}

// The offset is in bytes and the registers are 32-bit words: channel 2 is at (0xF400 + 128) / 4 =
// word 0x3D20. There is no range check; the caller keeps Rx_UL below SIM_CHANNELS.
uint32_t *LinkStore(SimDevice &Device_X, uint32_t Rx_UL) {
  return &Device_X.pRegister_UL[BAR1][(LINK_STORE + LINK_STRIDE * Rx_UL) / 4];
}

// One audio entry as the link carries it.
struct LINK_SAMPLE {
  uint32_t Sample_UL; // 24 bits
  bool Valid_B, Status_B, BlockStart_B;
};

// Word entries have no flags: a nonzero word counts as valid, and status and block start stay
// false. The byte layouts differ only in the block start: flag byte 0x90 is one for HDMI (bit 4)
// but kind 1, no start, for DisplayPort, and 0x80 on an even channel is the reverse.
LINK_SAMPLE ReadEntry(SIM_DV_ENTRIES Entries_E, const uint8_t *p, uint32_t Channel_UL) {
  LINK_SAMPLE S_X{};
  if (Entries_E == SIM_DV_ENTRIES_WORD) {
    const uint32_t Word_UL = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    S_X.Sample_UL = (Word_UL >> 4) & 0xFFFFFF;
    S_X.Valid_B = Word_UL != 0;
    return S_X;
  }
  S_X.Sample_UL = p[0] | p[1] << 8 | p[2] << 16;
  S_X.Valid_B = (p[3] & 0x80) != 0;
  S_X.Status_B = (p[3] & 0x04) != 0;
  // An empty DisplayPort entry has preamble kind 0 as well, so without the valid test each unused
  // even channel would seem to start a block.
  S_X.BlockStart_B = Entries_E == SIM_DV_ENTRIES_HDMI ? (p[3] & 0x10) != 0
                                                      : Channel_UL % 2 == 0 && ((p[3] >> 4) & 3) == 0 && S_X.Valid_B;
  return S_X;
}

// Even parity over the sample, the flag byte's bits 0 to 2 and the parity bit.
uint8_t WithParity(uint32_t Sample_UL, uint8_t Flags_UB) {
  // The valid and preamble bits are not counted. Sample 3 with flags 0x84 has three ones, so the
  // byte becomes 0x8C; sample 1 with 0x84 has two and the byte stays.
  const uint32_t Ones_UL = static_cast<uint32_t>(__builtin_popcount(Sample_UL & 0xFFFFFF) + __builtin_popcount(Flags_UB & 7));
  return static_cast<uint8_t>(Flags_UB | (Ones_UL % 2 ? 0x08 : 0));
}

// Clearing first makes an invalid sample four zero bytes, which ReadEntry takes as invalid in each
// layout.
void WriteEntry(SIM_DV_ENTRIES Entries_E, const LINK_SAMPLE &S_X, uint32_t Channel_UL, uint8_t *p) {
  std::memset(p, 0, 4);
  if (Entries_E == SIM_DV_ENTRIES_WORD) {
    const uint32_t Word_UL = S_X.Valid_B ? S_X.Sample_UL << 4 : 0;
    std::memcpy(p, &Word_UL, 4);
    return;
  }
  if (!S_X.Valid_B)
    return;
  p[0] = static_cast<uint8_t>(S_X.Sample_UL), p[1] = static_cast<uint8_t>(S_X.Sample_UL >> 8),
  p[2] = static_cast<uint8_t>(S_X.Sample_UL >> 16);
  // Before status and parity, a DisplayPort flag byte is 0x80 on an even channel at a block start,
  // 0x90 on an even channel elsewhere and 0xA0 on an odd one. An odd channel thus cannot show a
  // start, which is why ConvertAudio gathers the mark over the frame.
  uint8_t Flags_UB = 0x80 | (S_X.Status_B ? 0x04 : 0);
  if (Entries_E == SIM_DV_ENTRIES_HDMI)
    Flags_UB |= S_X.BlockStart_B ? 0x10 : 0;
  else
    Flags_UB |= static_cast<uint8_t>((Channel_UL % 2 ? 2 : S_X.BlockStart_B ? 0 : 1) << 4);
  p[3] = WithParity(S_X.Sample_UL, Flags_UB);
}

// The driver words in which a receiver's board reports a set's audio
// infoframe (two words: data bytes 1 to 8) and channel status (two words:
// bytes 0 to 7).
void StatusWords(FAMILY Family_E, uint32_t *pInfoFrame_UL, uint32_t *pStatus_UL) {
  if (Family_E == FAMILY_QUARLK || Family_E == FAMILY_QUARLE) {
    *pInfoFrame_UL = 3, *pStatus_UL = 5; // buffer record bytes 0x1D8 and 0x1E0
    return;
  }
  *pInfoFrame_UL = QFDVINFO_AUDIO_INFOFRAME, *pStatus_UL = QFDVINFO_AUDIO_CHANNEL_STATUS;
}

} // namespace

// QuarlK, QuarlE and QuarlF HMI channels have entries only as receivers, so CarryAudio refuses
// them as a source. For the QuarlF HMI, DvInput is asked just for its verdict and the input number
// is dropped.
SIM_DV_ENTRIES AudioEntries(const SimDevice &Device_X, uint32_t Channel_UL, bool Transmit_B) {
  switch (FamilyOf(Device_X)) {
  case FAMILY_BRENNA_HMI:
    return SIM_DV_ENTRIES_HDMI;
  case FAMILY_BRENNA_DP:
    return SIM_DV_ENTRIES_DP;
  case FAMILY_QUARLK:
    return Transmit_B ? SIM_DV_ENTRIES_NONE : SIM_DV_ENTRIES_HDMI;
  case FAMILY_QUARLE:
    return Transmit_B ? SIM_DV_ENTRIES_NONE : SIM_DV_ENTRIES_WORD;
  case FAMILY_QUARLF_HMI: {
    uint32_t Input_UL = 0;
    return !Transmit_B && DvInput(Device_X, Channel_UL, &Input_UL) ? SIM_DV_ENTRIES_WORD : SIM_DV_ENTRIES_NONE;
  }
  case FAMILY_QUARLG:
    return QuarlGHdmiChannel(Device_X, Channel_UL, Transmit_B) ? SIM_DV_ENTRIES_WORD : SIM_DV_ENTRIES_NONE;
  default:
    return SIM_DV_ENTRIES_NONE;
  }
}

// The common bound leaves room for the QuarlF HMI, whose inputs begin at receive channel 4
// (channel 5 is input 1); the other families narrow it in their case. On false *pInput_UL may be
// unset or a wrapped number and must not be used.
bool DvInput(const SimDevice &Device_X, uint32_t Rx_UL, uint32_t *pInput_UL) {
  constexpr uint32_t QUARLF_HMI_FIRST_INPUT = 4;
  const uint32_t Count_UL = Device_X.pProperty_UL[DRVPROP_NB_RX_CHANNELS];
  if (Rx_UL >= Count_UL || Rx_UL >= SIM_DV_CHANNELS + QUARLF_HMI_FIRST_INPUT)
    return false;
  switch (FamilyOf(Device_X)) {
  case FAMILY_BRENNA_HMI:
  case FAMILY_BRENNA_DP:
  case FAMILY_QUARLK:
  case FAMILY_QUARLE:
    *pInput_UL = Rx_UL;
    return Rx_UL < SIM_DV_CHANNELS;
  case FAMILY_QUARLF_HMI:
    *pInput_UL = Rx_UL - QUARLF_HMI_FIRST_INPUT;
    return Rx_UL >= QUARLF_HMI_FIRST_INPUT;
  default:
    return false; // the QuarlG's inputs take their own family's output only
  }
}

// Searches from the receiving side, where each channel names its output as channel + 1 and device
// + 1. A match updates two places: the link end in the receiver's registers, which CarryAudio
// reads through LinkEnd, and the infoframe of the controller input in the board store.
void SendInfoFrame(SimShared *pShared_X, const char *pNamespace_c, uint32_t TxDevice_UL, uint32_t Tx_UL,
                   SIM_DV_INFOFRAME Kind_E, const SimDvInfoFrame &Frame_X) {
  if (TxDevice_UL >= SIM_STREAM_DEVICES || Kind_E >= SIM_DV_INFOFRAME_COUNT)
    return;
  const FAMILY TxFamily_E = FamilyOf(pShared_X->pDevice_X[TxDevice_UL]);
  for (uint32_t d = 0; d < SIM_STREAM_DEVICES; ++d) {
    SimDevice &Receiver_X = pShared_X->pDevice_X[d];
    const SimStreamDevice &Stream_X = pShared_X->Stream_X.pDevice_X[d];
    if (FamilyOf(Receiver_X) == FAMILY_NONE || FamilyOf(Receiver_X) == TxFamily_E)
      continue;
    for (uint32_t Rx_UL = 0; Rx_UL < SIM_CHANNELS; ++Rx_UL) {
      uint32_t Input_UL = 0;
      if (Stream_X.pRxLoopback_UL[Rx_UL] != Tx_UL + 1 || Stream_X.pRxLoopbackDevice_UL[Rx_UL] != TxDevice_UL + 1 ||
          !DvInput(Receiver_X, Rx_UL, &Input_UL))
        continue;
      uint32_t *pStore_UL = LinkStore(Receiver_X, Rx_UL);
      SimDvLinkEnd End_X{};
      // LinkEnd may have filled End_X with what another output sent earlier, so the whole end is
      // replaced and no old received bits survive. Channel 3 of device 1 is recorded as 0x203.
      if (!LinkEnd(pShared_X, d, Rx_UL, &End_X))
        End_X = SimDvLinkEnd{(TxDevice_UL + 1) << 8 | Tx_UL, 0, {}};
      End_X.Received_UL |= 1u << Kind_E;
      if (Kind_E == SIM_DV_INFOFRAME_AUDIO)
        std::memcpy(End_X.pAudioInfoFrame_UB, Frame_X.pData_UB + 1, sizeof(End_X.pAudioInfoFrame_UB));
      std::memcpy(pStore_UL, &End_X, sizeof(End_X));
      CSimBoardStore Store_X(pNamespace_c, d);
      if (Store_X.IsValid())
        Store_X.State().Dv_X.pInput_X[Input_UL].pInfoFrame_X[Kind_E] = Frame_X;
    }
  }
}

// The stored From_UL must agree with the present wiring, so rewiring a channel needs no clearing
// of its store. A loopback with device word 0, the device's own, gives false. *pEnd_X may be
// filled even then and counts only on true.
bool LinkEnd(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, SimDvLinkEnd *pEnd_X) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS)
    return false;
  const SimStreamDevice &Stream_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  const SimDevice &Device_X = pShared_X->pDevice_X[Device_UL];
  std::memcpy(pEnd_X, &Device_X.pRegister_UL[BAR1][(LINK_STORE + LINK_STRIDE * Rx_UL) / 4], sizeof(*pEnd_X));
  // What an output that is no longer wired to the channel sent is gone.
  const uint32_t Wire_UL = Stream_X.pRxLoopback_UL[Rx_UL], From_UL = Stream_X.pRxLoopbackDevice_UL[Rx_UL];
  return Wire_UL != 0 && From_UL != 0 && pEnd_X->From_UL == (From_UL << 8 | (Wire_UL - 1)) &&
         pEnd_X->Received_UL != 0;
}

// A tail shorter than a frame is dropped: 100 bytes give 3 frames, 96 bytes. Entries are 4 bytes
// in each layout, so the output is as long as the frames read.
uint32_t ConvertAudio(SIM_DV_ENTRIES From_E, const uint8_t *pIn_UB, uint32_t Bytes_UL, SIM_DV_ENTRIES To_E,
                      uint8_t *pOut_UB, uint8_t *pStatus_UB) {
  const uint32_t Frames_UL = Bytes_UL / FRAME_BYTES;
  std::memset(pStatus_UB, 0, 8);
  int64_t Start_LL = -1;
  for (uint32_t f = 0; f < Frames_UL; ++f) {
    // A block starts at a frame: on every valid channel of it (DisplayPort
    // entries mark it on the even ones only).
    LINK_SAMPLE pFrame_X[CHANNELS];
    bool Start_B = false;
    // All eight entries are read before the first is written, because a start found on a later
    // channel must also mark the earlier ones.
    for (uint32_t c = 0; c < CHANNELS; ++c) {
      pFrame_X[c] = ReadEntry(From_E, pIn_UB + f * FRAME_BYTES + 4 * c, c);
      Start_B = Start_B || pFrame_X[c].BlockStart_B;
    }
    for (uint32_t c = 0; c < CHANNELS; ++c) {
      pFrame_X[c].BlockStart_B = Start_B && pFrame_X[c].Valid_B;
      WriteEntry(To_E, pFrame_X[c], c, pOut_UB + f * FRAME_BYTES + 4 * c);
    }
    // The channel status: channel 0's bits in the 64 frames from the first
    // block start.
    if (Start_LL < 0 && Start_B && f + 64 <= Frames_UL)
      Start_LL = f;
    // One bit a frame, lowest bit first: 10 frames after the start is byte 1, bit 2. A start with
    // fewer than 64 frames from it on is not taken, so the status is never partial.
    if (Start_LL >= 0 && f < Start_LL + 64 && pFrame_X[0].Status_B)
      pStatus_UB[(f - Start_LL) / 8] |= static_cast<uint8_t>(1u << ((f - Start_LL) % 8));
  }
  return Frames_UL * FRAME_BYTES;
}

bool CarryAudio(SimShared *pShared_X, uint32_t TxDevice_UL, uint32_t Tx_UL, uint32_t RxDevice_UL, uint32_t Rx_UL,
                const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL,
                uint32_t *pDriverWord_UL, uint32_t *pCaptured_UL) {
  if (TxDevice_UL >= SIM_STREAM_DEVICES || RxDevice_UL >= SIM_STREAM_DEVICES)
    return false;
  const SimDevice &Tx_X = pShared_X->pDevice_X[TxDevice_UL];
  SimDevice &Rx_X = pShared_X->pDevice_X[RxDevice_UL];
  const SIM_DV_ENTRIES From_E = AudioEntries(Tx_X, Tx_UL, true), To_E = AudioEntries(Rx_X, Rx_UL, false);
  if (From_E == SIM_DV_ENTRIES_NONE || To_E == SIM_DV_ENTRIES_NONE || FamilyOf(Tx_X) == FamilyOf(Rx_X))
    return false;
  uint8_t pStatus_UB[8] = {};
  *pCaptured_UL = ConvertAudio(From_E, pPlayed_UB, std::min(Played_UL, Bytes_UL), To_E, pOut_UB, pStatus_UB);
  // Conversion keeps the size, so cutting the input to Bytes_UL also bounds the output; zeroing
  // the rest keeps older samples out of the buffer.
  std::memset(pOut_UB + *pCaptured_UL, 0, Bytes_UL - *pCaptured_UL);
  uint32_t InfoFrame_UL = 0, Status_UL = 0;
  StatusWords(FamilyOf(Rx_X), &InfoFrame_UL, &Status_UL);
  SimDvLinkEnd End_X{};
  // LinkEnd is already true when an infoframe of another kind arrived, so the audio bit is tested
  // too; without it the words are cleared and do not keep an earlier set's values.
  const bool Audio_B =
      LinkEnd(pShared_X, RxDevice_UL, Rx_UL, &End_X) && (End_X.Received_UL & (1u << SIM_DV_INFOFRAME_AUDIO)) != 0;
  if (Audio_B)
    std::memcpy(&pDriverWord_UL[InfoFrame_UL], End_X.pAudioInfoFrame_UB, 8);
  else
    std::memset(&pDriverWord_UL[InfoFrame_UL], 0, 8);
  std::memcpy(&pDriverWord_UL[Status_UL], pStatus_UB, sizeof(pStatus_UB));
  return true;
}

namespace {
// Device and channel of the output a receive channel is wired to; false
// when none is.
bool WiredOutput(const SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint32_t *pTxDevice_UL,
                 uint32_t *pTx_UL) {
  // The wiring words hold numbers plus one, and a device word of 0 means the channel's own device:
  // words 3 and 0 on device 2 name transmit channel 2 of device 2. Device_UL and Rx_UL must
  // already be in range.
  const SimStreamDevice &D_X = pShared_X->Stream_X.pDevice_X[Device_UL];
  if (D_X.pRxLoopback_UL[Rx_UL] == 0)
    return false;
  *pTx_UL = D_X.pRxLoopback_UL[Rx_UL] - 1;
  *pTxDevice_UL = D_X.pRxLoopbackDevice_UL[Rx_UL] != 0 ? D_X.pRxLoopbackDevice_UL[Rx_UL] - 1 : Device_UL;
  return *pTxDevice_UL < SIM_STREAM_DEVICES && *pTx_UL < SIM_CHANNELS;
}
} // namespace

bool DvPeriod(uint64_t TotalPixels_ULL, uint64_t ClockNum_ULL, uint64_t ClockDen_ULL, uint64_t *pNum_ULL,
              uint64_t *pDen_ULL) {
  if (TotalPixels_ULL == 0 || ClockNum_ULL == 0 || ClockDen_ULL == 0)
    return false;
  // Rate = ClockNum / (ClockDen x TotalPixels) Hz; period in ns the inverse.
  const long double Rate_d =
      static_cast<long double>(ClockNum_ULL) / (static_cast<long double>(ClockDen_ULL) * TotalPixels_ULL);
  // With 2475000 pixels, 148500000 Hz is 60 Hz and gives 1000000000 / 60. 148352000 Hz is about
  // 59.9402 Hz, nearly 1000 ppm from 60 but 2.4 ppm from 60 / 1.001, and gives 1001000000 / 60.
  const uint64_t Whole_ULL = static_cast<uint64_t>(Rate_d + 0.5L);
  const uint64_t Slow_ULL = static_cast<uint64_t>(Rate_d * 1.001L + 0.5L);
  auto Near = [&](long double Exact_d) { return Exact_d > 0 && std::abs(Rate_d / Exact_d - 1.0L) <= 100e-6L; };
  if (Whole_ULL != 0 && Near(static_cast<long double>(Whole_ULL))) {
    *pNum_ULL = 1000000000ull, *pDen_ULL = Whole_ULL;
  } else if (Slow_ULL != 0 && Near(Slow_ULL / 1.001L)) {
    *pNum_ULL = 1001000000ull, *pDen_ULL = Slow_ULL;
  } else {
    // Other rates keep their exact fraction. The product is built in 128 bits so that one too
    // large for the 64-bit result is refused and not cut short.
    const unsigned __int128 Num_X = static_cast<unsigned __int128>(TotalPixels_ULL) * ClockDen_ULL * 1000000000ull;
    if (Num_X >> 64)
      return false;
    *pNum_ULL = static_cast<uint64_t>(Num_X), *pDen_ULL = ClockNum_ULL;
  }
  return true;
}

void SetOutputPeriod(SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t Num_ULL, uint64_t Den_ULL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Tx_UL >= SIM_CHANNELS)
    return;
  SimStream_NS::SetChannelPeriod(pShared_X, Device_UL, BUFQ_DIRECTION_TX, Tx_UL, Num_ULL, Den_ULL);
  for (uint32_t d = 0; d < SIM_STREAM_DEVICES; ++d)
    for (uint32_t r = 0; r < SIM_CHANNELS; ++r) {
      uint32_t TxDevice_UL = 0, Tx2_UL = 0;
      // The scan includes the device itself, since WiredOutput resolves its own loopbacks too.
      if (WiredOutput(pShared_X, d, r, &TxDevice_UL, &Tx2_UL) && TxDevice_UL == Device_UL && Tx2_UL == Tx_UL)
        SimStream_NS::SetChannelPeriod(pShared_X, d, BUFQ_DIRECTION_RX, r, Num_ULL, Den_ULL);
    }
}

void SetInputPeriod(SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL, uint64_t PluggedNum_ULL,
                    uint64_t PluggedDen_ULL) {
  if (Device_UL >= SIM_STREAM_DEVICES || Rx_UL >= SIM_CHANNELS)
    return;
  uint32_t TxDevice_UL = 0, Tx_UL = 0;
  if (WiredOutput(pShared_X, Device_UL, Rx_UL, &TxDevice_UL, &Tx_UL)) {
    const SimStreamDevice &T_X = pShared_X->Stream_X.pDevice_X[TxDevice_UL];
    // A wired output takes precedence over the plugged signal even if its stored period is 0.
    PluggedNum_ULL = T_X.pTxPeriodNum_ULL[Tx_UL];
    PluggedDen_ULL = T_X.pTxPeriodDen_ULL[Tx_UL];
  }
  SimStream_NS::SetChannelPeriod(pShared_X, Device_UL, BUFQ_DIRECTION_RX, Rx_UL, PluggedNum_ULL, PluggedDen_ULL);
}

} // namespace SimDvLink_NS
