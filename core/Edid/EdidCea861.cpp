// The CEA-861 extension block: header flags, the data block collection
// (audio, video, vendor-specific and speaker blocks field by field, every
// other block as raw payload) and the detailed timing descriptors.

#include "core/Edid/EdidBlockParsers.h"
#include "Repository/Display/DviTiming.h"
#include "Repository/String/StringHelper.h"

#include <algorithm>
#include <cstring>

using StringHelper_NS::DataToString;

namespace EdidParser_NS {

// Declared outside the anonymous namespace below because a declaration in there would name a
// different, file-local function. EdidBlockParsers.h does not declare it, so the signature has to
// be kept in step by hand.
std::string CeaHexList(const uint8_t *pBytes_UB, uint32_t Count_UL);

namespace {

// A data block can be as small as its header byte, so a collection can hold more than 20. Decoding
// stops at the twentieth, while encoding refuses a larger count.
constexpr uint32_t MAX_DATA_BLOCKS = 20;
// Six is also what fits: from offset 4, six timings of 18 bytes end at 112, and a seventh would
// end at 130, past the block.
constexpr uint32_t MAX_DETAILED_TIMINGS = 6;
// The 31 payload bytes of a block hold ten descriptors at most, so decoding stays below this
// limit. It matters to the encoder and the text, which take the count from the record.
constexpr uint32_t MAX_AUDIO_DESCRIPTORS = 16;
constexpr uint32_t MAX_VIDEO_DESCRIPTORS = 32;
constexpr uint32_t MAX_PAYLOAD = 31; // the header's five length bits
// The identifier is stored low byte first, so such a block begins with 03 0C 00. It selects the
// HDMI layout in the decoder, the encoder, the length and the text, and these four have to agree.
constexpr uint32_t HDMI_REGISTRATION_ID = 0x000C03;
// HDMI blocks are written at this full length, up to the interlaced latencies in bytes 10 and 11,
// even when the latency flags are clear and those bytes carry nothing.
constexpr uint32_t HDMI_PAYLOAD = 12;
constexpr uint32_t DTD_SIZE = 18;
// Bytes a descriptor may use: the last byte of the block is its checksum.
constexpr uint32_t BLOCK_DATA_END = EDID_BLOCK_SIZE - 1;

// An entry's position in BLOCK_TAGS is its block type, so the order must follow the enumeration.
// Inserting an entry in the middle would shift the type of every later one.
struct BLOCK_TAG {
  uint32_t TagCode_UL;
  uint32_t ExtendedTag_UL; // meaningful for tag code 7 only
};
// By block type 0 to 18.
constexpr BLOCK_TAG BLOCK_TAGS[] = {{1, 0},  {2, 0},  {3, 0},  {4, 0},  {5, 0},  {7, 0},  {7, 1},
                                    {7, 2},  {7, 3},  {7, 5},  {7, 6},  {7, 7},  {7, 13}, {7, 14},
                                    {7, 15}, {7, 17}, {7, 19}, {7, 20}, {7, 32}};

// Indexed by format, which is the coded value minus one: code 1 finds LPCM at index 0 and code 14
// finds WMA PRO at index 13. NB_ZEP_EDID_CEA_861_AUDIO_FORMAT guards the access and must not
// exceed the number of names.
const char *const AUDIO_FORMAT_NAMES[] = {"LPCM", "AC-3",  "MPEG-1", "MP3",    "MPEG-2",       "AAC", "DTS",
                                          "ATRAC", "SACD", "DD PLUS", "DTS HD", "DOLBY TRUEHD", "DST", "WMA PRO"};

// Only the kinds that are decoded field by field have a name. Blocks kept raw print as undefined,
// even when BLOCK_TAGS lists them.
const char *BlockTypeName(uint32_t Type_UL) {
  switch (Type_UL) {
  case ZEP_EDID_CEA_861_BLOCK_TYPE_AUDIO:
    return "Audio Data Block";
  case ZEP_EDID_CEA_861_BLOCK_TYPE_VIDEO:
    return "Video Data Block";
  case ZEP_EDID_CEA_861_BLOCK_TYPE_VENDOR_SPECIFIC:
    return "Vendor Specific Data Block";
  case ZEP_EDID_CEA_861_BLOCK_TYPE_SPEAKER:
    return "Speaker Data Block";
  default:
    return "undefined";
  }
}

uint32_t Bit(const uint8_t *p, uint32_t Byte_UL, uint32_t Bit_UL) { return (p[Byte_UL] >> Bit_UL) & 1u; }
// Only bit 0 of the flag counts, so a field holding 2 is written as 0 and an odd value cannot
// spill into neighbouring bits.
uint8_t Flag(uint32_t Flag_UL, uint32_t Bit_UL) { return static_cast<uint8_t>((Flag_UL & 1u) << Bit_UL); }

} // namespace

// ---- mappings ------------------------------------------------------------------

uint32_t CEdidExtensionParser::GetBlockType(uint32_t TagCode_UL, uint32_t ExtendedTag_UL) {
  // Codes 0 and 6 have no entry in BLOCK_TAGS, so they are settled before the search.
  if (TagCode_UL == 0 || TagCode_UL == 6)
    return ZEP_EDID_CEA_861_BLOCK_TYPE_UNRECOGNIZED;
  for (uint32_t Type_UL = 0; Type_UL < sizeof(BLOCK_TAGS) / sizeof(BLOCK_TAGS[0]); ++Type_UL) {
    const BLOCK_TAG &T = BLOCK_TAGS[Type_UL];
    // The index is the answer: (7, 5) matches entry 9, while (7, 4) matches nothing. For codes 1
    // to 5 the extended tag must be ignored, because the caller passes an ordinary payload byte
    // there.
    if (T.TagCode_UL == TagCode_UL && (TagCode_UL != 7 || T.ExtendedTag_UL == ExtendedTag_UL))
      return Type_UL;
  }
  return NB_ZEP_EDID_CEA_861_BLOCK_TYPE;
}

uint32_t CEdidExtensionParser::GetBlockTypeValue(uint32_t Type_UL) {
  // Types 5 to 18 all give 7. The low three bits of 0xFFFFFFFF are 7 as well, so a tag 7 block
  // with an unlisted extended tag is written back under its own tag code.
  return Type_UL < sizeof(BLOCK_TAGS) / sizeof(BLOCK_TAGS[0]) ? BLOCK_TAGS[Type_UL].TagCode_UL : 0xFFFFFFFF;
}

uint32_t CEdidExtensionParser::GetAudioFormat(uint32_t Code_UL) {
  // The field has four bits, so codes 0 and 15 are the ones that fall outside and yield the count
  // value.
  return (Code_UL >= 1 && Code_UL <= 14) ? Code_UL - 1 : static_cast<uint32_t>(NB_ZEP_EDID_CEA_861_AUDIO_FORMAT);
}
uint32_t CEdidExtensionParser::GetAudioFormatValue(uint32_t Format_UL) {
  return Format_UL < NB_ZEP_EDID_CEA_861_AUDIO_FORMAT ? Format_UL + 1 : 0xFFFFFFFF;
}

uint32_t CEdidExtensionParser::DataBlockPayloadLength(const ZEP_EDID_CEA_861_DATA_BLOCK &B) {
  // The cases must choose the same member as the switch in EncodeSingleExtension; otherwise the
  // checked length would belong to other data than the bytes written.
  switch (B.Type_E) {
  case ZEP_EDID_CEA_861_BLOCK_TYPE_AUDIO:
    return 3u * B.Audio_X.NbDescriptors_UB;
  case ZEP_EDID_CEA_861_BLOCK_TYPE_VIDEO:
    return B.Video_X.NbDescriptors_UB;
  case ZEP_EDID_CEA_861_BLOCK_TYPE_VENDOR_SPECIFIC:
    // Other vendors have five fixed bytes, identifier and address, before their payload. The sum
    // is formed in 64 bits and capped, so a huge PayloadSize_UL cannot wrap to a small length and
    // pass the MAX_PAYLOAD test.
    return B.VendorSpecific_X.IeeeRegistrationId_UL == HDMI_REGISTRATION_ID
               ? HDMI_PAYLOAD
               : static_cast<uint32_t>(std::min<uint64_t>(5ull + B.VendorSpecific_X.PayloadSize_UL, 0xFFFFFFFFull));
  case ZEP_EDID_CEA_861_BLOCK_TYPE_SPEAKER:
    // A speaker block takes three bytes although only the first one carries flags here.
    return 3;
  default:
    return B.Unsupported_X.PayloadSize_UL;
  }
}

// ---- data blocks -----------------------------------------------------------------
// Decoders get a payload of 32 bytes whose bytes past the block's length are
// zero, so a short block never reads its neighbour.

EDID_REPORT CEdidExtensionParser::DecodeSingleDataBlock(const uint8_t *p, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO *pAudio_X) {
  // Bytes that do not complete a group of three are dropped: a length of 7 gives two descriptors.
  pAudio_X->NbDescriptors_UB = static_cast<uint8_t>(std::min<uint32_t>(Length_UL / 3, MAX_AUDIO_DESCRIPTORS));
  for (uint32_t i = 0; i < pAudio_X->NbDescriptors_UB; ++i) {
    const uint8_t *d = p + 3 * i;
    ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR &A = pAudio_X->Descriptors_X[i];
    // Byte 0 holds the format code in bits 6 to 3 and the channel count minus one in bits 2 to 0.
    // For example 0x0F gives code 1, which is LPCM, and 8 channels.
    A.Format_E = GetAudioFormat((d[0] >> 3) & 0x0F);
    A.NbChannels_UB = static_cast<uint8_t>((d[0] & 0x07) + 1);
    A.SampleRate32kHz_B = Bit(d, 1, 0);
    A.SampleRate44kHz_B = Bit(d, 1, 1);
    A.SampleRate48kHz_B = Bit(d, 1, 2);
    A.SampleRate88kHz_B = Bit(d, 1, 3);
    A.SampleRate96kHz_B = Bit(d, 1, 4);
    A.SampleRate176kHz_B = Bit(d, 1, 5);
    A.SampleRate192kHz_B = Bit(d, 1, 6);
    // The third byte changes its meaning with the format: sample sizes for LPCM, otherwise a bit
    // rate in units of 8000, so that 80 gives 640000. The fields of the other kind are left as
    // they were.
    if (A.Format_E == ZEP_EDID_CEA_861_AUDIO_FORMAT_LPCM) {
      A.SampleSize16Bit_B = Bit(d, 2, 0);
      A.SampleSize20Bit_B = Bit(d, 2, 1);
      A.SampleSize24Bit_B = Bit(d, 2, 2);
    } else {
      A.MaximumBitrate_UL = d[2] * 8000u;
    }
  }
  return {};
}

EDID_REPORT CEdidExtensionParser::DecodeSingleDataBlock(const uint8_t *p, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO *pVideo_X) {
  pVideo_X->NbDescriptors_UB = static_cast<uint8_t>(std::min<uint32_t>(Length_UL, MAX_VIDEO_DESCRIPTORS));
  for (uint32_t i = 0; i < pVideo_X->NbDescriptors_UB; ++i) {
    // Bit 7 marks a native format and the rest is the code: 0x90 gives native and VIC 16.
    pVideo_X->Descriptors_X[i].Native_B = p[i] >> 7;
    pVideo_X->Descriptors_X[i].Vic_UB = p[i] & 0x7F;
  }
  return {};
}

EDID_REPORT CEdidExtensionParser::DecodeSingleDataBlock(const uint8_t *p, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC *pV_X) {
  ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &V = *pV_X;
  // The two fields differ in byte order: the identifier has its low byte first, the address its
  // high byte. The bytes 03 0C 00 10 00 give 0x000C03 and 0x1000.
  V.IeeeRegistrationId_UL = p[0] | (p[1] << 8) | (p[2] << 16);
  V.SourcePhysicalAddress_UW = static_cast<uint16_t>((p[3] << 8) | p[4]);
  if (V.IeeeRegistrationId_UL == HDMI_REGISTRATION_ID) {
    // Fields the block's length does not hold read as zero (the payload
    // beyond it is).
    V.AiSupported_B = Bit(p, 5, 7);
    V.DeepColor48Bit_B = Bit(p, 5, 6);
    V.DeepColor36Bit_B = Bit(p, 5, 5);
    V.DeepColor30Bit_B = Bit(p, 5, 4);
    V.DeepColorY444_B = Bit(p, 5, 3);
    V.DviDual_B = Bit(p, 5, 0);
    // The byte counts steps of 5 MHz, so 60 gives 300000000. The largest value, 255, gives
    // 1275000000 and still fits in 32 bits.
    V.MaxTmdsFrequency_UL = p[6] * 5000000u;
    V.LatencyFieldsPresent_B = Bit(p, 7, 7);
    V.InterlacedLatencyFieldsPresent_B = Bit(p, 7, 6);
    // The flag alone is not enough: the latencies lie in bytes 8 and 9, so the block needs ten
    // bytes. In a shorter one the fields keep their earlier value and do not take a figure
    // computed from padding.
    if (V.LatencyFieldsPresent_B && Length_UL >= 10) {
      // A latency is stored as half its value plus one, so 51 gives 100. A stored 0 wraps to 65534
      // in sixteen bits, and the encoder turns 65534 into 0 again.
      V.VideoLatency_UW = static_cast<uint16_t>(2 * p[8] - 2);
      V.AudioLatency_UW = static_cast<uint16_t>(2 * p[9] - 2);
    }
    if (V.InterlacedLatencyFieldsPresent_B && Length_UL >= 12) {
      V.InterlacedVideoLatency_UW = static_cast<uint16_t>(2 * p[10] - 2);
      V.InterlacedAudioLatency_UW = static_cast<uint16_t>(2 * p[11] - 2);
    }
    // Payload_UB is not filled for HDMI, so its size must say that it is empty.
    V.PayloadSize_UL = 0;
  } else {
    // The length is tested before the subtraction because it is unsigned: 3 - 5 would wrap and
    // give memcpy a huge size.
    const uint32_t Size_UL = Length_UL < 5 ? 0 : std::min<uint32_t>(Length_UL, 128) - 5;
    std::memcpy(V.Payload_UB, p + 5, Size_UL);
    V.PayloadSize_UL = Size_UL;
  }
  return {};
}

// The length is unused because an empty block reads the zero padding and reports no speakers. As
// an example, 0x0F sets front left/right, LFE, front center and rear left/right.
EDID_REPORT CEdidExtensionParser::DecodeSingleDataBlock(const uint8_t *p, uint32_t,
                                                        ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER *pS_X) {
  pS_X->FrontCenter_B = Bit(p, 0, 2);
  pS_X->FrontLeftRightCenter_B = Bit(p, 0, 5);
  pS_X->FrontLeftRight_B = Bit(p, 0, 0);
  pS_X->RearCenter_B = Bit(p, 0, 4);
  pS_X->RearLeftRightCenter_B = Bit(p, 0, 6);
  pS_X->RearLeftRight_B = Bit(p, 0, 3);
  pS_X->Lfe_B = Bit(p, 0, 1);
  return {};
}

EDID_REPORT CEdidExtensionParser::DecodeSingleDataBlock(const uint8_t *p, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED *pRaw_X) {
  // The copy includes the extended tag of a tag 7 block as its first byte, which lets the encoder
  // write the block back without knowing its layout.
  const uint32_t Size_UL = std::min<uint32_t>(Length_UL, 128);
  std::memcpy(pRaw_X->Payload_UB, p, Size_UL);
  pRaw_X->PayloadSize_UL = Size_UL;
  return {};
}

EDID_REPORT CEdidExtensionParser::EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO &Audio_X,
                                                        uint8_t *p) {
  for (uint32_t i = 0; i < Audio_X.NbDescriptors_UB && i < MAX_AUDIO_DESCRIPTORS; ++i) {
    const ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR &A = Audio_X.Descriptors_X[i];
    uint8_t *d = p + 3 * i;
    // A format outside the table is written as 15, which GetAudioFormat reads as outside the table
    // again.
    const uint32_t Code_UL = A.Format_E < NB_ZEP_EDID_CEA_861_AUDIO_FORMAT ? A.Format_E + 1 : 15;
    // The channel count is stored minus one, so three bits cover 1 to 8 channels; 2 channels are
    // written as 1.
    d[0] |= static_cast<uint8_t>(((Code_UL & 0x0F) << 3) | ((A.NbChannels_UB - 1u) & 0x07));
    d[1] |= static_cast<uint8_t>(Flag(A.SampleRate32kHz_B, 0) | Flag(A.SampleRate44kHz_B, 1) |
                                 Flag(A.SampleRate48kHz_B, 2) | Flag(A.SampleRate88kHz_B, 3) |
                                 Flag(A.SampleRate96kHz_B, 4) | Flag(A.SampleRate176kHz_B, 5) |
                                 Flag(A.SampleRate192kHz_B, 6));
    // The division by 8000 rounds down: 650000 is written as 81 and reads back as 648000. The byte
    // can express rates up to 2040000.
    if (A.Format_E == ZEP_EDID_CEA_861_AUDIO_FORMAT_LPCM)
      d[2] |= static_cast<uint8_t>(Flag(A.SampleSize16Bit_B, 0) | Flag(A.SampleSize20Bit_B, 1) |
                                   Flag(A.SampleSize24Bit_B, 2));
    else
      d[2] |= static_cast<uint8_t>(A.MaximumBitrate_UL / 8000);
  }
  return {};
}

