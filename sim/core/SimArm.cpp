// The first family's ARM co-processor: its command request and its serial
// bootloader behind the two UART registers (the STM32 USART bootloader
// commands this library uses: synchronisation 0x7F, erase 0x43/0x44, write
// memory 0x31, read memory 0x11; ACK 0x79, NACK 0x1F; flash at 0x08000000).

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "sim/core/SimBoardModels.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimFirmware.h"

#include <cerrno>

#include <cstring>

using namespace BoardProtocol_NS;
using namespace SimBoardStore_NS;
using namespace SkelDrvProtocol_NS;

namespace SimBoardModels_NS {

namespace {

enum ARM_COMMAND : uint32_t { ARM_CMD_REVISION = 0, ARM_CMD_SERIAL = 1, ARM_CMD_STOP = 10, ARM_CMD_START = 15 };
constexpr uint8_t ACK = 0x79;
constexpr uint8_t NACK = 0x1F;
constexpr uint32_t ARM_FLASH_BASE = 0x08000000;

enum PHASE : uint32_t {
  PHASE_SYNC = 0,     // waiting for 0x7F
  PHASE_COMMAND,      // command byte and its complement
  PHASE_ADDRESS,      // four address bytes and their checksum
  PHASE_WRITE_DATA,   // count, data, checksum
  PHASE_READ_COUNT,   // count and its complement
  PHASE_ERASE,        // erase parameters
};

void Answer(SimArm &Arm_X, const uint8_t *pBytes_UB, uint32_t Count_UL) {
  for (uint32_t Index_UL = 0; Index_UL < Count_UL && Arm_X.RxCount_UL < sizeof(Arm_X.pRx_UB); Index_UL++) {
    Arm_X.pRx_UB[(Arm_X.RxHead_UL + Arm_X.RxCount_UL) % sizeof(Arm_X.pRx_UB)] = pBytes_UB[Index_UL];
    Arm_X.RxCount_UL++;
  }
}
void Answer(SimArm &Arm_X, uint8_t Byte_UB) { Answer(Arm_X, &Byte_UB, 1); }

uint8_t Xor(const uint8_t *pBytes_UB, uint32_t Count_UL) {
  uint8_t Sum_UB = 0;
  for (uint32_t Index_UL = 0; Index_UL < Count_UL; Index_UL++)
    Sum_UB ^= pBytes_UB[Index_UL];
  return Sum_UB;
}

// What the test asked of the bootloader (refusals), and the log of the
// bytes it received.
struct CArmContext {
  const char *pNamespace_c;
  uint32_t Device_UL;
  SimState_NS::SimDevice &Device_X;
  SimFirmware_NS::SimFirmwareState *pTest_X;
};

// One byte sent to the bootloader.
void Receive(CSimBoardStore &Store_X, SimArm &Arm_X, uint8_t Byte_UB, CArmContext &Context_X) {
  SimFirmware_NS::SimFirmwareState *pTest_X = Context_X.pTest_X;
  if (pTest_X != nullptr && pTest_X->ArmLogBytes_UL < sizeof(pTest_X->pArmLog_UB))
    pTest_X->pArmLog_UB[pTest_X->ArmLogBytes_UL++] = Byte_UB;
  if (Arm_X.CommandBytes_UL < sizeof(Arm_X.pCommand_UB))
    Arm_X.pCommand_UB[Arm_X.CommandBytes_UL++] = Byte_UB;
  uint8_t *pCmd_UB = Arm_X.pCommand_UB;
  uint32_t Got_UL = Arm_X.CommandBytes_UL;
  auto Next = [&](uint32_t Phase_UL) {
    Arm_X.Phase_UL = Phase_UL;
    Arm_X.CommandBytes_UL = 0;
  };
  switch (Arm_X.Phase_UL) {
  case PHASE_SYNC:
    if (Byte_UB == 0x7F && pTest_X != nullptr && pTest_X->ArmSyncRefusals_UL != 0) {
      // A bootloader that does not synchronise yet.
      if (pTest_X->ArmSyncRefusals_UL != 0xFFFFFFFF)
        --pTest_X->ArmSyncRefusals_UL;
      Answer(Arm_X, NACK);
      Arm_X.CommandBytes_UL = 0;
      return;
    }
    if (Byte_UB == 0x7F) {
      Answer(Arm_X, ACK);
      Next(PHASE_COMMAND);
    } else {
      Arm_X.CommandBytes_UL = 0;
    }
    return;
  case PHASE_COMMAND:
    if (Got_UL == 1 && Byte_UB == 0x7F) {
      // A host that synchronises again is answered again.
      Answer(Arm_X, ACK);
      Arm_X.CommandBytes_UL = 0;
      return;
    }
    if (Got_UL < 2)
      return;
    // The bootloader answers only the commands the library sends: erase
    // (0x43), write (0x31) and read (0x11) memory.
    if ((pCmd_UB[0] ^ pCmd_UB[1]) != 0xFF || (pCmd_UB[0] != 0x31 && pCmd_UB[0] != 0x11 && pCmd_UB[0] != 0x43)) {
      Answer(Arm_X, NACK);
      Next(PHASE_COMMAND);
      return;
    }
    Answer(Arm_X, ACK);
    Arm_X.Length_UL = pCmd_UB[0]; // remembers the command
    Next(pCmd_UB[0] == 0x43 ? PHASE_ERASE : PHASE_ADDRESS);
    return;
  case PHASE_ERASE: {
    // Global erase only: 0xFF and its complement.
    if (Got_UL < 2)
      return;
    bool Global_B = pCmd_UB[0] == 0xFF && pCmd_UB[1] == 0x00;
    if (Global_B)
      Store_X.Erase(SIM_REGION_ARM_FLASH, 0, SIM_REGION_BYTES[SIM_REGION_ARM_FLASH]);
    Answer(Arm_X, Global_B ? ACK : NACK);
    Next(PHASE_COMMAND);
    return;
  }
  case PHASE_ADDRESS: {
    if (Got_UL < 5)
      return;
    uint32_t Address_UL = static_cast<uint32_t>(pCmd_UB[0]) << 24 | static_cast<uint32_t>(pCmd_UB[1]) << 16 |
                          static_cast<uint32_t>(pCmd_UB[2]) << 8 | pCmd_UB[3];
    if (Xor(pCmd_UB, 4) != pCmd_UB[4] || Address_UL < ARM_FLASH_BASE) {
      Answer(Arm_X, NACK);
      Next(PHASE_COMMAND);
      return;
    }
    Arm_X.Address_UL = Address_UL - ARM_FLASH_BASE;
    Answer(Arm_X, ACK);
    Next(Arm_X.Length_UL == 0x31 ? PHASE_WRITE_DATA : PHASE_READ_COUNT);
    return;
  }
  case PHASE_WRITE_DATA: {
    uint32_t Count_UL = static_cast<uint32_t>(pCmd_UB[0]) + 1;
    if (Got_UL < Count_UL + 2)
      return;
    bool Ok_B = Xor(pCmd_UB, Count_UL + 1) == pCmd_UB[Count_UL + 1];
    if (Ok_B && pTest_X != nullptr && pTest_X->ArmNackWriteBlock_UL != 0 &&
        ++pTest_X->ArmWriteBlocks_UL == pTest_X->ArmNackWriteBlock_UL)
      Ok_B = false;
    if (Ok_B) {
      uint32_t Accepted_UL =
          SimFirmware_NS::AcceptUpgradeBytes(Context_X.pNamespace_c, Context_X.Device_UL, Context_X.Device_X, Count_UL);
      Store_X.Program(SIM_REGION_ARM_FLASH, Arm_X.Address_UL, pCmd_UB + 1, Accepted_UL);
      if (Accepted_UL != Count_UL) {
        Next(PHASE_SYNC); // the power went
        return;
      }
    }
    Answer(Arm_X, Ok_B ? ACK : NACK);
    Next(PHASE_COMMAND);
    return;
  }
  case PHASE_READ_COUNT: {
    if (Got_UL < 2)
      return;
    uint32_t Count_UL = static_cast<uint32_t>(pCmd_UB[0]) + 1;
    uint8_t pData_UB[256];
    bool Ok_B = (pCmd_UB[0] ^ pCmd_UB[1]) == 0xFF &&
                Store_X.Read(SIM_REGION_ARM_FLASH, Arm_X.Address_UL, pData_UB, Count_UL);
    Answer(Arm_X, Ok_B ? ACK : NACK);
    Next(PHASE_COMMAND);
    // The answer is streamed as it is read; the receive queue is refilled
    // from the flash as the host takes bytes.
    if (Ok_B) {
      Arm_X.Phase_UL = PHASE_READ_COUNT + 100;
      Arm_X.Length_UL = Count_UL;
    }
    return;
  }
  default:
    return;
  }
}

} // namespace

int ArmUartRegister(CSimBoardStore &Store_X, IOCTL_REGISTER_ACCESS_PARAM *pParam_X, const char *pNamespace_c,
                    uint32_t Device_UL, SimState_NS::SimDevice &Device_X);

int ArmUartRegister(CSimBoardStore &Store_X, IOCTL_REGISTER_ACCESS_PARAM *pParam_X, const char *pNamespace_c,
                    uint32_t Device_UL, SimState_NS::SimDevice &Device_X) {
  SimArm &Arm_X = Store_X.State().Arm_X;
  SimFirmware_NS::CSimFirmwareStore Test_X(pNamespace_c, Device_UL);
  CArmContext Context_X{pNamespace_c, Device_UL, Device_X, Test_X.IsValid() ? &Test_X.State() : nullptr};
  bool Write_B = pParam_X->Operation_UL == REGISTER_ACCESS_SET;
  if (pParam_X->Operation_UL != REGISTER_ACCESS_GET && !Write_B)
    return DRV_STS_BAD_ARG;
  // A read answer in progress: keep the queue fed from the flash.
  if (Arm_X.Phase_UL == PHASE_READ_COUNT + 100) {
    while (Arm_X.Length_UL != 0 && Arm_X.RxCount_UL < sizeof(Arm_X.pRx_UB)) {
      uint8_t Byte_UB = 0xFF;
      Store_X.Read(SIM_REGION_ARM_FLASH, Arm_X.Address_UL++, &Byte_UB, 1);
      Answer(Arm_X, Byte_UB);
      Arm_X.Length_UL--;
    }
    if (Arm_X.Length_UL == 0)
      Arm_X.Phase_UL = PHASE_COMMAND;
  }
  if (pParam_X->Offset_UL == ARM_UART_REG_STATUS) {
    // The transmitter is always ready and done at once.
    // After a byte was taken the next one shows only a byte time later:
    // one status read sees the receiver empty.
    bool Gap_B = Context_X.pTest_X != nullptr && Context_X.pTest_X->ArmJustRead_UL;
    if (Gap_B)
      Context_X.pTest_X->ArmJustRead_UL = 0;
    pParam_X->Value_UL = (Arm_X.RxCount_UL != 0 && !Gap_B ? ARM_UART_STATUS_RX_READY : 0) | ARM_UART_STATUS_TX_READY |
                         ARM_UART_STATUS_TX_COMPLETE;
    return DRV_STS_SUCCESS;
  }
  if (Write_B) {
    Receive(Store_X, Arm_X, static_cast<uint8_t>(pParam_X->Value_UL), Context_X);
    return Device_X.Removed_UL ? -ENODEV : static_cast<int>(DRV_STS_SUCCESS);
  }
  if (Arm_X.RxCount_UL == 0) {
    pParam_X->Value_UL = 0;
    return DRV_STS_SUCCESS;
  }
  if (Context_X.pTest_X != nullptr)
    Context_X.pTest_X->ArmJustRead_UL = 1;
  pParam_X->Value_UL = Arm_X.pRx_UB[Arm_X.RxHead_UL];
  Arm_X.RxHead_UL = (Arm_X.RxHead_UL + 1) % sizeof(Arm_X.pRx_UB);
  Arm_X.RxCount_UL--;
  return DRV_STS_SUCCESS;
}

int ArmCommand(const char *pNamespace_c, uint32_t Device_UL, uint8_t *pRecord_UB) {
  ARM_COMMAND_RECORD &Record_X = *reinterpret_cast<ARM_COMMAND_RECORD *>(pRecord_UB);
  if (Record_X.Size_UL != sizeof(ARM_COMMAND_RECORD))
    return DRV_STS_BAD_ARG;
  CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!Store_X.IsValid())
    return DRV_STS_NO_MEM;
  SimArm &Arm_X = Store_X.State().Arm_X;
  uint32_t Command_UL = Record_X.CommandOrStatus_UL;
  Record_X.CommandOrStatus_UL = 0;
  std::memset(Record_X.pData_UL, 0, sizeof(Record_X.pData_UL));
  switch (Command_UL) {
  case ARM_CMD_REVISION:
    Record_X.pData_UL[0] = Arm_X.Revision_UL;
    return DRV_STS_SUCCESS;
  case ARM_CMD_SERIAL:
    std::memcpy(Record_X.pData_UL, Arm_X.pSerial_UL, sizeof(Arm_X.pSerial_UL));
    return DRV_STS_SUCCESS;
  case ARM_CMD_START: {
    // Starting leaves the bootloader: the ARM runs what its flash holds.
    Arm_X.Running_UL = 1;
    Arm_X.Phase_UL = PHASE_SYNC;
    Arm_X.CommandBytes_UL = 0;
    Arm_X.RxCount_UL = 0;
    uint32_t pImage_UL[2] = {};
    Store_X.Read(SIM_REGION_ARM_FLASH, 0, pImage_UL, sizeof(pImage_UL));
    // A programmed image carries its revision in its second word.
    if (pImage_UL[0] != 0xFFFFFFFF)
      Arm_X.Revision_UL = pImage_UL[1];
    return DRV_STS_SUCCESS;
  }
  case ARM_CMD_STOP:
    // Stopped, it waits for its bootloader to be synchronised.
    Arm_X.Running_UL = 0;
    Arm_X.Phase_UL = PHASE_SYNC;
    Arm_X.CommandBytes_UL = 0;
    Arm_X.RxCount_UL = 0;
    return DRV_STS_SUCCESS;
  default:
    Record_X.CommandOrStatus_UL = 0xFFFFFFFF;
    return DRV_STS_NOT_IMPLEMENTED_YET;
  }
}

} // namespace SimBoardModels_NS
