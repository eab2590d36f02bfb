#pragma once
// The stream half of the driver protocol: buffer queues, DMA requests and
// DMA queues, and the records of the small feature requests (LTC, hot-plug).
// Part of the one protocol header (SkelDrvProtocol.h includes it); the driver
// client and the simulated driver both read these layouts from here.

#include "Repository/Video/CoreDataFormat.h"

#include <cstddef>
#include <cstdint>

namespace SkelDrvProtocol_NS {

inline constexpr uint32_t BUFQ_DATA_TYPE_COUNT = 56;  // buffer sizes per set
inline constexpr uint32_t BUFQ_USER_PARAM_COUNT = 949; // indexes 0 to 948
inline constexpr uint32_t BUFQ_DRIVER_WORD_COUNT = 128;
inline constexpr uint32_t BUFQ_NONE = 0xFFFFFFFF; // no queue, no set, no channel
inline constexpr uint32_t BUFQ_STATUS_LINK_COUNT = 12;

enum BUFQ_DIRECTION : uint32_t {
  BUFQ_DIRECTION_RX = 0,
  BUFQ_DIRECTION_TX = 1,
};

// Per-channel driver properties: first number of each family, plus the
// channel (0 to 11).
inline constexpr uint32_t DRVPROP_CHANNEL_COUNT = 12;
enum DRV_CHANNEL_PROPERTY : uint32_t {
  DRVPROP_TX_CHN_STATUS_0 = 65,
  DRVPROP_TX_CHN_STATE_0 = 77,
  DRVPROP_TX_CHN_UNDERRUN_0 = 89,
  DRVPROP_TX_CHN_DISCARDED_0 = 101,
  DRVPROP_RX_CHN_STATUS_0 = 113,
  DRVPROP_RX_CHN_OVERRUN_0 = 125,
  DRVPROP_CHN_ONBRD_FILLED_0 = 137,
  DRVPROP_RX_CHN_STATE_0 = 149,
  DRVPROP_TX_INT_PENDING_0 = 162,
  DRVPROP_CHN_MODE_0 = 184,
  DRVPROP_TX_CHN_DMA_ABORTED_0 = 208,
};

#pragma pack(push, 1)

// The queue description a stream fills; the open record carries it.
struct BUFFERQUEUE_PARAM {
  uint32_t Direction_UL; // BUFQ_DIRECTION
  uint16_t Word4_UW;
  uint8_t pPad_UB[2];
  uint64_t IntMask_ULL; // interrupt sources of the stream's channel
  uint32_t RxChannel_UL; // BUFQ_NONE for a transmit queue
  uint32_t Word20_UL;    // 1
  uint32_t Word24_UL;    // 0xFFFFFFFF
  uint32_t Word28_UL;
  uint32_t DiscardOnUnderrun_UL;
  uint32_t Word36_UL;
  uint32_t LowLatency_UL;
  uint32_t pBufferSize_UL[BUFQ_DATA_TYPE_COUNT];
  uint32_t pUserParam_UL[BUFQ_USER_PARAM_COUNT];
};

// IOCTL_BUFFER_QUEUE_OPEN: the head is rearranged and the description from
// its receive channel on follows 8 bytes further. The request's 4068 bytes
// leave no room for user parameter 948: only SetUserData delivers it.
inline constexpr uint32_t BUFQ_OPEN_USER_PARAM_COUNT = BUFQ_USER_PARAM_COUNT - 1;
struct BUFFER_QUEUE_OPEN_PARAM {
  uint64_t IntMask_ULL;
  uint64_t EventHandle_ULL;
  uint32_t Direction_UL;
  uint16_t Word4_UW;
  uint8_t pPad_UB[2];
  uint32_t RxChannel_UL;
  uint32_t Word20_UL;
  uint32_t Word24_UL;
  uint32_t Word28_UL;
  uint32_t DiscardOnUnderrun_UL;
  uint32_t Word36_UL;
  uint32_t LowLatency_UL;
  uint32_t pBufferSize_UL[BUFQ_DATA_TYPE_COUNT];
  uint32_t pUserParam_UL[BUFQ_OPEN_USER_PARAM_COUNT];
};

// One buffer set as the driver and the library exchange it.
struct _BUFFER_INFO {
  uint64_t TimeUs_ULL; // system time of the fill (receive)
  uint32_t SlotId_UL;  // the library's; the driver keeps it
  uint32_t pBufferSize_UL[BUFQ_DATA_TYPE_COUNT];
  uint32_t pOnBoardAddress_UL[BUFQ_DATA_TYPE_COUNT];
  uint32_t pDriverWord_UL[BUFQ_DRIVER_WORD_COUNT];
};

// IOCTL_BUFFER_QUEUE_RX_PUSH, IOCTL_BUFFER_QUEUE_TX_PUSH. The buffer handle
// is the DMA buffer identifier of the set's first buffer; the driver follows
// the buffers linked after it, one per non-zero buffer size.
struct BUFFER_QUEUE_PUSH_PARAM {
  uint32_t QueueHandle_UL;
  uint32_t BufferHandle_UL;
  _BUFFER_INFO Info_X;
};
using BUFFER_QUEUE_RX_PUSH_PARAM = BUFFER_QUEUE_PUSH_PARAM;
using BUFFER_QUEUE_TX_PUSH_PARAM = BUFFER_QUEUE_PUSH_PARAM;

// IOCTL_BUFFER_QUEUE_RX_POP: the queue handle is sent in the first word.
struct BUFFER_QUEUE_RX_POP_PARAM {
  uint32_t Index_UL; // BUFQ_NONE when no set is ready
  uint32_t BufferHandle_UL;
  _BUFFER_INFO Info_X;
};

// IOCTL_BUFFER_QUEUE_TX_POP: the queue handle is sent in the first word.
struct BUFFER_QUEUE_TX_POP_PARAM {
  uint32_t Index_UL; // BUFQ_NONE when no set is done
  uint32_t BufferHandle_UL;
};

struct BUFFER_QUEUE_SET_DISABLE_PARAM {
  uint32_t QueueHandle_UL;
  uint32_t Disabled_UL;
};

struct BUFFER_QUEUE_SET_USER_DATA_PARAM {
  uint32_t QueueHandle_UL;
  uint32_t Index_UL;
  uint32_t Value_UL;
};

// IOCTL_BUFFER_QUEUE_GET_STATUS (the queue handle is sent in the first
// word). The library reads the preloaded flag and the CRC counters; the
// other words are the driver's own.
struct BUFFER_QUEUE_STATUS {
  uint32_t QueueHandle_UL;
  uint32_t Direction_UL;
  uint32_t Preloaded_UL; // non-zero once the first set reached the board
  uint32_t Dropped_UL;   // receive: sets lost to overruns
  uint32_t Underruns_UL; // transmit: frames without a set
  uint32_t Pushed_UL;    // sets held by the driver
  uint32_t Ready_UL;     // sets waiting to be popped
  uint32_t Frames_UL;    // frames the channel processed
  uint32_t pCrcErrors_UL[BUFQ_STATUS_LINK_COUNT];
};

// The transfer the driver queues for IOCTL_ADD_DMA_REQUEST.
enum DMA_REQUEST_TYPE : uint32_t {
  DMA_REQUEST_PLAIN = 0,
  DMA_REQUEST_CHUNK_MODE = 1,
};
struct DMA_REQUEST_USER {
  uint32_t DmaBufId_UL;
  uint32_t Word4_UL; // 0
  uint32_t BoardAddress_UL; // chunk mode: the second address argument
  uint32_t BufferSize_UL;
  uint32_t Direction_UL; // byte argument in bits 8-15
  uint64_t EventHandle_ULL; // 0: no completion event
  uint32_t pWord28_UL[4];   // 0xFFFFFFFF
  uint32_t Type_UL;         // DMA_REQUEST_TYPE
  uint32_t Word48_UL;       // 0xFFFFFFFF
  uint32_t Bytes_UL;        // chunk mode: the on-board descriptor address
  uint32_t Argument_UL;     // chunk mode: 0
  ADVLP_PARAM Advlp_X;      // chunk mode: 0
};
// Direction word of a DMA request: bit 0 set for a transfer from the host to
// the board (the TX side, as the firmware upgrade writes its image into board
// memory); clear for a transfer from the board to the host.
inline constexpr uint32_t DMA_DIRECTION_TO_BOARD = 1;

struct IOCTL_ADD_DMA_REQUEST_PARAM {
  uint32_t Size_UL; // 104
  uint32_t Selector_UL;
  DMA_REQUEST_USER Request_X;
};

struct IOCTL_DMA_QUEUE_SETUP_PARAM {
  uint32_t Size_UL; // 36
  uint32_t Direction_UL;
  uint32_t Word8_UL;
  uint32_t Parameter_UL;
  uint32_t Word16_UL;
  uint8_t pZero_UB[16];
};

struct IOCTL_ABORT_DMA_PARAM {
  uint32_t Size_UL; // 4
};

// IOCTL_LTC (20 bytes travel) and IOCTL_LTC_BRENN (24 bytes).
struct IOCTL_LTC_PARAM {
  uint64_t Size_ULL; // 24
  uint64_t Bits_ULL; // bit 0: first bit after the sync word
  uint8_t Info_UB;   // bit 0 present, bits 1-2 rate code
  uint8_t pPad_UB[7];
};

// IOCTL_HOT_PLUG and IOCTL_HOT_PLUG_BRENN.
struct IOCTL_HOT_PLUG_PARAM {
  uint64_t Size_ULL; // 32
  uint32_t State_UL;
  uint32_t Unused_UL;
  uint64_t ValueA_ULL;
  uint64_t ValueB_ULL;
};

#pragma pack(pop)

static_assert(sizeof(BUFFERQUEUE_PARAM) == 4064, "record size");
static_assert(offsetof(BUFFERQUEUE_PARAM, IntMask_ULL) == 8, "record layout");
static_assert(offsetof(BUFFERQUEUE_PARAM, RxChannel_UL) == 16, "record layout");
static_assert(offsetof(BUFFERQUEUE_PARAM, pBufferSize_UL) == 44, "record layout");
static_assert(offsetof(BUFFERQUEUE_PARAM, pUserParam_UL) == 268, "record layout");
static_assert(sizeof(BUFFER_QUEUE_OPEN_PARAM) == 4068, "record size");
static_assert(offsetof(BUFFER_QUEUE_OPEN_PARAM, RxChannel_UL) == 24, "record layout");
static_assert(offsetof(BUFFER_QUEUE_OPEN_PARAM, pUserParam_UL) ==
                  offsetof(BUFFERQUEUE_PARAM, pUserParam_UL) + 8,
              "record layout");
static_assert(sizeof(_BUFFER_INFO) == 972, "record size");
static_assert(offsetof(_BUFFER_INFO, pOnBoardAddress_UL) == 236, "record layout");
static_assert(offsetof(_BUFFER_INFO, pDriverWord_UL) == 460, "record layout");
static_assert(sizeof(BUFFER_QUEUE_PUSH_PARAM) == 980, "record size");
static_assert(sizeof(BUFFER_QUEUE_RX_POP_PARAM) == 980, "record size");
static_assert(sizeof(BUFFER_QUEUE_TX_POP_PARAM) == 8, "record size");
static_assert(sizeof(BUFFER_QUEUE_STATUS) == 80, "record size");
static_assert(offsetof(BUFFER_QUEUE_STATUS, Preloaded_UL) == 8, "record layout");
static_assert(offsetof(BUFFER_QUEUE_STATUS, pCrcErrors_UL) == 32, "record layout");
static_assert(sizeof(ADVLP_PARAM) == 36, "record size");
static_assert(sizeof(DMA_REQUEST_USER) == 96, "record size");
static_assert(offsetof(DMA_REQUEST_USER, EventHandle_ULL) == 20, "record layout");
static_assert(offsetof(DMA_REQUEST_USER, Type_UL) == 44, "record layout");
static_assert(offsetof(DMA_REQUEST_USER, Advlp_X) == 60, "record layout");
static_assert(sizeof(IOCTL_ADD_DMA_REQUEST_PARAM) == 104, "record size");
static_assert(sizeof(IOCTL_DMA_QUEUE_SETUP_PARAM) == 36, "record size");
static_assert(sizeof(IOCTL_LTC_PARAM) == 24, "record size");
static_assert(sizeof(IOCTL_HOT_PLUG_PARAM) == 32, "record size");

} // namespace SkelDrvProtocol_NS