EDID_REPORT CEdidExtensionParser::EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO &Video_X,
                                                        uint8_t *p) {
  for (uint32_t i = 0; i < Video_X.NbDescriptors_UB && i < MAX_VIDEO_DESCRIPTORS; ++i)
    p[i] |= static_cast<uint8_t>(Flag(Video_X.Descriptors_X[i].Native_B, 7) | (Video_X.Descriptors_X[i].Vic_UB & 0x7F));
  return {};
}

EDID_REPORT CEdidExtensionParser::EncodeSingleDataBlock(
    const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &V, uint8_t *p) {
  p[0] |= static_cast<uint8_t>(V.IeeeRegistrationId_UL);
  p[1] |= static_cast<uint8_t>(V.IeeeRegistrationId_UL >> 8);
  p[2] |= static_cast<uint8_t>(V.IeeeRegistrationId_UL >> 16);
  p[3] |= static_cast<uint8_t>(V.SourcePhysicalAddress_UW >> 8);
  p[4] |= static_cast<uint8_t>(V.SourcePhysicalAddress_UW);
  if (V.IeeeRegistrationId_UL == HDMI_REGISTRATION_ID) {
    p[5] |= static_cast<uint8_t>(Flag(V.AiSupported_B, 7) | Flag(V.DeepColor48Bit_B, 6) | Flag(V.DeepColor36Bit_B, 5) |
                                 Flag(V.DeepColor30Bit_B, 4) | Flag(V.DeepColorY444_B, 3) | Flag(V.DviDual_B, 0));
    // Rounds down to whole steps of 5 MHz: 297000000 is written as 59 and reads back as 295000000.
    p[6] |= static_cast<uint8_t>(V.MaxTmdsFrequency_UL / 5000000);
    p[7] |= static_cast<uint8_t>(Flag(V.LatencyFieldsPresent_B, 7) | Flag(V.InterlacedLatencyFieldsPresent_B, 6));
    // Masked with 1 to agree with Flag, so the latency bytes are filled exactly when the presence
    // bit in byte 7 is set.
    if (V.LatencyFieldsPresent_B & 1u) {
      // Halving loses the lowest bit: 100 and 101 both give 51.
      p[8] |= static_cast<uint8_t>(V.VideoLatency_UW / 2 + 1);
      p[9] |= static_cast<uint8_t>(V.AudioLatency_UW / 2 + 1);
      if (V.InterlacedLatencyFieldsPresent_B & 1u) {
        p[10] |= static_cast<uint8_t>(V.InterlacedVideoLatency_UW / 2 + 1);
        p[11] |= static_cast<uint8_t>(V.InterlacedAudioLatency_UW / 2 + 1);
      }
    }
  } else {
    // At most 26 bytes are written, which is what the five fixed bytes leave of the 31 that a
    // header can announce.
    for (uint32_t i = 0; i < V.PayloadSize_UL && i < MAX_PAYLOAD - 5; ++i)
      p[5 + i] |= V.Payload_UB[i];
  }
  return {};
}

