/*
 * ZephrinHD SDK: EDID and E-EDID blocks decoded into a record and built back
 * from one, without any board.
 *
 * Members whose name ends in _E hold a value of the enumeration named in
 * their comment; they are plain 32-bit words so that any value a caller
 * stores is carried safely (values outside an enumeration are masked into
 * their field on encoding). A member ending in _B is a 32-bit 0 or 1.
 */
#ifndef ZEPHRINHD_EDID_H
#define ZEPHRINHD_EDID_H

#include <stdint.h>

#include "ZephrinHD_Defs.h"
#include "ZephrinHD_Enums.h"

/* Unnamed unions and structures share storage between the readings of one
 * field; marked so that strict C99 accepts them. */
#if defined(__GNUC__)
#define ZEP_EDID_SHARED __extension__
#else
#define ZEP_EDID_SHARED
#endif

#define ZEP_EDID_MAX_WARNINGS 25

typedef struct _ZEP_EDID_STANDARD_TIMING_INFORMATION {
  uint16_t HorizontalActivePixels_UW;
  uint32_t AspectRatio_E; /* ZEP_EDID_ASPECT_RATIO */
  uint16_t VerticalFrequency_UW; /* Hz */
} ZEP_EDID_STANDARD_TIMING_INFORMATION;

typedef struct _ZEP_EDID_DETAILED_TIMING_DESCRIPTOR {
  uint32_t PixelClock_UL; /* Hz, a multiple of 10 kHz */
  uint16_t HorizontalActive_UW;
  uint16_t HorizontalBlanking_UW;
  uint16_t HorizontalFrontPorch_UW;
  uint16_t HorizontalSyncWidth_UW;
  uint16_t HorizontalImageSize_UW; /* mm */
  uint8_t HorizontalBorder_UB;
  uint16_t VerticalActive_UW; /* lines of one field for an interlaced timing */
  uint16_t VerticalBlanking_UW;
  uint16_t VerticalFrontPorch_UW;
  uint16_t VerticalSyncWidth_UW;
  uint16_t VerticalImageSize_UW; /* mm */
  uint8_t VerticalBorder_UB;
  uint32_t Interlaced_B;
  uint32_t StereoMode_E; /* ZEP_EDID_STEREO_MODE */
  uint32_t SyncType_E;   /* ZEP_EDID_SYNC_TYPE */
  /* By sync type: analog: 1 bipolar, 2 serrations, 3 sync on all three RGB
   * lines; digital composite: 1 serrations; digital separate: 1 vertical
   * sync positive, 2 horizontal sync positive. */
  uint32_t SyncDetail1_B;
  uint32_t SyncDetail2_B;
  uint32_t SyncDetail3_B;
  uint32_t LineInterleaved_B;
} ZEP_EDID_DETAILED_TIMING_DESCRIPTOR;

typedef struct _ZEP_EDID_DISPLAY_RANGE_LIMITS {
  uint32_t MinHorizontalRate_UL; /* Hz */
  uint32_t MaxHorizontalRate_UL; /* Hz */
  uint16_t MinVerticalRate_UW;   /* Hz */
  uint16_t MaxVerticalRate_UW;   /* Hz */
  uint32_t MaxPixelClock_UL;     /* Hz */
  uint32_t TimingInformationType_E; /* ZEP_EDID_EXTENDED_TIMING_INFORMATION_TYPE */
  ZEP_EDID_SHARED union {
    ZEP_EDID_SHARED struct { /* secondary GTF */
      uint32_t StartFrequency_UL; /* Hz */
      float GtfC_f;
      uint16_t GtfM_UW;
      uint8_t GtfK_UB;
      float GtfJ_f;
    };
    ZEP_EDID_SHARED struct { /* CVT */
      uint8_t CvtMajorVersion_UB;
      uint8_t CvtMinorVersion_UB;
      uint32_t AdditionalClockPrecision_UL; /* Hz */
      uint16_t MaxActivePixels_UW;          /* the code as stored */
      uint32_t SupportedAspectRatios_E[32]; /* ZEP_EDID_ASPECT_RATIO */
      uint32_t NbSupportedAspectRatios_UL;
      uint32_t PreferredAspectRatio_E; /* ZEP_EDID_ASPECT_RATIO */
      uint32_t ReducedBlanking_B;
      uint32_t StandardBlanking_B;
      uint32_t HorizontalShrink_B;
      uint32_t HorizontalStretch_B;
      uint32_t VerticalShrink_B;
      uint32_t VerticalStretch_B;
      uint8_t PreferredRefreshRate_UB; /* Hz */
    };
  };
} ZEP_EDID_DISPLAY_RANGE_LIMITS;

