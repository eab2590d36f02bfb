// What a program plays on a DVB-ASI output arrives: on every variant of the
// simulator's table with ASI channels, known transport streams are played
// through the public calls on an ASI transmitter looped back to the ASI
// receiver of its channel, and what the receiver captures is compared with
// them, four slots in a row, on the virtual clock:
// - 188-byte, 204-byte and raw streams (and the two conversions between
//   188 and 204 bytes), packet for packet and byte for byte;
// - the receive time stamps, on the board's system time clock at the bit
//   rate played;
// - the PID filter: the packets it keeps and those it drops;
// - the transmitter's bit rate as set and the receiver's as measured;
// and every refusal a program meets on the way (a packet type, buffer size,
// bit rate or PID out of range, a property of the other direction, an
// SDI-only channel or board asked for ASI). One test case a variant: one
// process each (see tests/conformance/README.md, "DVB-ASI").

#include "conformance/ConformanceFixture.h"

#include "ZephrinHD_Asi.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace Conformance_NS;

// One row of the table: the variant the fixture opens (its SDI pair finds
// the board's transmitter as for every kind) and the ASI channels it plays
// on, each transmitter looped back to the receiver of its channel; the
// channels a program may ask for ASI that have none (SDI only).
struct ASI_VARIANT {
  VARIANT Variant_X;
  std::vector<uint32_t> Asi, SdiOnly;
  bool AsiBoard_B; // the board has the ASI personality at all
};

const ASI_VARIANT ASI_VARIANTS[] = {
    {{"QuarlF_SdiAsi", "quarlf-asisdi:loopback=1", 2, 0}, {0, 1, 2}, {}, true},
    {{"QuarlF_SdiAsi_9", "quarlf-asisdi:rx=9:tx=9:loopback=1", 2, 0}, {0}, {8}, true},
    {{"QuarlF_SdiAsi_12", "quarlf-asisdi:rx=12:tx=12:loopback=1", 2, 0}, {0}, {8, 11}, true},
    {{"QuarlF_85", "quarlf:model=85:rx=2:tx=2:loopback=1", 0, 0}, {}, {0, 1}, false},
};

constexpr uint32_t SLOTS = 4, PACKETS = 16, BITRATE = 27000000, STC_HZ = 27000000;
constexpr uint32_t PIDS[] = {0x100, 0x101, 0x1FFF, 0x12};

// Packet k of the stream a run plays: the sync byte, a PID of four in turn,
// the continuity counter of that PID, a payload that names the run and the
// packet; Size_UL bytes (188 or 204).
void FillPacket(uint8_t *p, uint32_t Size_UL, uint32_t Run_UL, uint32_t k) {
  const uint32_t Pid_UL = PIDS[k % 4];
  p[0] = 0x47;
  p[1] = static_cast<uint8_t>(Pid_UL >> 8);
  p[2] = static_cast<uint8_t>(Pid_UL);
  p[3] = static_cast<uint8_t>(0x10 | ((k / 4) & 0x0F));
  for (uint32_t i = 4; i < Size_UL; ++i)
    p[i] = static_cast<uint8_t>((Run_UL + 1) * 131 + k * 7 + i * 13 + (k >> 8));
}
// Byte i of a raw stream.
uint8_t RawByte(uint32_t Run_UL, uint32_t i) {
  return static_cast<uint8_t>((Run_UL + 3) * 0x9E3779B9u ^ (i * 2654435761u) >> 13);
}

// How a run sets its pair up, and what it plays and expects.
struct ASI_RUN {
  const char *pName_c;
  uint32_t PacketType_UL;
  uint32_t PlayedBytes_UL, ReceivedBytes_UL; // a packet each side (1: raw)
  bool Stamps_B;
  std::vector<int32_t> Filter; // empty: no filter; ends with -1 when given
  bool Raw_B() const { return PlayedBytes_UL == 1; }
};

uint32_t PidOf(uint32_t k) { return PIDS[k % 4]; }

// A whole list: 256 PIDs and no -1, the played PID 0x12 the last of them.
std::vector<int32_t> FullList() {
  std::vector<int32_t> Pids;
  for (int32_t Pid_i = 0x200; Pids.size() < 255; ++Pid_i)
    Pids.push_back(Pid_i);
  Pids.push_back(0x12);
  return Pids;
}

