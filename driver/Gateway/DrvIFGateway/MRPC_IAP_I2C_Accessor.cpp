#include "driver/Gateway/DrvIFGateway/MRPC_IAP_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/Timeout.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"
#include "Repository/OS/OsServices.h"

#include <cstring>

using namespace GatewayDrvProtocol_NS;

namespace {
uint32_t LittleEndianWord(const uint8_t *pBytes_UB) {
  return static_cast<uint32_t>(pBytes_UB[0]) | static_cast<uint32_t>(pBytes_UB[1]) << 8 |
         static_cast<uint32_t>(pBytes_UB[2]) << 16 | static_cast<uint32_t>(pBytes_UB[3]) << 24;
}
} // namespace

MRPC_IAP_I2C_Accessor::MRPC_IAP_I2C_Accessor(MRPC_I2C_Accessor &I2C_X, CNotifierManager &Notifier_X)
    : mI2C_X(I2C_X), mNotifier_X(Notifier_X) {}

const char *MRPC_IAP_I2C_Accessor::CodeZoneToString(uint32_t Zone_UL) {
  switch (Zone_UL) {
  case IAP_ZONE_IAP_CODE:
    return "IAP Code";
  case IAP_ZONE_USER_CODE:
    return "User Code";
  case IAP_ZONE_FAB_INFO:
    return "Fab Info";
  default:
    return "Unknown";
  }
}

uint32_t MRPC_IAP_I2C_Accessor::GetStartAddressInFlash(uint32_t Zone_UL) {
  switch (Zone_UL) {
  case IAP_ZONE_IAP_CODE:
    return IAP_FLASH_BASE;
  case IAP_ZONE_USER_CODE:
    return IAP_USER_CODE_ADDRESS;
  case IAP_ZONE_FAB_INFO:
    return IAP_FAB_INFO_ADDRESS;
  default:
    return 0xFFFFFFFF;
  }
}

const char *MRPC_IAP_I2C_Accessor::OpCodeToString(uint32_t OpCode_UL) {
  switch (OpCode_UL) {
  case IAP_OP_READ:
    return "Read";
  case IAP_OP_WRITE:
    return "Write";
  case IAP_OP_ERASE_PAGES:
    return "Erase Pages";
  case IAP_OP_TOF:
    return "ToF";
  case IAP_OP_GO_TO_IAP_CODE:
    return "Go To IAP Code";
  case IAP_OP_ERASE_USER_SPACE:
    return "Erase User Space Memory";
  case IAP_OP_GO_TO_USER_CODE:
    return "Go To User Code";
  case IAP_OP_GET_STATUS:
    return "Get Status";
  default:
    return "Unknown";
  }
}

std::string MRPC_IAP_I2C_Accessor::IapCommandToString(uint32_t OpCode_UL) {
  return std::string("IAP \"") + OpCodeToString(OpCode_UL) + "\" command";
}

uint32_t MRPC_IAP_I2C_Accessor::GetHeaderSize(uint32_t OpCode_UL) {
  switch (OpCode_UL) {
  case IAP_OP_READ:
  case IAP_OP_ERASE_PAGES:
    return 7;
  case IAP_OP_WRITE:
    return 8;
  case IAP_OP_TOF:
  case IAP_OP_GO_TO_IAP_CODE:
  case IAP_OP_ERASE_USER_SPACE:
  case IAP_OP_GO_TO_USER_CODE:
  case IAP_OP_GET_STATUS:
  case IAP_OP_BUSY_FLAG:
    return 1;
  default:
    return 0;
  }
}

std::vector<uint8_t> MRPC_IAP_I2C_Accessor::CreateAppropriateBuffer(const IapHeader &Header_X,
                                                                    const uint8_t *pData_UB, uint16_t Length_UW) {
  uint32_t HeaderSize_UL = GetHeaderSize(Header_X.OpCode_E);
  if (HeaderSize_UL == 0 || (Length_UW > 0 && pData_UB == nullptr))
    return {};
  std::vector<uint8_t> Frame_UB((HeaderSize_UL + Length_UW + 3) & ~3u, 0);
  Frame_UB[0] = static_cast<uint8_t>(Header_X.OpCode_E);
  if (HeaderSize_UL >= 7) {
    for (int i = 0; i < 4; ++i)
      Frame_UB[1 + i] = static_cast<uint8_t>(Header_X.Address_UL >> (24 - 8 * i));
    Frame_UB[5] = static_cast<uint8_t>(Header_X.Length_UW >> 8);
    Frame_UB[6] = static_cast<uint8_t>(Header_X.Length_UW);
  }
  if (HeaderSize_UL == 8)
    Frame_UB[7] = 0xFF;
  if (Length_UW > 0)
    std::memcpy(Frame_UB.data() + HeaderSize_UL, pData_UB, Length_UW);
  return Frame_UB;
}