typedef struct _ZEP_EDID_WHITE_POINT_DATA {
  uint32_t Valid_B;
  uint8_t Index_UB;
  float X_f; /* the ten-bit code 0 to 1023 */
  float Y_f; /* the ten-bit code 0 to 1023 */
  float Gamma_f;
} ZEP_EDID_WHITE_POINT_DATA;

typedef struct _ZEP_EDID_COLOR_MANAGEMENT_DATA {
  uint8_t Version_UB;
  uint16_t RedA3_UW;
  uint16_t RedA2_UW;
  uint16_t GreenA3_UW;
  uint16_t GreenA2_UW;
  uint16_t BlueA3_UW;
  uint16_t BlueA2_UW;
} ZEP_EDID_COLOR_MANAGEMENT_DATA;

typedef struct _ZEP_EDID_CVT_TIMING_CODE {
  uint16_t AddressableLines_UW;    /* the twelve-bit code as stored */
  uint8_t PreferredRefreshRate_UB; /* 50, 60, 75 or 85 Hz; 0 for none */
  uint32_t AspectRatio_E;          /* ZEP_EDID_ASPECT_RATIO */
  uint32_t Rate50Hz_B;
  uint32_t Rate60Hz_B;
  uint32_t Rate75Hz_B;
  uint32_t Rate85Hz_B;
  uint32_t Rate60HzReducedBlanking_B;
} ZEP_EDID_CVT_TIMING_CODE;

typedef struct _ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR {
  uint8_t Version_UB;
  ZEP_EDID_CVT_TIMING_CODE Codes_X[4];
} ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR;

typedef struct _ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR {
  uint8_t Revision_UB;
  uint32_t Timings_E[128]; /* ZEP_EDID_ADDITIONAL_TIMING */
  uint32_t NbTimings_UL;
} ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR;

/* One 18-byte descriptor of the base block; Type_E selects the reading. */
typedef struct _ZEP_EDID_DESCRIPTOR {
  uint32_t Type_E; /* ZEP_EDID_DESCRIPTOR_TYPE */
  ZEP_EDID_SHARED union {
    ZEP_EDID_DETAILED_TIMING_DESCRIPTOR DetailedTiming_X;
    char Text_c[14]; /* the 13 text bytes as stored, then a zero */
    ZEP_EDID_DISPLAY_RANGE_LIMITS RangeLimits_X;
    ZEP_EDID_WHITE_POINT_DATA WhitePoints_X[2];
    ZEP_EDID_SHARED struct {
      ZEP_EDID_STANDARD_TIMING_INFORMATION StandardTimings_X[6];
      uint8_t NbStandardTimings_UB;
    };
    ZEP_EDID_COLOR_MANAGEMENT_DATA ColorManagement_X;
    ZEP_EDID_CVT_TIMING_CODE_DESCRIPTOR CvtTimingCodes_X;
    ZEP_EDID_ADDITIONAL_STANDARD_TIMINGS_DESCRIPTOR AdditionalTimings_X;
  };
} ZEP_EDID_DESCRIPTOR;

/* ---- CEA-861 extension ------------------------------------------------- */