EDID_REPORT CEdidExtensionParser::EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER &S,
                                                        uint8_t *p) {
  // The bit numbers must mirror the speaker decoder. They look unordered because the flags are
  // listed in record order and not by bit.
  p[0] |= static_cast<uint8_t>(Flag(S.FrontCenter_B, 2) | Flag(S.FrontLeftRightCenter_B, 5) |
                               Flag(S.FrontLeftRight_B, 0) | Flag(S.RearCenter_B, 4) |
                               Flag(S.RearLeftRightCenter_B, 6) | Flag(S.RearLeftRight_B, 3) | Flag(S.Lfe_B, 1));
  return {};
}

EDID_REPORT CEdidExtensionParser::EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED &Raw_X,
                                                        uint8_t *p) {
  for (uint32_t i = 0; i < Raw_X.PayloadSize_UL && i < MAX_PAYLOAD; ++i)
    p[i] |= Raw_X.Payload_UB[i];
  return {};
}

// ---- texts of the data blocks --------------------------------------------------------

std::string CEdidExtensionParser::SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO &Audio_X,
                                                          const std::string &P) {
  std::string Text;
  // The count is limited again because the record may have been filled by a caller and not by the
  // decoder. The other text functions limit their counts for the same reason.
  for (uint32_t i = 0; i < Audio_X.NbDescriptors_UB && i < MAX_AUDIO_DESCRIPTORS; ++i) {
    const ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR &A = Audio_X.Descriptors_X[i];
    // A blank line separates descriptors, so none appears before the first or after the last.
    if (i)
      Text += "\n";
    Text += P + "AudioFormat: " +
            (A.Format_E < NB_ZEP_EDID_CEA_861_AUDIO_FORMAT ? AUDIO_FORMAT_NAMES[A.Format_E] : "undefined") + "\n";
    Text += P + "NbChannels: " + DataToString<unsigned char>(A.NbChannels_UB) + "\n";
    Text += P + "Supported Sample Rates: ";
    const uint32_t pRates_UL[] = {A.SampleRate32kHz_B, A.SampleRate44kHz_B, A.SampleRate48kHz_B, A.SampleRate88kHz_B,
                                  A.SampleRate96kHz_B, A.SampleRate176kHz_B, A.SampleRate192kHz_B};
    const char *const pRateNames_c[] = {"32kHz ", "44kHz ", "48kHz ", "88kHz ", "96kHz ", "176kHz ", "192kHz "};
    // Rates and names are parallel arrays and must be changed together, along with the bound of 7.
    for (uint32_t r = 0; r < 7; ++r)
      if (pRates_UL[r])
        Text += pRateNames_c[r];
    Text += "\n";
    if (A.Format_E == ZEP_EDID_CEA_861_AUDIO_FORMAT_LPCM) {
      Text += P + "Supported Sample Depths: ";
      if (A.SampleSize16Bit_B)
        Text += "16-bit ";
      if (A.SampleSize20Bit_B)
        Text += "20-bit ";
      if (A.SampleSize24Bit_B)
        Text += "24-bit ";
      Text += "\n";
    } else {
      Text += P + "MaximumBitrate: " + DataToString<unsigned int>(A.MaximumBitrate_UL) + "\n";
    }
  }
  return Text;
}

