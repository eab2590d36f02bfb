/*
 * Translates codes between the public interface, the driver and the SDI layer, and turns them into
 * indexes, property numbers or display text. Much of it is position-indexed tables, so the order
 * of a table is its meaning and an entry may not be moved or dropped. Input without a counterpart
 * yields a marker, such as -1, the count value of the target enum or a text of question marks,
 * which callers have to test for. Nothing is stored between calls, so the functions may be called
 * in any order.
 */
#include "Repository/Video/SdiConverters.h"

#include "Repository/Video/ValueSet.h"
#include "Repository/Enums/EnumNames.h"

#include <cmath>
#include <iterator>

using Trelvane::Video::IndexInRuns;
using Trelvane::Video::IndexRun;
using Trelvane::Video::IsBetween;
using Trelvane::Video::IsOneOf;
using Trelvane::Video::LookUp;

namespace {

// Indexed by public source. Sources 20 and 21 share driver source 16, which kPublicOfDriverSource
// turns back into 20, so 21 does not survive a round trip; 12 to 15 have no driver source.
constexpr int32_t kDriverOfPublicSource[] = {0, 2, 3, 14, 4, 5, 6, 7, 8, 9, 15,
                                             1, -1, -1, -1, -1, 10, 11, 12, 13, 16, 16};
constexpr uint32_t kPublicOfDriverSource[] = {0, 11, 1, 2, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19, 3, 10, 20};
// Indexed by receiver, 0 to 11. The gap at 3 and the jump from 9 to 16 skip sources that are not
// plain receivers, so receiver 2 is source 4 and receiver 8 is source 16.
constexpr uint32_t kRxGenlockSources[] = {1, 2, 4, 5, 6, 7, 8, 9, 16, 17, 18, 19};
// Sources 0 to 19; the deprecated ASI sources 12 to 15 read RX4 to RX7.
constexpr int kRxOfGenlockSource[] = {-1, 0, 1, -1, 2, 3, 4, 5, 6, 7, -1, -1, 4, 5, 6, 7, 8, 9, 10, 11};
// Sources 0 to 20; black burst 1, the adjustable local source and the ASI
// sources have no reference.
constexpr uint32_t kReferenceOfSource[] = {14, 1, 2, 0, 3, 4, 5, 6, 7, 8, 14, 14, 14, 14, 14, 14, 9, 10, 11, 12, 13};

// Circuits other than 0 and 1, negative ones included, get the property count, which is no
// property.
uint32_t CircuitProperty(int Circuit_i, uint32_t First_UL, uint32_t Second_UL) {
  if (Circuit_i == 0)
    return First_UL;
  return Circuit_i == 1 ? Second_UL : static_cast<uint32_t>(NB_ZEP_SDI_BOARDPROPERTIES);
}

// The symbolic name of a public value from the generated name tables, for
// values First_UL to the count value; "???" otherwise.
template <typename E> const char *SymbolicName(uint32_t Value_UL, uint32_t First_UL, uint32_t Count_UL) {
  if (Value_UL < First_UL || Value_UL > Count_UL)
    return "???";
  // A missing name is replaced as well, so the result is never null and can be printed directly.
  const char *pName_c = Trelvane::enum_to_string(static_cast<E>(Value_UL)).pString_c;
  return pName_c ? pName_c : "???";
}

// Data-type bits of the buffer types 0 to 75.
constexpr uint32_t kDataTypeOfBufferType[] = {
    0x1,    0x8,    0x2,    0x2,    0x10,   0x10,   0x40,   0x100,  0x100,  0x80,   0x200,  0x200,  // 0..11
    0x4,    0x20,   0x2,    0x2,    0x10,   0x10,   0x100,  0x100,  0x200,  0x200,  0x400,  0x800,  // 12..23
    0x1000, 0x2000, 0x4000, 0x8000,                                                                 // 24..27
    0x10,   0x10,   0x10,   0x10,   0x10,   0x10,   0x10,   0x10,                                   // 28..35
    0x10,   0x10,   0x10,   0x10,   0x10,   0x10,   0x10,   0x10,                                   // 36..43
    0x100,  0x100,  0x100,  0x100,  0x100,  0x100,  0x100,  0x100,                                  // 44..51
    0x200,  0x200,  0x200,  0x200,  0x200,  0x200,  0x200,  0x200,                                  // 52..59
    0x1,    0x1,    0x1,    0x8,    0x8,    0x8,    0x40,   0x40,   0x40,   0x80,   0x80,   0x80,   // 60..71
    0x1,    0x8,    0x40,   0x80,                                                                   // 72..75
};
// A buffer type added without an entry stops the build here instead of being reported as unknown
// at run time.
static_assert(std::size(kDataTypeOfBufferType) == NB_ZEP_SDI_BUFFERTYPE, "one bit per buffer type");

// The 48 ANC buffer types that carry a sample type, in buffer-type order.
constexpr uint32_t kAncTypes[] = {2,  3,  4,  5,  7,  8,  10, 11, 14, 15, 16, 17, 18, 19, 20, 21,
                                  28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43,
                                  44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59};
// Playlist types of sub-frames 0 and 1 (B and B + 1) of each.
constexpr int32_t kFirstSubframePlaylist[] = {8,   10,  12,  14,  24,  26,  28,  30,  36,  38,  40,  42,
                                              52,  54,  56,  58,  62,  64,  74,  76,  68,  70,  80,  82,
                                              86,  88,  98,  100, 92,  94,  104, 106, 110, 112, 116, 118,
                                              122, 124, 128, 130, 134, 136, 140, 142, 146, 148, 152, 154};
static_assert(std::size(kAncTypes) == std::size(kFirstSubframePlaylist), "one playlist base per ANC type");

// The position found here, not the buffer type itself, is what the playlist numbers are computed
// from; types 12, 13, 22 and 23, for instance, are absent and give -1.
int AncTypeIndex(uint32_t BufferType_UL) {
  for (std::size_t Index = 0; Index < std::size(kAncTypes); Index++)
    if (kAncTypes[Index] == BufferType_UL)
      return static_cast<int>(Index);
  return -1;
}

// A plain cast would cut towards zero; this takes 5.5 to 6 and -5.5 to -6. The rounded value has
// to fit an int.
int RoundHalfAway(double Value_d) { return static_cast<int>(std::round(Value_d)); }

} // namespace