typedef struct _ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR {
  uint32_t Format_E; /* ZEP_EDID_CEA_861_AUDIO_FORMAT */
  uint8_t NbChannels_UB;
  uint32_t SampleRate32kHz_B;
  uint32_t SampleRate44kHz_B;
  uint32_t SampleRate48kHz_B;
  uint32_t SampleRate88kHz_B;
  uint32_t SampleRate96kHz_B;
  uint32_t SampleRate176kHz_B;
  uint32_t SampleRate192kHz_B;
  uint32_t SampleSize16Bit_B; /* LPCM only */
  uint32_t SampleSize20Bit_B;
  uint32_t SampleSize24Bit_B;
  uint32_t MaximumBitrate_UL; /* bit/s, every format but LPCM */
} ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR;

typedef struct _ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR {
  uint32_t Native_B;
  uint8_t Vic_UB;
} ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR;

typedef struct _ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO {
  ZEP_EDID_CEA_861_SHORT_AUDIO_DESCRIPTOR Descriptors_X[16];
  uint8_t NbDescriptors_UB;
} ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO;

typedef struct _ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO {
  ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR Descriptors_X[32];
  uint8_t NbDescriptors_UB;
} ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO;

typedef struct _ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER {
  uint32_t FrontCenter_B;
  uint32_t FrontLeftRightCenter_B;
  uint32_t FrontLeftRight_B;
  uint32_t RearCenter_B;
  uint32_t RearLeftRightCenter_B;
  uint32_t RearLeftRight_B;
  uint32_t Lfe_B;
} ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER;

typedef struct _ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC {
  uint32_t IeeeRegistrationId_UL;
  uint16_t SourcePhysicalAddress_UW;
  ZEP_EDID_SHARED union {
    ZEP_EDID_SHARED struct { /* HDMI (registration id 0x000C03) */
      uint32_t AiSupported_B;
      uint32_t DeepColor48Bit_B;
      uint32_t DeepColor36Bit_B;
      uint32_t DeepColor30Bit_B;
      uint32_t DeepColorY444_B;
      uint32_t DviDual_B;
      uint32_t MaxTmdsFrequency_UL; /* Hz */
      uint32_t LatencyFieldsPresent_B;
      uint32_t InterlacedLatencyFieldsPresent_B;
      uint16_t VideoLatency_UW; /* ms */
      uint16_t AudioLatency_UW;
      uint16_t InterlacedVideoLatency_UW;
      uint16_t InterlacedAudioLatency_UW;
    };
    uint8_t Payload_UB[128]; /* any other registration id: the bytes after the address */
  };
  uint32_t PayloadSize_UL; /* 0 for HDMI */
} ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC;

typedef struct _ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED {
  uint8_t Payload_UB[128]; /* as read; an extended block starts with its extended tag */
  uint32_t PayloadSize_UL;
} ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED;

typedef struct _ZEP_EDID_CEA_861_DATA_BLOCK {
  uint32_t Type_E; /* ZEP_EDID_CEA_861_BLOCK_TYPE */
  ZEP_EDID_SHARED union {
    ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_AUDIO Audio_X;
    ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VIDEO Video_X;
    ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_VENDOR_SPECIFIC VendorSpecific_X;
    ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_SPEAKER Speaker_X;
    ZEP_EDID_EXTENSION_CEA_861_DATA_BLOCK_UNSUPPORTED Unsupported_X;
  };
} ZEP_EDID_CEA_861_DATA_BLOCK;

typedef struct _ZEP_EDID_EXTENSION_CEA_861 {
  uint8_t Revision_UB;
  uint32_t UnderscanSupported_B;
  uint32_t BasicAudioSupported_B;
  uint32_t YCbCr444Supported_B;
  uint32_t YCbCr422Supported_B;
  uint8_t NbNativeDetailedTimings_UB;
  ZEP_EDID_DETAILED_TIMING_DESCRIPTOR DetailedTimings_X[6];
  uint8_t NbDetailedTimings_UB;
  ZEP_EDID_CEA_861_DATA_BLOCK DataBlocks_X[20];
  uint8_t NbDataBlocks_UB;
} ZEP_EDID_EXTENSION_CEA_861;

/* ---- other extension blocks -------------------------------------------- */

