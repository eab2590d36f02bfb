/*
 * Drives the IAP protocol of a microcontroller over the I2C accessor: reading, writing and erasing
 * its flash, switching between its IAP and user code, and replacing the user code. A command
 * passes from WriteCommand or Write through CreateAppropriateBuffer, which builds header, payload
 * and padding, to WriteI2C, which sends the frame and polls the busy flag until it drops. Answers
 * are fetched afterwards with a separate I2C read at an offset chosen by opcode. UpgradeMicrocode
 * combines these steps, and their order matters: the hardware check code is erased before the
 * first block and written back after the last.
 */
#include "driver/Gateway/DrvIFGateway/MRPC_IAP_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_I2C_Accessor.h"
#include "driver/Gateway/DrvIFGateway/SplitBuffer.h"
#include "driver/Gateway/DrvIFGateway/Timeout.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"
#include "Repository/OS/OsServices.h"

#include <cstdio>
#include <cstring>

using namespace GatewayDrvProtocol_NS;

namespace {
// Works byte by byte, so the source needs no alignment: 78 56 34 12 gives 0x12345678. The casts
// come before the shifts to keep the top byte out of the sign bit of an int.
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

// 0xFFFFFFFF marks an unknown zone; callers must test for it before using the result as an
// address.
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

// The three sizes are the opcode alone (1), opcode with 4 address and 2 length bytes (7), and the
// same with one trailing byte (8). 0 means the opcode is unknown, and no frame is built for it. A
// new opcode must be added here before it can be sent.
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

// Address and length go out most significant byte first, so address 0x12345678 becomes 12 34 56
// 78, whereas the status answer is decoded least significant byte first. pOut_UB must have room
// for GetHeaderSize bytes. One-byte commands ignore the address and length fields.
int MRPC_IAP_I2C_Accessor::FillHeaderContent(const IapHeader &Header_X, uint8_t *pOut_UB) {
  const uint32_t HeaderSize_UL = GetHeaderSize(Header_X.OpCode_E);
  if (HeaderSize_UL == 0 || pOut_UB == nullptr)
    return 0;
  pOut_UB[0] = static_cast<uint8_t>(Header_X.OpCode_E);
  if (HeaderSize_UL >= 7) {
    for (int i = 0; i < 4; ++i)
      pOut_UB[1 + i] = static_cast<uint8_t>(Header_X.Address_UL >> (24 - 8 * i));
    pOut_UB[5] = static_cast<uint8_t>(Header_X.Length_UW >> 8);
    pOut_UB[6] = static_cast<uint8_t>(Header_X.Length_UW);
  }
  // The write header ends with a fixed 0xFF, which makes the payload start at byte 8.
  if (HeaderSize_UL == 8)
    pOut_UB[7] = 0xFF;
  return 1;
}

int MRPC_IAP_I2C_Accessor::CreateHeader(const IapHeader &Header_X, std::vector<uint8_t> *pOut_UB, uint16_t *pSize_UW) {
  const uint32_t HeaderSize_UL = GetHeaderSize(Header_X.OpCode_E);
  if (pOut_UB == nullptr || pSize_UW == nullptr || HeaderSize_UL == 0)
    return 0;
  pOut_UB->assign(HeaderSize_UL, 0);
  *pSize_UW = static_cast<uint16_t>(HeaderSize_UL);
  return FillHeaderContent(Header_X, pOut_UB->data());
}

// Returns an empty vector when the opcode is unknown or data is announced without a pointer;
// WriteI2C then refuses the zero length, so nothing is sent.
std::vector<uint8_t> MRPC_IAP_I2C_Accessor::CreateAppropriateBuffer(const IapHeader &Header_X,
                                                                    const uint8_t *pData_UB, uint16_t Length_UW) {
  std::vector<uint8_t> Header_UB;
  uint16_t HeaderSize_UW = 0;
  if ((Length_UW > 0 && pData_UB == nullptr) || !CreateHeader(Header_X, &Header_UB, &HeaderSize_UW))
    return {};
  // The frame is rounded up to a multiple of 4 with zeros: a one-byte command takes 4 bytes, a
  // write of 5 bytes takes 8 + 5 = 13, hence 16. The length in the header stays 5, so the padding
  // is not counted as data.
  std::vector<uint8_t> Frame_UB((HeaderSize_UW + Length_UW + 3) & ~3u, 0);
  std::memcpy(Frame_UB.data(), Header_UB.data(), HeaderSize_UW);
  if (Length_UW > 0)
    std::memcpy(Frame_UB.data() + HeaderSize_UW, pData_UB, Length_UW);
  return Frame_UB;
}

// Reads the flag directly, without sending a command frame: WriteCommand ends in WaitForBitBusy,
// which calls this method. Only the first of the four bytes counts. After a failed read the flag
// has no meaning, so the return value must be tested first.
int MRPC_IAP_I2C_Accessor::IsBusy(int *pBusy_i) {
  if (pBusy_i == nullptr)
    return 0;
  mNotifier_X.NotifyState("IAP \"Get Busy Flag\" command");
  uint8_t pFlag_UB[4] = {};
  int Result_i = mI2C_X.ReadI2CSubBuffer(GetI2COffsetValue(IAP_OP_BUSY_FLAG), sizeof(pFlag_UB), pFlag_UB);
  if (pFlag_UB[0] != 0) {
    mNotifier_X.NotifyState("IAP is busy");
    *pBusy_i = 1;
  } else {
    mNotifier_X.NotifyState("IAP is NOT busy");
    *pBusy_i = 0;
  }
  return Result_i;
}

// Polls until the flag drops, a read fails or the time is up. The timeout is tested before each
// poll, so one I2C read and one sleep can still run past the limit, and the reported seconds are
// those before the poll.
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

// Frames go to offset 0 without the I2C accessor's read-back; flash contents are checked by
// VerifyDataWritten instead. Success means that the controller took the frame and is no longer
// busy, so the next command or answer read may follow at once.
int MRPC_IAP_I2C_Accessor::WriteI2C(const uint8_t *pFrame_UB, uint16_t Length_UW) {
  if (pFrame_UB == nullptr || Length_UW == 0 ||
      !mI2C_X.WriteI2CSubBuffer(0, pFrame_UB, Length_UW, 0))
    return 0;
  return WaitForBitBusy();
}

int MRPC_IAP_I2C_Accessor::WriteCommand(const IapHeader &Header_X) {
  return WriteCommandAndUserData(Header_X, nullptr, 0);
}

int MRPC_IAP_I2C_Accessor::WriteCommandAndUserData(const IapHeader &Header_X, const uint8_t *pData_UB,
                                                   uint16_t Length_UW) {
  mNotifier_X.NotifyState(IapCommandToString(Header_X.OpCode_E));
  const std::vector<uint8_t> Frame_UB = CreateAppropriateBuffer(Header_X, pData_UB, Length_UW);
  return WriteI2C(Frame_UB.data(), static_cast<uint16_t>(Frame_UB.size()));
}

// Takes two transfers: the command names address and length and is waited for, then the bytes are
// fetched at the read opcode's I2C offset. Length_UW is bounded by the I2C accessor's maximum, so
// longer ranges must be split by the caller.
int MRPC_IAP_I2C_Accessor::Read(uint32_t Address_UL, uint8_t *pOut_UB, uint16_t Length_UW) {
  if (pOut_UB == nullptr || Length_UW == 0)
    return 0;
  if (!WriteCommand({IAP_OP_READ, Address_UL, Length_UW}))
    return 0;
  return mI2C_X.ReadI2CSubBuffer(GetI2COffsetValue(IAP_OP_READ), Length_UW, pOut_UB);
}

// The I2C limit applies to the whole padded frame, so the 8 header bytes reduce the payload that
// fits in one call. Erasing is left to the caller.
int MRPC_IAP_I2C_Accessor::Write(uint32_t Address_UL, const uint8_t *pData_UB, uint16_t Length_UW) {
  if (pData_UB == nullptr || Length_UW == 0)
    return 0;
  return WriteCommandAndUserData({IAP_OP_WRITE, Address_UL, Length_UW}, pData_UB, Length_UW);
}

int MRPC_IAP_I2C_Accessor::ErasePages(uint32_t Address_UL, uint8_t Count_UB) {
  // The header's length field carries a number of pages here, not bytes.
  return WriteCommand({IAP_OP_ERASE_PAGES, Address_UL, Count_UB});
}

int MRPC_IAP_I2C_Accessor::ToF() { return WriteCommand({IAP_OP_TOF, 0, 0}); }

int MRPC_IAP_I2C_Accessor::GetStatus(_StatusInformation *pStatus_X) {
  if (pStatus_X == nullptr)
    return 0;
  if (!WriteCommand({IAP_OP_GET_STATUS, 0, 0}))
    return 0;
  // The fields are packed without gaps at offsets 0, 1, 5, 9 and 13, so the answer spans at least
  // 17 bytes and cannot be copied over the struct. The caller's struct is left untouched when the
  // read fails.
  uint8_t pAnswer_UB[IAP_STATUS_BYTES] = {};
  int Result_i = mI2C_X.ReadI2CSubBuffer(GetI2COffsetValue(IAP_OP_GET_STATUS), sizeof(pAnswer_UB), pAnswer_UB);
  if (Result_i) {
    pStatus_X->CodeZone_UB = pAnswer_UB[0];
    pStatus_X->Version_UL = LittleEndianWord(pAnswer_UB + 1);
    pStatus_X->pSerial_UL[0] = LittleEndianWord(pAnswer_UB + 5);
    pStatus_X->pSerial_UL[1] = LittleEndianWord(pAnswer_UB + 9);
    pStatus_X->Last_UL = LittleEndianWord(pAnswer_UB + 13);
  }
  return Result_i;
}

int MRPC_IAP_I2C_Accessor::EraseUserSpaceMemory() { return WriteCommand({IAP_OP_ERASE_USER_SPACE, 0, 0}); }

// Compares flash with the expected bytes. A mismatch hands both buffers to the listeners, while a
// failed read returns 0 without that notification.
int MRPC_IAP_I2C_Accessor::VerifyDataWritten(uint32_t Address_UL, const uint8_t *pData_UB, uint16_t Length_UW) {
  if (pData_UB == nullptr || Length_UW == 0)
    return 0;
  std::vector<uint8_t> Read_UB(Length_UW, 0);
  int Result_i = Read(Address_UL, Read_UB.data(), Length_UW);
  if (Result_i && std::memcmp(Read_UB.data(), pData_UB, Length_UW) != 0) {
    std::vector<uint8_t> Expected_UB(pData_UB, pData_UB + Length_UW);
    mNotifier_X.NotifyBuffers(Expected_UB.data(), Length_UW, Read_UB.data(), Length_UW);
    return 0;
  }
  return Result_i;
}

// Stores the code least significant byte first, then reads it back. WriteUserCode calls this last,
// so an upgrade that stops earlier leaves the code erased.
int MRPC_IAP_I2C_Accessor::HwCheckCodeSet() {
  uint8_t pCode_UB[4];
  for (int i = 0; i < 4; ++i)
    pCode_UB[i] = static_cast<uint8_t>(IAP_HW_CHECK_CODE >> (8 * i));
  if (!Write(IAP_HW_CHECK_CODE_ADDRESS, pCode_UB, sizeof(pCode_UB)))
    return 0;
  return VerifyDataWritten(IAP_HW_CHECK_CODE_ADDRESS, pCode_UB, sizeof(pCode_UB));
}

int MRPC_IAP_I2C_Accessor::HwCheckCodeReset() {
  if (!ErasePages(IAP_HW_CHECK_CODE_ADDRESS, 1))
    return 0;
  // The erased page must read back as erased, block by block.
  std::vector<uint8_t> Erased_UB(IAP_PAGE_BYTES, 0xFF);
  // The page is cut into payload-sized blocks because each comparison is one read command with a
  // limited length. The address advances by each block's own size, which also covers a shorter
  // last block.
  CSplitBuffer Page_X(Erased_UB.data(), IAP_PAGE_BYTES, IAP_MAX_PAYLOAD_BYTES);
  uint32_t Address_UL = IAP_HW_CHECK_CODE_ADDRESS;
  for (auto It = Page_X.Begin(); It != Page_X.End(); ++It) {
    if (!VerifyDataWritten(Address_UL, It->first, static_cast<uint16_t>(It->second)))
      return 0;
    Address_UL += It->second;
  }
  return 1;
}

// Only the two code zones have a jump command, so the fabrication information zone is refused. The
// status is read before the jump, to skip it when the zone already runs, and again afterwards,
// because a completed command does not prove that the other code is running.
int MRPC_IAP_I2C_Accessor::SwitchCodeZone(uint32_t Zone_UL) {
  if (Zone_UL != IAP_ZONE_IAP_CODE && Zone_UL != IAP_ZONE_USER_CODE)
    return 0;
  const MRPC_IAP_I2C_OPCODE OpCode_E = Zone_UL == IAP_ZONE_IAP_CODE ? IAP_OP_GO_TO_IAP_CODE : IAP_OP_GO_TO_USER_CODE;
  _StatusInformation Status_X{};
  if (!GetStatus(&Status_X))
    return 0;
  if (Status_X.CodeZone_UB == Zone_UL) {
    mNotifier_X.NotifyState(std::string("Code is already running on ") + CodeZoneToString(Zone_UL));
    return 1;
  }
  if (!WriteCommand({OpCode_E, 0, 0}))
    return 0;
  if (!GetStatus(&Status_X))
    return 0;
  if (Status_X.CodeZone_UB == Zone_UL)
    return 1;
  const char *pRunning_c = Status_X.CodeZone_UB == IAP_ZONE_IAP_CODE    ? "IAP code"
                           : Status_X.CodeZone_UB == IAP_ZONE_USER_CODE ? "USER code"
                                                                        : "Unknown code";
  char pVersion_c[16];
  std::snprintf(pVersion_c, sizeof(pVersion_c), "%x", Status_X.Version_UL);
  mNotifier_X.NotifyState(std::string("Code should be running in ") + CodeZoneToString(Zone_UL) +
                          " but is not! Status = " + pRunning_c + ", " + "Version: " + pVersion_c + ". ");
  return 0;
}

// The closing 100 is sent after a failure as well; only the return value tells whether the upgrade
// succeeded.
int MRPC_IAP_I2C_Accessor::UpgradeMicrocode(CSplitBuffer &Image_X, int Verify_i) {
  mNotifier_X.NotifyProgression(0);
  int Result_i = WriteUserCode(Image_X, Verify_i);
  mNotifier_X.NotifyProgression(100);
  return Result_i;
}

// Checks the image before touching the flash, then switches to the IAP code, erases the check
// code, and erases, writes and optionally verifies block by block. Any failure ends the loop at
// once with the check code still erased.
int MRPC_IAP_I2C_Accessor::WriteUserCode(CSplitBuffer &Image_X, int Verify_i) {
  auto Hex = [](uint32_t Value_UL) {
    char pText_c[16];
    std::snprintf(pText_c, sizeof(pText_c), "%x", Value_UL);
    return std::string(pText_c);
  };
  // With a page of 1024 bytes, for instance, a split of 256 puts a block start on every page
  // start, while 300 is refused because 1024 % 300 = 124.
  const uint32_t Split_UL = Image_X.GetSplitBufferSize();
  // A block must never straddle two pages: each page is erased once, before
  // its first block. A split size of 0 cuts nothing and is refused too.
  if (Split_UL == 0 || GetPageSize() % Split_UL != 0) {
    // The literal is split after \xB2 because a hex escape takes in all hex digits that follow,
    // and the C would become part of it.
    mNotifier_X.NotifyState(std::string("Wrong buffer to write.") + "IAP page size = " + Hex(GetPageSize()) + ". " +
                            "I\xB2" "C buffers' size = " + Hex(Split_UL) + ". " +
                            "Page Size % I\xB2" "C buffers' size != 0. ");
    return 0;
  }
  // The user code ends where the fabrication information begins: a larger
  // image would overwrite it.
  if (Image_X.GetTotalBufferSize() > IAP_FAB_INFO_ADDRESS - IAP_USER_CODE_ADDRESS) {
    mNotifier_X.NotifyState("Image too large for the user code: " + Hex(Image_X.GetTotalBufferSize()) + " bytes. ");
    return 0;
  }
  // The order counts: the IAP code must be running before the user code is erased, and the check
  // code must be gone before the first page changes.
  if (!GoToIAPCode() || !HwCheckCodeReset())
    return 0;
  uint32_t Address_UL = IAP_USER_CODE_ADDRESS;
  uint32_t Step_UL = 0;
  const uint32_t N_UL = Image_X.NumberOfSubBuffers();
  for (auto It = Image_X.Begin(); It != Image_X.End(); ++It) {
    const uint16_t Length_UW = static_cast<uint16_t>(It->second);
    // Erasing happens only when a block opens a page; doing it for a later block would wipe the
    // blocks already written to that page.
    if (AddressIsBeginningOfNewPage(Address_UL) && !ErasePages(Address_UL, 1)) {
      mNotifier_X.NotifyState("Error erasing page at address " + Hex(Address_UL));
      return 0;
    }
    if (!Write(Address_UL, It->first, Length_UW)) {
      mNotifier_X.NotifyState("Error writing data at address " + Hex(Address_UL));
      return 0;
    }
    if (Verify_i && !VerifyDataWritten(Address_UL, It->first, Length_UW)) {
      mNotifier_X.NotifyState("Error verifying data at address " + Hex(Address_UL));
      return 0;
    }
    ++Step_UL;
    Address_UL += Length_UW;
    mNotifier_X.NotifyState("Upgrade microcode --> Step " + std::to_string(Step_UL) + "/" + std::to_string(N_UL));
    // Multiplying first keeps the integer division useful: step 3 of 8 gives 300 / 8 = 37. N_UL
    // cannot be 0 here, since the loop body needs at least one block.
    mNotifier_X.NotifyProgression(Step_UL * 100 / N_UL);
  }
  // The check code is written only after every block has succeeded, and before the jump to the
  // user code.
  if (!HwCheckCodeSet())
    return 0;
  return GoToUserCode();
}