int32_t ZEP2DRV_GenlockClockSource(uint32_t Source_UL) { return LookUp(kDriverOfPublicSource, Source_UL, -1); }

uint32_t DRV2ZEP_GenlockClockSource(uint32_t DriverSource_UL) {
  return LookUp(kPublicOfDriverSource, DriverSource_UL, static_cast<uint32_t>(NB_ZEP_GENLOCKSOURCES));
}

bool IsFreerun(uint32_t Source_UL) { return Source_UL == ZEP_GENLOCK_LOCAL; }
// The overload is chosen by argument type. A driver source held in a plain uint32_t would be read
// as a public one: driver 1 is the adjustable local source, public 1 is Rx0.
bool IsFreerun(GENLOCK_CLOCK_SOURCE DriverSource_E) {
  return IsFreerun(DRV2ZEP_GenlockClockSource(DriverSource_E));
}

// Wider than IsFreerun, which does not accept the adjustable local source.
bool IsLocalGenlockSource(uint32_t Source_UL) {
  return Source_UL == ZEP_GENLOCK_LOCAL || Source_UL == ZEP_GENLOCK_LOCAL_ADJUSTABLE;
}
bool IsLocalGenlockSource(GENLOCK_CLOCK_SOURCE DriverSource_E) {
  return IsLocalGenlockSource(DRV2ZEP_GenlockClockSource(DriverSource_E));
}

uint32_t GetRxGnlkSrc(int Rx_i) {
  return LookUp(kRxGenlockSources, Rx_i, static_cast<uint32_t>(NB_ZEP_GENLOCKSOURCES));
}

