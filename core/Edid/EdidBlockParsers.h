/*
 * Splits the reading, writing and printing of an EDID by byte range, with ZEP_EDID_DATA as the
 * meeting point: Decode fills it from raw bytes, Encode turns it back into bytes and ToString
 * prints it. Apart from constants, data passes only through the record and the buffers handed in.
 * Static converters come in pairs, one from raw field to enumeration and one back, and need no
 * parser object. Structures inside a region have Single functions overloaded on the structure
 * type, so the argument picks the layout. CEA-861 extension blocks reuse the descriptor parser's
 * detailed timing functions, and the checksum must follow the bytes it covers.
 */
#pragma once
// The eight region parsers of the EDID parser and the converters between raw
// field values and the public enumerations. Each parser holds no data.

#include "core/Edid/EdidParser.h"

namespace EdidParser_NS {

// Bytes 0 to 19: header pattern, manufacturer, product, serial, date, version.
class CEdidHeaderInformationParser final : public IEdidBlockParser {
public:
  // Version and revision sit in this range, at bytes 18 and 19.
  // CEdidStandardTimingInformationParser::GetAspectRatio depends on them and takes them as
  // arguments.
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  // A const method of a class without members has nowhere to keep an error for later, so the
  // outcome is in the returned EDID_REPORT and the caller has to look at it.
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;
};

// Bytes 20 to 24: video input definition, screen size, gamma, features.
class CEdidBasicDisplayParametersParser final : public IEdidBlockParser {
public:
  // Bit 7 of byte 20 says whether the input is digital or analog and so changes the meaning of the
  // remaining bits. This is why the converters below come in digital and analog families.
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;

  static uint32_t GetDigitalBitDepth(uint32_t Raw_UL);
  static uint32_t GetDigitalBitDepthValue(uint32_t Value_UL);
  static uint32_t GetDigitalVideoInterface(uint32_t Raw_UL);
  static uint32_t GetDigitalVideoInterfaceValue(uint32_t Value_UL);
  static uint32_t GetDigitalDisplayType(uint32_t Raw_UL);
  static uint32_t GetDigitalDisplayTypeValue(uint32_t Value_UL);
  // Digital and analog displays share the same two feature bits in byte 24 but give them different
  // meanings, so the analog case cannot go through GetDigitalDisplayType.
  static uint32_t GetAnalogDisplayType(uint32_t Raw_UL);
  static uint32_t GetAnalogDisplayTypeValue(uint32_t Value_UL);
};

// Bytes 25 to 34: ten-bit chromaticity coordinates.
class CEdidChromaticityCoordinatesParser final : public IEdidBlockParser {
public:
  // Eight coordinates take ten bytes: their low two bits are packed four to a byte into bytes 25
  // and 26, and the high eight bits follow in one byte each. A coordinate is complete only once
  // both parts are joined.
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  // A coordinate is a fraction of 1024. For example 0.640 becomes 655, or 0x28F, which splits into
  // high byte 0xA3 and low bits 3. The low bits share their byte with three other coordinates,
  // whose bits must survive the write.
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;
};

// Bytes 35 to 37: established timings I and II.
class CEdidEstablishedTimingsParser final : public IEdidBlockParser {
public:
  // Each established timing is one presence bit at a fixed position, so this region needs no
  // converters to an enumeration.
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;
};

// Bytes 38 to 53: eight standard timings.
class CEdidStandardTimingInformationParser final : public IEdidBlockParser {
public:
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;

  // Eight pairs of two bytes make up the 16 bytes of the region. Pair i starts at 38 + 2 * i, so
  // the last one starts at byte 52.
  static uint32_t GetInfoSize() { return 2; }
  // Version and revision matter because code 0 changed its meaning: it stands for 1:1 before EDID
  // 1.3 and for 16:10 from 1.3 on. The same two bytes can therefore describe two different
  // heights.
  static uint32_t GetAspectRatio(uint8_t Code_UB, uint8_t Version_UB, uint8_t Revision_UB);
  static uint32_t GetAspectRatioValue(uint32_t Aspect_UL);
  // One two-byte pair.
  static EDID_REPORT DecodeSingle(const uint8_t *pPair_UB, uint32_t Length_UL,
                                  ZEP_EDID_STANDARD_TIMING_INFORMATION *pEntry_X);
  // Being public and static, the pair functions can also serve standard timings stored outside
  // this region, such as those of an additional standard timings descriptor.
  static EDID_REPORT EncodeSingle(const ZEP_EDID_STANDARD_TIMING_INFORMATION &Entry_X, uint8_t *pPair_UB,
                                  uint32_t Length_UL);
  // An empty slot needs its own writer because zero bytes do not mark one: IsUsed returns false
  // for 01 01 alone and counts 00 00 as a used pair.
  static EDID_REPORT EncodeSingleUnused(uint8_t *pPair_UB, uint32_t Length_UL);
  static std::string SingleToString(const ZEP_EDID_STANDARD_TIMING_INFORMATION &Entry_X, const std::string &Prefix);
  // True for a used pair (not 01 01).
  static bool IsUsed(const uint8_t *pPair_UB) { return !(pPair_UB[0] == 0x01 && pPair_UB[1] == 0x01); }
};

// Bytes 54 to 125: four 18-byte descriptors.
class CEdidDescriptorBlocksParser final : public IEdidBlockParser {
public:
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;