// The runs of each ASI channel.
const ASI_RUN RUNS[] = {
    {"188-byte packets", ZEP_ASI_PKT_188, 188, 188, false, {}},
    {"204-byte packets", ZEP_ASI_PKT_204, 204, 204, false, {}},
    {"raw stream", ZEP_ASI_PKT_RAW, 1, 1, false, {}},
    {"188 bytes played as 204", ZEP_ASI_PKT_188e204, 188, 188, false, {}},
    {"204 bytes received as 188", ZEP_ASI_PKT_204d188, 204, 188, false, {}},
    {"188-byte packets, time stamps", ZEP_ASI_PKT_188, 188, 188, true, {}},
    {"204-byte packets, time stamps", ZEP_ASI_PKT_204, 204, 204, true, {}},
    {"raw stream, time stamps", ZEP_ASI_PKT_RAW, 1, 1, true, {}},
    {"PID filter 0x100, 0x1FFF", ZEP_ASI_PKT_188, 188, 188, false, {0x100, 0x1FFF, -1}},
    {"PID filter 0x12, 204 bytes, time stamps", ZEP_ASI_PKT_204, 204, 204, true, {0x12, -1}},
    {"PID filter of no PID (-1 first)", ZEP_ASI_PKT_188, 188, 188, false, {-1}},
    {"PID filter of 256 PIDs, 0x12 the last", ZEP_ASI_PKT_188, 188, 188, false, FullList()},
};

class AsiConformanceTest : public CConformanceTest {
protected:
  const ASI_VARIANT &Row() const {
    for (const ASI_VARIANT &V : ASI_VARIANTS)
      if (std::strcmp(V.Variant_X.pName_c, GetParam().pName_c) == 0)
        return V;
    return ASI_VARIANTS[0];
  }
  void Play(uint32_t Channel_UL, const ASI_RUN &Run_X, uint32_t RunIndex_UL);
  void Bitrates(uint32_t Channel_UL);
  void Refusals(uint32_t Channel_UL);
  void SdiOnly(uint32_t Channel_UL);

  static uint64_t StcOf(const uint8_t *p) {
    uint32_t Lsw_UL = 0, Msw_UL = 0;
    std::memcpy(&Lsw_UL, p, 4);
    std::memcpy(&Msw_UL, p + 4, 4);
    const uint64_t Base_ULL = uint64_t{Lsw_UL} >> 9 | uint64_t{Msw_UL} << 23;
    return Base_ULL * 300 + (Lsw_UL & 0x1FF);
  }
  uint64_t StcNow() {
    ZEP_ASI_TIMESTAMP Stc_X = {};
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSTC(mBoard, &Stc_X)) << ErrorText();
    return ((uint64_t{Stc_X.BaseMsb_UB} << 32) | Stc_X.BaseLsb_UL) * 300 + Stc_X.Extension_UW;
  }
  bool Set(void *Stream, uint32_t Property_UL, uint32_t Value_UL) {
    const uint32_t Code_UL = ZEP_SetStreamProperty(Stream, Property_UL, Value_UL);
    EXPECT_EQ(ZEPERR_NOERROR, Code_UL) << "property " << std::hex << Property_UL << std::dec << " = " << Value_UL
                                       << ": " << ErrorText();
    return Code_UL == ZEPERR_NOERROR;
  }
  // Opens the channel's ASI pair, the transmitter first: on an SDI/ASI
  // channel it turns the channel to ASI, which the receiver then follows.
  bool OpenAsi(CStreamPair &Pair_X, uint32_t Channel_UL) {
    REFUSAL Refusal_X;
    int32_t Lock_i = -1;
    const bool Refused_B =
        Refusal_X.Record("open TX", ZEP_OpenStreamHandle(mBoard, TX_TYPES[Channel_UL], ZEP_ASI_STPROC_DEFAULT, &Lock_i,
                                                         &Pair_X.Tx, nullptr)) ||
        Refusal_X.Record("open RX", ZEP_OpenStreamHandle(mBoard, RX_TYPES[Channel_UL], ZEP_ASI_STPROC_DEFAULT, &Lock_i,
                                                         &Pair_X.Rx, nullptr));
    EXPECT_FALSE(Refused_B) << Refusal_X.Call << " refused " << Refusal_X.Code_UL << ": " << Refusal_X.Text;
    return !Refused_B;
  }
};

// Locks the next slot of a started stream and finds its transport-stream
// buffer; false (with a failure) when the slot does not come.
bool LockStream(void *Stream, void **pSlot, uint8_t **ppBuffer_UB, uint32_t *pSize_UL) {
  const uint32_t Lock_UL = ZEP_LockSlotHandle(Stream, pSlot);
  EXPECT_EQ(ZEPERR_NOERROR, Lock_UL) << ErrorText();
  if (Lock_UL != ZEPERR_NOERROR)
    return false;
  TimeSlot(Stream, *pSlot);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(*pSlot, ZEP_ASI_BT_TS, ppBuffer_UB, pSize_UL)) << ErrorText();
  return true;
}

