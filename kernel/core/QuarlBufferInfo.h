#pragma once
// Where the QuarlF and QuarlG board objects put their per-buffer fields in the
// buffer information record of a captured set (QuarlF: an SDI channel's set
// and an HDMI input's), and where the library, the simulated boards and the
// board objects read them: one layout for all.
// Indexes count the record's driver words (_BUFFER_INFO::pDriverWord_UL,
// which starts at the record's 32-bit word 115). Plain constants only: the
// freestanding board objects include this as well as user space.

#include <stdint.h>

#define QUARL_INFO_FIRST_DRIVER_WORD 115u // record word of driver word 0

// QuarlG: record words 115 to 121.
enum QUARLG_INFO_WORD : uint32_t {
  QGINFO_SUBFRAME = 0,       // 115: sub-frame index of a received set
  QGINFO_LTC_LOW = 1,        // 116: LTC codeword, low 32 bits
  QGINFO_LTC_HIGH = 2,       // 117: LTC codeword, high 32 bits
  QGINFO_LTC_STATUS = 3,     // 118: bit 0 valid, bits 1-2 rate code (1 30, 2 25, 3 24 frame/s)
  QGINFO_FULLY_CAPTURED = 4, // 119: non-zero when the set was captured whole
  QGINFO_TS27_LOW = 5,       // 120: 27 MHz board time at the frame, low word
  QGINFO_TS27_HIGH = 6,      // 121: and high word
};

// QuarlF: record words 116 to 133.
enum QUARLF_INFO_WORD : uint32_t {
  QFINFO_SUBFRAME = 1,        // 116: sub-frame index of a received set
  QFINFO_TS27_LOW = 2,        // 117: 27 MHz board time at the frame, low word
  QFINFO_TS27_HIGH = 3,       // 118: and high word
  QFINFO_CRC_ERRORS = 4,      // 119: CRC errors counted over the set's links
  QFINFO_LTC_HIGH = 5,        // 120: LTC codeword, high 32 bits
  QFINFO_LTC_LOW = 6,         // 121: LTC codeword, low 32 bits
  QFINFO_LTC_STATUS = 7,      // 122: bit 0 valid, bits 1-2 rate code
  QFINFO_LINE_COUNT = 8,      // 123: lines of the video types (transfer word of a transmitted set)
  QFINFO_ERROR_STATUS = 9,    // 124 to 131: the eight receive status flags, in order
  QFINFO_FULLY_CAPTURED = 17, // 132: non-zero when the set was captured whole
  QFINFO_ANC_CORRUPTED = 18,  // 133: raised by the driver core when an ANC block was cut
};
#define QFINFO_ERROR_STATUS_COUNT 8u

// A QuarlF HDMI input's set (a DV set): record words 115 to 126. The board
// object writes 115 to 119; the audio words are the driver core's DV
// handling's.
enum QUARLF_DV_INFO_WORD : uint32_t {
  QFDVINFO_SUBFRAME = 0,             // 115: sub-frame index of a received set
  QFDVINFO_LTC_LOW = 1,              // 116: LTC codeword, low 32 bits
  QFDVINFO_LTC_HIGH = 2,             // 117: LTC codeword, high 32 bits
  QFDVINFO_LTC_STATUS = 3,           // 118: bit 0 valid, bits 1-2 rate code
  QFDVINFO_FULLY_CAPTURED = 4,       // 119: non-zero when the set was captured whole
  QFDVINFO_AUDIO_TYPE = 7,           // 122: audio type of the set
  QFDVINFO_AUDIO_INFOFRAME = 8,      // 123 and 124: audio infoframe
  QFDVINFO_AUDIO_CHANNEL_STATUS = 10, // 125 and 126: audio channel status
};

#ifdef __cplusplus
static_assert(QUARL_INFO_FIRST_DRIVER_WORD + QGINFO_TS27_HIGH == 121, "QuarlG info words 115 to 121");
static_assert(QUARL_INFO_FIRST_DRIVER_WORD + QFINFO_ERROR_STATUS == 124, "QuarlF status flags from word 124");
static_assert(QUARL_INFO_FIRST_DRIVER_WORD + QFINFO_FULLY_CAPTURED == 132, "QuarlF fully-captured word");
static_assert(QFINFO_ERROR_STATUS + QFINFO_ERROR_STATUS_COUNT == QFINFO_FULLY_CAPTURED, "QuarlF status flags");
static_assert(QUARL_INFO_FIRST_DRIVER_WORD + QFDVINFO_FULLY_CAPTURED == 119, "QuarlF DV fully-captured word");
static_assert(QUARL_INFO_FIRST_DRIVER_WORD + QFDVINFO_AUDIO_CHANNEL_STATUS == 125, "QuarlF DV audio words 122 to 126");
#endif