  // Four blocks of 18 bytes fill the 72 bytes of the region and start at 54, 72, 90 and 108.
  static uint32_t GetBlockSize() { return 18; }
  static uint32_t GetDescriptorType(uint32_t Word_UL);
  static uint32_t GetDescriptorTypeValue(uint32_t Type_UL);
  // The stereo mode is spread over one byte, in bits 6 and 5 and in bit 0, so the two parts are
  // passed separately.
  static uint32_t GetStereoMode(uint32_t Bits_UL, uint32_t Bit0_UL);
  static uint32_t GetStereoModeValue(uint32_t Mode_UL, uint32_t Bit0_UL);
  static uint32_t GetSyncType(uint32_t Bits_UL);
  static uint32_t GetSyncTypeValue(uint32_t Type_UL);
  static uint32_t GetTimingInformationType(uint32_t Raw_UL);
  static uint32_t GetTimingInformationTypeValue(uint32_t Type_UL);
  static uint32_t GetAspectRatio(uint32_t Code_UL);
  static uint32_t GetAspectRatioValue(uint32_t Aspect_UL);
  static uint32_t GetCvtPreferredVerticalRate(uint32_t Code_UL);
  static uint32_t GetCvtPreferredVerticalRateValue(uint32_t Rate_UL);
  static uint32_t GetCvtAspectRatio(uint32_t Code_UL);
  static uint32_t GetCvtAspectRatioValue(uint32_t Aspect_UL);

  // One descriptor of 18 bytes (Length_UL), by kind.
  static EDID_REPORT DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t Length_UL, char (&Text_c)[14]);
  // The reference to char[14] keeps the length in the type, so an array of another size does not
  // compile. Fourteen characters are the thirteen text bytes of a descriptor plus a terminator.
  static EDID_REPORT EncodeSingleDescriptor(const char (&Text_c)[14], uint8_t *pBytes_UB, uint32_t Length_UL);
  // Also called for the timings of a CEA-861 block, with pBytes_UB pointing into that block. The
  // caller there has already made sure that the first two bytes, the pixel clock, are not both
  // zero.
  static EDID_REPORT DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t Length_UL,
                                            ZEP_EDID_DETAILED_TIMING_DESCRIPTOR *pTiming_X);
  // The CEA-861 encoder stops at the first report whose status is not EDID_STATUS_OK, so a failure
  // here ends the whole extension block.
  static EDID_REPORT EncodeSingleDescriptor(const ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &Timing_X, uint8_t *pBytes_UB,
                                            uint32_t Length_UL);
  static EDID_REPORT DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t Length_UL,
                                            ZEP_EDID_DISPLAY_RANGE_LIMITS *pLimits_X);
  static EDID_REPORT EncodeSingleDescriptor(const ZEP_EDID_DISPLAY_RANGE_LIMITS &Limits_X, uint8_t *pBytes_UB,
                                            uint32_t Length_UL);
  // One white point descriptor carries two points, and the array reference fixes that count at
  // compile time.
  static EDID_REPORT DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t Length_UL,
                                            ZEP_EDID_WHITE_POINT_DATA (&Points_X)[2]);
  static EDID_REPORT EncodeSingleDescriptor(const ZEP_EDID_WHITE_POINT_DATA (&Points_X)[2], uint8_t *pBytes_UB,
                                            uint32_t Length_UL);
  static EDID_REPORT DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t Length_UL,
                                            ZEP_EDID_COLOR_MANAGEMENT_DATA *pData_X);
  static EDID_REPORT EncodeSingleDescriptor(const ZEP_EDID_COLOR_MANAGEMENT_DATA &Data_X, uint8_t *pBytes_UB,
                                            uint32_t Length_UL);
  static EDID_REPORT DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t Length_UL,
                                            ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR *pCodes_X);
  static EDID_REPORT EncodeSingleDescriptor(const ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR &Codes_X, uint8_t *pBytes_UB,
                                            uint32_t Length_UL);
  static EDID_REPORT DecodeSingleDescriptor(const uint8_t *pBytes_UB, uint32_t Length_UL,
                                            ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR *pTimings_X);
  static EDID_REPORT EncodeSingleDescriptor(const ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR &Timings_X,
                                            uint8_t *pBytes_UB, uint32_t Length_UL);

  static std::string SingleDescriptorToString(const char (&Text_c)[14], const std::string &Prefix);
  // The CEA-861 text uses this overload too, with a prefix one tab deeper, so a change in its
  // wording shows up in both places.
  static std::string SingleDescriptorToString(const ZEP_EDID_DETAILED_TIMING_DESCRIPTOR &Timing_X,
                                              const std::string &Prefix);
  static std::string SingleDescriptorToString(const ZEP_EDID_DISPLAY_RANGE_LIMITS &Limits_X, const std::string &Prefix);
  static std::string SingleDescriptorToString(const ZEP_EDID_WHITE_POINT_DATA (&Points_X)[2],
                                              const std::string &Prefix);
  static std::string SingleDescriptorToString(const ZEP_EDID_COLOR_MANAGEMENT_DATA &Data_X,
                                              const std::string &Prefix);
  static std::string SingleDescriptorToString(const ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR &Codes_X,
                                              const std::string &Prefix);
  static std::string SingleDescriptorToString(const ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR &Timings_X,
                                              const std::string &Prefix);
};