// Plays SLOTS slots of a run on the channel's transmitter and compares what
// its receiver captures with them.
void AsiConformanceTest::Play(uint32_t Channel_UL, const ASI_RUN &Run_X, uint32_t RunIndex_UL) {
  SCOPED_TRACE(std::string("channel ") + std::to_string(Channel_UL) + ", " + Run_X.pName_c);
  const int FailedBefore_i = FailedParts();
  CStreamPair Pair_X;
  if (!OpenAsi(Pair_X, Channel_UL))
    return;
  const uint32_t Stamp_UL = Run_X.Stamps_B ? 8 : 0;
  // Raw streams: 2,048 bytes a slot (18,432 received with a stamp a byte);
  // else PACKETS packets a slot.
  const uint32_t Units_UL = Run_X.Raw_B() ? 2048 : PACKETS;
  const uint32_t TxBytes_UL = Units_UL * Run_X.PlayedBytes_UL;
  const uint32_t RxBytes_UL = Units_UL * (Run_X.ReceivedBytes_UL + Stamp_UL);
  if (!Set(Pair_X.Tx, ZEP_ASI_SP_PACKET_TYPE, Run_X.PacketType_UL) ||
      !Set(Pair_X.Rx, ZEP_ASI_SP_PACKET_TYPE, Run_X.PacketType_UL) ||
      !Set(Pair_X.Tx, ZEP_ASI_SP_BUFFER_SIZE, TxBytes_UL) || !Set(Pair_X.Rx, ZEP_ASI_SP_BUFFER_SIZE, RxBytes_UL) ||
      !Set(Pair_X.Tx, ZEP_ASI_SP_BITRATE, BITRATE) || !Set(Pair_X.Rx, ZEP_ASI_SP_RX_TIMESTAMP, Run_X.Stamps_B))
    return;
  std::vector<int32_t> Filter = Run_X.Filter;
  // The units of the stream the receiver keeps.
  auto Kept = [&](uint32_t Global_UL) {
    if (Run_X.Raw_B() || Filter.empty() || Filter[0] == -1)
      return true;
    for (size_t i = 0; i < Filter.size() && Filter[i] != -1; ++i)
      if (static_cast<uint32_t>(Filter[i]) == PidOf(Global_UL))
        return true;
    return false;
  };
  if (!Filter.empty()) {
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Pair_X.Rx, Filter.data())) << ErrorText();
  }
  const uint64_t StcBefore_ULL = StcNow();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();

  // What the stream carries: packet after packet (or byte after byte)
  // across the slots.
  std::vector<uint8_t> Packet(204);
  for (uint32_t n = 0; n < SLOTS; ++n) {
    void *Slot = nullptr;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_TRUE(LockStream(Pair_X.Tx, &Slot, &pBuffer_UB, &Size_UL));
    if (pBuffer_UB != nullptr && Size_UL == TxBytes_UL) {
      for (uint32_t k = 0; k < Units_UL; ++k) {
        if (Run_X.Raw_B())
          pBuffer_UB[k] = RawByte(RunIndex_UL, n * Units_UL + k);
        else
          FillPacket(pBuffer_UB + k * Run_X.PlayedBytes_UL, Run_X.PlayedBytes_UL, RunIndex_UL, n * Units_UL + k);
      }
    } else {
      ADD_FAILURE() << "transmit slot " << n << " holds " << Size_UL << " bytes, not " << TxBytes_UL;
    }
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  SimControl_NS::AdvanceClockNs((SLOTS + 1) * LONGEST_FRAME_NS);

  // What arrives: the same units in order, those the filter keeps, each
  // with its stamp.
  uint64_t LastStc_ULL = 0;
  uint32_t Kept_UL = 0, LastUnit_UL = 0, LastSlot_UL = 0;
  for (uint32_t n = 0; n < SLOTS; ++n) {
    void *Slot = nullptr;
    uint8_t *pBuffer_UB = nullptr;
    uint32_t Size_UL = 0;
    ASSERT_TRUE(LockStream(Pair_X.Rx, &Slot, &pBuffer_UB, &Size_UL));
    void *pStatus = nullptr;
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotStatus(Slot, &pStatus)) << ErrorText();
    if (pStatus != nullptr) {
      EXPECT_EQ(8u, static_cast<ZEP_ASI_SLOTSTATUS *>(pStatus)->Size_UL);
    }
    // The slot holds the bytes of the units kept.
    const uint32_t Unit_UL = Run_X.ReceivedBytes_UL;
    uint32_t Expected_UL = 0;
    for (uint32_t k = 0; k < Units_UL; ++k)
      Expected_UL += Kept(n * Units_UL + k) ? Unit_UL + Stamp_UL : 0;
    if (pBuffer_UB == nullptr || Size_UL != Expected_UL) {
      ADD_FAILURE() << "receive slot " << n << " holds " << Size_UL << " bytes, not " << Expected_UL;
      ZEP_UnlockSlotHandle(Slot);
      return;
    }
    uint32_t At_UL = 0, Mismatch_UL = 0;
    for (uint32_t k = 0; k < Units_UL; ++k) {
      const uint32_t Global_UL = n * Units_UL + k;
      if (!Kept(Global_UL))
        continue;
      if (At_UL + Unit_UL + Stamp_UL > Size_UL) {
        ++Mismatch_UL;
        break;
      }
      if (Run_X.Raw_B()) {
        Mismatch_UL += pBuffer_UB[At_UL] != RawByte(RunIndex_UL, Global_UL);
      } else {
        // A 204-byte packet played into a 188-byte receiver arrives as its
        // first 188 bytes; a 188-byte one played as 204 as itself.
        FillPacket(Packet.data(), Run_X.PlayedBytes_UL, RunIndex_UL, Global_UL);
        Mismatch_UL += std::memcmp(Packet.data(), pBuffer_UB + At_UL, Unit_UL) != 0;
      }
      At_UL += Unit_UL;
      ++Kept_UL;
      if (Run_X.Stamps_B) {
        // The system time clock of the unit's first byte: after the one
        // before it by the unit's bits at the bit rate (the 16 bytes a
        // 188-byte receiver drops of a 204-byte packet still on the link).
        const uint64_t Stc_ULL = StcOf(pBuffer_UB + At_UL);
        if (Kept_UL == 1) {
          EXPECT_GE(Stc_ULL, StcBefore_ULL);
        } else if (LastSlot_UL == n) {
          const uint32_t LinkUnit_UL = Run_X.Raw_B() ? 1 : Run_X.PacketType_UL == ZEP_ASI_PKT_188 ? 188 : 204;
          const uint64_t Spacing_ULL = uint64_t{Global_UL - LastUnit_UL} * LinkUnit_UL * 8 * STC_HZ / BITRATE;
          if ((Stc_ULL + 1 < LastStc_ULL + Spacing_ULL || Stc_ULL > LastStc_ULL + Spacing_ULL + 1) &&
              Mismatch_UL++ == 0)
            ADD_FAILURE() << "slot " << n << " unit " << k << ": stamped " << Stc_ULL << ", "
                          << Stc_ULL - LastStc_ULL << " after the one before, not " << Spacing_ULL;
        } else {
          EXPECT_GT(Stc_ULL, LastStc_ULL) << "slot " << n;
        }
        LastStc_ULL = Stc_ULL;
        LastUnit_UL = Global_UL;
        LastSlot_UL = n;
        At_UL += 8;
      }
    }
    EXPECT_EQ(0u, Mismatch_UL) << "slot " << n << ": units other than played";
    ASSERT_EQ(ZEPERR_NOERROR, ZEP_UnlockSlotHandle(Slot)) << ErrorText();
  }
  if (Run_X.Stamps_B) {
    EXPECT_LE(LastStc_ULL, StcNow());
  }
  // A slot of the receiver is its buffer's bytes on the link at the bit
  // rate played (the units a filter drops still pass).
  SLOT_RATE Rate_X;
  const uint32_t LinkUnit_UL = Run_X.Raw_B() ? 1 : Run_X.PacketType_UL == ZEP_ASI_PKT_188 ? 188 : 204;
  Rate_X.Num_ULL = uint64_t{Units_UL} * LinkUnit_UL * 8 * 1000000000ull;
  Rate_X.Den_ULL = BITRATE;
  Rate_X.ParityAsked_B = false;
  Rate_X.NoSubFrame_UL = ZEPERR_NOTIMPLEMENTED;
  Rate_X.Stamped_B = false;
  CheckRate(Run_X.pName_c, Pair_X.Rx, Pair_X.Tx, Rate_X);
  // The receiver reports the packet type it detects on the link, and
  // measures the bit rate played.
  uint32_t Value_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(BITRATE, Value_UL);
  if (!Run_X.Raw_B()) {
    // 188-byte packets on the link for the 188-byte type, 204 for the others.
    EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_PACKET_TYPE, 1, &Value_UL)) << ErrorText();
    EXPECT_EQ(uint32_t(Run_X.PacketType_UL == ZEP_ASI_PKT_188 ? ZEP_ASI_PKT_188 : ZEP_ASI_PKT_204), Value_UL);
  }
  std::printf("channel %u, %s: %s, %u units kept of %u slots\n", Channel_UL, Run_X.pName_c,
              FailedParts() == FailedBefore_i ? "carried" : "FAILED", Kept_UL, SLOTS);
}