typedef struct _ZEP_EDID_EXTENSION_BLOCK_MAP {
  uint32_t ExtensionTypes_E[126]; /* ZEP_EDID_EXTENSION_TYPE */
  uint32_t NbExtensionTypes_UL;
} ZEP_EDID_EXTENSION_BLOCK_MAP;

typedef struct _ZEP_EDID_LOCALIZED_STRING_TABLE {
  uint16_t LanguageCode_UW;
  char LanguageId_c[4];
  uint32_t UtfType_E; /* ZEP_EDID_UTF_TYPE */
  uint8_t ManufacturerName_UB[32];
  uint8_t ManufacturerNameSize_UB; /* at most 32 */
  uint8_t ModelName_UB[32];
  uint8_t ModelNameSize_UB;
  uint8_t SerialNumber_UB[32];
  uint8_t SerialNumberSize_UB;
} ZEP_EDID_LOCALIZED_STRING_TABLE;

typedef struct _ZEP_EDID_EXTENSION_LOCALIZED_STRING {
  uint8_t Version_UB;
  uint8_t Revision_UB;
  uint8_t UnicodeMajor_UB;
  uint8_t UnicodeMinor_UB;
  uint8_t UnicodeUpdate_UB;
  ZEP_EDID_LOCALIZED_STRING_TABLE StringTables_X[16];
  uint32_t NbStringTables_UL;
} ZEP_EDID_EXTENSION_LOCALIZED_STRING;

typedef struct _ZEP_EDID_EXTENSION_UNSUPPORTED {
  uint8_t Data_UB[128]; /* the whole block as read, tag and checksum included */
  uint32_t Size_UL;
} ZEP_EDID_EXTENSION_UNSUPPORTED;

typedef struct _ZEP_EDID_EXTENSION {
  uint32_t Type_E; /* ZEP_EDID_EXTENSION_TYPE; 11 for an unknown tag */
  ZEP_EDID_SHARED union {
    ZEP_EDID_EXTENSION_BLOCK_MAP BlockMap_X;
    ZEP_EDID_EXTENSION_CEA_861 Cea861_X;
    ZEP_EDID_EXTENSION_LOCALIZED_STRING LocalizedString_X;
    ZEP_EDID_EXTENSION_UNSUPPORTED Unsupported_X;
  };
} ZEP_EDID_EXTENSION;

/* ---- the decoded E-EDID -------------------------------------------------
 * Several megabytes (256 extension entries): keep it off small stacks. It
 * holds no pointer, so it may be copied, zeroed or kept anywhere. Entries
 * past a count carry no meaning. */
typedef struct _ZEP_EDID_DATA {
  char ManufacturerId_c[4];
  uint16_t ProductCode_UW;
  uint32_t SerialNumber_UL;
  uint8_t WeekOfManufacture_UB;
  uint32_t YearOfManufacture_UL;
  uint8_t Version_UB;
  uint8_t Revision_UB;

  uint32_t Digital_B;
  ZEP_EDID_SHARED union {
    uint32_t BitDepth_E; /* digital: ZEP_EDID_BIT_DEPTH */
    float WhiteLevel_f;  /* analog: volts */
  };
  ZEP_EDID_SHARED union {
    uint32_t VideoInterface_E; /* digital: ZEP_EDID_VIDEO_INTERFACE */
    float SyncLevel_f;         /* analog: volts */
  };
  uint32_t BlankToBlackSetup_B; /* the five analog flags */
  uint32_t SeparateSync_B;
  uint32_t CompositeSync_B;
  uint32_t SyncOnGreen_B;
  uint32_t VSyncSerration_B;
  uint8_t HorizontalSize_UB; /* cm */
  uint8_t VerticalSize_UB;   /* cm */
  float Gamma_f;
  uint32_t DpmsStandby_B;
  uint32_t DpmsSuspend_B;
  uint32_t DpmsActiveOff_B;
  uint32_t DisplayType_E; /* ZEP_EDID_DISPLAY_TYPE_DIGITAL or ZEP_EDID_DISPLAY_TYPE_ANALOG */
  uint32_t StandardSRGB_B;
  uint32_t PreferredTimingMode_B;
  uint32_t ContinuousTimings_B;

  float RedX_f;
  float RedY_f;
  float GreenX_f;
  float GreenY_f;
  float BlueX_f;
  float BlueY_f;
  float WhiteX_f;
  float WhiteY_f;

  uint32_t EstablishedTimings_E[128]; /* ZEP_EDID_ESTABLISHED_TIMING */
  uint32_t NbEstablishedTimings_UL;
  ZEP_EDID_STANDARD_TIMING_INFORMATION StandardTimings_X[8];
  uint8_t NbStandardTimings_UB;
  ZEP_EDID_DESCRIPTOR Descriptors_X[4];
  uint32_t NbDescriptors_UL;
  ZEP_EDID_EXTENSION Extensions_X[256];
  uint32_t NbExtensions_UL; /* also the number of extension blocks encoding writes */
} ZEP_EDID_DATA;