int MRPC_IAP_I2C_Accessor::IsBusy(int *pBusy_i) {
  if (pBusy_i == nullptr)
    return 0;
  mNotifier_X.NotifyState("IAP \"Get Busy Flag\" command");
  uint8_t pFlag_UB[4] = {};
  int Result_i = mI2C_X.ReadI2CSubBuffer(IAP_BUSY_FLAG_OFFSET, sizeof(pFlag_UB), pFlag_UB);
  if (pFlag_UB[0] != 0) {
    mNotifier_X.NotifyState("IAP is busy");
    *pBusy_i = 1;
  } else {
    mNotifier_X.NotifyState("IAP is NOT busy");
    *pBusy_i = 0;
  }
  return Result_i;
}

int MRPC_IAP_I2C_Accessor::WaitForBitBusy() {
  mNotifier_X.NotifyState("Wait for \"Busy Flag\" to be down");
  CTimeout Timeout_X(mTimeout_UL);
  for (;;) {
    std::string Elapsed = std::to_string(Timeout_X.GetElapseTimeInSecs());
    if (Timeout_X.IsTimeout()) {
      mNotifier_X.NotifyState("Is STILL busy after " + Elapsed + " seconds. Timeout!");
      return 0;
    }
    int Busy_i = 0;
    if (!IsBusy(&Busy_i)) {
      mNotifier_X.NotifyState("Error while recovering \"Is busy\" flag!");
      return 0;
    }
    if (!Busy_i) {
      mNotifier_X.NotifyState("Is NOT busy any longer after " + Elapsed + " seconds. ");
      return 1;
    }
    mNotifier_X.NotifyState("IAP still busy after " + Elapsed + " seconds. ");
    MilliSleep(POLL_PERIOD_MS);
  }
}

int MRPC_IAP_I2C_Accessor::WriteI2C(const std::vector<uint8_t> &Frame_UB) {
  if (Frame_UB.empty() ||
      !mI2C_X.WriteI2CSubBuffer(0, Frame_UB.data(), static_cast<uint16_t>(Frame_UB.size()), 0))
    return 0;
  return WaitForBitBusy();
}

int MRPC_IAP_I2C_Accessor::SendCommand(const IapHeader &Header_X, const uint8_t *pData_UB, uint16_t Length_UW) {
  mNotifier_X.NotifyState(IapCommandToString(Header_X.OpCode_E));
  return WriteI2C(CreateAppropriateBuffer(Header_X, pData_UB, Length_UW));
}

int MRPC_IAP_I2C_Accessor::Read(uint32_t Address_UL, uint8_t *pOut_UB, uint16_t Length_UW) {
  if (pOut_UB == nullptr || Length_UW == 0)
    return 0;
  if (!SendCommand({IAP_OP_READ, Address_UL, Length_UW}, nullptr, 0))
    return 0;
  return mI2C_X.ReadI2CSubBuffer(0, Length_UW, pOut_UB);
}

int MRPC_IAP_I2C_Accessor::Write(uint32_t Address_UL, const uint8_t *pData_UB, uint16_t Length_UW) {
  if (pData_UB == nullptr || Length_UW == 0)
    return 0;
  return SendCommand({IAP_OP_WRITE, Address_UL, Length_UW}, pData_UB, Length_UW);
}

int MRPC_IAP_I2C_Accessor::ErasePages(uint32_t Address_UL, uint8_t Count_UB) {
  return SendCommand({IAP_OP_ERASE_PAGES, Address_UL, Count_UB}, nullptr, 0);
}

int MRPC_IAP_I2C_Accessor::ToF() { return SendCommand({IAP_OP_TOF, 0, 0}, nullptr, 0); }

int MRPC_IAP_I2C_Accessor::GetStatus(_StatusInformation *pStatus_X) {
  if (pStatus_X == nullptr)
    return 0;
  if (!SendCommand({IAP_OP_GET_STATUS, 0, 0}, nullptr, 0))
    return 0;
  uint8_t pAnswer_UB[IAP_STATUS_BYTES] = {};
  int Result_i = mI2C_X.ReadI2CSubBuffer(0, sizeof(pAnswer_UB), pAnswer_UB);
  if (Result_i) {
    pStatus_X->CodeZone_UB = pAnswer_UB[0];
    pStatus_X->Version_UL = LittleEndianWord(pAnswer_UB + 1);
    pStatus_X->pSerial_UL[0] = LittleEndianWord(pAnswer_UB + 5);
    pStatus_X->pSerial_UL[1] = LittleEndianWord(pAnswer_UB + 9);
    pStatus_X->Last_UL = LittleEndianWord(pAnswer_UB + 13);
  }
  return Result_i;
}