// Byte 126 and every extension block after the base block.
class CEdidExtensionParser final : public IEdidBlockParser {
public:
  // Byte 126 holds the number of 128-byte blocks after the base block. With one extension the EDID
  // is 256 bytes long, and block i starts at 128 * i.
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;

  static uint32_t GetExtensionType(uint8_t Tag_UB);
  // The result is a single byte, so it has no room for the 0xFFFFFFFF with which GetBlockTypeValue
  // and GetAudioFormatValue answer a value out of range.
  static uint8_t GetExtensionTypeValue(uint32_t Type_UL);
  static uint32_t GetUtfType(uint32_t Code_UL);
  static uint32_t GetUtfTypeValue(uint32_t Type_UL);
  // Unknown tags come back as a value and not as an error. Codes 0 and 6 give
  // ZEP_EDID_CEA_861_BLOCK_TYPE_UNRECOGNIZED, and other pairs without a table entry give
  // NB_ZEP_EDID_CEA_861_BLOCK_TYPE.
  static uint32_t GetBlockType(uint32_t TagCode_UL, uint32_t ExtendedTag_UL);
  // Gives the tag code alone. The extended tag of a tag 7 block is not available here, because it
  // travels as the first byte of the raw payload.
  static uint32_t GetBlockTypeValue(uint32_t Type_UL);
  // Codes without a format give NB_ZEP_EDID_CEA_861_AUDIO_FORMAT, so test the result against that
  // value before indexing a table with it.
  static uint32_t GetAudioFormat(uint32_t Code_UL);
  static uint32_t GetAudioFormatValue(uint32_t Format_UL);

  // One 128-byte extension block, by kind (the tag and checksum are the
  // caller's).
  static EDID_REPORT DecodeSingleExtension(const uint8_t *pBlock_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_BLOCK_MAP *pMap_X);
  static EDID_REPORT EncodeSingleExtension(const ZEP_EDID_EXTENSION_BLOCK_MAP &Map_X, uint8_t *pBlock_UB,
                                           uint32_t Length_UL);
  static EDID_REPORT DecodeSingleExtension(const uint8_t *pBlock_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_LOCALIZED_STRING *pStrings_X);
  static EDID_REPORT EncodeSingleExtension(const ZEP_EDID_EXTENSION_LOCALIZED_STRING &Strings_X, uint8_t *pBlock_UB,
                                           uint32_t Length_UL);
  static EDID_REPORT DecodeSingleExtension(const uint8_t *pBlock_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_UNSUPPORTED *pRaw_X);
  static EDID_REPORT EncodeSingleExtension(const ZEP_EDID_EXTENSION_UNSUPPORTED &Raw_X, uint8_t *pBlock_UB,
                                           uint32_t Length_UL);
  // The counts in pCea_X are raised from their current values and not reset, so the structure has
  // to arrive zeroed. A Length_UL below one block is refused before anything is stored.
  static EDID_REPORT DecodeSingleExtension(const uint8_t *pBlock_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_CEA_861 *pCea_X);
  // Bits are ORed into pBlock_UB, so the bytes to be filled must be zero beforehand.
  // EDID_STATUS_TOO_SHORT also reports too many entries or a payload that does not fit, and a
  // failed call can leave the block partly written.
  static EDID_REPORT EncodeSingleExtension(const ZEP_EDID_EXTENSION_CEA_861 &Cea_X, uint8_t *pBlock_UB,
                                           uint32_t Length_UL);