// Undoes GetRxGnlkSrc for receivers 0 to 11. The reverse does not hold for the ASI sources: 12
// gives receiver 4, and receiver 4 gives source 6.
int GetGnlkRxSrcIdx(uint32_t Source_UL) { return LookUp(kRxOfGenlockSource, Source_UL, -1); }

// Unlike GetGnlkRxSrcIdx, this gives the ASI sources no receiver: source 12 has receiver index 4
// there but no reference here.
_SDI_REFERENCE GnlkSrc2SdiRef(uint32_t Source_UL) {
  return static_cast<_SDI_REFERENCE>(LookUp(kReferenceOfSource, Source_UL, static_cast<uint32_t>(SDI_REFERENCE_NONE)));
}

_SDI_REFERENCE RxChnIdx2SdiRef(int Rx_i) {
  return Rx_i >= 0 && Rx_i < 12 ? static_cast<_SDI_REFERENCE>(SDI_REFERENCE_RX0 + Rx_i) : SDI_REFERENCE_NONE;
}

// References 1 to 12 stand for receivers 0 to 11, hence the subtraction; reference 0, which black
// burst uses, is not a receiver and gives -1.
int SdiRef2RxChnIdx(uint32_t Reference_UL) {
  return IsBetween(Reference_UL, 1, 12) ? static_cast<int>(Reference_UL) - 1 : -1;
}

// Both sides number the two divisors alike, so 0 and 1 pass through unchanged; only the marker for
// other values differs between the two directions.
GENLOCK_CLOCK_DIVISOR ZEP2DRV_GenlockClockDivisor(uint32_t Divisor_UL) {
  return Divisor_UL <= 1 ? static_cast<GENLOCK_CLOCK_DIVISOR>(Divisor_UL) : GENLOCK_CLOCK_DIVISOR_INVALID;
}

uint32_t DRV2ZEP_GenlockClockDivisor(uint32_t DriverDivisor_UL) { return DriverDivisor_UL <= 1 ? DriverDivisor_UL : 2; }

const char *ClkDiv2Str(uint32_t Divisor_UL) {
  static constexpr const char *kNames[] = {"EU", "US"};
  return LookUp(kNames, Divisor_UL, "?");
}

uint32_t GetRxHDMISrc(int Rx_i) {
  static constexpr uint32_t kSources[] = {ZEP_HDMISRC_PHYSICAL_RX0, ZEP_HDMISRC_PHYSICAL_RX1};
  return LookUp(kSources, Rx_i, static_cast<uint32_t>(NB_ZEP_HDMISOURCE));
}

uint32_t GetTxHDMISrc(int Tx_i) {
  static constexpr uint32_t kSources[] = {ZEP_HDMISRC_PHYSICAL_TX0, ZEP_HDMISRC_PHYSICAL_TX1, ZEP_HDMISRC_PHYSICAL_TX2,
                                          ZEP_HDMISRC_PHYSICAL_TX3};
  return LookUp(kSources, Tx_i, static_cast<uint32_t>(NB_ZEP_HDMISOURCE));
}

const char *HDMISrc2Str(uint32_t Source_UL) {
  static constexpr const char *kNames[] = {"None", "Rx0", "Rx1", "Tx0", "Tx1", "Tx2", "Tx3",
                                           "Tx0 SBS Tx1", "Tx0 SBS Tx2", "Tx2 SBS Tx3", "Tx1 SBS Tx3"};
  return LookUp(kNames, Source_UL, "???");
}