std::string CEdidExtensionParser::SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO &Video_X,
                                                          const std::string &P) {
  std::string Text;
  for (uint32_t i = 0; i < Video_X.NbDescriptors_UB && i < MAX_VIDEO_DESCRIPTORS; ++i) {
    const ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR &D = Video_X.Descriptors_X[i];
    Text += P + "VIC: " + DataToString<unsigned char>(D.Vic_UB);
    _DVI_TIMING Timing_X{};
    // The format is an extra: when there is no VIC, or the lookup returns false, the line shows
    // the number and the native flag without a resolution.
    if (D.Vic_UB != DVI_NO_VIC && DVI_GetDviTimingFromVIC(D.Vic_UB, &Timing_X))
      Text += ", Format " + DataToString<unsigned int>(Timing_X.Hact) + "x" +
              DataToString<unsigned int>(Timing_X.Vact) + "@" + DataToString<unsigned int>(Timing_X.Vfreq);
    Text += ", Native Resolution?: " + DataToString<int>(D.Native_B) + "\n";
  }
  return Text;
}

std::string CEdidExtensionParser::SingleDataBlockToString(
    const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &V, const std::string &P) {
  std::string Text;
  Text += P + "IEEE Registration ID: " + DataToString<unsigned int>(V.IeeeRegistrationId_UL) + "\n";
  Text += P + "Source Physical Address: " + DataToString<unsigned int>(V.SourcePhysicalAddress_UW) + "\n";
  if (V.IeeeRegistrationId_UL == HDMI_REGISTRATION_ID) {
    Text += P + "AI Supported?: " + DataToString<int>(V.AiSupported_B) + "\n";
    Text += P + "Deep Color 48-bit Supported?: " + DataToString<int>(V.DeepColor48Bit_B) + "\n";
    Text += P + "Deep Color 36-bit Supported?: " + DataToString<int>(V.DeepColor36Bit_B) + "\n";
    Text += P + "Deep Color 30-bit Supported?: " + DataToString<int>(V.DeepColor30Bit_B) + "\n";
    Text += P + "Deep Color 4:4:4 Supported?: " + DataToString<int>(V.DeepColorY444_B) + "\n";
    Text += P + "DVI Dual Supported?: " + DataToString<int>(V.DviDual_B) + "\n";
    Text += P + "Max TMDS Frequency?: " + DataToString<unsigned int>(V.MaxTmdsFrequency_UL) + "\n";
    Text += P + "Latency Fields?: " + DataToString<int>(V.LatencyFieldsPresent_B) + "\n";
    // The interlaced lines are nested in the progressive ones and use the same labels, so only
    // their place after the interlaced heading tells them apart.
    if (V.LatencyFieldsPresent_B) {
      Text += P + "\tVideo Latency: " + DataToString<unsigned int>(V.VideoLatency_UW) + "\n";
      Text += P + "\tAudio Latency: " + DataToString<unsigned int>(V.AudioLatency_UW) + "\n";
      Text += P + "Interlaced Latency Fields?: " + DataToString<int>(V.InterlacedLatencyFieldsPresent_B) + "\n";
      if (V.InterlacedLatencyFieldsPresent_B) {
        Text += P + "\tVideo Latency: " + DataToString<unsigned int>(V.InterlacedVideoLatency_UW) + "\n";
        Text += P + "\tAudio Latency: " + DataToString<unsigned int>(V.InterlacedAudioLatency_UW) + "\n";
      }
    }
  } else if (V.PayloadSize_UL > 0) {
    Text += P + "Payload: " + CeaHexList(V.Payload_UB, std::min<uint32_t>(V.PayloadSize_UL, 128)) + "\n";
  }
  return Text;
}