// The transmitter's bit rate as set (in bit/s and in millionths through
// its two halves, changed while it runs) and the receiver's as measured over
// a one-second integration period (8 bit/s a byte counted).
void AsiConformanceTest::Bitrates(uint32_t Channel_UL) {
  SCOPED_TRACE("channel " + std::to_string(Channel_UL) + ", bit rate");
  const int FailedBefore_i = FailedParts();
  CStreamPair Pair_X;
  if (!OpenAsi(Pair_X, Channel_UL))
    return;
  uint32_t Value_UL = 1;
  // A stopped transmitter has no bit rate to report.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Tx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(0u, Value_UL);
  if (!Set(Pair_X.Tx, ZEP_ASI_SP_BITRATE, BITRATE) ||
      !Set(Pair_X.Rx, ZEP_ASI_SP_BITRATE_INT_PERIOD, ZEP_ASI_INTPER_1000))
    return;
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Tx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(BITRATE, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(BITRATE, Value_UL);
  // 38,012,345.678901 bit/s through the two halves: the low one is kept, the
  // high one sends both to the running transmitter.
  constexpr uint64_t PRECISE_ULL = 38012345678901ull;
  EXPECT_TRUE(Set(Pair_X.Tx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, static_cast<uint32_t>(PRECISE_ULL)));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(BITRATE, Value_UL) << "the low half alone reached the transmitter";
  EXPECT_TRUE(Set(Pair_X.Tx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, static_cast<uint32_t>(PRECISE_ULL >> 32)));
  uint32_t Msb_UL = 0, Lsb_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Tx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, 1, &Msb_UL));
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Tx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, 1, &Lsb_UL));
  EXPECT_EQ(PRECISE_ULL, uint64_t{Msb_UL} << 32 | Lsb_UL);
  uint32_t Measured_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_BITRATE, 1, &Measured_UL)) << ErrorText();
  EXPECT_NEAR(38012345.0, static_cast<double>(Measured_UL), 8.0);
  // Out of the board's range, either way.
  for (uint32_t Refused_UL : {99999u, 213902913u}) {
    EXPECT_EQ(static_cast<uint32_t>(ZEPERR_BADARG), ZEP_SetStreamProperty(Pair_X.Tx, ZEP_ASI_SP_BITRATE, Refused_UL));
    EXPECT_NE(std::string::npos, ErrorText().find("Invalid bitrate value")) << ErrorText();
  }
  EXPECT_EQ(static_cast<uint32_t>(ZEPERR_INVALIDPROPERTY),
            ZEP_SetStreamProperty(Pair_X.Rx, ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, 0));
  // What the receiver detects of the link: byte mode (the transmitter's
  // default) and normal polarity.
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_BYTE_MODE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(1u, Value_UL);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_POLARITY, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(uint32_t(ZEP_ASI_POL_NORMAL), Value_UL);
  ZEP_StopStream(Pair_X.Tx);
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Tx, ZEP_ASI_SP_BITRATE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(0u, Value_UL);
  // Packet mode, from the next start.
  EXPECT_TRUE(Set(Pair_X.Tx, ZEP_ASI_SP_BYTE_MODE, 0));
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_BYTE_MODE, 1, &Value_UL)) << ErrorText();
  EXPECT_EQ(0u, Value_UL);
  ZEP_StopStream(Pair_X.Tx);
  std::printf("channel %u, bit rate: %s (set 27,000,000 and 38,012,345.678901 bit/s, measured %u)\n", Channel_UL,
              FailedParts() == FailedBefore_i ? "carried" : "FAILED", Measured_UL);
}