// The helpers from here to HDMIPackingBP choose between a pair of board properties by index, so
// one piece of caller code can serve both circuits.
uint32_t GnlkSrcBP(int Circuit_i) { return CircuitProperty(Circuit_i, ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_SDI_BP_GENLOCK2_SOURCE); }
uint32_t GnlkOffBP(int Circuit_i) { return CircuitProperty(Circuit_i, ZEP_SDI_BP_GENLOCK_OFFSET, ZEP_SDI_BP_GENLOCK2_OFFSET); }
uint32_t GnlkStsBP(int Circuit_i) { return CircuitProperty(Circuit_i, ZEP_SDI_BP_GENLOCK_STATUS, ZEP_SDI_BP_GENLOCK2_STATUS); }
uint32_t ClkDivBP(int Circuit_i) {
  return CircuitProperty(Circuit_i, ZEP_SDI_BP_GENLOCK_CLOCK_DIV, ZEP_SDI_BP_GENLOCK2_CLOCK_DIV);
}
uint32_t GnlkVidStdBP(int Circuit_i) {
  return CircuitProperty(Circuit_i, ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD, ZEP_SDI_BP_GENLOCK2_VIDEO_STANDARD);
}
uint32_t VcxoBP(int Circuit_i) { return CircuitProperty(Circuit_i, ZEP_SDI_BP_CLOCK_ADJUST, ZEP_SDI_BP_CLOCK2_ADJUST); }
// The index here and in HDMIPackingBP selects an HDMI output property, 0 or 1, rather than a
// genlock circuit.
uint32_t HDMISrcBP(int Circuit_i) { return CircuitProperty(Circuit_i, ZEP_SDI_BP_HDMI0SOURCE, ZEP_SDI_BP_HDMI1SOURCE); }
uint32_t HDMIPackingBP(int Circuit_i) {
  return CircuitProperty(Circuit_i, ZEP_SDI_BP_HDMI0PACKING, ZEP_SDI_BP_HDMI1PACKING);
}