std::string CEdidExtensionParser::SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER &S,
                                                          const std::string &P) {
  return P + "Front Center Present: " + DataToString<int>(S.FrontCenter_B) + "\n" + P +
         "Front Left Right Center Present: " + DataToString<int>(S.FrontLeftRightCenter_B) + "\n" + P +
         "Front Left Right Present: " + DataToString<int>(S.FrontLeftRight_B) + "\n" + P +
         "Rear Center Present: " + DataToString<int>(S.RearCenter_B) + "\n" + P +
         "Rear Left Right Center Present: " + DataToString<int>(S.RearLeftRightCenter_B) + "\n" + P +
         "Rear Left Right Present: " + DataToString<int>(S.RearLeftRight_B) + "\n" + P +
         "LFE Present: " + DataToString<int>(S.Lfe_B) + "\n";
}

std::string CEdidExtensionParser::SingleDataBlockToString(
    const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED &Raw_X, const std::string &P) {
  // An empty payload gives no line at all, so the text does not show a label without data.
  if (Raw_X.PayloadSize_UL == 0)
    return "";
  return P + "Payload: " + CeaHexList(Raw_X.Payload_UB, std::min<uint32_t>(Raw_X.PayloadSize_UL, 128)) + "\n";
}

// ---- the block -------------------------------------------------------------------------

