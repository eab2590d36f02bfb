/*
 * Translates between the public numbering and the internal IP numbering of video standards,
 * formats and port states, links board properties to receive channels, and derives buffer sizes
 * and texts. The video standard tables are generated from one list, and compile-time checks tie
 * its order, its length and the inverse mapping together. Size and rate queries go from the public
 * standard through the forward table to a raster row. Nothing here keeps changing state, and a
 * lookup outside its table gives a marker such as -1, 0, a count or a fallback text.
 */
#include "core/Ip/IpConverters.h"

#include "ZephrinHD.h"
#include "ZephrinHD_Enums.h"

#include <iterator>

namespace IpConverters_NS {

namespace {

// Public standard to the row of the IP raster table, in public order; a
// byte a row, like the inverse table.
constexpr uint8_t PUBLIC_TO_IP[] = {
#define IP_PUBLIC_VIDEOSTD(Suffix) uint8_t{IP_VIDEOSTD_##Suffix},
#include "core/Ip/IpPublicVideoStandards.def"
#undef IP_PUBLIC_VIDEOSTD
};
// Serves the compile-time order check below; the conversions themselves do not read it.
constexpr uint32_t PUBLIC_VALUES[] = {
#define IP_PUBLIC_VIDEOSTD(Suffix) ZEP_ST2110_20_VIDEOSTD_##Suffix,
#include "core/Ip/IpPublicVideoStandards.def"
#undef IP_PUBLIC_VIDEOSTD
};
// Indexed by public value like the forward table, with the text taken from the same list entry, so
// a name cannot drift away from its standard.
const char *const PUBLIC_NAMES[] = {
#define IP_PUBLIC_VIDEOSTD(Suffix) #Suffix,
#include "core/Ip/IpPublicVideoStandards.def"
#undef IP_PUBLIC_VIDEOSTD
};

constexpr uint32_t NB_STANDARDS = NB_ZEP_ST2110_20_VIDEO_STANDARD;
static_assert(std::size(PUBLIC_TO_IP) == NB_STANDARDS, "IpPublicVideoStandards.def lists every public standard");
// The inverse table has IP_VIDEOSTD_NB entries and is filled from NB_STANDARDS rows; with unequal
// counts some entry would stay unfilled or be written twice.
static_assert(NB_STANDARDS == IP_VIDEOSTD_NB, "the public and the internal tables have one row per raster");

// ZEP2IP_VideoStd uses the public value itself as the index, so row i has to describe the standard
// whose value is i. An entry inserted out of order stops the build here.
constexpr bool RowsFollowPublicValues() {
  for (uint32_t i = 0; i < NB_STANDARDS; ++i)
    if (PUBLIC_VALUES[i] != i)
      return false;
  return true;
}
static_assert(RowsFollowPublicValues(), "IpPublicVideoStandards.def lists the standards in public order");

// The inverse table, built once from the forward one so the two never part.
struct IpToPublic {
  uint8_t Public_UC[IP_VIDEOSTD_NB];
  // The member is zeroed first because a constexpr constructor had to initialise all members
  // before C++20.
  constexpr IpToPublic() : Public_UC() {
    for (uint32_t i = 0; i < NB_STANDARDS; ++i)
      Public_UC[PUBLIC_TO_IP[i]] = static_cast<uint8_t>(i);
  }
};
constexpr IpToPublic IP_TO_PUBLIC;

// Goes forward and back for each standard. If standards 3 and 7 both named row 5, the later write
// would leave 7 there and the check at 3 would fail. A number too large for a byte would be caught
// the same way.
constexpr bool TablesAreInverse() {
  for (uint32_t i = 0; i < NB_STANDARDS; ++i)
    if (IP_TO_PUBLIC.Public_UC[PUBLIC_TO_IP[i]] != i)
      return false;
  return true;
}
static_assert(TablesAreInverse(), "every raster is reached by exactly one public standard");

// The negative marker is tested before the cast, so an unknown standard does not become an
// enumeration value.
const IP_2110_20_VIDEOSTD_CHARACTERISTICS *PublicRow(uint32_t Standard_UL) {
  const int32_t Ip_i = ZEP2IP_VideoStd(Standard_UL);
  return Ip_i < 0 ? nullptr : IP_GetVidStdCharacteristics(static_cast<IP_2110_20_VIDEOSTD>(Ip_i));
}

// Values 0 .. Last_UL unchanged, anything else Outside_UL.
uint32_t KeepUpTo(uint32_t Value_UL, uint32_t Last_UL, uint32_t Outside_UL) {
  return Value_UL <= Last_UL ? Value_UL : Outside_UL;
}

// Stream types of RX0 to RX3.
constexpr uint32_t RX_STREAM_TYPES[] = {ZEP_ST_RX0, ZEP_ST_RX1, ZEP_ST_RX2, ZEP_ST_RX3};

// One row per RX index of the properties that name the same channel.
struct RxProperties {
  uint32_t Video_UL;
  uint32_t Audio_UL;
  uint32_t Anc_UL;
};

// The position of the matching row is the RX index, whichever of the three columns matched. Taking
// the array by reference with its size makes a table of other than four rows a compile error.
uint32_t StreamTypeOf(const RxProperties (&Rows)[4], uint32_t Property_UL) {
  for (uint32_t i = 0; i < 4; ++i)
    if (Rows[i].Video_UL == Property_UL || Rows[i].Audio_UL == Property_UL || Rows[i].Anc_UL == Property_UL)
      return RX_STREAM_TYPES[i];
  return NO_STREAM_TYPE;
}

// The tables are read both ways, by property in StreamTypeOf and by index in PropertyOf, so the
// rows must stay in RX order.
constexpr RxProperties UDP_PORT_ROWS[] = {
    {ZEP_IP_BRD_BP_RX0_UDP_PORT, ZEP_IP_BRD_BP_RX0_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX0_ANC_UDP_PORT},
    {ZEP_IP_BRD_BP_RX1_UDP_PORT, ZEP_IP_BRD_BP_RX1_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX1_ANC_UDP_PORT},
    {ZEP_IP_BRD_BP_RX2_UDP_PORT, ZEP_IP_BRD_BP_RX2_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX2_ANC_UDP_PORT},
    {ZEP_IP_BRD_BP_RX3_UDP_PORT, ZEP_IP_BRD_BP_RX3_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX3_ANC_UDP_PORT}};
constexpr RxProperties SPS_UDP_PORT_ROWS[] = {
    {ZEP_IP_BRD_BP_RX0_SPS_UDP_PORT, ZEP_IP_BRD_BP_RX0_SPS_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX0_SPS_ANC_UDP_PORT},
    {ZEP_IP_BRD_BP_RX1_SPS_UDP_PORT, ZEP_IP_BRD_BP_RX1_SPS_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX1_SPS_ANC_UDP_PORT},
    {ZEP_IP_BRD_BP_RX2_SPS_UDP_PORT, ZEP_IP_BRD_BP_RX2_SPS_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX2_SPS_ANC_UDP_PORT},
    {ZEP_IP_BRD_BP_RX3_SPS_UDP_PORT, ZEP_IP_BRD_BP_RX3_SPS_AUDIO_UDP_PORT, ZEP_IP_BRD_BP_RX3_SPS_ANC_UDP_PORT}};
constexpr RxProperties SSRC_ROWS[] = {
    {ZEP_IP_BRD_BP_RX0_SSRC, ZEP_IP_BRD_BP_RX0_AUDIO_SSRC, ZEP_IP_BRD_BP_RX0_ANC_SSRC},
    {ZEP_IP_BRD_BP_RX1_SSRC, ZEP_IP_BRD_BP_RX1_AUDIO_SSRC, ZEP_IP_BRD_BP_RX1_ANC_SSRC},
    {ZEP_IP_BRD_BP_RX2_SSRC, ZEP_IP_BRD_BP_RX2_AUDIO_SSRC, ZEP_IP_BRD_BP_RX2_ANC_SSRC},
    {ZEP_IP_BRD_BP_RX3_SSRC, ZEP_IP_BRD_BP_RX3_AUDIO_SSRC, ZEP_IP_BRD_BP_RX3_ANC_SSRC}};

// The member pointer chooses the column. An index of 4 or more gives the property count as the
// marker for no such property.
uint32_t PropertyOf(const RxProperties (&Rows)[4], uint32_t RxProperties::*Field, uint32_t RxIdx_UL) {
  return RxIdx_UL < 4 ? Rows[RxIdx_UL].*Field : static_cast<uint32_t>(NB_ZEP_IP_BRD_BOARDPROPERTY);
}

// Playlist types of the ancillary buffers, eight sub-frames each.
constexpr int32_t PLAYLIST_TYPES_C[8] = {0x08, 0x09, 0x9C, 0xDC, 0x11C, 0x15C, 0x19C, 0x1CC};
// Must stay as long as the C table, because the bounds check before both lookups uses the length
// of that one.
constexpr int32_t PLAYLIST_TYPES_Y[8] = {0x0A, 0x0B, 0x9D, 0xDD, 0x11D, 0x15D, 0x19D, 0x1CD};

// The lower bound is tested first so that the subtraction cannot wrap. With First_UL = 1 and seven
// texts, 1 to 7 read entries 0 to 6, while 0 and 8 give pOther_c.
const char *TextOf(const char *const *pTexts, uint32_t Count_UL, uint32_t First_UL, uint32_t Value_UL,
                   const char *pOther_c) {
  return (Value_UL >= First_UL && Value_UL - First_UL < Count_UL) ? pTexts[Value_UL - First_UL] : pOther_c;
}

} // namespace

// The joined mode answers true here and in the two tests below; a disjoined mode answers true in
// exactly one of the three.
bool VideoMode(uint32_t ProcMode_UL) {
  return ProcMode_UL == ZEP_ST2110_STPROC_DISJOINED_VIDEO || ProcMode_UL == ZEP_ST2110_STPROC_JOINED;
}
bool AudioMode(uint32_t ProcMode_UL) {
  return ProcMode_UL == ZEP_ST2110_STPROC_DISJOINED_AUDIO || ProcMode_UL == ZEP_ST2110_STPROC_JOINED;
}
bool AncMode(uint32_t ProcMode_UL) {
  return ProcMode_UL == ZEP_ST2110_STPROC_DISJOINED_ANC || ProcMode_UL == ZEP_ST2110_STPROC_JOINED;
}

// Two ranges are needed because the second group of standards stands at the end of the
// enumeration. The second range is open to the end, so a standard appended later is included as
// well.
bool Is4K(uint32_t Standard_UL) {
  return (Standard_UL >= ZEP_ST2110_20_VIDEOSTD_3840x2160p25 && Standard_UL <= ZEP_ST2110_20_VIDEOSTD_4096x2160p60) ||
         (Standard_UL >= ZEP_ST2110_20_VIDEOSTD_3840x2160p23 && Standard_UL < NB_STANDARDS);
}

// Gives -1 for all other values, which a caller has to catch before using the result as an array
// index.
int GetPortIdx(uint32_t Port_UL) {
  return Port_UL == ZEP_IP_BRD_ETHERNETPORT_ETH_0 ? 0 : Port_UL == ZEP_IP_BRD_ETHERNETPORT_ETH_1 ? 1 : -1;
}

uint32_t GetUDPPortBP(uint32_t RxIdx_UL) { return PropertyOf(UDP_PORT_ROWS, &RxProperties::Video_UL, RxIdx_UL); }
uint32_t GetSPSUDPPortBP(uint32_t RxIdx_UL) {
  return PropertyOf(SPS_UDP_PORT_ROWS, &RxProperties::Video_UL, RxIdx_UL);
}
uint32_t GetSSRCBP(uint32_t RxIdx_UL) { return PropertyOf(SSRC_ROWS, &RxProperties::Video_UL, RxIdx_UL); }
uint32_t GetAudioUDPPortBP(uint32_t RxIdx_UL) {
  return PropertyOf(UDP_PORT_ROWS, &RxProperties::Audio_UL, RxIdx_UL);
}
uint32_t GetAudioSSRCBP(uint32_t RxIdx_UL) { return PropertyOf(SSRC_ROWS, &RxProperties::Audio_UL, RxIdx_UL); }

// Video, audio and ancillary properties of a channel give the same answer: the audio port property
// of RX2 is found in row 2 and gives ZEP_ST_RX2.
uint32_t GetUDPPortStreamType(uint32_t Property_UL) { return StreamTypeOf(UDP_PORT_ROWS, Property_UL); }
uint32_t GetSPSUDPPortStreamType(uint32_t Property_UL) { return StreamTypeOf(SPS_UDP_PORT_ROWS, Property_UL); }
uint32_t GetSSRCStreamType(uint32_t Property_UL) { return StreamTypeOf(SSRC_ROWS, Property_UL); }

// True needs both a value above 0xFFFF and a property that holds a UDP port: 65535 is in range for
// all properties, and 65536 is out of range for a port but not for an SSRC. BoardProperty_B tells
// which enumeration Property_UL belongs to.
bool UdpPortOutOfRange(bool BoardProperty_B, uint32_t Property_UL, uint32_t Value_UL) {
  constexpr uint32_t LAST_UDP_PORT = 0xFFFF;
  if (Value_UL <= LAST_UDP_PORT)
    return false;
  // The row tables double as the list of board port properties, so a property added to them is
  // covered here too.
  if (BoardProperty_B)
    return GetUDPPortStreamType(Property_UL) != NO_STREAM_TYPE || GetSPSUDPPortStreamType(Property_UL) != NO_STREAM_TYPE;
  // Stream properties have no such table; a new port property has to be added to these cases by
  // hand.
  switch (Property_UL) {
  case ZEP_IP_BRD_SP_UDP_PORT_DST:
  case ZEP_IP_BRD_SP_UDP_PORT_SRC:
  case ZEP_IP_BRD_SP_SPS_UDP_PORT_DST:
  case ZEP_IP_BRD_SP_SPS_UDP_PORT_SRC:
  case ZEP_IP_BRD_SP_AUDIO_UDP_PORT_DST:
  case ZEP_IP_BRD_SP_AUDIO_UDP_PORT_SRC:
  case ZEP_IP_BRD_SP_ANC_UDP_PORT_DST:
  case ZEP_IP_BRD_SP_ANC_UDP_PORT_SRC:
  case ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_DST:
  case ZEP_IP_BRD_SP_SPS_AUDIO_UDP_PORT_SRC:
  case ZEP_IP_BRD_SP_SPS_ANC_UDP_PORT_DST:
  case ZEP_IP_BRD_SP_SPS_ANC_UDP_PORT_SRC:
    return true;
  default:
    return false;
  }
}

int32_t ZEP2IP_VideoStd(uint32_t Standard_UL) {
  return Standard_UL < NB_STANDARDS ? static_cast<int32_t>(PUBLIC_TO_IP[Standard_UL]) : -1;
}
// The marker here is the public count and not -1, since the result is unsigned.
uint32_t IP2ZEP_VideoStd(uint32_t Standard_UL) {
  return Standard_UL < IP_VIDEOSTD_NB ? IP_TO_PUBLIC.Public_UC[Standard_UL] : NB_STANDARDS;
}

// Folds all nonzero values into 1, so unlike the conversions below it has no marker for unknown
// input.
uint32_t ZEP2IP_VideoSampling(uint32_t Value_UL) { return Value_UL == 0 ? 0 : 1; }
uint32_t IP2ZEP_VideoSampling(uint32_t Value_UL) { return Value_UL == 0 ? 0 : 1; }
uint32_t ZEP2IP_VideoDepth(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
uint32_t IP2ZEP_VideoDepth(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
// The two numberings are opposite: 0 becomes 1 and 1 becomes 0. The same formula therefore serves
// the way back, and other values give 2.
uint32_t ZEP2IP_VideoTrafficShapingMode(uint32_t Value_UL) { return Value_UL <= 1 ? 1 - Value_UL : 2; }
uint32_t IP2ZEP_VideoTrafficShapingMode(uint32_t Value_UL) { return Value_UL <= 1 ? 1 - Value_UL : 2; }
uint32_t ZEP2IP_AudioFormat(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
uint32_t IP2ZEP_AudioFormat(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
uint32_t ZEP2IP_AudioSamplingRate(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
uint32_t IP2ZEP_AudioSamplingRate(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
uint32_t ZEP2IP_AudioPacketTime(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
uint32_t IP2ZEP_AudioPacketTime(uint32_t Value_UL) { return KeepUpTo(Value_UL, 1, 2); }
// States 0 to 8 keep their number in both directions, but the marker differs: -1 here and 9 on the
// way back.
int32_t ZEP2IP_PtpPortState(uint32_t Value_UL) { return Value_UL <= 8 ? static_cast<int32_t>(Value_UL) : -1; }
uint32_t IP2ZEP_PtpPortState(uint32_t Value_UL) { return KeepUpTo(Value_UL, 8, 9); }

int32_t ZEP2IP_VideoPack(uint32_t Packing_UL) {
  switch (Packing_UL) {
  case ZEP_BUFPACK_VIDEO_YUV422_8:
    return IP_DATA_FORMAT_8BIT_422;
  case ZEP_BUFPACK_VIDEO_YUV422_10:
    return IP_DATA_FORMAT_10BIT_422;
  default:
    return -1;
  }
}

// Numbers the modes from 1: the disjoined video mode gives 1 and the following ones count up from
// there. This relies on consecutive mode values; those outside give 5.
uint32_t ZEP2IP_DataType(uint32_t ProcMode_UL) {
  return (ProcMode_UL >= ZEP_ST2110_STPROC_DISJOINED_VIDEO && ProcMode_UL <= ZEP_ST2110_STPROC_JOINED)
             ? ProcMode_UL - (ZEP_ST2110_STPROC_DISJOINED_VIDEO - 1)
             : 5;
}

bool IP_VideoBufferType(uint32_t Type_UL) { return Type_UL == ZEP_ST2110_BT_VIDEO; }
bool IP_AudioBufferType(uint32_t Type_UL) { return Type_UL == ZEP_ST2110_BT_AUDIO; }
// Ancillary data has two buffer types, C and Y, where video and audio have one each.
bool IP_AncBufferType(uint32_t Type_UL) { return Type_UL == ZEP_ST2110_BT_ANC_C || Type_UL == ZEP_ST2110_BT_ANC_Y; }

// WholeFrame_i takes precedence, and FirstField_i counts only when it is 0. For 1920 samples, a
// whole frame of 1080 lines asks for the size of 2073600 pixels and a field of 540 lines for
// 1036800. An unknown standard or a packing without an IP format gives 0.
uint32_t GetVideoSize(uint32_t Standard_UL, uint32_t Packing_UL, int WholeFrame_i, int FirstField_i) {
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = PublicRow(Standard_UL);
  const int32_t Format_i = ZEP2IP_VideoPack(Packing_UL);
  if (pRow == nullptr || Packing_UL >= NB_ZEP_BUFPACKINGS || Format_i < 0)
    return 0;
  const uint32_t Lines_UL = WholeFrame_i ? pRow->ActiveLines : FirstField_i ? pRow->Field1ActiveLines
                                                                            : pRow->Field2ActiveLines;
  return IP_TranslatePixelsToSize(static_cast<IP_DATA_FORMAT>(Format_i), pRow->ActiveSamples * Lines_UL);
}

uint32_t IP_GetAncSize(uint32_t Standard_UL) {
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = PublicRow(Standard_UL);
  if (pRow == nullptr)
    return 0;
  // Computed signed so that a row whose blanking came out negative could
  // never wrap into a huge unsigned size; with the rasters' total sample
  // counts every row, SD included, gives a positive size.
  const int64_t W = pRow->ActiveSamples, S = pRow->TotalSamples, L = pRow->TotalLines, A = pRow->ActiveLines;
  // The last term counts two per blanking sample: full lines outside the picture plus the blanked
  // part of the active lines. For 1920 of 2200 samples and 1080 of 1125 lines that is 122880 +
  // 6750 + 400 + 2 * (99000 + 302400) = 932830.
  int64_t Size = 64 * W + 6 * L + 400 + 2 * ((L - A) * S + (S - W) * A);
  if (Size < 0)
    Size = 0;
  // An SD ancillary buffer carries both ancillary streams.
  if (pRow->PixelClock == 13500000)
    Size *= 2;
  return static_cast<uint32_t>(Size);
}

// The rate is the pixel clock of the raster; 0 marks an unknown standard, so test the result
// before dividing by it.
uint32_t IP_GetSampleRate(uint32_t Standard_UL) {
  const IP_2110_20_VIDEOSTD_CHARACTERISTICS *pRow = PublicRow(Standard_UL);
  return pRow == nullptr ? 0 : pRow->PixelClock;
}

int32_t IP_ZepBufferTypeToPlaylistType(uint32_t Type_UL) {
  return Type_UL == ZEP_ST2110_BT_ANC_C ? 4 : Type_UL == ZEP_ST2110_BT_ANC_Y ? 5 : -1;
}

int32_t IP_GetPlaylistTypeFromBufTypeAndSubframeIndex(uint32_t Type_UL, uint32_t Subframe_UL) {
  // Checked first because it guards both table reads; a sub-frame of 8 or more gives -1 for all
  // buffer types.
  if (Subframe_UL >= std::size(PLAYLIST_TYPES_C))
    return -1;
  if (Type_UL == ZEP_ST2110_BT_ANC_C)
    return PLAYLIST_TYPES_C[Subframe_UL];
  if (Type_UL == ZEP_ST2110_BT_ANC_Y)
    return PLAYLIST_TYPES_Y[Subframe_UL];
  return -1;
}

const char *IpStreamProcMode2Str(uint32_t ProcMode_UL) {
  // The order must follow the enumeration, since the offset from the first mode picks the text.
  // The count has a text of its own in fifth place.
  static const char *const TEXTS[] = {"ZEP_ST2110_STPROC_DISJOINED_VIDEO", "ZEP_ST2110_STPROC_DISJOINED_AUDIO",
                                      "ZEP_ST2110_STPROC_DISJOINED_ANC", "ZEP_ST2110_STPROC_JOINED",
                                      "NB_ZEP_ST2110_STREAMPROCMODE"};
  return TextOf(TEXTS, std::size(TEXTS), ZEP_ST2110_STPROC_DISJOINED_VIDEO, ProcMode_UL, "???");
}

const char *IpVidStd2Str(uint32_t Standard_UL) {
  // The 2160-line 23.98/24 Hz and 2048/4096 47.95/48 Hz additions have no text.
  return Standard_UL <= ZEP_ST2110_20_VIDEOSTD_720x487i59 ? PUBLIC_NAMES[Standard_UL] : "?";
}

// Subtypes start at 1, so 0 is unknown. The list differs from that of the port subtypes below: a
// MAC address is 4 here and 3 there.
const char *LLDPMandatoryChassisIDSubtype2Str(uint32_t Subtype_UL) {
  static const char *const TEXTS[] = {"Chassis component", "Interface alias", "Port component", "MAC address",
                                      "Network address",   "Interface name",  "Locally assigned"};
  return TextOf(TEXTS, std::size(TEXTS), 1, Subtype_UL, "Unknown subtype");
}

const char *LLDPMandatoryPortIDSubtype2Str(uint32_t Subtype_UL) {
  static const char *const TEXTS[] = {"Interface alias", "Port component",   "MAC address",     "Network address",
                                      "Interface name",  "Agent circuit ID", "Locally assigned"};
  return TextOf(TEXTS, std::size(TEXTS), 1, Subtype_UL, "Unknown subtype");
}

const char *LLDPMandatoryMacAddrMode2Str(uint32_t Mode_UL) {
  static const char *const TEXTS[] = {"Nearest Bridge", "Nearest non-TPMR Bridge", "Nearest Customer Bridge"};
  // These modes start at 0, so 0 to 2 have a text and 3 is the first unknown one.
  return TextOf(TEXTS, std::size(TEXTS), 0, Mode_UL, "Unknown MAC address mode");
}

} // namespace IpConverters_NS
