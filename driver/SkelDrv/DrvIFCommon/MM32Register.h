#pragma once
// Handle of one 32-bit board register, owned by its driver client's register
// cache. Every access is one request to the driver through the owner; a
// failed access reads as 0xFFFFFFFF.

#include <cstdint>

class CSkelDrvIF;

struct _MM32_REGISTER {
  CSkelDrvIF *mpOwner_X = nullptr; // null until first handed out
  uint32_t mAddress_UL = 0;        // BAR in bits 0-7, byte offset in bits 8-31

  uint32_t Bar() const { return mAddress_UL & 0xFF; }
  uint32_t Offset() const { return mAddress_UL >> 8; }

  // Write, and, or, xor: yield the value the driver returned.
  uint32_t operator=(uint32_t Value_UL);
  uint32_t operator&=(uint32_t Value_UL);
  uint32_t operator|=(uint32_t Value_UL);
  uint32_t operator^=(uint32_t Value_UL);
  // Reads the other register and writes the value read into this one, both
  // through this handle's owner.
  _MM32_REGISTER &operator=(const _MM32_REGISTER &Other_X);
  // Reads the register.
  operator uint32_t() const;

private:
  uint32_t Apply(uint32_t Operation_UL, uint32_t Value_UL) const;
};
