/*
 * Simulates a gateway switch's command interface and the micro-controllers behind it. A host fills
 * the input area of the MRPC register bar, then writes the command register; SwitchRegister runs
 * the command at once and leaves output, return value and a done status in the same bar. I2C
 * commands go on to a micro-controller, whose state words sit in that bar while its flash is in
 * the board store. Reading from one takes two transfers: a write that names the request, then a
 * read for the answer. InitDevice must run first, since it sets how many controllers can be
 * addressed.
 */
#include "sim/core/SimGateway.h"

#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"
#include "sim/core/SimBoardSet.h"
#include "sim/core/SimBoardStore.h"
#include "sim/core/SimFirmware.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace GatewayDrvProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace SimGateway_NS {

namespace {

enum : uint32_t {
  RETURN_SUCCESS = 0,
  RETURN_FAILED = 1,
  SERIAL_NUMBER_BASE = 0x53570000,
  GAS_BAR = 1,
  GAS_STATUS_EXCEED_SECTION = 0x63006,
  DEFAULT_UC_VERSION = 0x00010200,
};

// Offset_UL counts bytes, the array 32-bit words. The reference points into the device's
// registers, so an assignment through it changes the register itself.
uint32_t &Word(SimState_NS::SimDevice &Device_X, uint32_t Offset_UL) {
  return Device_X.pRegister_UL[MRPC_BAR][Offset_UL / 4];
}

uint32_t &UcWord(SimState_NS::SimDevice &Device_X, uint32_t Uc_UL, uint32_t Field_UL) {
  return Word(Device_X, SIM_GW_UC_STATE + Uc_UL * SIM_GW_UC_STATE_STRIDE + Field_UL);
}

uint8_t *InputBytes(SimState_NS::SimDevice &Device_X) {
  return reinterpret_cast<uint8_t *>(&Word(Device_X, MRPC_REGION_INPUT));
}

uint8_t *OutputBytes(SimState_NS::SimDevice &Device_X) {
  return reinterpret_cast<uint8_t *>(&Word(Device_X, MRPC_REGION_OUTPUT));
}

// The first byte is the most significant: 08 00 40 00 gives 0x08004000.
uint32_t BigEndian(const uint8_t *pBytes_UB, uint32_t Count_UL) {
  uint32_t Value_UL = 0;
  for (uint32_t i = 0; i < Count_UL; ++i)
    Value_UL = Value_UL << 8 | pBytes_UB[i];
  return Value_UL;
}

void PutLittleEndian(uint8_t *pBytes_UB, uint32_t Value_UL) {
  for (int i = 0; i < 4; ++i)
    pBytes_UB[i] = static_cast<uint8_t>(Value_UL >> (8 * i));
}

// The byte range [Address, Address + Length) of the micro-controller's flash
// as an offset in the board store; false outside the flash.
bool FlashOffset(uint32_t Uc_UL, uint32_t Address_UL, uint32_t Length_UL, uint64_t *pOffset_ULL) {
  // The base is tested first so that the subtraction cannot wrap, and the length is compared with
  // the room left so that no sum can overflow. The flashes of the controllers lie one after
  // another in the region, so controller 1 starts at IAP_FLASH_BYTES.
  if (Address_UL < IAP_FLASH_BASE || Address_UL - IAP_FLASH_BASE > IAP_FLASH_BYTES ||
      Length_UL > IAP_FLASH_BYTES - (Address_UL - IAP_FLASH_BASE))
    return false;
  *pOffset_ULL = static_cast<uint64_t>(Uc_UL) * IAP_FLASH_BYTES + (Address_UL - IAP_FLASH_BASE);
  return true;
}

// A command frame written at I2C offset 0.
uint32_t RunFrame(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X, uint32_t Uc_UL,
                  const uint8_t *pFrame_UB, uint32_t Bytes_UL) {
  if (Bytes_UL == 0)
    return RETURN_FAILED;
  uint32_t OpCode_UL = pFrame_UB[0];
  // Frame layout: opcode in byte 0, address in bytes 1-4 and length in bytes 5-6, both big-endian,
  // with write data from byte 8. Shorter frames such as a bare opcode get address and length 0.
  uint32_t Address_UL = Bytes_UL >= 7 ? BigEndian(pFrame_UB + 1, 4) : 0;
  uint32_t Length_UL = Bytes_UL >= 7 ? BigEndian(pFrame_UB + 5, 2) : 0;
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  uint64_t Offset_ULL = 0;
  switch (OpCode_UL) {
  case IAP_OP_READ:
  case IAP_OP_GET_STATUS:
    // Just remembered: ReadAnswer does the work when the host reads, and a newer request replaces
    // this one.
    UcWord(Device_X, Uc_UL, SIM_GW_UC_PENDING_OP) = OpCode_UL;
    UcWord(Device_X, Uc_UL, SIM_GW_UC_PENDING_ADDRESS) = Address_UL;
    UcWord(Device_X, Uc_UL, SIM_GW_UC_PENDING_LENGTH) = Length_UL;
    return RETURN_SUCCESS;
  case IAP_OP_WRITE: {
    if (Bytes_UL < 8 + Length_UL || !FlashOffset(Uc_UL, Address_UL, Length_UL, &Offset_ULL) || !Store_X.IsValid())
      return RETURN_FAILED;
    // Code and check code are upgrade bytes (a power cut may stop them).
    uint32_t Accepted_UL = Length_UL;
    if (Address_UL >= IAP_USER_CODE_ADDRESS && Address_UL < IAP_FAB_INFO_ADDRESS) {
      // Once set, this flag makes RestartMicrocontroller judge the flash contents instead of
      // assuming good code.
      UcWord(Device_X, Uc_UL, SIM_GW_UC_PROGRAMMED) = 1;
      Accepted_UL = SimFirmware_NS::AcceptUpgradeBytes(pNamespace_c, Device_UL, Device_X, Length_UL);
    } else if (Address_UL >= IAP_HW_CHECK_CODE_ADDRESS) {
      UcWord(Device_X, Uc_UL, SIM_GW_UC_PROGRAMMED) = 1;
    }
    if (!Store_X.Program(SimBoardStore_NS::SIM_REGION_FLASH_0, Offset_ULL, pFrame_UB + 8, Accepted_UL))
      return RETURN_FAILED;
    return Accepted_UL == Length_UL ? RETURN_SUCCESS : RETURN_FAILED;
  }
  case IAP_OP_ERASE_PAGES: {
    // The count of pages travels in the length field.
    uint32_t First_UL = Address_UL & ~(IAP_PAGE_BYTES - 1);
    if (First_UL >= IAP_USER_CODE_ADDRESS && (First_UL < IAP_FAB_INFO_ADDRESS || First_UL >= IAP_HW_CHECK_CODE_ADDRESS))
      UcWord(Device_X, Uc_UL, SIM_GW_UC_PROGRAMMED) = 1;
    if (!FlashOffset(Uc_UL, First_UL, Length_UL * IAP_PAGE_BYTES, &Offset_ULL) || !Store_X.IsValid())
      return RETURN_FAILED;
    return Store_X.Erase(SimBoardStore_NS::SIM_REGION_FLASH_0, Offset_ULL, Length_UL * IAP_PAGE_BYTES)
               ? RETURN_SUCCESS
               : RETURN_FAILED;
  }
  case IAP_OP_TOF:
    UcWord(Device_X, Uc_UL, SIM_GW_UC_TOF_COUNT)++;
    return RETURN_SUCCESS;
  case IAP_OP_GO_TO_IAP_CODE:
    UcWord(Device_X, Uc_UL, SIM_GW_UC_ZONE) = IAP_ZONE_IAP_CODE;
    return RETURN_SUCCESS;
  case IAP_OP_GO_TO_USER_CODE:
    // The frame succeeds even if the controller ends up in IAP code; the host has to read the
    // status to learn the zone.
    RestartMicrocontroller(pNamespace_c, Device_UL, Device_X, Uc_UL);
    return RETURN_SUCCESS;
  default:
    return RETURN_FAILED;
  }
}

// The answer read at I2C offset 0: the pending read or status.
uint32_t ReadAnswer(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X, uint32_t Uc_UL,
                    uint8_t *pOut_UB, uint32_t Bytes_UL) {
  uint32_t OpCode_UL = UcWord(Device_X, Uc_UL, SIM_GW_UC_PENDING_OP);
  if (OpCode_UL == IAP_OP_GET_STATUS) {
    // Zone in byte 0, version in bytes 1-4, then the status words from bytes 5, 9 and 13, low byte
    // first. A shorter read gets the leading part.
    uint8_t pStatus_UB[IAP_STATUS_BYTES] = {};
    pStatus_UB[0] = static_cast<uint8_t>(UcWord(Device_X, Uc_UL, SIM_GW_UC_ZONE));
    PutLittleEndian(pStatus_UB + 1, UcWord(Device_X, Uc_UL, SIM_GW_UC_VERSION));
    PutLittleEndian(pStatus_UB + 5, UcWord(Device_X, Uc_UL, SIM_GW_UC_STATUS_WORD_1));
    PutLittleEndian(pStatus_UB + 9, UcWord(Device_X, Uc_UL, SIM_GW_UC_STATUS_WORD_2));
    PutLittleEndian(pStatus_UB + 13, UcWord(Device_X, Uc_UL, SIM_GW_UC_STATUS_WORD_3));
    std::memcpy(pOut_UB, pStatus_UB, std::min<uint32_t>(Bytes_UL, sizeof(pStatus_UB)));
    return RETURN_SUCCESS;
  }
  if (OpCode_UL != IAP_OP_READ)
    return RETURN_FAILED;
  // Limited by both the bytes of this transfer and the length requested earlier; if the latter is
  // smaller, the rest of the output stays zero from the clearing in I2CTransfer.
  uint32_t Length_UL = std::min(Bytes_UL, UcWord(Device_X, Uc_UL, SIM_GW_UC_PENDING_LENGTH));
  uint64_t Offset_ULL = 0;
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  if (!FlashOffset(Uc_UL, UcWord(Device_X, Uc_UL, SIM_GW_UC_PENDING_ADDRESS), Length_UL, &Offset_ULL) ||
      !Store_X.IsValid())
    return RETURN_FAILED;
  return Store_X.Read(SimBoardStore_NS::SIM_REGION_FLASH_0, Offset_ULL, pOut_UB, Length_UL) ? RETURN_SUCCESS
                                                                                            : RETURN_FAILED;
}

uint32_t I2CTransfer(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X) {
  MRPC_INPUT_DATA_I2C Record_X;
  std::memcpy(&Record_X, InputBytes(Device_X), sizeof(Record_X));
  uint32_t Uc_UL = Record_X.TwiPort_UB;
  uint32_t Bytes_UL = Record_X.NumberOfBytes_UW;
  // The port must be below the device's own controller count and below the number of state slots,
  // as UcWord does no check. The byte limit comes before the count is used for the frame or the
  // answer.
  if (Uc_UL >= std::min<uint32_t>(Device_X.pProperty_UL[GWPROP_NB_UC], SIM_GW_MAX_UC) ||
      Record_X.SlaveAddress_UW != MRPC_I2C_SLAVE_ADDRESS || Bytes_UL > MRPC_I2C_MAX_BYTES)
    return RETURN_FAILED;
  if (Record_X.SubCommand_UB == MRPC_I2C_WRITE)
    return Record_X.Offset_UL == 0
               ? RunFrame(pNamespace_c, Device_UL, Device_X, Uc_UL, InputBytes(Device_X) + sizeof(Record_X), Bytes_UL)
               : RETURN_FAILED;
  if (Record_X.SubCommand_UB != MRPC_I2C_READ)
    return RETURN_FAILED;
  uint8_t *pOut_UB = OutputBytes(Device_X);
  // Cleared up front so that no bytes of an earlier command show through a short or failed read;
  // the zeros also serve as the answer to the busy flag.
  std::memset(pOut_UB, 0, MRPC_REGION_BYTES);
  if (Record_X.Offset_UL == IAP_BUSY_FLAG_OFFSET)
    return RETURN_SUCCESS; // never busy: commands run at once
  if (Record_X.Offset_UL != 0)
    return RETURN_FAILED;
  return ReadAnswer(pNamespace_c, Device_UL, Device_X, Uc_UL, pOut_UB, Bytes_UL);
}

} // namespace