typedef struct _ZEP_EDID_WARNINGS {
  uint32_t Warnings_E[ZEP_EDID_MAX_WARNINGS]; /* ZEP_EDID_WARNING_CODE */
  uint32_t NbWarnings_UL;
} ZEP_EDID_WARNINGS;

ZEP_EXTERN_C_BEGIN

/* ---- EDID calls --------------------------------------------------------
 * No board, no lock, no thread: they work on the caller's memory only and
 * may be called from any thread. Not traced; the thread's error text is not
 * emptied on entry, and a failure appends its line.
 *
 * ZEP_GetEDIDData: decodes BufferSize bytes (a multiple of 128, at least
 * 128) into *pEdidData; the buffer's size alone decides how many extension
 * blocks are read. ZEPERR_INVALIDPOINTER for a null pointer, ZEPERR_BADARG for
 * a bad size (record untouched) or a block that cannot be read. Warnings
 * (bad checksums and the like) never fail the call.
 *
 * ZEP_GetEDIDBuffer: encodes *pEdidData into pBuffer. *pBufferSize is in the
 * buffer's size, out the bytes of the EDID, (NbExtensions_UL + 1) x 128. A
 * buffer too small for every block, or a record that cannot be encoded, gives
 * ZEPERR_BADARG (ZEPERR_OPERATIONFAILED for a detailed timing whose sync type
 * has no code). */
ZEP_EXPORT uint32_t ZEP_GetEDIDData(const uint8_t *pBuffer, uint32_t BufferSize, ZEP_EDID_DATA *pEdidData,
                                    ZEP_EDID_WARNINGS *pWarnings);
ZEP_EXPORT uint32_t ZEP_GetEDIDBuffer(const ZEP_EDID_DATA *pEdidData, uint8_t *pBuffer, uint32_t *pBufferSize,
                                      ZEP_EDID_WARNINGS *pWarnings);

/* Width, height, refresh rate (Hz) and interlace flag of a timing the EDID
 * names. ZEPERR_INVALIDPOINTER for a null output, ZEPERR_BADARG for a
 * timing without an answer (outputs untouched). */
ZEP_EXPORT uint32_t ZEP_GetEstablishedTimingVideoCharacteristics(ZEP_EDID_ESTABLISHED_TIMING Timing,
                                                                 uint32_t *pWidth, uint32_t *pHeight,
                                                                 uint32_t *pRefreshRate, uint32_t *pInterlaced);
ZEP_EXPORT uint32_t ZEP_GetStandardTimingVideoCharacteristics(ZEP_EDID_STANDARD_TIMING_INFORMATION Timing,
                                                              uint32_t *pWidth, uint32_t *pHeight,
                                                              uint32_t *pRefreshRate, uint32_t *pInterlaced);
ZEP_EXPORT uint32_t ZEP_GetCEA861BlockVideoCharacteristics(ZEP_EDID_CEA_861_SHORT_VIDEO_DESCRIPTOR Descriptor,
                                                           uint32_t *pWidth, uint32_t *pHeight,
                                                           uint32_t *pRefreshRate, uint32_t *pInterlaced);

ZEP_EXTERN_C_END

#endif /* ZEPHRINHD_EDID_H */
