#pragma once
// A user-space kernel driver core for the board objects: the device context
// with its BARs as byte arrays, driver properties, shadow registers writing
// through to the BARs, buffer queues whose DMA requests are recorded, a
// system controller with a flash, user copies that can be made to fail and
// the kernel log captured as lines.

#include "kernel/core/KDrvCore.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace KCore_NS {

inline constexpr uint32_t BAR_SIZE = 0x1000;
inline constexpr uint32_t BOARD_DATA_SIZE = 4096;
inline constexpr uint32_t PROPERTY_COUNT = 1024;

struct REG_WRITE {
  uint32_t Bar_UL;
  uint32_t Offset_UL;
  uint32_t Value_UL;
};

struct SHADOW_REG {
  bool Defined_b = false;
  uint32_t Bar_UL = 0;
  uint32_t Offset_UL = 0;
  uint32_t Value_UL = 0;
};

struct DMA_CALL {
  uint32_t Engine_UL;
  KDMA_REQUEST Req_X;
  uint32_t Arg_UL;
};

struct BUFFER {
  SkelDrvProtocol_NS::_BUFFER_INFO Info_X{};
  uint32_t pDmaBufId_UL[KDRV_DATA_TYPES];
  uint32_t pCapacity_UL[KDRV_DATA_TYPES];
};

struct QUEUE {
  KBUFQ Q_X{};
  uint32_t StatusErrors_UL = 0;
  uint32_t UserStatus_UL = 0;
  std::map<uint32_t, BUFFER> Buffers_X;
};

// One simulated board as the core sees it.
class CKDevice {
public:
  explicit CKDevice(const char *pName_c = "quarl", uint32_t BoardIdx_UL = 0);
  ~CKDevice();
  CKDevice(const CKDevice &) = delete;
  CKDevice &operator=(const CKDevice &) = delete;

  KDEVICE *Dev() { return &mDev_X; }

  // Registers: plain memory unless a hook answers the access.
  uint32_t Reg(uint32_t Bar_UL, uint32_t Offset_UL) const;
  void SetReg(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL);
  std::function<bool(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL)> OnRead;
  std::function<bool(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL)> OnWrite;
  std::vector<REG_WRITE> Writes;
  std::vector<uint32_t> WritesTo(uint32_t Bar_UL, uint32_t Offset_UL) const;

  uint32_t Prop[PROPERTY_COUNT] = {};
  SHADOW_REG Shadow[SkelDrvProtocol_NS::SHADOWREG_COUNT];
  std::vector<uint32_t> ShadowDefineOrder;

  // Board and stream declarations.
  uint32_t Vendor_UL = 0, DeviceId_UL = 0, Sub1_UL = 0, Sub2_UL = 0;
  uint32_t Model_UL = 0, BoardState_UL = 0xFFFFFFFF, PowerState_UL = 0;
  uint64_t DpcMask_ULL = 0;
  bool Removed_b = false, Present_b = true;
  uint32_t PhysRx_UL = 0, LogRx_UL = 0, PhysTx_UL = 0, LogTx_UL = 0;
  uint32_t ChannelType[2][KDRV_MAX_CHANNELS] = {};
  uint32_t RxMode[KDRV_MAX_CHANNELS] = {};
  std::vector<uint32_t> DrvFeatures;
  std::vector<std::string> Calls; // family calls, in order, with their arguments

  // PCIe bridge: what the next interrupt catch answers.
  uint32_t BridgeDmaFlags_UL = 0, BridgeUserInt_UL = 1, BridgeOurs_UL = 1;

  // System controller: flash words by address, failure switches.
  std::map<uint32_t, uint32_t> Flash;
  bool ScpFails_b = false;
  bool EraseFails_b = false; // only the flash sector erases fail
  bool MailboxInitFails_b = false;
  KSCP_VERSION Version_X{};
  uint32_t FwCheckFailsafe_b = 0;

  // Buffer queues and recorded DMA requests.
  QUEUE &AddQueue(uint32_t Queue_UL);
  std::map<uint32_t, std::unique_ptr<QUEUE>> Queues;
  std::vector<DMA_CALL> Dma;
  bool DmaRefuses_b = false;

  uint64_t TimeTicks_ULL = 0; // 100 ns ticks of the kernel system time

  // The last common-properties record the board saved, byte for byte.
  std::vector<uint8_t> CommonRecord;
  uint32_t LowLatencyAnswer_UL = 0; // subframe index the low-latency manager gives
  std::map<uint32_t, uint32_t> MailboxWords; // words the board mailbox reads give
  uint64_t AudioIfBram_ULL = 0;             // the status structure's audio infoframe
  uint32_t AudioIfBramStatus_UL = 0;

  uint8_t Bar0[BAR_SIZE] = {};
  uint8_t Bar1[BAR_SIZE] = {};
  alignas(16) uint8_t BoardData[BOARD_DATA_SIZE] = {};

private:
  KDEVICE mDev_X{};
};

CKDevice *Find(KDEVICE *pDev_X);

// Kernel log lines since the last Take (one string per line, no newline).
std::vector<std::string> TakeLog();
bool LogHas(const std::vector<std::string> &Log, const std::string &Part);
size_t LogCount(const std::vector<std::string> &Log, const std::string &Part);

// User copies: the next copies in that direction fail while set.
extern bool GL_CopyFromUserFails_b;
extern bool GL_CopyToUserFails_b;
extern uint32_t GL_SleptMs_UL;

} // namespace KCore_NS
