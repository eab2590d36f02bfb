#pragma once
// The 20-byte header at the start of a firmware image file, little-endian:
// identification word (byte 0 is the firmware identifier), a second word,
// the payload size and the 64-bit integrity value; the payload follows.

#include "Repository/Firmware/FwIntegrity.h"

#include <cstdint>

enum : uint32_t {
  FW_IMAGE_HEADER_SIZE = 20,
  // The largest whole image, header included (23 MiB).
  FW_IMAGE_MAX_SIZE = 0x1700000,
};

struct FwImageHeader {
  uint32_t IdWord_UL = 0;
  uint32_t SecondWord_UL = 0;
  uint32_t PayloadSize_UL = 0;
  uint64_t Integrity_ULL = 0;

  // The header of a valid image of this payload.
  static FwImageHeader ForPayload(uint32_t IdWord_UL, uint32_t SecondWord_UL, const unsigned char *pPayload_c,
                                  uint32_t PayloadSize_UL) {
    FwImageHeader Header;
    Header.IdWord_UL = IdWord_UL;
    Header.SecondWord_UL = SecondWord_UL;
    Header.PayloadSize_UL = PayloadSize_UL;
    Header.Integrity_ULL = ComputeFwIntegrity(IdWord_UL, SecondWord_UL, pPayload_c, PayloadSize_UL);
    return Header;
  }

  // pData_c holds at least FW_IMAGE_HEADER_SIZE bytes.
  static FwImageHeader Read(const unsigned char *pData_c) {
    FwImageHeader Header;
    Header.IdWord_UL = static_cast<uint32_t>(ReadLe(pData_c, 4));
    Header.SecondWord_UL = static_cast<uint32_t>(ReadLe(pData_c + 4, 4));
    Header.PayloadSize_UL = static_cast<uint32_t>(ReadLe(pData_c + 8, 4));
    Header.Integrity_ULL = ReadLe(pData_c + 12, 8);
    return Header;
  }

  void Write(unsigned char *pData_c) const {
    WriteLe(pData_c, IdWord_UL, 4);
    WriteLe(pData_c + 4, SecondWord_UL, 4);
    WriteLe(pData_c + 8, PayloadSize_UL, 4);
    WriteLe(pData_c + 12, Integrity_ULL, 8);
  }

private:
  static uint64_t ReadLe(const unsigned char *pData_c, unsigned Bytes_U) {
    uint64_t Value_ULL = 0;
    for (unsigned i = Bytes_U; i-- > 0;)
      Value_ULL = (Value_ULL << 8) | pData_c[i];
    return Value_ULL;
  }
  static void WriteLe(unsigned char *pData_c, uint64_t Value_ULL, unsigned Bytes_U) {
    for (unsigned i = 0; i < Bytes_U; ++i, Value_ULL >>= 8)
      pData_c[i] = static_cast<unsigned char>(Value_ULL & 0xFF);
  }
};
