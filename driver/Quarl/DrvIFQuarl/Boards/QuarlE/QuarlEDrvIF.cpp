/*
 * Operates a board with two HDMI receive channels by three routes: mailbox requests to the
 * on-board Microblaze, driver properties with shadow registers, and direct BAR reads and writes.
 * Status, infoframe and EDID queries go through RunReader to Board_MicroblazeCmd, and separate
 * decoders unpack the answer words. Starting a channel sends the expected signal to the mailbox,
 * then builds a command word and writes it to a shadow register that the data-type calls also
 * modify. Flash operations pick their path from the flash type that Board_LoadDriverProperties
 * puts in mInfo_X, so the properties must be loaded before flash is used.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlE/QuarlEDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cstring>

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlEDrvIF_NS {

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x03FF0000;
// Counted in 16-bit words, while the zone table in InitializeNorFlash2 uses bytes: 0x800000 words
// are 0x1000000 bytes, the start of zone 1.
constexpr uint32_t PROM_PARTITION_WORDS = 0x800000;
// Also a word address: 0x1FE0000 * 2 = 0x3FC0000, the byte address where zone 3 starts. Change
// both together.
constexpr uint32_t FAB_INFO_ADDRESS = 0x1FE0000;
constexpr uint32_t BAR1 = 1;
// One leading word, then the EDID bytes; reads and writes share this layout. The total must stay
// within QUARLE_MICROBLAZE_WORDS, or Board_MicroblazeCmd skips its copies.
constexpr uint32_t EDID_ANSWER_WORDS = 1 + QUARLE_MAX_EDID_BYTES / 4;


// Each channel owns four bits of the shared run register, of which two are set: channel 0 gives
// 0x0A, channel 1 gives 0xA0. Start sets exactly the bits that Stop clears, so one channel leaves
// the other running.
uint32_t RunBits(uint32_t Channel_UL) { return 0xAu << (4 * Channel_UL); }
// Extracts Count_UL bits starting at bit First_UL, so Bits(0x01020A01, 8, 8) is 0x0A. Count_UL
// must stay below 32, because shifting a 32-bit one by 32 is undefined.
uint32_t Bits(uint32_t Word_UL, uint32_t First_UL, uint32_t Count_UL) {
  return (Word_UL >> First_UL) & ((1u << Count_UL) - 1);
}

} // namespace

// The board has no serial port to its ARM.
CQuarlEDrvIF::CQuarlEDrvIF(const BoardDescription &Board_X)
    : CQuarlDrvIF(Board_X, QUARLE_DRIVER_NAME, QUARLE_MODEL_NUMBER, false, DMA_QUEUE_PARAMETER),
      CZoneFlashIF(mNorReg_X, mInfo_X.FlashType_UL, mNorPc_X), mNorPc_X(mNorReg_X),
      mFlash2_X(*this, Register_Factory(BAR1, QUARLE_REG_FLASH_ADDRESS), Register_Factory(BAR1, QUARLE_REG_FLASH_CTRL),
                Register_Factory(BAR1, QUARLE_REG_FLASH_CTRL), Register_Factory(BAR1, QUARLE_REG_GSTS)),
      mNorMt_X(mFlash2_X) {
  // Runs in the constructor body because it calls into mFlash2_X, which exists only once the
  // member initializers are done.
  InitializeNorFlash2();
  SetUpNorFlashBoard(PROM_PARTITION_WORDS, FAB_INFO_ADDRESS);
}

void CQuarlEDrvIF::InitializeNorFlash2() {
  // The flash zones (byte addresses of flash 0): the two firmware
  // partitions, a zone this interface does not use, the fabrication
  // information.
  static constexpr uint32_t ZONES[4][3] = {
      {0, 0x0000000, 0x0B00000}, {1, 0x1000000, 0x1B00000}, {2, 0x1B00000, 0x3FE0000}, {3, 0x3FC0000, 0x3FE0000}};
  for (const auto &Zone : ZONES)
    mFlash2_X.IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(Zone[0]), static_cast<_FLASH_IDX>(0),
                                                     Zone[1], Zone[2]);
}

CQuarlEDrvIF::~CQuarlEDrvIF() = default;

uint32_t CQuarlEDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLE_DRIVER_NAME, QUARLE_MODEL_NUMBER); }

// Fills mInfo_X from numbered driver properties. The flash type read here decides which path the
// flash methods take, and the serial number is what Board_ReadSSN passes on.
uint32_t CQuarlEDrvIF::Board_LoadDriverProperties() {
  uint32_t SerialHigh_UL = 0, SerialLow_UL = 0;
  LoadPropertyFields({{352, &mInfo_X.Word352_UL}, {357, &mInfo_X.FpgaVersion_UL}, {39, &mInfo_X.NbPhysicalRx_UB},
                      {40, &mInfo_X.NbPhysicalTx_UB}, {174, &mInfo_X.NbLogicalRx_UB}, {175, &mInfo_X.NbLogicalTx_UB},
                      {353, &SerialHigh_UL}, {354, &SerialLow_UL}, {356, &mInfo_X.Features_UL},
                      {358, &mInfo_X.Word358_UL}, {359, &mInfo_X.RequestedFpga_UL}, {360, &mInfo_X.Word360_UL},
                      {361, &mInfo_X.FlashType_UL}},
                     false);
  // The serial arrives as two 32-bit halves. The cast must come before the shift, since shifting a
  // 32-bit value by 32 is undefined; high 1 and low 2 give 0x100000002.
  mInfo_X.Serial_ULL = static_cast<uint64_t>(SerialHigh_UL) << 32 | SerialLow_UL;
  return DriverStatus();
}

// Common path for mailbox commands. One request structure serves as both input and output of the
// ioctl, so the command word and data are overwritten by the answer. pIn_UL, pOut_UL and
// pMbStatus_UL may each be null when not needed.
uint32_t CQuarlEDrvIF::Board_MicroblazeCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL,
                                           uint32_t *pOut_UL, uint32_t NbOut_UL, uint32_t *pMbStatus_UL) {
  MICROBLAZE_REQUEST Request_X{};
  Request_X.Size_UL = sizeof(Request_X);
  Request_X.CommandOrStatus_UL = Command_UL;
  Request_X.NbIn_UL = NbIn_UL;
  Request_X.NbOut_UL = NbOut_UL;
  // The bound keeps the copy inside the request's fixed data array.
  if (pIn_UL != nullptr && NbIn_UL <= QUARLE_MICROBLAZE_WORDS)
    std::memcpy(Request_X.pData_UL, pIn_UL, NbIn_UL * 4);
  const uint32_t Status_UL =
      DeviceIOCtl(IOCTL_IP_MAILBOX, &Request_X, sizeof(Request_X), &Request_X, sizeof(Request_X));
  // Written even when the ioctl fails, in which case it may still hold the command word that was
  // sent. Check the returned status first.
  if (pMbStatus_UL != nullptr)
    *pMbStatus_UL = Request_X.CommandOrStatus_UL;
  // On failure pOut_UL is left untouched, so callers that need defined contents must set them
  // beforehand, as RunReader and Board_GetMicroblazeRevID do.
  if (Status_UL == DRV_STS_SUCCESS && pOut_UL != nullptr && NbOut_UL <= QUARLE_MICROBLAZE_WORDS)
    std::memcpy(pOut_UL, Request_X.pData_UL, NbOut_UL * 4);
  return Status_UL;
}

// Presets the revision to 0xFFFFFFFF, which remains in place if the mailbox command fails.
uint32_t CQuarlEDrvIF::Board_GetMicroblazeRevID(uint32_t *pRevision_UL) {
  if (pRevision_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pRevision_UL = 0xFFFFFFFF;
  return Board_MicroblazeCmd(QUARLE_MB_REVISION, nullptr, 0, pRevision_UL, 1, nullptr);
}

// Hands back the bare value, so a caller gets no status with it, unlike WriteRegister.
uint32_t CQuarlEDrvIF::ReadRegister(uint32_t Bar_UL, uint32_t Offset_UL) {
  uint32_t Value_UL = 0;
  Register_Get(Bar_UL, Offset_UL, &Value_UL);
  return Value_UL;
}
uint32_t CQuarlEDrvIF::WriteRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Set(Bar_UL, Offset_UL, Value_UL);
}

// ---- Flash: registers or zones by flash type ----------------------------------------

CQuarlDrvIF::FLASH_KIND CQuarlEDrvIF::FlashKind() const { return FlashKindOf(mInfo_X.FlashType_UL); }

// The flash type selects the programming path at call time; mNorMt_X is supplied for the types
// that are organised in zones.
uint32_t CQuarlEDrvIF::Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                          int NoCommandBit_i, INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  return FlashTypeFWPROMUpdate(mInfo_X.FlashType_UL, mNorMt_X, Partition_UB, pData_UB, Bytes_UL, NoCommandBit_i, pProgress_X);
}

uint32_t CQuarlEDrvIF::Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                        INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  return FlashTypeFWPROMRead(mInfo_X.FlashType_UL, mNorMt_X, Partition_UB, pData_UB, Bytes_UL, pProgress_X);
}

// A result of 0 means that the flash type has no supported fabrication information access.
uint32_t CQuarlEDrvIF::IFabInfo_GetSizeInUlong() {
  ZEP_OPERATION;
  switch (FlashKind()) {
  case FLASH_KIND_NOR: return Old_IFabInfo_GetSizeInUlong();
  case FLASH_KIND_ZONES: return mNorMt_X.IFabInfo_GetSizeInUlong();
  default: return 0;
  }
}
uint32_t CQuarlEDrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  const FLASH_KIND Kind_E = FlashKind();
  // An unrecognised flash type is refused here, because the choice below sends everything that is
  // not zoned to the older register path.
  if (Kind_E == FLASH_KIND_INVALID)
    return DRV_STS_FAILED;
  const uint32_t Status_UL = Kind_E == FLASH_KIND_ZONES
                                 ? mNorMt_X.IFabInfo_Read(pFabInfo_UL, NbWords_UL)
                                 : Old_IFabInfo_Read(pFabInfo_UL, NbWords_UL);
  // A failure of the transfer itself takes precedence; the general driver status is consulted only
  // after a successful read.
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlEDrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  const FLASH_KIND Kind_E = FlashKind();
  if (Kind_E == FLASH_KIND_INVALID)
    return DRV_STS_FAILED;
  const uint32_t Status_UL = Kind_E == FLASH_KIND_ZONES
                                 ? mNorMt_X.IFabInfo_Write(pFabInfo_UL, NbWords_UL)
                                 : Old_IFabInfo_Write(pFabInfo_UL, NbWords_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// Offers the serial cached in mInfo_X to the flash-type helper, so Board_LoadDriverProperties must
// have run for that value to be meaningful.
uint32_t CQuarlEDrvIF::Board_ReadSSN(int64_t *pSerial_LL) {
  const uint32_t Status_UL = ReadSSNByFlashType(pSerial_LL, mInfo_X.Serial_ULL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlEDrvIF::Board_SetAsynchronous() {
  const uint32_t Status_UL = SetAsynchronousByFlashType();
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// ---- Channel status and infoframes ---------------------------------------------------

uint32_t CQuarlEDrvIF::RunReader(uint32_t Command_UL, uint32_t Channel_UL, uint32_t *pOut_UL, uint32_t NbOut_UL) {
  // Clears the answer first because Board_MicroblazeCmd writes nothing on failure; callers then
  // see zeros, not stack contents. NbOut_UL must not exceed QUARLE_MICROBLAZE_WORDS, or the zeros
  // would come back with a success status.
  std::memset(pOut_UL, 0, NbOut_UL * 4);
  const uint32_t In_UL = Channel_UL & 0xFF;
  // The second argument of MicroblazeCommandWord matches the number of input words in the calls
  // here; keep the two in step when changing a request.
  return Board_MicroblazeCmd(MicroblazeCommandWord(Command_UL, 1), &In_UL, 1, pOut_UL, NbOut_UL, nullptr);
}

// Unpacks byte-wide fields from the first four words and copies the rest raw. With w[1] =
// 0x01020A01 the signal is present, the depth field is 0x0A, the format field is 2 and the
// interlaced flag is set. The answer must hold four words plus the size of pWord_UL.
void CQuarlEDrvIF::DecodeChannelStatus(const uint32_t *w, RX_GET_CHANNEL_STATUS *pStatus_X) {
  pStatus_X->Field1_UB = static_cast<uint8_t>(Bits(w[0], 0, 8));
  pStatus_X->ColorDepth_UB = static_cast<uint8_t>(Bits(w[1], 8, 8));
  pStatus_X->ColorFormat_UB = static_cast<uint8_t>(Bits(w[1], 16, 8));
  pStatus_X->FrameRate_UB = static_cast<uint8_t>(Bits(w[2], 0, 8));
  pStatus_X->Field5_UB = static_cast<uint8_t>(Bits(w[2], 8, 8));
  pStatus_X->Structure3D_UB = static_cast<uint8_t>(Bits(w[2], 24, 8));
  pStatus_X->SignalPresent_UB = static_cast<uint8_t>(Bits(w[1], 0, 8));
  pStatus_X->Hdmi_UB = static_cast<uint8_t>(Bits(w[3], 0, 8));
  // Flag fields take a whole byte in the answer; any non-zero value counts as set.
  pStatus_X->HdrInfoFrame_UL = Bits(w[3], 8, 8) != 0;
  pStatus_X->Field10_UL = Bits(w[3], 16, 8) != 0;
  pStatus_X->Interlaced_UL = Bits(w[1], 24, 8) != 0;
  pStatus_X->Field12_UL = Bits(w[2], 16, 8) != 0;
  std::memcpy(pStatus_X->pWord_UL, w + 4, sizeof(pStatus_X->pWord_UL));
}

uint32_t CQuarlEDrvIF::Channel_HDMIRx_GetStatus(uint32_t Channel_UL, RX_GET_CHANNEL_STATUS *pStatus_X) {
  uint32_t pWords_UL[14];
  const uint32_t Status_UL = RunReader(QUARLE_MB_RX_STATUS, Channel_UL, pWords_UL, 14);
  // A null pStatus_X still sends the command and reports its status, only without decoding.
  if (Status_UL != DRV_STS_SUCCESS || pStatus_X == nullptr)
    return Status_UL;
  DecodeChannelStatus(pWords_UL, pStatus_X);
  return Status_UL;
}

// Reduces the full channel status to two optional results. The mode is 1 when the HDMI byte is
// non-zero and 0 otherwise; neither output is written if the query fails.
uint32_t CQuarlEDrvIF::Channel_HDMIRx_GetMode(uint32_t Channel_UL, uint8_t *pStatus_UB, uint32_t *pMode_UL) {
  if (BadChannel(Channel_UL))
    return DRV_STS_BAD_ARG;
  RX_GET_CHANNEL_STATUS Status_X{};
  const uint32_t Result_UL = Channel_HDMIRx_GetStatus(Channel_UL, &Status_X);
  if (Result_UL != DRV_STS_SUCCESS)
    return Result_UL;
  if (pStatus_UB != nullptr)
    *pStatus_UB = Status_X.SignalPresent_UB;
  if (pMode_UL != nullptr)
    *pMode_UL = Status_X.Hdmi_UB != 0 ? 1 : 0;
  return Result_UL;
}

// Tells the Microblaze the vertical rate and active size for the channel. Channel_HDMIRx_Start
// calls it first, so a refusal there stops the start before any register is written.
uint32_t CQuarlEDrvIF::Channel_HDMIRx_SetStatus(uint32_t Channel_UL, const RX_SET_CHANNEL_STATUS &Status_X) {
  const uint32_t pIn_UL[4] = {Channel_UL, Status_X.VerticalRate_UB, Status_X.ActiveWidth_UL, Status_X.ActiveHeight_UL};
  return Board_MicroblazeCmd(MicroblazeCommandWord(QUARLE_MB_RX_SET_STATUS, 4), pIn_UL, 4, nullptr, 0, nullptr);
}

// Writes to pStatus_X only after a successful query; the last two answer words are passed on
// undecoded.
uint32_t CQuarlEDrvIF::GetRxAudioStatusFromMailbox(uint32_t Channel_UL, RX_AUDIO_STATUS *pStatus_X) {
  if (pStatus_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t w[4];
  const uint32_t Status_UL = RunReader(QUARLE_MB_RX_AUDIO_STATUS, Channel_UL, w, 4);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  pStatus_X->Field1_UB = static_cast<uint8_t>(Bits(w[0], 0, 8));
  pStatus_X->Field2_UL = Bits(w[1], 0, 8);
  pStatus_X->Field3_UL = Bits(w[1], 8, 8);
  pStatus_X->pWord_UL[0] = w[2];
  pStatus_X->pWord_UL[1] = w[3];
  return Status_UL;
}

// The data bytes arrive packed as on the wire, so each bit-field of the
// infoframe keeps its place in its byte.
void CQuarlEDrvIF::DecodeAviInfoFrame(const uint32_t *w, RX_AVI_INFOFRAME *pFrame_X) {
  uint8_t *b = pFrame_X->pByte_UB;
  b[0] = static_cast<uint8_t>(w[0]);
  b[1] = static_cast<uint8_t>(w[1]);
  b[2] = static_cast<uint8_t>(w[1] >> 8);
  // The lowest byte of w[2] is skipped: 0x44332211 puts 0x22 in b[3], 0x33 in b[4] and 0x44 in
  // b[5].
  b[3] = static_cast<uint8_t>(w[2] >> 8);
  b[4] = static_cast<uint8_t>(w[2] >> 16);
  b[5] = static_cast<uint8_t>(w[2] >> 24);
  b[6] = static_cast<uint8_t>(w[3]);
  b[7] = static_cast<uint8_t>(w[3] >> 8);
  b[16] &= 0x0F;
}

void CQuarlEDrvIF::DecodeAudioInfoFrame(const uint32_t *w, RX_AUDIO_INFOFRAME *pFrame_X) {
  uint8_t *b = pFrame_X->pByte_UB;
  // Replaces only the bits under the mask and keeps the others from the caller's frame, so the
  // frame should be initialised beforehand. With mask 0xF7, old 0x08 and new 0x13 give 0x1B.
  auto Keep = [](uint8_t Old_UB, uint32_t New_UL, uint8_t Mask_UB) {
    return static_cast<uint8_t>((Old_UB & ~Mask_UB) | (New_UL & Mask_UB));
  };
  b[0] = static_cast<uint8_t>(w[0]);
  b[1] = static_cast<uint8_t>(w[1]);
  b[2] = static_cast<uint8_t>(w[1] >> 8);
  b[3] = Keep(b[3], w[2] >> 8, 0xF7);  // CC, CT
  b[4] = Keep(b[4], w[2] >> 16, 0x1F); // SS, SF
  b[5] = Keep(b[5], w[2] >> 24, 0x1F); // CXT
  b[6] = static_cast<uint8_t>(w[3]);  // CA
  b[7] = Keep(b[7], w[3] >> 8, 0xFB); // LFEPBL, LSV, DM_INH
}

void CQuarlEDrvIF::DecodeHdrInfoFrame(const uint32_t *w, RX_HDR_INFOFRAME *pFrame_X) {
  uint8_t *b = pFrame_X->pByte_UB;
  b[0] = static_cast<uint8_t>(w[1]);
  b[1] = static_cast<uint8_t>(w[1] >> 8);
  // Two 3-bit fields from separate answer bytes share this byte, and its top two bits are
  // preserved. If those are clear, a low half of 0x0302 in w[2] gives 2 | 3 << 3 = 0x1A.
  b[2] = static_cast<uint8_t>((b[2] & 0xC0) | (w[2] & 7) | ((w[2] >> 8) & 7) << 3);
  b[3] = static_cast<uint8_t>(w[2] >> 16);
  b[4] = static_cast<uint8_t>(w[2] >> 24);
  // Unpacks 22 bytes, lowest byte of each word first. The last one, i = 21, comes from the second
  // byte of w[8], which is why the query asks for nine words.
  for (uint32_t i = 0; i < 22; ++i)
    b[5 + i] = static_cast<uint8_t>(w[3 + i / 4] >> (8 * (i % 4)));
}

// As in the audio and HDR variants below, the caller's frame is changed only when the mailbox
// query succeeds.
uint32_t CQuarlEDrvIF::GetRxAviInfoFrameFromMailbox(uint32_t Channel_UL, RX_AVI_INFOFRAME *pFrame_X) {
  if (pFrame_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t w[6];
  const uint32_t Status_UL = RunReader(QUARLE_MB_RX_AVI_INFOFRAME, Channel_UL, w, 6);
  if (Status_UL == DRV_STS_SUCCESS)
    DecodeAviInfoFrame(w, pFrame_X);
  return Status_UL;
}
uint32_t CQuarlEDrvIF::GetRxAudioInfoFrameFromMailbox(uint32_t Channel_UL, RX_AUDIO_INFOFRAME *pFrame_X) {
  if (pFrame_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t w[5];
  const uint32_t Status_UL = RunReader(QUARLE_MB_RX_AUDIO_INFOFRAME, Channel_UL, w, 5);
  if (Status_UL == DRV_STS_SUCCESS)
    DecodeAudioInfoFrame(w, pFrame_X);
  return Status_UL;
}
uint32_t CQuarlEDrvIF::GetRxHdrInfoFrameFromMailbox(uint32_t Channel_UL, RX_HDR_INFOFRAME *pFrame_X) {
  if (pFrame_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t w[9];
  const uint32_t Status_UL = RunReader(QUARLE_MB_RX_HDR_INFOFRAME, Channel_UL, w, 9);
  if (Status_UL == DRV_STS_SUCCESS)
    DecodeHdrInfoFrame(w, pFrame_X);
  return Status_UL;
}

// ---- E-EDID and hot-plug -----------------------------------------------------------

uint32_t CQuarlEDrvIF::Board_ReadEDID(uint32_t Channel_UL, uint8_t *pBuffer_UB, uint32_t *pLength_UL) {
  // The buffer must have room for the largest EDID whatever the actual size, since the size is
  // known only after the answer arrives.
  if (BadChannel(Channel_UL) || pLength_UL == nullptr || *pLength_UL < QUARLE_MAX_EDID_BYTES || pBuffer_UB == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t pAnswer_UL[EDID_ANSWER_WORDS];
  const uint32_t Status_UL = RunReader(QUARLE_MB_RX_EDID_READ, Channel_UL, pAnswer_UL, EDID_ANSWER_WORDS);
  const uint8_t *pBytes_UB = reinterpret_cast<const uint8_t *>(pAnswer_UL);
  // If the query fails, the caller gets one 128-byte block of zeros from RunReader along with the
  // error status.
  uint32_t Size_UL = 128;
  // Byte 130 of the answer is EDID byte 126, the extension block count, after the 4-byte leading
  // word. A count of 1 gives (1 + 1) * 128 = 256 bytes; counts above 2 are capped at the maximum.
  if (Status_UL == DRV_STS_SUCCESS)
    Size_UL = pBytes_UB[130] <= 2 ? (pBytes_UB[130] + 1u) * 128 : QUARLE_MAX_EDID_BYTES;
  *pLength_UL = Size_UL;
  std::memcpy(pBuffer_UB, pBytes_UB + 4, Size_UL);
  return Status_UL;
}

uint32_t CQuarlEDrvIF::Board_WriteEDID(uint32_t Channel_UL, const uint8_t *pData_UB, uint32_t Length_UL) {
  if (pData_UB == nullptr || Length_UL > QUARLE_MAX_EDID_BYTES || BadChannel(Channel_UL))
    return DRV_STS_BAD_ARG;
  // The initializer zeroes the remaining words, so a shorter EDID is padded with zeros and the
  // full-size request is sent regardless of Length_UL.
  uint32_t pIn_UL[EDID_ANSWER_WORDS] = {Channel_UL & 0xFF};
  std::memcpy(pIn_UL + 1, pData_UB, Length_UL);
  return Board_MicroblazeCmd(MicroblazeCommandWord(QUARLE_MB_RX_EDID_WRITE, EDID_ANSWER_WORDS), pIn_UL,
                             EDID_ANSWER_WORDS, nullptr, 0, nullptr);
}

// The order depends on the direction. When raising hot-plug, DDC is enabled first, because a
// source may read the EDID as soon as it sees hot-plug; when lowering it, hot-plug drops before
// DDC goes away. If the first command fails, the second is not sent.
uint32_t CQuarlEDrvIF::Board_SetRXHPDState(uint32_t Channel_UL, uint32_t State_UL) {
  const uint32_t pIn_UL[2] = {Channel_UL, State_UL};
  const uint32_t First_UL = State_UL != 0 ? QUARLE_MB_RX_DDC : QUARLE_MB_RX_HOTPLUG;
  const uint32_t Second_UL = State_UL != 0 ? QUARLE_MB_RX_HOTPLUG : QUARLE_MB_RX_DDC;
  uint32_t Status_UL = Board_MicroblazeCmd(MicroblazeCommandWord(First_UL, 2), pIn_UL, 2, nullptr, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return Board_MicroblazeCmd(MicroblazeCommandWord(Second_UL, 2), pIn_UL, 2, nullptr, 0, nullptr);
}

// ---- Receive channels ----------------------------------------------------------------

uint32_t CQuarlEDrvIF::GetRxCmdIdx(uint32_t Channel_UL) {
  ZEP_OPERATION;
  // Relies on the command registers of the two channels having consecutive shadow indices. Other
  // channels yield 0xFFFFFFFF, which is no register, so callers check the channel first.
  if (Channel_UL <= 1)
    return QUARLE_SHADOW_RX_CMD_0 + Channel_UL;
  ZEP_ERROR("Unsupported RX index (%08xh)", Channel_UL);
  return 0xFFFFFFFF;
}

// Merges the start parameters into the existing command word and returns 1 if all were usable, 0
// otherwise. Checking continues after a bad value so that each one is logged. Apart from the
// low-latency field, bits are only added, so settings from an earlier start must already be
// cleared, as Channel_HDMIRx_Stop does by writing 0.
int CQuarlEDrvIF::FillRxCmd(RX_CHANNEL_START_PARAM Param_X, uint32_t *pCommand_UL) {
  ZEP_OPERATION;
  uint32_t Word_UL = *pCommand_UL;
  int Usable_i = 1;
  if (Param_X.Enable_UL)
    Word_UL |= QUARLE_RXCMD_ENABLE;
  if (Param_X.Planar_UL)
    Word_UL |= QUARLE_RXCMD_PLANAR;
  if (Param_X.Field3_UL)
    Word_UL |= QUARLE_RXCMD_FIELD3;
  // This two-bit field is cleared before it is set, so a new mode replaces the old one and does
  // not mix with it.
  Word_UL = (Word_UL & ~(3u << QUARLE_RXCMD_LLM_SHIFT)) | (Param_X.LowLatency_UL & 3) << QUARLE_RXCMD_LLM_SHIFT;
  if (Param_X.ColorDepth_UL >= 1 && Param_X.ColorDepth_UL <= 4) {
    // Depth values 1 to 4 are stored as 0 to 3, so depth 1 adds no bits.
    Word_UL |= (Param_X.ColorDepth_UL - 1) << QUARLE_RXCMD_DEPTH_SHIFT;
  } else {
    ZEP_ERROR("Unsupported color depth (%08xh)", Param_X.ColorDepth_UL);
    Usable_i = 0;
  }
  // Sampling 4 is encoded as 3 to fit the field; an input of 3 is rejected.
  switch (Param_X.Sampling_UL) {
  case 0: break;
  case 1: Word_UL |= 1u << QUARLE_RXCMD_SAMPLING_SHIFT; break;
  case 2: Word_UL |= 2u << QUARLE_RXCMD_SAMPLING_SHIFT; break;
  case 4: Word_UL |= 3u << QUARLE_RXCMD_SAMPLING_SHIFT; break;
  default:
    ZEP_ERROR("Unsupported color sampling (%08xh)", Param_X.Sampling_UL);
    Usable_i = 0;
  }
  // Colour space 0 sets the RGB bit, while 1 is valid and needs no bit.
  if (Param_X.ColorSpace_UL == 0) {
    Word_UL |= QUARLE_RXCMD_RGB;
  } else if (Param_X.ColorSpace_UL != 1) {
    ZEP_ERROR("Unsupported color space (%08xh)", Param_X.ColorSpace_UL);
    Usable_i = 0;
  }
  // Decimation is enabled only for a real ratio: a zero numerator or equal values leave it off. A
  // ratio of 1 to 2 adds 0x01020000 plus the decimation bit.
  const uint32_t Num_UL = Param_X.DecimationNumerator_UB, Den_UL = Param_X.DecimationDenominator_UB;
  if (Num_UL != 0 && Num_UL != Den_UL)
    Word_UL |= Num_UL << 24 | Den_UL << 16 | QUARLE_RXCMD_DECIMATION;
  *pCommand_UL = Word_UL;
  return Usable_i;
}

uint32_t CQuarlEDrvIF::FillRxDriverProperties(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM &Param_X) {
  // Keeps four bits of the low-latency mode, where the command word has room for two: a value of 5
  // is stored here as 5 but as 1 in the command.
  return DriverProperty_SetValue(GetChnStatePropertyIdx(1, Channel_UL), Param_X.LowLatency_UL & 0xF);
}

// Configures the channel in stages, each running only if the previous one succeeded: mailbox
// status, driver property, optional colour conversion, then the registers. Nothing is rolled back,
// so a late failure leaves the earlier stages applied.
uint32_t CQuarlEDrvIF::Channel_HDMIRx_Start(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  DBG_ENTER("");
  if (BadChannel(Channel_UL)) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  if (pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Status_UL = Channel_HDMIRx_SetStatus(Channel_UL, pParam_X->Status_X);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = FillRxDriverProperties(Channel_UL, *pParam_X);
  if (Status_UL == DRV_STS_SUCCESS && pParam_X->CscEnable_UL)
    Status_UL = ConfigureCSC(Channel_UL, pParam_X->Matrix_X);
  uint32_t Word_UL = 0;
  // Starts from the current command word so that data-type bits set earlier through ChangeDataType
  // survive the start.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_Get(GetRxCmdIdx(Channel_UL), &Word_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Checked before the run bits are touched, so unusable parameters leave both shadow registers
  // unchanged.
  if (!FillRxCmd(*pParam_X, &Word_UL))
    return DRV_STS_BAD_ARG;
  uint32_t Shadow_UL = 0;
  // The run bits go in before the command word, which carries the enable bit and is therefore
  // written last.
  Status_UL = ShadowReg32_SetBit(QUARLE_SHADOW_RUN, RunBits(Channel_UL), &Shadow_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_Set(GetRxCmdIdx(Channel_UL), Word_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("RX%dCMD:%08xh", static_cast<int>(Channel_UL), Word_UL);
  DBG_EXIT("");
  return DriverStatus();
}

uint32_t CQuarlEDrvIF::Channel_HDMIRx_Stop(uint32_t Channel_UL) {
  ZEP_OPERATION;
  if (BadChannel(Channel_UL)) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Shadow_UL = 0;
  // Collects the status of the three steps; each step is carried out even if an earlier one
  // failed, so the channel is shut down as far as possible.
  CQuarlDrvIF_NS::CStopSteps Step;
  Step(ShadowReg32_ClrBit(QUARLE_SHADOW_RUN, RunBits(Channel_UL), &Shadow_UL));
  // Writing 0 also drops the video, audio and thumbnail bits, so they must be enabled again for
  // the next run.
  Step(ShadowReg32_Set(GetRxCmdIdx(Channel_UL), 0));
  Step(DriverProperty_ClrBit(GetChnStsPropertyIdx(1, Channel_UL), 1));
  return Step.Refused() ? Step.First() : DriverStatus();
}

// Sets or clears data-type bits directly in the channel's command word, leaving its other bits
// alone.
uint32_t CQuarlEDrvIF::ChangeDataType(uint32_t Channel_UL, uint32_t Flags_UL, bool Enable_B) {
  ZEP_HELPER;
  if (BadChannel(Channel_UL)) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  const uint32_t Index_UL = GetRxCmdIdx(Channel_UL);
  // Maps caller flags to command bits: a Flags_UL of 6 selects video and audio. Bits outside 2, 4
  // and 8 are ignored.
  static constexpr uint32_t FLAGS[3][2] = {{2, QUARLE_RXCMD_VIDEO}, {4, QUARLE_RXCMD_AUDIO}, {8, QUARLE_RXCMD_THUMBNAIL}};
  for (const auto &Flag : FLAGS) {
    if (!(Flags_UL & Flag[0]))
      continue;
    uint32_t Value_UL = 0;
    const uint32_t Status_UL =
        Enable_B ? ShadowReg32_SetBit(Index_UL, Flag[1], &Value_UL) : ShadowReg32_ClrBit(Index_UL, Flag[1], &Value_UL);
    // Stops at the first failure; types handled earlier in the loop keep their new state.
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return DriverStatus();
}
uint32_t CQuarlEDrvIF::Channel_DvRx_EnableDataType(uint32_t Channel_UL, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeDataType(Channel_UL, Flags_UL, true);
}
uint32_t CQuarlEDrvIF::Channel_DvRx_DisableDataType(uint32_t Channel_UL, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeDataType(Channel_UL, Flags_UL, false);
}

// Reads the channel's counter register directly, without the mailbox, and keeps its low 24 bits,
// so the result lies between 0 and 0xFFFFFF.
uint32_t CQuarlEDrvIF::GetAudioByteCount(uint32_t Channel_UL, uint32_t *pCount_UL) {
  if (Channel_UL > 1 || pCount_UL == nullptr)
    return DRV_STS_BAD_ARG;
  *pCount_UL = ReadRegister(BAR1, Channel_UL == 0 ? QUARLE_REG_AUDIO_BYTES_0 : QUARLE_REG_AUDIO_BYTES_1) & 0xFFFFFF;
  return DRV_STS_SUCCESS;
}

} // namespace CQuarlEDrvIF_NS