// The properties of the twelve receivers are not contiguous, so each run gives its first and last
// property and the receiver of the first: 0x2000019 is one past 0x2000018 and gives 4 + 1 = 5. The
// bounds are plain numbers, so renumbering the board properties means editing these runs too.
int BpRxVidStd2RxChnIdx(uint32_t Property_UL) {
  static constexpr IndexRun kRuns[] = {{0x2000000, 0x2000003, 0}, {0x2000018, 0x200001B, 4}, {0x200003B, 0x200003E, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

int BpRxClkDiv2RxChnIdx(uint32_t Property_UL) {
  static constexpr IndexRun kRuns[] = {{0x200000A, 0x200000D, 0}, {0x200001C, 0x200001F, 4}, {0x200003F, 0x2000042, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

// Receivers 0 to 7 are contiguous for this property, so two runs are enough: 0x200002D gives 5 and
// 0x2000044 gives 9.
int BpRxInterface2RxChnIdx(uint32_t Property_UL) {
  static constexpr IndexRun kRuns[] = {{0x2000028, 0x200002F, 0}, {0x2000043, 0x2000046, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

int BpRxGnlkOffset2RxChnIdx(uint32_t Property_UL) {
  static constexpr IndexRun kRuns[] = {{0x2000030, 0x2000037, 0}, {0x2000047, 0x200004A, 8}};
  return IndexInRuns(kRuns, Property_UL);
}

// The run starts at 1 because its first property belongs to RX_2, the second receiver counted from
// zero. It relies on the RX_2 to RX_4 constants being consecutive.
int SpRxOffset2RxIdxOffset(uint32_t StreamProperty_UL) {
  static constexpr IndexRun kRuns[] = {{ZEP_SDI_SP_RX_2_OFFSET, ZEP_SDI_SP_RX_4_OFFSET, 1}};
  return IndexInRuns(kRuns, StreamProperty_UL);
}

// A joined stream counts as ANC, video and thumbnail at once, so these predicates overlap and must
// not be used as an exclusive choice; raw stands apart from all three.
bool AncMode(uint32_t ProcMode_UL) { return IsOneOf(ProcMode_UL, {ZEP_SDI_STPROC_JOINED, ZEP_SDI_STPROC_DISJOINED_ANC}); }
bool VideoMode(uint32_t ProcMode_UL) {
  return IsOneOf(ProcMode_UL, {ZEP_SDI_STPROC_JOINED, ZEP_SDI_STPROC_DISJOINED_VIDEO});
}
bool RawMode(uint32_t ProcMode_UL) { return ProcMode_UL == ZEP_SDI_STPROC_RAW; }
bool ThumbnailMode(uint32_t ProcMode_UL) {
  return IsOneOf(ProcMode_UL, {ZEP_SDI_STPROC_JOINED, ZEP_SDI_STPROC_DISJOINED_THUMBNAIL});
}

// Bit 0 is set in each accepted mode, 2 adds video, 4 adds ANC and 8 marks raw: joined gives 7,
// video alone 3, ANC alone 5 and raw 9. A thumbnail-only stream has no case and gets -1.
int32_t ZEP2SDI_ProcMode(uint32_t ProcMode_UL) {
  switch (ProcMode_UL) {
  case ZEP_SDI_STPROC_RAW:
    return 1 | 8;
  case ZEP_SDI_STPROC_JOINED:
    return 1 | 2 | 4;
  case ZEP_SDI_STPROC_DISJOINED_VIDEO:
    return 1 | 2;
  case ZEP_SDI_STPROC_DISJOINED_ANC:
    return 1 | 4;
  default:
    return -1;
  }
}

const char *SdiStreamProcMode2Str(uint32_t ProcMode_UL) {
  return SymbolicName<_ZEP_SDI_STREAMPROCMODE>(ProcMode_UL, ZEP_SDI_STPROC_RAW, NB_ZEP_SDI_STREAMPROCMODE);
}

bool PlanarBufferType(uint32_t BufferType_UL) { return IsBetween(BufferType_UL, 60, 75); }
// These four types and the planar ones share the data bits 0x1, 0x8, 0x40 and 0x80 in
// kDataTypeOfBufferType, so the two lists have to be kept in step.
bool VideoBufferType(uint32_t BufferType_UL) {
  return IsOneOf(BufferType_UL, {0, 1, 6, 9}) || PlanarBufferType(BufferType_UL);
}
bool RawBufferType(uint32_t BufferType_UL) { return IsBetween(BufferType_UL, 24, 27); }
bool ThumbnailBufferType(uint32_t BufferType_UL) { return IsOneOf(BufferType_UL, {12, 13, 22, 23}); }

bool AncBufferType(uint32_t BufferType_UL) {
  // The level-B types of links 5 to 8 (30, 31, 34, 35, 38, 39, 42, 43) are
  // left out on purpose. Asked several times by every buffer request: one
  // bit of a word, built from the list when compiled.
  constexpr uint64_t kAnc = [] {
    uint64_t Bits_ULL = 0;
    for (uint32_t b = 0; b < 64; ++b)
      if (IsBetween(b, 2, 5) || IsOneOf(b, {7, 8, 10, 11, 28, 29, 32, 33, 36, 37, 40, 41}) || IsBetween(b, 14, 21) ||
          IsBetween(b, 44, 59))
        Bits_ULL |= uint64_t{1} << b;
    return Bits_ULL;
  }();
  // The range test has to come before the shift, because shifting a 64-bit value by 64 or more is
  // undefined. The types set in the word end at 59, so nothing above 63 is lost.
  return BufferType_UL < 64 && (kAnc >> BufferType_UL & 1) != 0;
}

// The fallback is the count, 76, which is not a single bit but overlaps 0x4, 0x8 and 0x40. Compare
// the result with the count before testing it against a mask.
uint32_t GetSdiDataTypeFromSdiBufferType(uint32_t BufferType_UL) {
  return LookUp(kDataTypeOfBufferType, BufferType_UL, static_cast<uint32_t>(NB_ZEP_SDI_BUFFERTYPE));
}

// Sample types put Y before C while buffer types put C before Y, so each pair crosses over: 0 and
// 1 give 3 and 2.
uint32_t SampleTypeToBufferType(uint32_t SampleType_UL) {
  static constexpr uint32_t kFirst16[] = {3, 2, 5, 4, 8, 7, 11, 10, 15, 14, 17, 16, 19, 18, 21, 20};
  if (SampleType_UL < 16)
    return kFirst16[SampleType_UL];
  // The same crossing by arithmetic: 16 gives 29 and 17 gives 28.
  if (SampleType_UL < NB_ZEP_SAMPLETYPES) // Y kinds to ANC_Y, C kinds to ANC_C of links 5 on
    return SampleType_UL % 2 == 0 ? SampleType_UL + 13 : SampleType_UL + 11;
  return NB_ZEP_SDI_BUFFERTYPE;
}

// Searches the forward mapping rather than keeping a second table, so the two directions cannot
// drift apart: 28 is found at sample type 17. Buffer types without a sample type, such as video,
// run through the loop and give the count.
uint32_t BufferTypeToSampleType(uint32_t BufferType_UL) {
  for (uint32_t SampleType_UL = 0; SampleType_UL < NB_ZEP_SAMPLETYPES; SampleType_UL++)
    if (SampleTypeToBufferType(SampleType_UL) == BufferType_UL)
      return SampleType_UL;
  return NB_ZEP_SAMPLETYPES;
}

// Playlist types for whole frames; the sub-frame numbers come from
// GetPlaylistTypeFromBufTypeAndSubframeIndex and differ from these. Buffer type 2 is 4 here, but 8
// and 9 for its sub-frames 0 and 1.
int32_t ZepBufferTypeToPlaylistType(uint32_t BufferType_UL) {
  static constexpr int32_t kPlaylistOf[] = {
      -1,  -1,  4,   5,   6,   7,   -1,  20,  21,  -1,  22,  23,  -1,  -1,  32,  33,  34,  35,  48,  49,  // 0..19
      50,  51,  -1,  -1,  -1,  -1,  -1,  -1,  60,  61,  72,  73,  66,  67,  78,  79,  84,  85,  96,  97,  // 20..39
      90,  91,  102, 103, 108, 109, 114, 115, 120, 121, 126, 127, 132, 133, 138, 139, 144, 145, 150, 151, // 40..59
  };
  return LookUp(kPlaylistOf, BufferType_UL, -1);
}

// Takes all 48 types of kAncTypes, including the eight level-B ones that AncBufferType rejects, so
// the two do not answer the same question.
int32_t GetPlaylistTypeFromBufTypeAndSubframeIndex(uint32_t BufferType_UL, uint32_t Subframe_UL) {
  const int J_i = AncTypeIndex(BufferType_UL);
  if (J_i < 0)
    return -1;
  // Sub-frames 2 to 5 use blocks 64 numbers apart in which slots 16 to 31 are skipped, so
  // positions from 16 on move up by 16. The last one, 47, lands in slot 63 and just fits.
  const int M_i = J_i < 16 ? J_i : J_i + 16;
  switch (Subframe_UL) {
  case 0:
  case 1:
    return kFirstSubframePlaylist[J_i] + static_cast<int32_t>(Subframe_UL);
  case 2:
    return 156 + M_i;
  case 3:
    return 220 + M_i;
  case 4:
    return 284 + M_i;
  case 5:
    return 348 + M_i;
  case 6:
    // From here the blocks are 48 apart without a gap, so the unshifted position is used. Buffer
    // type 28 is position 16: sub-frame 2 gives 156 + 32 = 188, sub-frame 6 gives 412 + 16 = 428.
    return 412 + J_i;
  case 7:
    return 460 + J_i;
  default:
    return -1;
  }
}

const char *SdiBufferType2Str(uint32_t BufferType_UL) {
  // Only the listed types are named; others, ANC types among them, give question marks even though
  // they lie within the enum range.
  if (!IsOneOf(BufferType_UL, {ZEP_SDI_BT_VIDEO, ZEP_SDI_BT_VIDEO_2, ZEP_SDI_BT_VIDEO_3, ZEP_SDI_BT_VIDEO_4,
                               ZEP_SDI_BT_THUMBNAIL, ZEP_SDI_BT_THUMBNAIL_2, NB_ZEP_SDI_BUFFERTYPE}))
    return "???";
  return SymbolicName<_ZEP_SDI_BUFFERTYPE>(BufferType_UL, 0, NB_ZEP_SDI_BUFFERTYPE);
}

// Integer division groups neighbouring sample types. Link 2 owns 2, 3, 10 and 11; link 5 owns the
// four from 16 to 19; link 9 owns 32 and 33, and link 16 owns 46 and 47. Link 1 is not handled and
// answers false.
bool NthStreamSampleType(uint32_t Link_UL, uint32_t SampleType_UL) {
  if (IsBetween(Link_UL, 2, 4)) // Y, C, then the level-B Y, C of the link
    return SampleType_UL / 2 == Link_UL - 1 || SampleType_UL / 2 == Link_UL + 3;
  if (IsBetween(Link_UL, 5, 8))
    return SampleType_UL / 4 == Link_UL - 1;
  if (IsBetween(Link_UL, 9, 16))
    return SampleType_UL / 2 == Link_UL + 7;
  return false;
}

bool LevelBStreamSampleType(uint32_t SampleType_UL) { return IsBetween(SampleType_UL, 8, 15); }
// Y kinds have even numbers; the upper bound keeps larger even values from passing as Y.
bool AncySampleType(uint32_t SampleType_UL) { return SampleType_UL <= 46 && SampleType_UL % 2 == 0; }

const char *SampleType2Str(uint32_t SampleType_UL) {
  return SymbolicName<_ZEP_SAMPLETYPE>(SampleType_UL, 0, NB_ZEP_SAMPLETYPES);
}

// The numbers are the same on both sides, so only the range is checked, each direction against the
// last value of its input enum.
int32_t ZEP2DRV_OutBlackburstClockSource(uint32_t Source_UL) {
  return Source_UL <= BLACKBURST_OUTPUT_SOURCE_GENLOCK ? static_cast<int32_t>(Source_UL) : -1;
}

uint32_t DRV2ZEP_OutBlackburstClockSource(uint32_t DriverSource_UL) {
  return DriverSource_UL <= ZEP_BLACKBURST_OUTPUT_SOURCE_GENLOCK ? DriverSource_UL
                                                                  : static_cast<uint32_t>(NB_ZEP_BLACKBURST_OUTPUT_SOURCE);
}

const char *BlackburstOutputSrc2Str(uint32_t Source_UL) {
  static constexpr const char *kNames[] = {"Disabled", "Freerun", "Loopback", "Genlock",
                                           "NB_ZEP_BLACKBURST_OUTPUT_SOURCE"};
  return LookUp(kNames, Source_UL, "???");
}

const char *GnlkSrc2Str(uint32_t Source_UL) {
  // The question marks at 10 and 12 to 15 hold the places of sources without a text; removing one
  // would shift the names after it.
  static constexpr const char *kNames[] = {
      "Local", "Rx0",  "Rx1",  "Black Burst", "Rx2", "Rx3", "Rx4", "Rx5", "Rx6", "Rx7", "???", "Adjustable local",
      "???",   "???",  "???",  "???",         "Rx8", "Rx9", "Rx10", "Rx11", "Multicard sync",
      "Multicard sync originally fed from Blackburst input", "NB_ZEP_GENLOCKSOURCES"};
  static_assert(std::size(kNames) == NB_ZEP_GENLOCKSOURCES + 1, "one text per source and the count");
  return LookUp(kNames, Source_UL, "???");
}

const char *SdiStreamProperty2Str(uint32_t StreamProperty_UL) {
  // As in SdiBufferType2Str, this list decides what is named, and the range check in SymbolicName
  // comes second.
  if (!IsOneOf(StreamProperty_UL,
               {ZEP_SDI_SP_TX_GENLOCK, ZEP_SDI_SP_VIDEO_STANDARD, ZEP_SDI_SP_COMPUTE_CRC, NB_ZEP_SDI_STREAMPROPERTIES}))
    return "???";
  return SymbolicName<_ZEP_SDI_STREAMPROPERTY>(StreamProperty_UL, ZEP_SDI_SP_TX_GENLOCK, NB_ZEP_SDI_STREAMPROPERTIES);
}

const char *BiDirCfg4c2Str(uint32_t Config_UL) { return SymbolicName<_ZEP_BIDIRCFG_4C>(Config_UL, 0, NB_ZEP_BIDIR_4C); }
const char *BiDirCfg8c2Str(uint32_t Config_UL) { return SymbolicName<_ZEP_BIDIRCFG_8C>(Config_UL, 0, NB_ZEP_BIDIR_8C); }

const char *CompanionCard2Str(uint32_t Card_UL) {
  static constexpr const char *kNames[] = {"A-LTC", "?"};
  return LookUp(kNames, Card_UL, "???");
}

const char *GpioDirection2Str(uint32_t Direction_UL) {
  // Value 2 has its own single question mark, which tells it apart from the three given for values
  // past the table.
  static constexpr const char *kNames[] = {"In", "Out", "?"};
  return LookUp(kNames, Direction_UL, "???");
}

const char *GpioState2Str(uint32_t State_UL) {
  static constexpr const char *kNames[] = {"Low", "High", "?"};
  return LookUp(kNames, State_UL, "???");
}

const char *SwitchPosition2Str(uint32_t Position_UL) {
  static constexpr const char *kNames[] = {"A", "B"};
  return LookUp(kNames, Position_UL, "???");
}

// An unknown ratio gives 1, the neutral factor, so a caller that multiplies or divides by it
// leaves the size unchanged.
uint32_t GetSizeFactorFromThumbnailsRatio(uint32_t Ratio_UL) {
  static constexpr uint32_t kFactors[] = {2, 3, 4, 6};
  return LookUp(kFactors, Ratio_UL, 1u);
}

// Rescales a phase counted in samples of one rate to another: HD runs at 5.5 times SD and 3G at 11
// times. Ntsc_B divides those factors by 1.001, so 100 SD samples become 550 HD samples, or 549
// with it set. Equal or unrecognised rates return the phase unchanged.
int ConvertPhase(int Phase_i, SDI_SAMPLE_RATE From_E, SDI_SAMPLE_RATE To_E, int Ntsc_B) {
  const double Phase_d = Phase_i;
  switch (To_E) {
  case SDI_SAMPLE_RATE_HD:
    if (From_E == SDI_SAMPLE_RATE_SD)
      return Ntsc_B ? RoundHalfAway(Phase_d * 5.5 / 1.001) : RoundHalfAway(Phase_d * 5.5);
    // Integer division drops the half towards zero, unlike the rounded conversions: 7 gives 3 and
    // -7 gives -3. Ntsc_B plays no part between HD and 3G, whose ratio is 2 either way.
    if (From_E == SDI_SAMPLE_RATE_3G)
      return Phase_i / 2;
    return Phase_i;
  case SDI_SAMPLE_RATE_3G:
    // The product is formed in 64 bits because overflow of a signed int is undefined; the result
    // still has to fit an int.
    if (From_E == SDI_SAMPLE_RATE_SD)
      return Ntsc_B ? RoundHalfAway(Phase_d * 10.98901098901099) : static_cast<int>(int64_t{Phase_i} * 11);
    if (From_E == SDI_SAMPLE_RATE_HD)
      return static_cast<int>(int64_t{Phase_i} * 2);
    return Phase_i;
  case SDI_SAMPLE_RATE_SD:
    // Rounding makes this only an approximate inverse: 2 HD samples become 0 SD samples, and 3
    // become 1.
    if (From_E == SDI_SAMPLE_RATE_HD)
      return Ntsc_B ? RoundHalfAway(Phase_d / 5.494505494505495) : RoundHalfAway(Phase_d / 5.5);
    if (From_E == SDI_SAMPLE_RATE_3G)
      return Ntsc_B ? RoundHalfAway(Phase_d / 10.98901098901099) : RoundHalfAway(Phase_d / 11);
    return Phase_i;
  default:
    return Phase_i;
  }
}
