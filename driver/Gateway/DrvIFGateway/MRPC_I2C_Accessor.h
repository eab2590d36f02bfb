#pragma once
// One two-wire (I2C) port of the PCIe switch, reached through MRPC command 1:
// a 12-byte record (port, slave 0x4C, offset, byte count) then, for a write,
// the bytes; a read's bytes come back in the output region.
//
// Results are 1 (success) or 0 (failure). Thread class: thread-bound.

#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

class MRPC_Accessor;
class CNotifierManager;

class MRPC_I2C_Accessor {
public:
  MRPC_I2C_Accessor(uint8_t Port_UB, MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X);

  static uint32_t GetMaxI2CBufferSize() { return GatewayDrvProtocol_NS::MRPC_I2C_MAX_BYTES; }
  static int CheckI2CSubBufferEntryParams(uint16_t Length_UW, const uint8_t *pData_UB);
  static std::string ToString(const GatewayDrvProtocol_NS::MRPC_INPUT_DATA_I2C &Record_X);
  // A new copy of the record and its size 12 in bytes; 0 when an output is
  // null.
  static int GetMrpcInputData(const GatewayDrvProtocol_NS::MRPC_INPUT_DATA_I2C &Record_X,
                              std::vector<uint32_t> *pOut_UL, uint16_t *pSize_UW);
  // The record alone, as three input words.
  int WriteMrpcInputData(const GatewayDrvProtocol_NS::MRPC_INPUT_DATA_I2C &Record_X);

  // Length_UW bytes of the slave at Offset_UL.
  int ReadI2CSubBuffer(uint32_t Offset_UL, uint16_t Length_UW, uint8_t *pOut_UB);
  // With Verify_i non-zero the bytes are read back and compared; a mismatch
  // goes to the buffer listeners.
  int WriteI2CSubBuffer(uint32_t Offset_UL, const uint8_t *pData_UB, uint16_t Length_UW, int Verify_i);

private:
  GatewayDrvProtocol_NS::MRPC_INPUT_DATA_I2C Record(uint8_t SubCommand_UB, uint32_t Offset_UL,
                                                    uint16_t Bytes_UW) const;
  // The record and the data, zero-padded to whole words, to the input region.
  int WriteI2CBuffer(const GatewayDrvProtocol_NS::MRPC_INPUT_DATA_I2C &Record_X, uint16_t Length_UW,
                     const uint8_t *pData_UB);

  uint8_t mPort_UB;
  MRPC_Accessor &mMrpc_X;
  CNotifierManager &mNotifier_X;
};