EDID_REPORT CEdidExtensionParser::DecodeSingleExtension(const uint8_t *b, uint32_t Length_UL,
                                                        ZEP_EDID_EXTENSION_CEA_861 *pCea_X) {
  // This one test covers the fixed offsets read below, which all lie inside the 128 bytes.
  if (Length_UL < EDID_BLOCK_SIZE)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  ZEP_EDID_EXTENSION_CEA_861 &C = *pCea_X;
  C.Revision_UB = b[1];
  C.UnderscanSupported_B = Bit(b, 3, 7);
  C.BasicAudioSupported_B = Bit(b, 3, 6);
  C.YCbCr444Supported_B = Bit(b, 3, 5);
  C.YCbCr422Supported_B = Bit(b, 3, 4);
  C.NbNativeDetailedTimings_UB = b[3] & 0x0F;
  // Byte 2 is the offset of the first detailed timing and also the end of the data blocks, so the
  // collection covers bytes 4 to d - 1.
  const uint32_t d = b[2];
  // d = 0: nothing more; 1 to 3 point into the header and 128 and above out
  // of the block: nothing is read there either.
  if (d < 4 || d > BLOCK_DATA_END)
    return {};
  // An offset of 4 means an empty collection, with the timings directly after the header.
  if (d >= 5) {
    uint32_t o = 4;
    while (o < d && C.NbDataBlocks_UB < MAX_DATA_BLOCKS) {
      // The header byte has the tag code in its top three bits and the length in the other five.
      // For example 0x23 is an audio block with three payload bytes, so the next header follows
      // four bytes later.
      const uint32_t TagCode_UL = b[o] >> 5, L = b[o] & 0x1F;
      // A block that starts in the collection is read even when it reaches
      // past the offset (the descriptors then start inside it); one that
      // would take the checksum byte or more ends the collection.
      if (o + 1 + L > BLOCK_DATA_END)
        break;
      // L is at most 31, so the copy fits and at least one zero byte follows it. Declaring the
      // buffer inside the loop clears it for each block, so nothing of a longer predecessor
      // remains.
      uint8_t pPayload_UB[32] = {};
      std::memcpy(pPayload_UB, b + o + 1, L);
      ZEP_EDID_CEA_861_DATA_BLOCK &B = C.DataBlocks_X[C.NbDataBlocks_UB];
      // A tag 7 block without payload has no extended tag. Without this case the zero padding
      // would pass for extended tag 0, which is a listed type.
      const uint32_t Type_UL = (TagCode_UL == 7 && L == 0) ? static_cast<uint32_t>(NB_ZEP_EDID_CEA_861_BLOCK_TYPE)
                                                           : GetBlockType(TagCode_UL, pPayload_UB[0]);
      switch (Type_UL) {
      case ZEP_EDID_CEA_861_BLOCK_TYPE_AUDIO:
        DecodeSingleDataBlock(pPayload_UB, L, &B.Audio_X);
        break;
      case ZEP_EDID_CEA_861_BLOCK_TYPE_VIDEO:
        DecodeSingleDataBlock(pPayload_UB, L, &B.Video_X);
        break;
      case ZEP_EDID_CEA_861_BLOCK_TYPE_VENDOR_SPECIFIC:
        DecodeSingleDataBlock(pPayload_UB, L, &B.VendorSpecific_X);
        break;
      case ZEP_EDID_CEA_861_BLOCK_TYPE_SPEAKER:
        DecodeSingleDataBlock(pPayload_UB, L, &B.Speaker_X);
        break;
      default:
        DecodeSingleDataBlock(pPayload_UB, L, &B.Unsupported_X);
        break;
      }
      // The type is stored even when it is the out-of-table value, so unknown blocks keep their
      // place and order among the others.
      B.Type_E = Type_UL;
      C.NbDataBlocks_UB++;
      o += 1 + L;
    }
  }
  // A zero pixel clock ends the timings; so does a descriptor that would
  // reach the checksum byte.
  for (uint32_t o = d; C.NbDetailedTimings_UB < MAX_DETAILED_TIMINGS && o + DTD_SIZE <= BLOCK_DATA_END &&
                       !(b[o] == 0 && b[o + 1] == 0);
       o += DTD_SIZE)
    CEdidDescriptorBlocksParser::DecodeSingleDescriptor(b + o, DTD_SIZE, &C.DetailedTimings_X[C.NbDetailedTimings_UB++]);
  return {};
}

