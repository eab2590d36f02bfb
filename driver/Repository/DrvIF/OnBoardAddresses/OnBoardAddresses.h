#pragma once
// On-board buffer addresses: where each stream buffer lives in the board's own
// memory. A manager computes the addresses from the stream's geometry and the
// board's memory plan, writes them into the buffer queue's user parameters
// for the kernel driver and programs them, slot by slot, into the FPGA's
// parameters ROM (PARAMS_ROM_A = slot, PARAMS_ROM_D = address, one pair
// written as a unit through the atomic register access manager).
//
// A platform builds one manager on the stack while it fills a stream's queue
// parameters, calls IOnBoardAddressesFillUserParams, then
// IOnBoardAddressesHwRegisters, and drops it. Nothing is kept between
// streams. Both calls answer a driver status: 0, or 3 when the description
// would put a buffer outside the parameter words or at no valid address;
// nothing is written then, so no DMA is ever pointed at address 0 or at all
// ones. Not thread-safe: one manager serves one set-up on one thread.

#include "driver/Repository/DrvIF/Misc/AtomicRegisterAccessMngr.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cstdint>
#include <functional>

class CSkelDrvIF;

enum CORE_CHANNEL_DIRECTION : uint32_t {
  CORE_CHANNEL_DIRECTION_RX = 0,
  CORE_CHANNEL_DIRECTION_TX = 1,
};

namespace OnBoardAddressesNS {

// The platform's ROM-slot provider: non-zero and *pSlot_UL set for
// (direction, channel, data type, buffer), or 0 when that has no slot.
using ParamRomAProvider =
    std::function<int(CORE_CHANNEL_DIRECTION, unsigned int, unsigned int, unsigned int, unsigned int *)>;

// The on-board buffers a queue may describe: the user-parameter blocks of
// every family hold 16 buffers per data type and link.
inline constexpr uint32_t ONBRD_MAX_BUFFERS = 16;
// What an address computation gives for a description it cannot place.
inline constexpr uint32_t ONBRD_INVALID_ADDRESS = 0xFFFFFFFF;

inline uint32_t RoundUp4096(uint32_t Value_UL) { return (Value_UL + 4095u) & ~4095u; }
inline uint32_t RoundUp64(uint32_t Value_UL) { return (Value_UL + 63u) & ~63u; }

class COnBoardAddresses {
public:
  COnBoardAddresses(CSkelDrvIF *pDrvIF_X, AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X)
      : mpDrvIF_X(pDrvIF_X), mpAtomic_X(pAtomic_X) {}
  virtual ~COnBoardAddresses() = default;
  COnBoardAddresses(const COnBoardAddresses &) = delete;
  COnBoardAddresses &operator=(const COnBoardAddresses &) = delete;

  virtual uint32_t IOnBoardAddressesFillUserParams(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParams_X) = 0;
  virtual uint32_t IOnBoardAddressesHwRegisters(ParamRomAProvider GetParamRomA_X) = 0;

protected:
  // Writes one (slot, address) pair as a unit.
  void WriteRomPair(_MM32_REGISTER *pRomA_X, _MM32_REGISTER *pRomD_X, uint32_t Slot_UL, uint32_t Address_UL);
  // 3 after logging when the ROM cannot be programmed (no register or no
  // atomic access manager), else 0.
  uint32_t CheckRomAccess(const char *pName_c, _MM32_REGISTER *pRomA_X, _MM32_REGISTER *pRomD_X) const;
  // Stores a user word; false (nothing written) for an index outside the
  // record.
  static bool SetUserWord(SkelDrvProtocol_NS::BUFFERQUEUE_PARAM *pParams_X, uint32_t Index_UL, uint32_t Value_UL);

  CSkelDrvIF *mpDrvIF_X;
  AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *mpAtomic_X;
};

} // namespace OnBoardAddressesNS