uint32_t &MicrocontrollerWord(SimState_NS::SimDevice &Device_X, uint32_t Uc_UL, uint32_t Field_UL) {
  return UcWord(Device_X, Uc_UL, Field_UL);
}

void RestartMicrocontroller(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                            uint32_t Uc_UL) {
  // With the flag clear no new image is taken to have been loaded, so the flash is not consulted
  // and the controller enters user code with the version it has.
  if (!UcWord(Device_X, Uc_UL, SIM_GW_UC_PROGRAMMED)) {
    UcWord(Device_X, Uc_UL, SIM_GW_UC_ZONE) = IAP_ZONE_USER_CODE;
    return;
  }
  SimBoardStore_NS::CSimBoardStore Store_X(pNamespace_c, Device_UL);
  uint64_t Offset_ULL = 0;
  uint32_t Check_UL = 0, pCode_UL[2] = {};
  // Order matters: the check code must be read and match before Offset_ULL is reused for the user
  // code. A failure at any step leaves the controller in IAP code with its version unchanged.
  if (!Store_X.IsValid() || !FlashOffset(Uc_UL, IAP_HW_CHECK_CODE_ADDRESS, 4, &Offset_ULL) ||
      !Store_X.Read(SimBoardStore_NS::SIM_REGION_FLASH_0, Offset_ULL, &Check_UL, 4) || Check_UL != IAP_HW_CHECK_CODE ||
      !FlashOffset(Uc_UL, IAP_USER_CODE_ADDRESS, 8, &Offset_ULL) ||
      !Store_X.Read(SimBoardStore_NS::SIM_REGION_FLASH_0, Offset_ULL, pCode_UL, 8)) {
    UcWord(Device_X, Uc_UL, SIM_GW_UC_ZONE) = IAP_ZONE_IAP_CODE;
    return;
  }
  UcWord(Device_X, Uc_UL, SIM_GW_UC_ZONE) = IAP_ZONE_USER_CODE;
  UcWord(Device_X, Uc_UL, SIM_GW_UC_VERSION) = pCode_UL[1];
}