EDID_REPORT CEdidExtensionParser::EncodeSingleExtension(const ZEP_EDID_EXTENSION_CEA_861 &C, uint8_t *b,
                                                        uint32_t Length_UL) {
  // Both counts are checked up front because the loops below index the arrays with them and set no
  // limit of their own.
  if (Length_UL < EDID_BLOCK_SIZE || C.NbDataBlocks_UB > MAX_DATA_BLOCKS ||
      C.NbDetailedTimings_UB > MAX_DETAILED_TIMINGS)
    return StatusReport(EDID_STATUS_TOO_SHORT);
  EDID_REPORT Report_X;
  b[1] |= C.Revision_UB;
  b[3] |= static_cast<uint8_t>(Flag(C.UnderscanSupported_B, 7) | Flag(C.BasicAudioSupported_B, 6) |
                               Flag(C.YCbCr444Supported_B, 5) | Flag(C.YCbCr422Supported_B, 4) |
                               (C.NbNativeDetailedTimings_UB & 0x0F));
  uint32_t o = 4;
  for (uint32_t i = 0; i < C.NbDataBlocks_UB; ++i) {
    const ZEP_EDID_CEA_861_DATA_BLOCK &B = C.DataBlocks_X[i];
    // The length is checked before any byte of this block is written, so a block that does not fit
    // leaves no trace. Blocks written before it stay in the buffer.
    const uint32_t L = DataBlockPayloadLength(B);
    // The header holds five bits of length: a longer block cannot be written.
    if (L > MAX_PAYLOAD || o + 1 + L > BLOCK_DATA_END)
      return StatusReport(EDID_STATUS_TOO_SHORT);
    uint8_t *p = b + o + 1;
    switch (B.Type_E) {
    case ZEP_EDID_CEA_861_BLOCK_TYPE_AUDIO:
      EncodeSingleDataBlock(B.Audio_X, p);
      break;
    case ZEP_EDID_CEA_861_BLOCK_TYPE_VIDEO:
      EncodeSingleDataBlock(B.Video_X, p);
      break;
    case ZEP_EDID_CEA_861_BLOCK_TYPE_VENDOR_SPECIFIC:
      EncodeSingleDataBlock(B.VendorSpecific_X, p);
      break;
    case ZEP_EDID_CEA_861_BLOCK_TYPE_SPEAKER:
      EncodeSingleDataBlock(B.Speaker_X, p);
      break;
    default:
      EncodeSingleDataBlock(B.Unsupported_X, p);
      break;
    }
    // The length comes from DataBlockPayloadLength and not from the encoder. A video block with
    // five descriptors has tag code 2 and gets the header 0x45.
    b[o] |= static_cast<uint8_t>(((GetBlockTypeValue(B.Type_E) & 0x07) << 5) | L);
    o += 1 + L;
  }
  // After the loop o is the first free byte, which is where the timings begin. One audio
  // descriptor and a speaker block take four bytes each with their headers, so the offset becomes
  // 12.
  if (C.NbDataBlocks_UB > 0)
    b[2] |= static_cast<uint8_t>(o);
  else if (C.NbDetailedTimings_UB > 0)
    b[2] |= 4;
  // Reading the offset back serves all cases, but needs byte 2 to have been zero on entry. Without
  // blocks and timings it stays 0, and the loop below does not run.
  o = b[2];
  // Data blocks and timings compete for the same space: six timings need an offset of 19 or less,
  // which leaves 15 bytes for data blocks, headers included.
  for (uint32_t i = 0; i < C.NbDetailedTimings_UB; ++i, o += DTD_SIZE) {
    // The last byte of the block is its checksum.
    if (o + DTD_SIZE > BLOCK_DATA_END)
      return StatusReport(EDID_STATUS_TOO_SHORT);
    Report_X.Merge(CEdidDescriptorBlocksParser::EncodeSingleDescriptor(C.DetailedTimings_X[i], b + o, DTD_SIZE));
    if (Report_X.Status_UL != EDID_STATUS_OK)
      return Report_X;
  }
  return Report_X;
}