// The library's text on one line.
std::string OneLine(std::string Text) {
  while (!Text.empty() && Text.back() == '\n')
    Text.pop_back();
  for (size_t At = Text.find('\n'); At != std::string::npos; At = Text.find('\n', At))
    Text.replace(At, 1, " | ");
  return Text.empty() ? "(no text)" : Text;
}

// A refusal: its code and, where one is given, the reason.
void ExpectRefused(const std::string &What, uint32_t Expected_UL, uint32_t Code_UL, const char *pText_c) {
  const std::string Text = OneLine(ErrorText());
  EXPECT_EQ(Expected_UL, Code_UL) << What << ": " << Text;
  if (pText_c != nullptr) {
    EXPECT_NE(std::string::npos, Text.find(pText_c)) << What << ": " << Text;
  }
  std::printf("%s: refused %u: %s\n", What.c_str(), Code_UL, Text.c_str());
}

// What the program is refused on an ASI channel.
void AsiConformanceTest::Refusals(uint32_t Channel_UL) {
  SCOPED_TRACE("channel " + std::to_string(Channel_UL) + ", refusals");
  const std::string On = "channel " + std::to_string(Channel_UL) + ", ";
  {
    CStreamPair Pair_X;
    if (!OpenAsi(Pair_X, Channel_UL))
      return;
    ExpectRefused(On + "packet type 5", ZEPERR_BADARG, ZEP_SetStreamProperty(Pair_X.Tx, ZEP_ASI_SP_PACKET_TYPE, 5),
                  "Invalid packet type value (00000005h)");
    ExpectRefused(On + "buffer size 2,047", ZEPERR_BADARG,
                  ZEP_SetStreamProperty(Pair_X.Rx, ZEP_ASI_SP_BUFFER_SIZE, 2047), "Invalid buffer size value");
    ExpectRefused(On + "buffer size 3,000", ZEPERR_BADARG,
                  ZEP_SetStreamProperty(Pair_X.Tx, ZEP_ASI_SP_BUFFER_SIZE, 3000), "Invalid buffer size value");
    ExpectRefused(On + "time stamps on the transmitter", ZEPERR_RXPROPERTY,
                  ZEP_SetStreamProperty(Pair_X.Tx, ZEP_ASI_SP_RX_TIMESTAMP, 1),
                  "This property is only available on a reception stream");
    ExpectRefused(On + "polarity set on the transmitter", ZEPERR_RXPROPERTY,
                  ZEP_SetStreamProperty(Pair_X.Tx, ZEP_ASI_SP_POLARITY, 0),
                  "Set of this property is only available on a reception stream");
    int32_t Pids[] = {0x100, -1};
    ExpectRefused(On + "PID filter on the transmitter", ZEPERR_RXPROPERTY, ZEP_SetPIDFilter(Pair_X.Tx, Pids),
                  "This property is only available on a reception stream");
    int32_t Wrong[] = {0x100, 8193, 8192, -1};
    ExpectRefused(On + "PID 8193", ZEPERR_BADARG, ZEP_SetPIDFilter(Pair_X.Rx, Wrong), "Invalid PID 8193");
    // The local ASI clock is a choice of the SDI/ASI channels' transmitters.
    ExpectRefused(On + "local clock on the receiver", ZEPERR_BADCONFIG,
                  ZEP_SetStreamProperty(Pair_X.Rx, ZEP_ASI_SP_USE_LOCAL_CLK, 1), nullptr);
    if (Channel_UL < 2)
      ExpectRefused(On + "local clock on an ASI-only transmitter", ZEPERR_BADCONFIG,
                    ZEP_SetStreamProperty(Pair_X.Tx, ZEP_ASI_SP_USE_LOCAL_CLK, 1), nullptr);
    else
      EXPECT_TRUE(Set(Pair_X.Tx, ZEP_ASI_SP_USE_LOCAL_CLK, 1));
    uint32_t Value_UL = 0;
    ExpectRefused(On + "packet type of a receiver without signal", ZEPERR_BADINPUTSIGNAL,
                  ZEP_GetStreamPropertyEx(Pair_X.Rx, ZEP_ASI_SP_PACKET_TYPE, 1, &Value_UL), nullptr);
    // 3,072 bytes: a multiple of 64, not of 188 (nor of 196 with stamps).
    EXPECT_TRUE(Set(Pair_X.Tx, ZEP_ASI_SP_BUFFER_SIZE, 3072));
    ExpectRefused(On + "3,072-byte buffer of 188-byte packets", ZEPERR_BADCONFIG,
                  ZEP_StartStream(Pair_X.Tx), "Invalid buffer size 3072");
    EXPECT_TRUE(Set(Pair_X.Rx, ZEP_ASI_SP_BUFFER_SIZE, 3008));
    EXPECT_TRUE(Set(Pair_X.Rx, ZEP_ASI_SP_RX_TIMESTAMP, 1));
    ExpectRefused(On + "3,008-byte buffer of 188-byte packets with time stamps", ZEPERR_BADCONFIG,
                  ZEP_StartStream(Pair_X.Rx), "Invalid buffer size 3008");
  }
  // An ASI channel opened for SDI.
  void *Stream = nullptr;
  int32_t Lock_i = -1;
  const uint32_t Code_UL =
      ZEP_OpenStreamHandle(mBoard, RX_TYPES[Channel_UL], ZEP_SDI_STPROC_DISJOINED_VIDEO, &Lock_i, &Stream, nullptr);
  EXPECT_NE(static_cast<uint32_t>(ZEPERR_NOERROR), Code_UL);
  std::printf("%sopened for SDI: refused %u: %s\n", On.c_str(), Code_UL, OneLine(ErrorText()).c_str());
  if (Stream != nullptr)
    ZEP_CloseStreamHandle(Stream);
}

