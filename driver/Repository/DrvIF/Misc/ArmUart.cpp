#include "driver/Repository/DrvIF/Misc/ArmUart.h"

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/MM32Register.h"

namespace {

constexpr uint8_t ACK = 0x79;
constexpr uint32_t BLOCK = 256;

class CUart {
public:
  CUart(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X) : mpStatus_X(pStatus_X), mpData_X(pData_X) {}
  void Send(uint8_t Byte_UB) { *mpData_X = Byte_UB; }
  // -1 when no byte comes.
  int Receive() {
    for (uint32_t Poll_UL = 0; Poll_UL < ARMUART_MAX_POLLS; Poll_UL++)
      if (static_cast<uint32_t>(*mpStatus_X) & BoardProtocol_NS::ARM_UART_STATUS_RX_READY)
        return static_cast<int>(static_cast<uint32_t>(*mpData_X) & 0xFF);
    return -1;
  }
  bool Acked() { return Receive() == ACK; }
  bool Command(uint8_t Command_UB) {
    Send(Command_UB);
    Send(static_cast<uint8_t>(~Command_UB));
    return Acked();
  }
  bool Address(uint32_t Address_UL) {
    uint8_t pBytes_UB[4] = {static_cast<uint8_t>(Address_UL >> 24), static_cast<uint8_t>(Address_UL >> 16),
                            static_cast<uint8_t>(Address_UL >> 8), static_cast<uint8_t>(Address_UL)};
    uint8_t Sum_UB = 0;
    for (uint8_t Byte_UB : pBytes_UB) {
      Send(Byte_UB);
      Sum_UB ^= Byte_UB;
    }
    Send(Sum_UB);
    return Acked();
  }
  bool Sync() {
    Send(0x7F);
    return Acked();
  }

private:
  _MM32_REGISTER *mpStatus_X;
  _MM32_REGISTER *mpData_X;
};

void Report(ARMUART_PROGRESS_FUNC pProgress, uint32_t Done_UL, uint32_t Total_UL) {
  if (pProgress != nullptr)
    pProgress(Total_UL == 0 ? 100 : static_cast<uint32_t>(static_cast<uint64_t>(Done_UL) * 100 / Total_UL));
}

} // namespace

int ARMUART_FlashUpgrade(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, const uint8_t *pImage_UB,
                         uint32_t Bytes_UL, ARMUART_PROGRESS_FUNC pProgress) {
  if (pStatus_X == nullptr || pData_X == nullptr || (pImage_UB == nullptr && Bytes_UL != 0))
    return 0;
  CUart Uart_X(pStatus_X, pData_X);
  if (!Uart_X.Sync() || !Uart_X.Command(0x44))
    return 0;
  // Global erase.
  Uart_X.Send(0xFF);
  Uart_X.Send(0xFF);
  Uart_X.Send(0x00);
  if (!Uart_X.Acked())
    return 0;
  for (uint32_t Offset_UL = 0; Offset_UL < Bytes_UL; Offset_UL += BLOCK) {
    uint32_t Count_UL = Bytes_UL - Offset_UL < BLOCK ? Bytes_UL - Offset_UL : BLOCK;
    if (!Uart_X.Command(0x31) || !Uart_X.Address(ARMUART_FLASH_BASE + Offset_UL))
      return 0;
    uint8_t Sum_UB = static_cast<uint8_t>(Count_UL - 1);
    Uart_X.Send(static_cast<uint8_t>(Count_UL - 1));
    for (uint32_t Index_UL = 0; Index_UL < Count_UL; Index_UL++) {
      Uart_X.Send(pImage_UB[Offset_UL + Index_UL]);
      Sum_UB ^= pImage_UB[Offset_UL + Index_UL];
    }
    Uart_X.Send(Sum_UB);
    if (!Uart_X.Acked())
      return 0;
    Report(pProgress, Offset_UL + Count_UL, Bytes_UL);
  }
  return 1;
}

int ARMUART_FlashRead(_MM32_REGISTER *pStatus_X, _MM32_REGISTER *pData_X, uint8_t *pBuffer_UB, uint32_t Bytes_UL,
                      ARMUART_PROGRESS_FUNC pProgress) {
  if (pStatus_X == nullptr || pData_X == nullptr || (pBuffer_UB == nullptr && Bytes_UL != 0))
    return 0;
  CUart Uart_X(pStatus_X, pData_X);
  if (!Uart_X.Sync())
    return 0;
  for (uint32_t Offset_UL = 0; Offset_UL < Bytes_UL; Offset_UL += BLOCK) {
    uint32_t Count_UL = Bytes_UL - Offset_UL < BLOCK ? Bytes_UL - Offset_UL : BLOCK;
    if (!Uart_X.Command(0x11) || !Uart_X.Address(ARMUART_FLASH_BASE + Offset_UL))
      return 0;
    Uart_X.Send(static_cast<uint8_t>(Count_UL - 1));
    Uart_X.Send(static_cast<uint8_t>(~(Count_UL - 1)));
    if (!Uart_X.Acked())
      return 0;
    for (uint32_t Index_UL = 0; Index_UL < Count_UL; Index_UL++) {
      int Byte_i = Uart_X.Receive();
      if (Byte_i < 0)
        return 0;
      pBuffer_UB[Offset_UL + Index_UL] = static_cast<uint8_t>(Byte_i);
    }
    Report(pProgress, Offset_UL + Count_UL, Bytes_UL);
  }
  return 1;
}