std::string CEdidExtensionParser::SingleExtensionToString(const ZEP_EDID_EXTENSION_CEA_861 &C, const std::string &P) {
  std::string Text;
  Text += P + "Version: " + DataToString<unsigned char>(C.Revision_UB) + "\n";
  Text += P + "Underscan Supported?: " + DataToString<int>(C.UnderscanSupported_B) + "\n";
  Text += P + "Basic Audio Supported?: " + DataToString<int>(C.BasicAudioSupported_B) + "\n";
  Text += P + "YCbCr 4:4:4 Supported?: " + DataToString<int>(C.YCbCr444Supported_B) + "\n";
  Text += P + "YCbCr 4:2:2 Supported?: " + DataToString<int>(C.YCbCr422Supported_B) + "\n";
  // One tab deeper than the caller's prefix, so the fields of blocks and timings are indented
  // below their title lines.
  const std::string Q = P + "\t";
  for (uint32_t i = 0; i < C.NbDataBlocks_UB && i < MAX_DATA_BLOCKS; ++i) {
    const ZEP_EDID_CEA_861_DATA_BLOCK &B = C.DataBlocks_X[i];
    Text += P + BlockTypeName(B.Type_E) + ":\n";
    // The cases must pick the same member as the decoder did for this type; the default branch
    // prints the raw payload.
    switch (B.Type_E) {
    case ZEP_EDID_CEA_861_BLOCK_TYPE_AUDIO:
      Text += SingleDataBlockToString(B.Audio_X, Q);
      break;
    case ZEP_EDID_CEA_861_BLOCK_TYPE_VIDEO:
      Text += SingleDataBlockToString(B.Video_X, Q);
      break;
    case ZEP_EDID_CEA_861_BLOCK_TYPE_VENDOR_SPECIFIC:
      Text += SingleDataBlockToString(B.VendorSpecific_X, Q);
      break;
    case ZEP_EDID_CEA_861_BLOCK_TYPE_SPEAKER:
      Text += SingleDataBlockToString(B.Speaker_X, Q);
      break;
    default:
      Text += SingleDataBlockToString(B.Unsupported_X, Q);
      break;
    }
  }
  // The title appears once for all timings, and is left out when there are none.
  if (C.NbDetailedTimings_UB > 0) {
    Text += P + "Detailed Timing Descriptor:\n";
    for (uint32_t i = 0; i < C.NbDetailedTimings_UB && i < MAX_DETAILED_TIMINGS; ++i) {
      if (i)
        Text += "\n";
      Text += CEdidDescriptorBlocksParser::SingleDescriptorToString(C.DetailedTimings_X[i], Q);
    }
  }
  return Text;
}

} // namespace EdidParser_NS