// A channel without ASI asked for it, on an ASI board or not: a board
// without the ASI personality refuses both streams; on the SDI/ASI board the
// transmitter cannot turn the channel to ASI, and the receiver follows the
// channel's mode (SDI), which the ASI processing does not match (33, no
// text).
void AsiConformanceTest::SdiOnly(uint32_t Channel_UL) {
  const std::string On = "channel " + std::to_string(Channel_UL) + " (SDI only), ";
  const bool AsiBoard_B = Row().AsiBoard_B;
  for (const bool Rx_B : {false, true}) {
    void *Stream = nullptr;
    int32_t Lock_i = -1;
    const uint32_t Code_UL = ZEP_OpenStreamHandle(mBoard, Rx_B ? RX_TYPES[Channel_UL] : TX_TYPES[Channel_UL],
                                                  ZEP_ASI_STPROC_DEFAULT, &Lock_i, &Stream, nullptr);
    ExpectRefused(On + (Rx_B ? "receiver" : "transmitter") + " opened for ASI",
                  !AsiBoard_B ? ZEPERR_BADARG : Rx_B ? ZEPERR_BADCONFIG : ZEPERR_BADARG, Code_UL,
                  !AsiBoard_B ? "This board doesn't handle this board extension (04000000h)"
                  : Rx_B      ? nullptr
                              : "has no ASI registers: it runs SDI only");
    if (Stream != nullptr)
      ZEP_CloseStreamHandle(Stream);
  }
}