bool IsGatewayDevice(const SimState_NS::SimDevice &Device_X) {
  return std::strcmp(Device_X.pDriverName_c, "kavra-gwy") == 0 ||
         std::strcmp(Device_X.pDriverName_c, "kavra-mbs") == 0;
}

void InitDevice(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X, uint32_t Device_UL) {
  if (!IsGatewayDevice(Device_X))
    return;
  Device_X.pProperty_UL[GWPROP_NB_UC] = Entry_X.GatewayUc_UL;
  if (std::strcmp(Device_X.pDriverName_c, "kavra-gwy") == 0)
    Device_X.pProperty_UL[GWPROP_CAPABILITIES] = GW_CAP_TOF_SYNC_SIGNAL;
  // A switch on a card of two model-100 QuarlF devices: the identification
  // table their own texts hold.
  if (Entry_X.Card_i >= 0) {
    Device_X.PcieCount_UB = 2;
    Device_X.pPcieBytes_UB[0] = CardByte(static_cast<uint32_t>(Entry_X.Card_i));
    Device_X.pPcieBytes_UB[1] = CARD_TAG;
  }
  // The switch's flash partitions; partition 0 of each kind runs.
  Device_X.pProperty_UL[GWPROP_CFG_PARTITION_0] = SimFirmware_NS::SIM_SWITCH_CFG_PARTITION_0;
  Device_X.pProperty_UL[GWPROP_CFG_PARTITION_1] = SimFirmware_NS::SIM_SWITCH_CFG_PARTITION_1;
  Device_X.pProperty_UL[GWPROP_FW_PARTITION_0] = SimFirmware_NS::SIM_SWITCH_FW_PARTITION_0;
  Device_X.pProperty_UL[GWPROP_FW_PARTITION_1] = SimFirmware_NS::SIM_SWITCH_FW_PARTITION_1;
  if (Device_X.pProperty_UL[DRVPROP_BOARD_MODEL] == 101) {
    // The array holds 32-bit words, hence the division. BAR 1 is also what a GAS read copies from,
    // so the host finds these bytes at offsets 0x2050 and 0x204E.
    uint8_t *pGas_UB = reinterpret_cast<uint8_t *>(&Device_X.pRegister_UL[1][0x2000 / 4]);
    pGas_UB[80] = 8; // firmware partition 0 runs
    pGas_UB[78] = 6; // configuration partition 0 runs
  }
  // State slots beyond GWPROP_NB_UC are filled too, though I2CTransfer refuses to address them.
  // Device 2, controller 1 gets 0x53570201 as its first status word.
  for (uint32_t Uc_UL = 0; Uc_UL < SIM_GW_MAX_UC; ++Uc_UL) {
    UcWord(Device_X, Uc_UL, SIM_GW_UC_ZONE) = IAP_ZONE_USER_CODE;
    UcWord(Device_X, Uc_UL, SIM_GW_UC_VERSION) = DEFAULT_UC_VERSION;
    UcWord(Device_X, Uc_UL, SIM_GW_UC_STATUS_WORD_1) = SERIAL_NUMBER_BASE | (Device_UL << 8) | Uc_UL;
    UcWord(Device_X, Uc_UL, SIM_GW_UC_STATUS_WORD_2) = 0x00A50000 | Uc_UL;
    UcWord(Device_X, Uc_UL, SIM_GW_UC_STATUS_WORD_3) = 0x5A000000 | Device_UL;
  }
}