  static std::string SingleExtensionToString(const ZEP_EDID_EXTENSION_BLOCK_MAP &Map_X, const std::string &Prefix);
  static std::string SingleExtensionToString(const ZEP_EDID_EXTENSION_LOCALIZED_STRING &Strings_X,
                                             const std::string &Prefix);
  static std::string SingleExtensionToString(const ZEP_EDID_EXTENSION_UNSUPPORTED &Raw_X, const std::string &Prefix);
  static std::string SingleExtensionToString(const ZEP_EDID_EXTENSION_CEA_861 &Cea_X, const std::string &Prefix);

  // One CEA-861 data block payload, by kind.
  static EDID_REPORT DecodeSingleDataBlock(const uint8_t *pPayload_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO *pAudio_X);
  // pPayload_UB points past the header byte and Length_UL comes from that header, so it is at most
  // 31. For tag code 7 the payload still begins with the extended tag.
  static EDID_REPORT DecodeSingleDataBlock(const uint8_t *pPayload_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO *pVideo_X);
  static EDID_REPORT DecodeSingleDataBlock(const uint8_t *pPayload_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC *pVendor_X);
  static EDID_REPORT DecodeSingleDataBlock(const uint8_t *pPayload_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER *pSpeaker_X);
  static EDID_REPORT DecodeSingleDataBlock(const uint8_t *pPayload_UB, uint32_t Length_UL,
                                           ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED *pRaw_X);
  // There is no length argument, so room has to be checked before the call. EncodeSingleExtension
  // does so with DataBlockPayloadLength, which must therefore cover each byte these functions
  // touch.
  static EDID_REPORT EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO &Audio_X,
                                           uint8_t *pPayload_UB);
  static EDID_REPORT EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO &Video_X,
                                           uint8_t *pPayload_UB);
  static EDID_REPORT EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &Vendor_X,
                                           uint8_t *pPayload_UB);
  static EDID_REPORT EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER &Speaker_X,
                                           uint8_t *pPayload_UB);
  static EDID_REPORT EncodeSingleDataBlock(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED &Raw_X,
                                           uint8_t *pPayload_UB);
  // No descriptors give an empty string, which leaves just the block's title line in the extension
  // text.
  static std::string SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO &Audio_X,
                                             const std::string &Prefix);
  static std::string SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO &Video_X,
                                             const std::string &Prefix);
  static std::string SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC &Vendor_X,
                                             const std::string &Prefix);
  static std::string SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER &Speaker_X,
                                             const std::string &Prefix);
  static std::string SingleDataBlockToString(const ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED &Raw_X,
                                             const std::string &Prefix);
  // The payload length a data block is written with.
  static uint32_t DataBlockPayloadLength(const ZEP_EDID_CEA_861_DATA_BLOCK &Block_X);
};

// Byte 127: the base block's checksum; last in the list.
class CEdidChecksumParser final : public IEdidBlockParser {
public:
  // A base block is valid when its 128 bytes sum to 0 modulo 256, so the check has to include byte
  // 127 itself.
  EDID_REPORT Decode(const uint8_t *pBuffer_UB, uint32_t Length_UL, ZEP_EDID_DATA *pRecord_X) const override;
  // Byte 127 depends on bytes 0 to 126, so any later change to them, the extension count included,
  // makes it stale. If they sum to 0x1F3, the checksum is 0x0D, because 0x200 is 0 modulo 256.
  EDID_REPORT Encode(const ZEP_EDID_DATA &Record_X, uint8_t *pBuffer_UB, uint32_t Length_UL) const override;
  std::string ToString(const ZEP_EDID_DATA &Record_X) const override;

  // 1 when the Count_UL bytes sum to 0 modulo 256 (a count of 0 too).
  static uint32_t AssessChecksum(const uint8_t *pBytes_UB, uint32_t Count_UL);
  // The byte that makes the Count_UL bytes and itself sum to 0 modulo 256.
  static uint8_t ComputeChecksum(const uint8_t *pBytes_UB, uint32_t Count_UL);
};

// Helpers shared by the region parsers' texts.
std::string FloatText(double Value_d);
std::string AspectRatioText(uint32_t Aspect_UL);
// A 32-bit float rounded halves away from zero, as the encoders need.
int64_t RoundHalfAway(float Value_f);

} // namespace EdidParser_NS
