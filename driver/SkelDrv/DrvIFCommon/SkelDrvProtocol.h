#pragma once
// The request protocol of the kernel video driver: request codes (type 0xdb),
// the records exchanged with them, the driver status codes and the driver
// property numbers. The driver client and the simulated driver both include
// this header; nothing else defines these values.
//
// Records are exchanged as raw bytes, so every layout is pinned by size and
// offset checks below.

#include <cstddef>
#include <cstdint>

namespace SkelDrvProtocol_NS {

// ---- Request codes ------------------------------------------------------
enum DRV_REQUEST_CODE : uint32_t {
#define ZEP_DRV_REQUEST(Name, Code, Sent, Returned) Name = Code,
#include "driver/SkelDrv/DrvIFCommon/DrvRequests.def"
#undef ZEP_DRV_REQUEST
};

// One row of the request table: the bytes the driver reads from and writes
// to the caller's record.
struct DRV_REQUEST_INFO {
  uint32_t Code_UL;
  const char *pName_c;
  uint32_t BytesSent_UL;
  uint32_t BytesReturned_UL;
};

inline constexpr DRV_REQUEST_INFO GL_pDrvRequests_X[] = {
#define ZEP_DRV_REQUEST(Name, Code, Sent, Returned) {Code, #Name, Sent, Returned},
#include "driver/SkelDrv/DrvIFCommon/DrvRequests.def"
#undef ZEP_DRV_REQUEST
};

// The table row of a request code; null for a code outside the protocol.
inline const DRV_REQUEST_INFO *FindDrvRequest(uint32_t Code_UL) {
  for (const DRV_REQUEST_INFO &Info_X : GL_pDrvRequests_X)
    if (Info_X.Code_UL == Code_UL)
      return &Info_X;
  return nullptr;
}

// Byte counts of the record each request carries (largest of both ways).
inline constexpr uint32_t DrvRequestBufferSize(uint32_t Code_UL) {
#define ZEP_DRV_REQUEST(Name, Code, Sent, Returned)                                        \
  if (Code_UL == Code)                                                                     \
    return (Sent) > (Returned) ? (Sent) : (Returned);
#include "driver/SkelDrv/DrvIFCommon/DrvRequests.def"
#undef ZEP_DRV_REQUEST
  return 0;
}

// The type byte shared by every request of this driver.
inline constexpr uint32_t DRV_REQUEST_TYPE = 0xdb;

// ---- Driver status codes --------------------------------------------------
enum DRV_STATUS : uint32_t {
#define ZEP_DRV_STATUS(Name, Code, Text) Name = Code,
#include "driver/SkelDrv/DrvIFCommon/DrvStatus.def"
#undef ZEP_DRV_STATUS
};

// The driver interface version every client expects at open (property 11).
inline constexpr uint32_t DRV_INTERFACE_VERSION = 0x06020001;

// ---- Driver property numbers ----------------------------------------------
enum DRV_PROPERTY : uint32_t {
  DRVPROP_STREAM_DRVIF_WORD = 1,
  DRVPROP_DRIVER_VERSION = 2,
  DRVPROP_REF_COUNT = 3,
  DRVPROP_NO_AWAKE_REF_COUNT = 8,
  DRVPROP_BOARD_STATE = 9,
  DRVPROP_BOARD_MODEL = 10,
  DRVPROP_INTERFACE_VERSION = 11,
  DRVPROP_FAILSAFE = 12,
  DRVPROP_COMPONENT_REGISTER_KEY = 13,
  DRVPROP_COMPONENT_NEED_RESTART = 14,
  DRVPROP_CONFIG_CHANGED = 15,
  DRVPROP_FW_UPDATE_IN_PROGRESS = 16,
  DRVPROP_COMPONENT_NEED_SHUTDOWN = 17,
  DRVPROP_STREAM_FEATURES = 38,
  DRVPROP_NB_RX_CHANNELS = 39,
  DRVPROP_NB_TX_CHANNELS = 40,
  DRVPROP_RX_CHANNEL_TYPE_0 = 41, // 41 + n for RX channel n (0 to 11)
  DRVPROP_TX_CHANNEL_TYPE_0 = 53, // 53 + n for TX channel n (0 to 11)
  DRVPROP_CHANNEL_FIRST = 65,     // per-channel status, state, counters, mode
  DRVPROP_BOARD_INDEX = 161,
  DRVPROP_NB_LOGICAL_RX_CHANNELS = 174,
  DRVPROP_NB_LOGICAL_TX_CHANNELS = 175,
  DRVPROP_RX_BUFFER_PACKINGS = 176,
  DRVPROP_TX_BUFFER_PACKINGS = 177,
  DRVPROP_SYSTEM_TIME_TYPE = 178,
  DRVPROP_SDI_INTERFACES = 179,
  DRVPROP_SDI_CAPABILITY = 180,
  DRVPROP_VIDEO_STANDARDS = 181,
  DRVPROP_VIDEO_STANDARDS_4K = 182,
  DRVPROP_VIDEO_STANDARDS_8K = 183,
  STREAM_PROPERTIES_MAX_BUFFER_QUEUE_DEPTH = 220,
  DRVPROP_ABNORMALLY_DELAYED_INTERRUPTS = 222,
  DRVPROP_FAMILY_FEATURES = 338,
  DRVPROP_FAMILY_INFO_FIRST = 339, // to 351
  DRVPROP_PLATFORM_FIRST = 352,    // to 373
  DRVPROP_PLATFORM_LAST = 373,
};

// ---- Records ----------------------------------------------------------------
#pragma pack(push, 1)

// IOCTL_DRIVER_PROPERTY
enum DRIVER_PROPERTY_OPERATION : uint32_t {
  DRVPROP_OP_SET = 0,
  DRVPROP_OP_GET = 1,
  DRVPROP_OP_SET_BITS = 2,
  DRVPROP_OP_CLR_BITS = 3,
};
struct IOCTL_DRIVER_PROPERTY_PARAM {
  uint32_t Size_UL; // 16
  uint32_t Operation_UL;
  uint32_t Index_UL;
  uint32_t Value_UL;
};

// IOCTL_REGISTER_ACCESS (no size field)
enum IOCTL_REGISTER_ACCESS_TYPE : uint32_t {
  REGISTER_ACCESS_GET = 0,
  REGISTER_ACCESS_SET = 1,
  REGISTER_ACCESS_AND = 2,
  REGISTER_ACCESS_OR = 3,
  REGISTER_ACCESS_XOR = 4,
};
struct IOCTL_REGISTER_ACCESS_PARAM {
  uint32_t Operation_UL;
  uint32_t Bar_UL;
  uint32_t Offset_UL;
  uint32_t Value_UL;
};

// IOCTL_SHADOW_REGISTER
enum SHADOW_REGISTER_OPERATION : uint32_t {
  SHADOWREG_OP_SET = 1,
  SHADOWREG_OP_GET = 2,
  SHADOWREG_OP_SET_BITS = 3,
  SHADOWREG_OP_CLR_BITS = 4,
  SHADOWREG_OP_SET_AUTOCLEAR_BITS = 6,
  SHADOWREG_OP_SET_MASK = 7,
};
struct IOCTL_SHADOW_REGISTER_PARAM {
  uint32_t Size_UL; // 20
  uint32_t Operation_UL;
  uint32_t Index_UL;
  uint32_t Value_UL;
  uint32_t Mask_UL;
};

// IOCTL_SHADOWREG_LIST: the driver's table of shadow-register addresses.
inline constexpr uint32_t SHADOWREG_COUNT = 768;
struct SHADOWREG_ADDR {
  uint32_t pAddress_UL[SHADOWREG_COUNT];
};

// IOCTL_EVENT
enum EVENT_OPERATION : uint32_t {
  IOCTL_OPEN_EVENT = 0,
  IOCTL_CLOSE_EVENT = 1,
  IOCTL_SET_EVENT = 2,
  IOCTL_RESET_EVENT = 3,
  IOCTL_WAIT_ON_EVENT = 4,
  IOCTL_WAIT_ON_EVENT_WITH_TIMEOUT = 5,
  IOCTL_ASSOCIATE_EVENT = 6,
};
struct IOCTL_EVENT_PARAM {
  uint64_t Value_ULL; // interrupt mask (6) or time-out in ms (5)
  uint32_t Size_UL;   // 24
  uint32_t Operation_UL;
  uint64_t Handle_ULL;
};

// IOCTL_COMMON_BUFFER: descriptor returned by the describe-and-map operation.
struct COMMON_BUFFER_DESCR {
  uint32_t Size_UL;
  uint64_t BusAddress_ULL;
  uint64_t UserAddress_ULL; // written by the client after mapping
  uint8_t pDriverData_UB[264];
};
enum COMMON_BUFFER_OPERATION : uint32_t {
  IOCTL_ALLOCATE_COMMON_BUFFER = 0, // describe and map
  IOCTL_RELEASE_COMMON_BUFFER = 1,
};
struct IOCTL_COMMON_BUFFER_PARAM {
  uint32_t Code_UL; // the request code itself
  uint32_t Operation_UL;
  union {
    uint32_t Id_UL; // input
    COMMON_BUFFER_DESCR Descr_X; // output
  };
};

// The file offset at which a common buffer is mapped through the device node.
inline constexpr uint64_t CommonBufferMapOffset(uint32_t Id_UL, uint64_t PageSize_ULL) {
  return PageSize_ULL * ((Id_UL & 0xFFF) | 0x1000);
}

// IOCTL_COMMON_BUFFER_LINK: chains the second buffer after the first.
struct IOCTL_LINK_COMMON_BUFFER_PARAM {
  uint32_t Size_UL; // 12
  uint32_t FirstId_UL;
  uint32_t SecondId_UL;
};

// IOCTL_GETPREALLOCINFO_COMMON_BUFFER
inline constexpr uint32_t PREALLOC_POOL_COUNT = 16;
struct IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM {
  uint32_t Size_UL; // 196
  uint32_t pPoolSize_UL[PREALLOC_POOL_COUNT];
  uint8_t pDriverData_UB[128];
};

// IOCTL_USER_DMA_BUFFER
enum USER_DMA_BUFFER_OPERATION : uint32_t {
  USER_DMA_BUFFER_REGISTER = 0,
  USER_DMA_BUFFER_RELEASE = 1,
};
struct IOCTL_USER_DMA_BUFFER_PARAM {
  uint32_t Size_UL; // 28
  uint32_t Operation_UL;
  uint64_t Address_ULL;
  uint32_t Length_UL;
  uint32_t BufferNumber_UL;
  uint32_t Rdma_UL;
};

// IOCTL_DMA_BUFFER_FLAGS
enum DMA_BUFFER_FLAGS_OPERATION : uint32_t {
  DMA_BUFFER_LINK = 0,
  DMA_BUFFER_GET_FLAGS = 1,
  DMA_BUFFER_SET_FLAGS = 2,
  DMA_BUFFER_CLR_FLAGS = 3,
};
inline constexpr uint32_t DMA_BUFFER_FLAG_IN_USE = 0x10;
struct IOCTL_DMA_BUFFER_FLAGS_PARAM {
  uint32_t Size_UL; // 16
  uint32_t Operation_UL;
  uint32_t DmaBufId_UL; // link: the second buffer
  uint32_t Flags_UL;    // link: the first buffer
};

// DMA buffer identifier: kind in bits 20-23, driver number in bits 0-15.
enum DMA_BUFFER_KIND : uint32_t {
  DMA_BUFFER_KIND_COMMON = 1,
  DMA_BUFFER_KIND_USER = 2,
};
inline constexpr uint32_t MakeDmaBufId(uint32_t Kind_UL, uint32_t Number_UL) {
  return ((Kind_UL << 20) & 0xF00000) | (Number_UL & 0xFFFF);
}

// IOCTL_PROCESS_ID
enum PROCESS_ID_OPERATION : uint32_t {
  PROCESS_ID_OWN = 0,
  PROCESS_ID_LIST = 1,
};
inline constexpr uint32_t PROCESS_ID_ENTRIES = 256;
struct IOCTL_PROCESS_ID_PARAM {
  uint32_t Size_UL; // 1032
  uint32_t Operation_UL;
  uint32_t pEntry_UL[PROCESS_ID_ENTRIES];
};

// IOCTL_PCIE_ID_TABLE
inline constexpr uint32_t PCIE_ID_BYTES = 20;
struct IOCTL_PCIE_ID_TABLE_PARAM {
  uint8_t Count_UB;
  uint8_t pBytes_UB[PCIE_ID_BYTES];
};

// IOCTL_DRIVER_VERSION
inline constexpr uint32_t DRIVER_VERSION_TEXT_SIZE = 128;

// IOCTL_SET_DBG_MASK
struct IOCTL_SET_DBG_MASK_PARAM {
  uint32_t Size_UL; // 12
  uint32_t A_UL;
  uint32_t B_UL;
};

// IOCTL_KTHREAD
enum KTHREAD_OPERATION : uint32_t {
  KTHREAD_WAKEUP = 0,
  KTHREAD_STOP = 1,
  KTHREAD_SET_PERIOD = 2,
};
struct IOCTL_KTHREAD_PARAM {
  uint32_t Size_UL; // 16
  uint32_t Thread_UL;
  uint32_t Operation_UL;
  uint32_t Value_UL;
};

// IOCTL_CONFIG_SPACE_READ: offset in, value out. IOCTL_CONFIG_SPACE_WRITE.
struct IOCTL_CONFIG_SPACE_WRITE_PARAM {
  uint32_t Offset_UL;
  uint32_t Value_UL;
};

// IOCTL_CLOCK_RECONSTRUCTION_PARAMETERS
struct IOCTL_CLOCK_RECONSTRUCTION_PARAM {
  uint64_t Slope_ULL; // 40 fraction bits
  int64_t Offset_LL;
};

// IOCTL_SET_DELAYED_START_TIME: 12 bytes, packed.
struct IOCTL_DELAYED_START_TIME_PARAM {
  uint32_t TxChannel_UL;
  int64_t StartTime_LL; // reference microseconds
};

// IOCTL_GET_INTERRUPT_INFORMATION: returned.
struct IOCTL_INTERRUPT_INFORMATION_PARAM {
  uint64_t LastInterruptTime_ULL; // reference microseconds, 0 for none
};

#pragma pack(pop)

static_assert(sizeof(IOCTL_DRIVER_PROPERTY_PARAM) == 16, "record size");
static_assert(sizeof(IOCTL_REGISTER_ACCESS_PARAM) == 16, "record size");
static_assert(sizeof(IOCTL_SHADOW_REGISTER_PARAM) == 20, "record size");
static_assert(sizeof(SHADOWREG_ADDR) == 3072, "record size");
static_assert(sizeof(IOCTL_EVENT_PARAM) == 24, "record size");
static_assert(offsetof(IOCTL_EVENT_PARAM, Handle_ULL) == 16, "record layout");
static_assert(sizeof(COMMON_BUFFER_DESCR) == 284, "record size");
static_assert(offsetof(COMMON_BUFFER_DESCR, UserAddress_ULL) == 12, "record layout");
static_assert(sizeof(IOCTL_COMMON_BUFFER_PARAM) == 292, "record size");
static_assert(sizeof(IOCTL_LINK_COMMON_BUFFER_PARAM) == 12, "record size");
static_assert(sizeof(IOCTL_GETPREALLOCINFO_COMMON_BUFFER_PARAM) == 196, "record size");
static_assert(sizeof(IOCTL_USER_DMA_BUFFER_PARAM) == 28, "record size");
static_assert(offsetof(IOCTL_USER_DMA_BUFFER_PARAM, BufferNumber_UL) == 20, "record layout");
static_assert(sizeof(IOCTL_DMA_BUFFER_FLAGS_PARAM) == 16, "record size");
static_assert(sizeof(IOCTL_PROCESS_ID_PARAM) == 1032, "record size");
static_assert(sizeof(IOCTL_PCIE_ID_TABLE_PARAM) == 21, "record size");
static_assert(sizeof(IOCTL_SET_DBG_MASK_PARAM) == 12, "record size");
static_assert(sizeof(IOCTL_KTHREAD_PARAM) == 16, "record size");
static_assert(sizeof(IOCTL_CONFIG_SPACE_WRITE_PARAM) == 8, "record size");
static_assert(sizeof(IOCTL_CLOCK_RECONSTRUCTION_PARAM) == 16, "record size");
static_assert(sizeof(IOCTL_DELAYED_START_TIME_PARAM) == 12, "record size");
static_assert(sizeof(IOCTL_INTERRUPT_INFORMATION_PARAM) == 8, "record size");

static_assert(DrvRequestBufferSize(IOCTL_DRIVER_PROPERTY) == sizeof(IOCTL_DRIVER_PROPERTY_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_EVENT) == sizeof(IOCTL_EVENT_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_COMMON_BUFFER) == sizeof(IOCTL_COMMON_BUFFER_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_SHADOWREG_LIST) == sizeof(SHADOWREG_ADDR), "table");
static_assert(DrvRequestBufferSize(IOCTL_PROCESS_ID) == sizeof(IOCTL_PROCESS_ID_PARAM), "table");

} // namespace SkelDrvProtocol_NS

#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

namespace SkelDrvProtocol_NS {
static_assert(DrvRequestBufferSize(IOCTL_BUFFER_QUEUE_OPEN) == sizeof(BUFFER_QUEUE_OPEN_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_BUFFER_QUEUE_RX_POP) == sizeof(BUFFER_QUEUE_RX_POP_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_BUFFER_QUEUE_TX_PUSH) == sizeof(BUFFER_QUEUE_PUSH_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_BUFFER_QUEUE_GET_STATUS) == sizeof(BUFFER_QUEUE_STATUS), "table");
static_assert(DrvRequestBufferSize(IOCTL_ADD_DMA_REQUEST) == sizeof(IOCTL_ADD_DMA_REQUEST_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_DMA_QUEUE_SETUP) == sizeof(IOCTL_DMA_QUEUE_SETUP_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_HOT_PLUG) == sizeof(IOCTL_HOT_PLUG_PARAM), "table");
static_assert(DrvRequestBufferSize(IOCTL_LTC_BRENN) == sizeof(IOCTL_LTC_PARAM), "table");
} // namespace SkelDrvProtocol_NS
