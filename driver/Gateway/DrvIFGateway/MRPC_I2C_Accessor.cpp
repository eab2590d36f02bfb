/*
 * Transfers bytes to and from one slave behind the switch by wrapping each transfer in an MRPC
 * command. Both directions follow the same order: check the parameters, wait until the switch is
 * ready, write the input region, write the command ID, wait again. A read then copies its bytes
 * from the output region, and a verified write calls the read method for the same range and
 * compares. The MRPC accessor and its regions are shared, so these steps must not be interleaved
 * with another command.
 */
#include "driver/Gateway/DrvIFGateway/MRPC_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Accessor.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace GatewayDrvProtocol_NS;

MRPC_I2C_Accessor::MRPC_I2C_Accessor(uint8_t Port_UB, MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X)
    : mPort_UB(Port_UB), mMrpc_X(Mrpc_X), mNotifier_X(Notifier_X) {}

// The upper bound protects the input and output regions; both transfer methods call this before
// they touch the switch.
int MRPC_I2C_Accessor::CheckI2CSubBufferEntryParams(uint16_t Length_UW, const uint8_t *pData_UB) {
  return pData_UB != nullptr && Length_UW <= GetMaxI2CBufferSize() ? 1 : 0;
}

std::string MRPC_I2C_Accessor::ToString(const MRPC_INPUT_DATA_I2C &Record_X) {
  char pText_c[256];
  std::snprintf(pText_c, sizeof(pText_c),
                "I2C header --> SubCommand_UB=%x. TwiPort_UB=%x. SlaveAddress_UW=%x. Offset_UL=%x. "
                "NumberOfBytes_UW=%x. SlaveAddressSize_UB=%x. OffsetSize_UB=%x. ",
                Record_X.SubCommand_UB, Record_X.TwiPort_UB, Record_X.SlaveAddress_UW, Record_X.Offset_UL,
                Record_X.NumberOfBytes_UW, Record_X.SlaveAddressSize_UB, Record_X.OffsetSize_UB);
  return pText_c;
}

MRPC_INPUT_DATA_I2C MRPC_I2C_Accessor::Record(uint8_t SubCommand_UB, uint32_t Offset_UL, uint16_t Bytes_UW) const {
  MRPC_INPUT_DATA_I2C Record_X{};
  Record_X.SubCommand_UB = SubCommand_UB;
  Record_X.TwiPort_UB = mPort_UB;
  Record_X.SlaveAddress_UW = MRPC_I2C_SLAVE_ADDRESS;
  Record_X.Offset_UL = Offset_UL;
  Record_X.NumberOfBytes_UW = Bytes_UW;
  Record_X.SlaveAddressSize_UB = 0;
  Record_X.OffsetSize_UB = 1;
  return Record_X;
}

int MRPC_I2C_Accessor::GetMrpcInputData(const MRPC_INPUT_DATA_I2C &Record_X, std::vector<uint32_t> *pOut_UL,
                                        uint16_t *pSize_UW) {
  if (pSize_UW == nullptr || !CopyMrpcInputRecord(Record_X, pOut_UL))
    return 0;
  *pSize_UW = sizeof(Record_X);
  return 1;
}

int MRPC_I2C_Accessor::WriteMrpcInputData(const MRPC_INPUT_DATA_I2C &Record_X) {
  return WriteI2CBuffer(Record_X, 0, nullptr);
}

// Appends the data right behind the record and rounds up to whole words: 12 record bytes and 5
// data bytes give (12 + 5 + 3) / 4 = 5 words, the last 3 bytes zero. The length is not checked
// here, so callers must do it first. pData_UB may be null when Length_UW is 0.
int MRPC_I2C_Accessor::WriteI2CBuffer(const MRPC_INPUT_DATA_I2C &Record_X, uint16_t Length_UW,
                                      const uint8_t *pData_UB) {
  std::vector<uint32_t> Words_UL;
  uint16_t RecordBytes_UW = 0;
  if (!GetMrpcInputData(Record_X, &Words_UL, &RecordBytes_UW))
    return 0;
  Words_UL.resize((RecordBytes_UW + Length_UW + 3) / 4, 0);
  if (Length_UW > 0)
    std::memcpy(reinterpret_cast<uint8_t *>(Words_UL.data()) + RecordBytes_UW, pData_UB, Length_UW);
  return mMrpc_X.WriteInput(Words_UL.data(), static_cast<uint32_t>(Words_UL.size()));
}

int MRPC_I2C_Accessor::ReadI2CSubBuffer(uint32_t Offset_UL, uint16_t Length_UW, uint8_t *pOut_UB) {
  if (!CheckI2CSubBufferEntryParams(Length_UW, pOut_UB))
    return 0;
  if (!mMrpc_X.WaitForStatusReady())
    return 0;
  // The switch is asked for whole words because ReadOutput delivers words: a length of 5 is
  // requested as 8. Only Length_UW bytes are copied to the caller, so its buffer needs no room for
  // the padding.
  uint16_t Rounded_UW = static_cast<uint16_t>((Length_UW + 3u) & ~3u);
  MRPC_INPUT_DATA_I2C Record_X = Record(MRPC_I2C_READ, Offset_UL, Rounded_UW);
  if (!WriteMrpcInputData(Record_X) || !mMrpc_X.WriteIDCommand(MRPC_CMD_I2C) ||
      !mMrpc_X.WaitForStatusReady())
    return 0;
  mNotifier_X.NotifyState("I2C read buffer");
  mNotifier_X.NotifyState(ToString(Record_X));
  std::vector<uint32_t> Words_UL(Rounded_UW / 4, 0);
  int Result_i = mMrpc_X.ReadOutput(static_cast<uint32_t>(Words_UL.size()), Words_UL.data());
  if (Result_i && Length_UW > 0)
    std::memcpy(pOut_UB, Words_UL.data(), Length_UW);
  return Result_i;
}

int MRPC_I2C_Accessor::WriteI2CSubBuffer(uint32_t Offset_UL, const uint8_t *pData_UB, uint16_t Length_UW,
                                         int Verify_i) {
  if (!CheckI2CSubBufferEntryParams(Length_UW, pData_UB))
    return 0;
  if (!mMrpc_X.WaitForStatusReady())
    return 0;
  mNotifier_X.NotifyState("I2C write buffer");
  // The record carries the exact byte count, unlike a read, so the zero padding of the last word
  // is not part of the announced data.
  if (!WriteI2CBuffer(Record(MRPC_I2C_WRITE, Offset_UL, Length_UW), Length_UW, pData_UB) ||
      !mMrpc_X.WriteIDCommand(MRPC_CMD_I2C))
    return 0;
  int Result_i = mMrpc_X.WaitForStatusReady();
  if (!Result_i || !Verify_i)
    return Result_i;
  // The read-back is a complete command of its own and replaces the input region; it may start
  // only after the write has finished.
  std::vector<uint8_t> Read_UB(Length_UW, 0);
  if (!ReadI2CSubBuffer(Offset_UL, Length_UW, Read_UB.data()))
    return 0;
  if (Length_UW > 0 && std::memcmp(Read_UB.data(), pData_UB, Length_UW) != 0) {
    mNotifier_X.NotifyState("Error verifying data written!\n");
    std::vector<uint8_t> Expected_UB(pData_UB, pData_UB + Length_UW);
    mNotifier_X.NotifyBuffers(Expected_UB.data(), Length_UW, Read_UB.data(), Length_UW);
    return 0;
  }
  return 1;
}