TEST_P(AsiConformanceTest, Asi) {
  const ASI_VARIANT &V = Row();
  for (uint32_t Channel_UL : V.Asi) {
    for (size_t r = 0; r < sizeof(RUNS) / sizeof(RUNS[0]); ++r)
      Play(Channel_UL, RUNS[r], static_cast<uint32_t>(r));
    Bitrates(Channel_UL);
    Refusals(Channel_UL);
  }
  for (uint32_t Channel_UL : V.SdiOnly)
    SdiOnly(Channel_UL);
  ZEP_ASI_TIMESTAMP Stc_X = {};
  if (!V.AsiBoard_B)
    ExpectRefused("system time clock of a board without ASI", ZEPERR_INVALIDHANDLE, ZEP_GetSTC(mBoard, &Stc_X),
                  "Invalid board handle");
}

std::vector<VARIANT> Rows() {
  std::vector<VARIANT> Rows;
  for (const ASI_VARIANT &V : ASI_VARIANTS)
    Rows.push_back(V.Variant_X);
  return Rows;
}

INSTANTIATE_TEST_SUITE_P(Variants, AsiConformanceTest, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

// The long run: 188-byte packets on the first ASI channel of the SDI/ASI
// board, slot after slot, each slot a burst of programme packets (none,
// one, four, a whole slot of them, and back) padded with null packets (PID
// 0x1FFF) that the receiver's PID filter drops; one PID list given in the
// middle (refused: the list is set before the start) and the run goes on.
// What arrives, slot after slot, is the programme packets played, in order
// and byte for byte, each with its stamp of the system time clock.
class AsiLongRunTest : public AsiConformanceTest {};

TEST_P(AsiLongRunTest, LongRun) {
  const ASI_VARIANT &V = Row();
  constexpr uint32_t LONG_SLOTS = 400, REFUSED = 201, RUN = 50;
  static const uint32_t BURSTS[] = {0, 1, 4, PACKETS, PACKETS, 4, 1, 0};
  CStreamPair Pair_X;
  ASSERT_TRUE(OpenAsi(Pair_X, V.Asi[0]));
  ASSERT_TRUE(Set(Pair_X.Tx, ZEP_ASI_SP_PACKET_TYPE, ZEP_ASI_PKT_188) &&
              Set(Pair_X.Rx, ZEP_ASI_SP_PACKET_TYPE, ZEP_ASI_PKT_188) &&
              Set(Pair_X.Tx, ZEP_ASI_SP_BUFFER_SIZE, PACKETS * 188) &&
              Set(Pair_X.Rx, ZEP_ASI_SP_BUFFER_SIZE, PACKETS * (188 + 8)) &&
              Set(Pair_X.Rx, ZEP_ASI_SP_RX_TIMESTAMP, 1) && Set(Pair_X.Tx, ZEP_ASI_SP_BITRATE, BITRATE) &&
              Set(Pair_X.Tx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 4) && Set(Pair_X.Rx, ZEP_CORE_SP_BUFFERQUEUE_DEPTH, 4));
  std::vector<int32_t> Programme = {int32_t(PIDS[0]), int32_t(PIDS[1]), int32_t(PIDS[3]), -1};
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_SetPIDFilter(Pair_X.Rx, Programme.data())) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Tx)) << ErrorText();
  ASSERT_EQ(ZEPERR_NOERROR, ZEP_StartStream(Pair_X.Rx)) << ErrorText();
  // The programme packets as played (with their places on the link), and
  // as they arrive (with their stamps and receive slots).
  std::vector<uint8_t> Played, Arrived;
  std::vector<uint32_t> Link, ArrivedIn;
  std::vector<uint64_t> Stamps;
  uint32_t Programme_UL = 0; // programme packets played so far
  const uint32_t Checked_UL = PlayLongRun(
      Pair_X.Rx, Pair_X.Tx, LONG_SLOTS,
      [&](uint32_t n, void *Slot) {
        uint8_t *pBuffer_UB = nullptr;
        uint32_t Size_UL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ASI_BT_TS, &pBuffer_UB, &Size_UL)) << ErrorText();
        if (pBuffer_UB == nullptr || Size_UL != PACKETS * 188) {
          ADD_FAILURE() << "transmit slot " << n << " holds " << Size_UL << " bytes";
          return;
        }
        const uint32_t Burst_UL = BURSTS[n / 2 % (sizeof(BURSTS) / sizeof(BURSTS[0]))];
        for (uint32_t k = 0; k < PACKETS; ++k) {
          uint8_t *p = pBuffer_UB + k * 188;
          if (k < Burst_UL) {
            // Programme packets skip the null PID of the packets' cycle.
            const uint32_t Global_UL = Programme_UL / 3 * 4 + (Programme_UL % 3 == 2 ? 3 : Programme_UL % 3);
            ++Programme_UL;
            FillPacket(p, 188, RUN, Global_UL);
            Played.insert(Played.end(), p, p + 188);
            Link.push_back(n * PACKETS + k);
            continue;
          }
          std::memset(p, 0xFF, 188);
          p[0] = 0x47;
          p[1] = 0x1F;
          p[2] = 0xFF;
          p[3] = 0x10;
        }
        if (n == REFUSED) {
          std::vector<int32_t> Wrong = {int32_t(PIDS[0]), 8193, -1};
          EXPECT_EQ(ZEPERR_OFFLINEPROPERTY, ZEP_SetPIDFilter(Pair_X.Rx, Wrong.data())) << "PID 8193";
          EXPECT_NE("", ErrorText());
        }
      },
      [&](uint32_t n, void *Slot) {
        uint8_t *pBuffer_UB = nullptr;
        uint32_t Size_UL = 0;
        EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetSlotBuffer(Slot, ZEP_ASI_BT_TS, &pBuffer_UB, &Size_UL)) << ErrorText();
        EXPECT_EQ(0u, Size_UL % (188 + 8)) << "receive slot " << n;
        for (uint32_t At_UL = 0; pBuffer_UB != nullptr && At_UL + 188 + 8 <= Size_UL; At_UL += 188 + 8) {
          Arrived.insert(Arrived.end(), pBuffer_UB + At_UL, pBuffer_UB + At_UL + 188);
          Stamps.push_back(StcOf(pBuffer_UB + At_UL + 188));
          ArrivedIn.push_back(n);
        }
      });
  EXPECT_EQ(LONG_SLOTS, Checked_UL);
  // Every programme packet arrives once, in order; the null packets none.
  ASSERT_EQ(Played.size() / 188, Arrived.size() / 188) << "programme packets played, and arrived";
  for (size_t k = 0; k < Played.size() / 188; ++k)
    if (std::memcmp(Played.data() + 188 * k, Arrived.data() + 188 * k, 188) != 0) {
      ADD_FAILURE() << "programme packet " << k << " arrives other than played";
      break;
    }
  // Their stamps on the system time clock: after the one before, by the
  // bits of the packets between them on the link in one receive slot.
  for (size_t k = 1; k < Stamps.size(); ++k) {
    const uint64_t Spacing_ULL = uint64_t{Link[k] - Link[k - 1]} * 188 * 8 * STC_HZ / BITRATE;
    const bool Right_B = ArrivedIn[k] != ArrivedIn[k - 1] ? Stamps[k] > Stamps[k - 1]
                                                          : Stamps[k] + 1 >= Stamps[k - 1] + Spacing_ULL &&
                                                                Stamps[k] <= Stamps[k - 1] + Spacing_ULL + 1;
    if (!Right_B) {
      ADD_FAILURE() << "programme packet " << k << " stamped " << Stamps[k] - Stamps[k - 1] << " after the one before, "
                    << Spacing_ULL << " on the link";
      break;
    }
  }
  std::printf("channel %u, long run: %u slots, %zu programme packets carried\n", V.Asi[0], Checked_UL,
              Arrived.size() / 188);
}

INSTANTIATE_TEST_SUITE_P(Variants, AsiLongRunTest, ::testing::Values(ASI_VARIANTS[0].Variant_X),
                         [](const ::testing::TestParamInfo<VARIANT> &Info) { return Info.param.pName_c; });

} // namespace
