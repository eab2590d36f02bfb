#pragma once
// The in-application programming protocol of one gateway micro-controller,
// over its I2C port: command frames (opcode, big-endian header, data) at I2C
// offset 0, a busy flag at offset 0x99 polled until the command has run, and
// answers read back at offset 0. Flash reads and writes, page erase, status
// and the top-of-frame pulse.
//
// Results are 1 (success) or 0 (failure). Thread class: thread-bound.

#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

class MRPC_I2C_Accessor;
class CNotifierManager;
class CSplitBuffer;

// The get-status answer: running code zone (1 IAP code, 2 user code), code
// version and three words the gateway reports as serial-number words.
struct _StatusInformation {
  uint8_t CodeZone_UB;
  uint32_t Version_UL;
  uint32_t pSerial_UL[2];
  uint32_t Last_UL;
};

struct IapHeader {
  GatewayDrvProtocol_NS::MRPC_IAP_I2C_OPCODE OpCode_E;
  uint32_t Address_UL;
  uint16_t Length_UW;
};

class MRPC_IAP_I2C_Accessor {
public:
  enum : uint32_t { BUSY_TIMEOUT_S = 10, POLL_PERIOD_MS = 5 };

  MRPC_IAP_I2C_Accessor(MRPC_I2C_Accessor &I2C_X, CNotifierManager &Notifier_X);

  static uint32_t GetPageSize() { return GatewayDrvProtocol_NS::IAP_PAGE_BYTES; }
  static int AddressIsBeginningOfNewPage(uint32_t Address_UL) { return (Address_UL & (GetPageSize() - 1)) == 0; }
  static uint32_t MaxNumberOfI2CPayloadBytes() { return GatewayDrvProtocol_NS::IAP_MAX_PAYLOAD_BYTES; }
  static const char *CodeZoneToString(uint32_t Zone_UL);
  static uint32_t GetStartAddressInFlash(uint32_t Zone_UL);
  static const char *OpCodeToString(uint32_t OpCode_UL);
  static std::string IapCommandToString(uint32_t OpCode_UL);
  // Header bytes of an opcode's frame; 0 for an opcode the protocol refuses.
  static uint32_t GetHeaderSize(uint32_t OpCode_UL);
  // Writes the GetHeaderSize bytes of the header's frame to pOut_UB: the
  // opcode, then the big-endian address and length, then 0xFF for a write.
  // 0 (nothing written) for a refused opcode or a null output.
  static int FillHeaderContent(const IapHeader &Header_X, uint8_t *pOut_UB);
  // A new header of GetHeaderSize bytes into *pOut_UB, its size into
  // *pSize_UW; 0 for null outputs or a refused opcode.
  static int CreateHeader(const IapHeader &Header_X, std::vector<uint8_t> *pOut_UB, uint16_t *pSize_UW);
  // Header and data, zero-padded to whole words; empty for a refused opcode.
  static std::vector<uint8_t> CreateAppropriateBuffer(const IapHeader &Header_X, const uint8_t *pData_UB,
                                                      uint16_t Length_UW);
  // The I2C offset at which an opcode is exchanged: the busy flag's own
  // offset for the busy-flag opcode, 0 for every command.
  static uint32_t GetI2COffsetValue(uint32_t OpCode_UL) {
    return OpCode_UL == GatewayDrvProtocol_NS::IAP_OP_BUSY_FLAG
               ? static_cast<uint32_t>(GatewayDrvProtocol_NS::IAP_BUSY_FLAG_OFFSET)
               : 0u;
  }

  int IsBusy(int *pBusy_i);
  int WaitForBitBusy();
  // One flash read or write; a null buffer or a length of 0 fails.
  int Read(uint32_t Address_UL, uint8_t *pOut_UB, uint16_t Length_UW);
  int Write(uint32_t Address_UL, const uint8_t *pData_UB, uint16_t Length_UW);
  int ErasePages(uint32_t Address_UL, uint8_t Count_UB);
  int EraseUserSpaceMemory();
  int ToF();
  int GetStatus(_StatusInformation *pStatus_X);
  // Reads the range back; a mismatch goes to the buffer listeners.
  int VerifyDataWritten(uint32_t Address_UL, const uint8_t *pData_UB, uint16_t Length_UW);
  // The hardware check code: written and verified, or its page erased and
  // read back as erased.
  int HwCheckCodeSet();
  int HwCheckCodeReset();
  // Runs the IAP code (zone 1) or the user code (zone 2); other zones fail
  // without sending anything.
  int SwitchCodeZone(uint32_t Zone_UL);
  int GoToIAPCode() { return SwitchCodeZone(GatewayDrvProtocol_NS::IAP_ZONE_IAP_CODE); }
  int GoToUserCode() { return SwitchCodeZone(GatewayDrvProtocol_NS::IAP_ZONE_USER_CODE); }
  // Rewrites the user code page by page from an image cut in blocks whose
  // size divides the page; progress 0 at the start, 100 on every way out.
  int UpgradeMicrocode(CSplitBuffer &Image_X, int Verify_i);

private:
  // A frame at I2C offset 0, without read-back, then the busy wait.
  int WriteI2C(const uint8_t *pFrame_UB, uint16_t Length_UW);
  // The command's text, then its frame: without data, or with the data after
  // the header.
  int WriteCommand(const IapHeader &Header_X);
  int WriteCommandAndUserData(const IapHeader &Header_X, const uint8_t *pData_UB, uint16_t Length_UW);
  int WriteUserCode(CSplitBuffer &Image_X, int Verify_i);

  uint32_t mTimeout_UL = BUSY_TIMEOUT_S;
  MRPC_I2C_Accessor &mI2C_X;
  CNotifierManager &mNotifier_X;
};