// Claims only writes to the command register of a gateway device; for anything else it returns
// false with nothing changed. The input area has to be filled by then, because the command runs
// inside this call.
bool SwitchRegister(const char *pNamespace_c, uint32_t Device_UL, SimState_NS::SimDevice &Device_X,
                    IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i) {
  if (!IsGatewayDevice(Device_X) || pParam_X->Bar_UL != MRPC_BAR || pParam_X->Offset_UL != MRPC_REGION_COMMAND ||
      pParam_X->Operation_UL != REGISTER_ACCESS_SET)
    return false;
  Word(Device_X, MRPC_REGION_COMMAND) = pParam_X->Value_UL;
  // Failure is the preset, so an unknown command reports RETURN_FAILED in the return value
  // register while the register write itself succeeds.
  uint32_t Return_UL = RETURN_FAILED;
  // SwitchCommand is asked first; it returns true for the commands it handles, and the ones below
  // are reached otherwise.
  if (SimFirmware_NS::SwitchCommand(pNamespace_c, Device_UL, Device_X, pParam_X->Value_UL & 0xFF, &Return_UL)) {
    Word(Device_X, MRPC_REGION_RETURN_VALUE) = Return_UL;
    Word(Device_X, MRPC_REGION_STATUS) = MRPC_STATUS_DONE;
    *pResult_i = Device_X.Removed_UL ? -ENODEV : static_cast<int>(DRV_STS_SUCCESS);
    return true;
  }
  switch (pParam_X->Value_UL & 0xFF) {
  case MRPC_CMD_I2C:
    Return_UL = I2CTransfer(pNamespace_c, Device_UL, Device_X);
    break;
  case MRPC_CMD_GAS_READ: {
    uint32_t Offset_UL = Word(Device_X, MRPC_REGION_INPUT);
    uint32_t Length_UL = Word(Device_X, MRPC_REGION_INPUT + 4);
    std::memset(OutputBytes(Device_X), 0, MRPC_REGION_BYTES);
    // Checking the offset first keeps the subtraction from wrapping. An offset four bytes before
    // the end with a length of 8 fails, since 8 exceeds the 4 left.
    if (Length_UL > MRPC_REGION_BYTES || Offset_UL > SimState_NS::SIM_BAR_BYTES ||
        Length_UL > SimState_NS::SIM_BAR_BYTES - Offset_UL) {
      Return_UL = GAS_STATUS_EXCEED_SECTION;
      break;
    }
    std::memcpy(OutputBytes(Device_X), reinterpret_cast<const uint8_t *>(Device_X.pRegister_UL[GAS_BAR]) + Offset_UL,
                Length_UL);
    Return_UL = RETURN_SUCCESS;
    break;
  }
  case MRPC_CMD_SERIAL_NUMBER:
    std::memset(OutputBytes(Device_X), 0, MRPC_REGION_BYTES);
    Word(Device_X, MRPC_REGION_OUTPUT) = SERIAL_NUMBER_BASE | Device_UL;
    Return_UL = RETURN_SUCCESS;
    break;
  default:
    break;
  }
  Word(Device_X, MRPC_REGION_RETURN_VALUE) = Return_UL;
  // Done is set after output and return value are in place, so a host that polls the status finds
  // them complete.
  Word(Device_X, MRPC_REGION_STATUS) = MRPC_STATUS_DONE;
  // A power cut during the call: the device is gone.
  *pResult_i = Device_X.Removed_UL ? -ENODEV : static_cast<int>(DRV_STS_SUCCESS);
  return true;
}

} // namespace SimGateway_NS
