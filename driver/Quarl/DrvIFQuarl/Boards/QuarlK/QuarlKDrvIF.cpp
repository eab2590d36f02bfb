/*
 * Drives a two-channel HDMI capture board through three paths: shadow registers for the receive
 * commands, a mailbox to the on-board ARM, and NOR flash for the board information. Board_ArmCmd
 * carries the ARM exchanges, so EDID access and the start and stop of a receiver depend on it. A
 * start prepares the input through the ARM before it sets the run bits and the command word; a
 * stop clears both and then tells the ARM. Signal queries read six mailbox words per channel,
 * which DecodeVideoInfo turns into one structure that the status and mode calls pick from.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlK/QuarlKDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/CoreDataFormat.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cmath>
#include <cstring>

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlKDrvIF_NS {

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x01FF0000;
constexpr uint32_t PROM_PARTITION_WORDS = 0x200000;
constexpr uint32_t FAB_INFO_ADDRESS = 0x3E0000;
// EDID blocks travel through the mailbox as 32-bit words, hence the division by four.
constexpr uint32_t EDID_WORDS = QUARLK_MAX_EDID_BYTES / 4;
// Compared with the low three bits of the ARM status word only.
constexpr uint32_t ARM_OK = 1;


// Each channel owns four bits of the run register: channel 0 gives 0x0A and channel 1 gives 0xA0,
// so one can start or stop without touching the other.
uint32_t RunBits(uint32_t Channel_UL) { return 0xAu << (4 * Channel_UL); }

} // namespace

CQuarlKDrvIF::CQuarlKDrvIF(const BoardDescription &Board_X)
    : CQuarlDrvIF(Board_X, QUARLK_DRIVER_NAME, QUARLK_MODEL_NUMBER, true, DMA_QUEUE_PARAMETER),
      CNorFlashRegisterIF(mNorReg_X), mNorPc_X(mNorReg_X) {
  SetUpNorFlashBoard(PROM_PARTITION_WORDS, FAB_INFO_ADDRESS);
}

CQuarlKDrvIF::~CQuarlKDrvIF() = default;

// Uses the same driver name and model number as the constructor, so the count covers the boards
// this class opens.
uint32_t CQuarlKDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLK_DRIVER_NAME, QUARLK_MODEL_NUMBER); }

// Pairs each driver property number with the field that receives it. The result is the driver's
// overall status, not that of a single property.
uint32_t CQuarlKDrvIF::Board_LoadDriverProperties() {
  uint32_t SerialHigh_UL = 0, SerialLow_UL = 0;
  LoadPropertyFields({{352, &mInfo_X.Word352_UL}, {353, &mInfo_X.FpgaVersion_UL}, {39, &mInfo_X.NbPhysicalRx_UB},
                      {40, &mInfo_X.NbPhysicalTx_UB}, {174, &mInfo_X.NbLogicalRx_UB}, {175, &mInfo_X.NbLogicalTx_UB},
                      {355, &SerialHigh_UL}, {356, &SerialLow_UL}, {359, &mInfo_X.Features_UL},
                      {360, &mInfo_X.Word360_UL}, {364, &mInfo_X.Word364_UL}, {363, &mInfo_X.RequestedFpga_UL},
                      {362, &mInfo_X.RequestedArm_UL}, {361, &mInfo_X.Word361_UL}, {354, &mInfo_X.Word354_UL}},
                     false);
  // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
  mInfo_X.Serial_ULL = static_cast<uint64_t>(SerialHigh_UL) << 32 | SerialLow_UL;
  return DriverStatus();
}

// Runs one command and waits for its answer: input words, command word, interrupt, status word,
// then answer words. The mailbox places are the same for every command, so one exchange must end
// before another begins. pArmStatus_UL may be null and is written only once the status word has
// been read.
uint32_t CQuarlKDrvIF::Board_ArmCmd(uint32_t Command_UL, const uint32_t *pIn_UL, uint32_t NbIn_UL, uint32_t *pOut_UL,
                                    uint32_t NbOut_UL, uint32_t *pArmStatus_UL) {
  ZEP_OPERATION;
  if (!Board_HasArm()) {
    ZEP_ERROR("Cannot execute %s because the board has no ARM", "Board_ArmCmd");
    return DRV_STS_FEATURE_NOT_AVAILABLE;
  }
  DRVEVENT Event_X;
  // The event exists before the command is written, so an ARM that answers at once cannot raise
  // its interrupt before there is anything to wait on.
  uint32_t Status_UL = CreateDrvEvent(&Event_X, 0, QUARLK_ARM_INTERRUPT, 1, nullptr);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if (NbIn_UL != 0)
    Status_UL = GetMailbox().Mailbox_Write(QUARLK_MBX_ARM_INPUT, pIn_UL, NbIn_UL);
  // Writing the command comes after the input words, so that the ARM finds them in place when it
  // sees the command.
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = GetMailbox().Mailbox_Write(QUARLK_MBX_ARM_COMMAND, Command_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = WaitOnDrvEvent(&Event_X, QUARLK_ARM_TIMEOUT_MS);
  // Reached on success, failure and timeout alike, so the event is released before any of the
  // later returns.
  CloseDrvEvent(&Event_X, 1);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint32_t Arm_UL = 0;
  Status_UL = GetMailbox().Mailbox_Read(QUARLK_MBX_ARM_STATUS, &Arm_UL);
  // A status word that cannot be read is the mailbox's failure, not the ARM's.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if (pArmStatus_UL != nullptr)
    *pArmStatus_UL = Arm_UL;
  // The ARM echoes the low half of the command in the top half of its status, which ties the
  // answer to this command and not to an earlier one. A command ending in 0x0012 is accepted with
  // status 0x00120001; bits 3 to 15 are not checked.
  if ((Arm_UL & 7) == ARM_OK && (Arm_UL >> 16) == (Command_UL & 0xFFFF))
    return NbOut_UL != 0 ? GetMailbox().Mailbox_Read(QUARLK_MBX_ARM_ANSWER, pOut_UL, NbOut_UL) : DRV_STS_SUCCESS;
  ZEP_ERROR("Arm command failed (Tag=%08xh - Sts=%08xh)", Command_UL, Arm_UL);
  return DRV_STS_FAILED;
}

// The buffer must hold QUARLK_MAX_EDID_BYTES even when the EDID is shorter, since the full block
// is copied. On return the length is 256 if byte 126, the EDID extension count, is not zero, else
// 128. A failed command leaves the buffer alone and sets the length to 128; a bad argument changes
// neither.
uint32_t CQuarlKDrvIF::Board_ReadEDID(uint32_t Channel_UL, uint8_t *pBuffer_UB, uint32_t *pLength_UL) {
  if (BadChannel(Channel_UL) || pBuffer_UB == nullptr || pLength_UL == nullptr || *pLength_UL < QUARLK_MAX_EDID_BYTES)
    return DRV_STS_BAD_ARG;
  uint32_t pWords_UL[EDID_WORDS] = {};
  uint32_t Status_UL = Board_ArmCmd(QUARLK_ARM_EDID_READ + Channel_UL, nullptr, 0, pWords_UL, EDID_WORDS, nullptr);
  if (Status_UL == DRV_STS_SUCCESS)
    std::memcpy(pBuffer_UB, pWords_UL, sizeof(pWords_UL));
  *pLength_UL = Status_UL == DRV_STS_SUCCESS && pBuffer_UB[126] != 0 ? 256 : 128;
  return Status_UL;
}

// Sends a full-size block whatever the length: a shorter EDID is padded with zeros, and length 0,
// for which the data pointer may be null, sends zeros only.
uint32_t CQuarlKDrvIF::Board_WriteEDID(uint32_t Channel_UL, const uint8_t *pData_UB, uint32_t Length_UL) {
  if (BadChannel(Channel_UL) || Length_UL > QUARLK_MAX_EDID_BYTES || (pData_UB == nullptr && Length_UL != 0))
    return DRV_STS_BAD_ARG;
  uint32_t pWords_UL[EDID_WORDS] = {};
  if (Length_UL != 0)
    std::memcpy(pWords_UL, pData_UB, Length_UL);
  return Board_ArmCmd(QUARLK_ARM_EDID_WRITE + Channel_UL, pWords_UL, EDID_WORDS, nullptr, 0, nullptr);
}

uint32_t CQuarlKDrvIF::Board_GetTemperature(uint32_t *pCelsius_UL) {
  return ReadSystemMonitorTemperature(pCelsius_UL, 10);
}

uint32_t CQuarlKDrvIF::ReadRegister(uint32_t Bar_UL, uint32_t Offset_UL) {
  // Starts at 0 so that the result is defined even if the read does not fill it; the status is not
  // passed on.
  uint32_t Value_UL = 0;
  Register_Get(Bar_UL, Offset_UL, &Value_UL);
  return Value_UL;
}
uint32_t CQuarlKDrvIF::WriteRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Set(Bar_UL, Offset_UL, Value_UL);
}

// The board information calls share one pattern: the flash helper does the work at the address of
// the data, its own failure is returned first, and otherwise the driver's status decides.
uint32_t CQuarlKDrvIF::IFabInfo_GetSizeInUlong() { return mNorPc_X.IFabInfo_GetSizeInUlong(GetFabInfoDataAddr()); }
uint32_t CQuarlKDrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  uint32_t Status_UL = mNorPc_X.IFabInfo_Read(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlKDrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  uint32_t Status_UL = mNorPc_X.IFabInfo_Write(GetFabInfoDataAddr(), pFabInfo_UL, NbWords_UL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlKDrvIF::Board_ReadSSN(int64_t *pSerial_LL) {
  uint32_t Status_UL = mNorPc_X.Board_ReadSSN(pSerial_LL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlKDrvIF::Board_SetAsynchronous() {
  uint32_t Status_UL = mNorPc_X.Board_SetAsynchronous();
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// ---- Receive channels --------------------------------------------------------------

uint32_t CQuarlKDrvIF::Channel_HDMIRx_GetVideoInfo(uint32_t Channel_UL, QUARLK_VIDEO_INFO *pInfo_X) {
  // The six words are read one by one and decoded only when all have arrived, so a failed read
  // leaves the caller's structure untouched. A null pInfo_X still reads and logs the signal.
  ZEP_OPERATION;
  if (BadChannel(Channel_UL))
    return DRV_STS_BAD_ARG;
  uint32_t pWords_UL[6] = {};
  for (uint32_t Word_UL = 0; Word_UL < 6; ++Word_UL) {
    uint32_t Status_UL = GetMailbox().Mailbox_Read(
        QUARLK_MBX_VIDEO_INFO_0 + QUARLK_MBX_VIDEO_INFO_STRIDE * Channel_UL + Word_UL, &pWords_UL[Word_UL]);
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  QUARLK_VIDEO_INFO Info_X{};
  DecodeVideoInfo(pWords_UL, &Info_X);
  if (pInfo_X != nullptr)
    *pInfo_X = Info_X;
  return DRV_STS_SUCCESS;
}

// Works on the words alone, without a mailbox access. Word 1 holds the flags, 2 the clock, 3 and 4
// the active size, 5 and 6 the totals; the heights and vertical totals carry field 0 in the low
// half and field 1 in the high half.
void CQuarlKDrvIF::DecodeVideoInfo(const uint32_t *pWords_UL, QUARLK_VIDEO_INFO *pInfo_X) {
  ZEP_HELPER;
  const uint32_t *w = pWords_UL - 1; // words 1 to 6
  const uint32_t Flags_UL = w[1];
  auto Bit = [Flags_UL](uint32_t n) { return static_cast<int32_t>((Flags_UL >> n) & 1); };
  auto Field = [Flags_UL](uint32_t First, uint32_t Bits) { return (Flags_UL >> First) & ((1u << Bits) - 1); };
  const uint32_t DeepColor_UL = Field(6, 2), ColorSpace_UL = Field(8, 4), OutputStyle_UL = Field(14, 2);
  const uint32_t AudioPacket_UL = Field(18, 3), Repetition_UL = Field(21, 4), Packing3D_UL = Field(25, 2);
  // Deep colour raises the link clock by this factor, so it must be divided out to get the pixel
  // clock.
  const float Factor_f = DeepColor_UL == 1 ? 1.25f : DeepColor_UL == 2 ? 1.5f : 1.0f;
  // Megahertz with a fraction in 128ths: 0x005000B9 is 185 + 80/128 = 185.625. With deep colour
  // code 1 and no repetition, the next line gives 185.625 / 1.25 = 148.5.
  const double Clock_d = (w[2] & 0xFFFF) + ((w[2] >> 16) & 0xFF) / 128.0;
  const float PxlClk_f = static_cast<float>(Clock_d / ((Repetition_UL + 1) * Factor_f));
  // Both field totals are added, so an interlaced signal yields frames and not fields per second.
  // At 148.5 MHz, 2200 by 1125 gives 60; at 74.25 MHz it gives 30.
  const uint32_t TotalWidth_UL = w[5] & 0xFFFF, Total0_UL = w[6] & 0xFFFF, Total1_UL = w[6] >> 16;
  // In single precision: the product of two 16-bit totals runs past 32 bits.
  const float Pixels_f = static_cast<float>(TotalWidth_UL) * static_cast<float>(Total0_UL + Total1_UL);
  // A receiver without a signal reports no totals: no rate rather than a
  // division by zero.
  float Rate_f = Pixels_f != 0.0f ? 1000000.0f * PxlClk_f / Pixels_f : 0.0f;
  if (OutputStyle_UL == 3)
    Rate_f *= 2;
  DBG_INFO("VideoClkDetected %d - VideoClkLocked %d - DeFilterLocked %d - VerFilterLocked %d", Bit(0), Bit(1), Bit(2),
           Bit(3));
  DBG_INFO("Width %u - Height field 0 %u - Height field 1 %u - VideoRate %.3f - InterlacedMode %d - HdmiMode %d - "
           "DeepColorMode %u - InputColorSpace %u - Mode3DDetected %d",
           w[3] & 0xFFFF, w[4] & 0xFFFF, w[4] >> 16, Rate_f, Bit(4), Bit(5), DeepColor_UL, ColorSpace_UL, Bit(12));
  DBG_INFO("EncryptedContent %d - FrontEndOutputStyle %u - VideoLocked %d - AudioClkLocked %d - AudioPacketType %u - "
           "PixelRepetition %u - Packing3DMode %u - I2cErrorFlag %d",
           Bit(13), OutputStyle_UL, Bit(16), Bit(17), AudioPacket_UL, Repetition_UL, Packing3D_UL, Bit(31));
  // Locked needs all four low flags, the two for the clock and the two for the filters;
  // VideoLocked_i is a separate flag, bit 16.
  pInfo_X->Locked_i = (Flags_UL & 0xF) == 0xF;
  pInfo_X->VideoLocked_i = Bit(16);
  pInfo_X->HdmiMode_i = Bit(5);
  pInfo_X->Interlaced_i = Bit(4);
  pInfo_X->Width_UL = w[3] & 0xFFFF;
  pInfo_X->Height0_UL = w[4] & 0xFFFF;
  pInfo_X->Height1_UL = w[4] >> 16;
  pInfo_X->FrameRate_f = Rate_f;
  pInfo_X->Sampling_E = Bit(27) ? 2 : 1;
  pInfo_X->BitsPerComponent_E = AD2HDMIBitDepth(DeepColor_UL);
  pInfo_X->ColorEncoding_E = AD2DVIColorSpace(ColorSpace_UL);
  // Moves the packing code up by one so that 0 can mean no 3D: codes 0, 1 and 2 become 1, 2 and 3,
  // and code 3 counts as none.
  pInfo_X->Mode3D_UL = Bit(12) == 0 || Packing3D_UL == 3 ? 0 : Packing3D_UL + 1;
  // A packet type counts only while the audio clock is locked and the type lies between 1 and 4;
  // anything else reports 0.
  pInfo_X->AudioType_UL = Bit(17) && AudioPacket_UL >= 1 && AudioPacket_UL <= 4 ? AudioPacket_UL : 0;
  pInfo_X->PxlClkMHz_d = PxlClk_f;
  pInfo_X->TotalWidth_UL = TotalWidth_UL;
  pInfo_X->TotalHeight0_UL = Total0_UL;
  pInfo_X->TotalHeight1_UL = Total1_UL;
}

// Writes the output only after a successful query, so on failure the caller's value is unchanged.
uint32_t CQuarlKDrvIF::Channel_HDMIRx_GetStatus(uint32_t Channel_UL, int32_t *pVideoLocked_i) {
  if (BadChannel(Channel_UL))
    return DRV_STS_BAD_ARG;
  QUARLK_VIDEO_INFO Info_X{};
  uint32_t Status_UL = Channel_HDMIRx_GetVideoInfo(Channel_UL, &Info_X);
  if (Status_UL == DRV_STS_SUCCESS && pVideoLocked_i != nullptr)
    *pVideoLocked_i = Info_X.VideoLocked_i;
  return Status_UL;
}

// Reports the combined clock and filter lock, unlike Channel_HDMIRx_GetStatus, which reports the
// video lock. Either pointer may be null.
uint32_t CQuarlKDrvIF::Channel_HDMIRx_GetMode(uint32_t Channel_UL, int32_t *pLocked_i, uint32_t *pMode_UL) {
  if (BadChannel(Channel_UL))
    return DRV_STS_BAD_ARG;
  QUARLK_VIDEO_INFO Info_X{};
  uint32_t Status_UL = Channel_HDMIRx_GetVideoInfo(Channel_UL, &Info_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  if (pLocked_i != nullptr)
    *pLocked_i = Info_X.Locked_i;
  if (pMode_UL != nullptr)
    *pMode_UL = Info_X.HdmiMode_i ? 1 : 0;
  return Status_UL;
}

// Only adds bits to the word it is given, so whatever the shadow register held stays set;
// Channel_HDMIRx_Stop writes 0, which gives the next start a clean base. For an unknown format the
// status is DRV_STS_BAD_ARG and the partly built word must not be used.
uint32_t CQuarlKDrvIF::RxCommandWord(uint32_t Word_UL, const RX_CHANNEL_START_PARAM &Param_X, uint32_t *pStatus_UL) {
  const _DVI_TIMING &T_X = Param_X.Timing_X;
  *pStatus_UL = DRV_STS_SUCCESS;
  // The limit is one below 3840 x 2160 = 8294400, so that size qualifies, but only above 30 Hz.
  // The product is taken in 64 bits. At 30 Hz or less the high clock test below still applies.
  if (static_cast<uint64_t>(T_X.Hact) * T_X.Vact > 8294399 && T_X.Vfreq > 30)
    Word_UL |= QUARLK_RXCMD_4K_HIGH_RATE;
  else if (T_X.PxlClk_d >= 170.0 && Param_X.DvMode_UL != 0)
    Word_UL |= QUARLK_RXCMD_HDMI_HIGH_CLOCK;
  if (T_X.Interlaced)
    Word_UL |= QUARLK_RXCMD_INTERLACED;
  switch (Param_X.DataFormat_E) {
  case 0: Word_UL |= QUARLK_RXCMD_YUV422; break;
  // These formats are accepted but need no format bit.
  case 4: case 5: case 8: case 9: break;
  case 10: Word_UL |= QUARLK_RXCMD_RGB24; break;
  case 11: case 12: Word_UL |= QUARLK_RXCMD_PLANAR420; break;
  default: *pStatus_UL = DRV_STS_BAD_ARG; return Word_UL;
  }
  if (Param_X.LowLatency_UL & 1)
    Word_UL |= QUARLK_RXCMD_LOW_LATENCY;
  const uint32_t Num_UL = Param_X.DecimationNumerator_UB, Den_UL = Param_X.DecimationDenominator_UB;
  // A zero numerator or a ratio of one means no decimation. One half gives 0x01020000 plus the
  // enable bit.
  if (Num_UL != 0 && Num_UL != Den_UL)
    Word_UL |= Num_UL << 24 | Den_UL << 16 | QUARLK_RXCMD_DECIMATION;
  return Word_UL;
}

// Each step runs only if the one before succeeded. The command word is read first and extended
// later, so that bits already in the register survive the start.
uint32_t CQuarlKDrvIF::Channel_HDMIRx_Start(uint32_t Channel_UL, const RX_CHANNEL_START_PARAM *pParam_X) {
  ZEP_OPERATION;
  if (Channel_UL > 1 || pParam_X == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Word_UL = 0;
  uint32_t Status_UL = ShadowReg32_Get(QUARLK_SHADOW_RX_CMD_0 + Channel_UL, &Word_UL);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Cannot get the RX%u_CMD register [%u]", Channel_UL, Status_UL);
    return Status_UL;
  }
  const _DVI_TIMING &T_X = pParam_X->Timing_X;
  // Packs the rate into the top half of the first word, and lines over pixels in the second: 1920
  // by 1080 gives 0x04380780.
  const uint32_t pIn_UL[2] = {T_X.Vfreq << 16, (T_X.Vact << 16) + T_X.Hact};
  Status_UL = Board_ArmCmd(QUARLK_ARM_RX_START + Channel_UL, pIn_UL, 2, nullptr, 0, nullptr);
  if (Status_UL != DRV_STS_SUCCESS) {
    ZEP_ERROR("Start RX%u ARM command failed [%u]", Channel_UL, Status_UL);
    return Status_UL;
  }
  // Status_UL is reused here to carry the verdict on the data format, so it has to be tested
  // before the registers are written.
  Word_UL = RxCommandWord(Word_UL, *pParam_X, &Status_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  DBG_INFO("RX%dCMD:%08xh", static_cast<int>(Channel_UL), Word_UL);
  uint32_t Shadow_UL = 0;
  Status_UL = ShadowReg32_SetBit(QUARLK_SHADOW_RUN, RunBits(Channel_UL), &Shadow_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = ShadowReg32_Set(QUARLK_SHADOW_RX_CMD_0 + Channel_UL, Word_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // With DvMode_UL at 0 the caller's colour encoding is ignored and 0 is used. The last argument
  // turns true from a width of 1280.
  const uint32_t Encoding_UL = pParam_X->DvMode_UL == 0 ? 0 : pParam_X->ColorEncoding_E;
  return ConfigureCSC(Channel_UL, Encoding_UL, pParam_X->DataFormat_E, T_X.Hact > 1279);
}

// Has no early return after the channel check: each step runs even if an earlier one failed, so
// one refused register does not leave the others set.
uint32_t CQuarlKDrvIF::Channel_HDMIRx_Stop(uint32_t Channel_UL) {
  if (Channel_UL > 1)
    return DRV_STS_BAD_ARG;
  uint32_t Shadow_UL = 0;
  CQuarlDrvIF_NS::CStopSteps Step;
  Step(ShadowReg32_ClrBit(QUARLK_SHADOW_RUN, RunBits(Channel_UL), &Shadow_UL));
  Step(ShadowReg32_Set(QUARLK_SHADOW_RX_CMD_0 + Channel_UL, 0));
  Step(DriverProperty_ClrBit(GetChnStsPropertyIdx(1, Channel_UL), 1));
  // The receiver stops with its run bits: the ARM's answer changes nothing,
  // and it is asked even when a register refused, so that it lets go of the
  // input.
  Board_ArmCmd(QUARLK_ARM_RX_STOP + Channel_UL, nullptr, 0, nullptr, 0, nullptr);
  return Step.First();
}

// Changes the data types of a channel by editing its command word in place. Flag 2 is video, 4
// audio and 8 thumbnail; without any of them no register is written and only the driver's status
// is returned.
uint32_t CQuarlKDrvIF::ChangeDataType(uint32_t Format_UL, uint32_t Channel_UL, uint32_t Flags_UL, bool Enable_B) {
  ZEP_HELPER;
  if (BadChannel(Channel_UL)) {
    ZEP_ERROR("Invalid Channel Index");
    return DRV_STS_BAD_ARG;
  }
  const uint32_t Index_UL = QUARLK_SHADOW_RX_CMD_0 + Channel_UL;
  uint32_t Value_UL = 0;
  uint32_t Set_UL = (Flags_UL & 2 ? uint32_t(QUARLK_RXCMD_VIDEO) : 0u) | (Flags_UL & 4 ? uint32_t(QUARLK_RXCMD_AUDIO) : 0u);
  uint32_t Status_UL = DRV_STS_SUCCESS;
  if (Set_UL != 0)
    Status_UL = Enable_B ? ShadowReg32_SetBit(Index_UL, Set_UL, &Value_UL) : ShadowReg32_ClrBit(Index_UL, Set_UL, &Value_UL);
  // The thumbnail format is a field of several bits and not a switch, so it is replaced under a
  // mask: setting bits would mix an old 0x4000 with a new 0x8000 into 0xC000. Disabling writes 0
  // to the field, whatever the format.
  if (Status_UL == DRV_STS_SUCCESS && (Flags_UL & 8)) {
    uint32_t Thumbnail_UL = Format_UL == 8 || Format_UL == 9 ? 0xC000 : Format_UL == 10 ? 0x8000 : 0x4000;
    Status_UL = ShadowReg32_SetMsk(Index_UL, Enable_B ? Thumbnail_UL : 0, QUARLK_RXCMD_THUMBNAIL_MASK, &Value_UL);
  }
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlKDrvIF::Channel_DvRx_EnableDataType(uint32_t Format_UL, uint32_t Channel_UL, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeDataType(Format_UL, Channel_UL, Flags_UL, true);
}
uint32_t CQuarlKDrvIF::Channel_DvRx_DisableDataType(uint32_t Format_UL, uint32_t Channel_UL, uint32_t Flags_UL) {
  ZEP_OPERATION;
  return ChangeDataType(Format_UL, Channel_UL, Flags_UL, false);
}

// Codes 1 and 2, the ones with clock factors 1.25 and 1.5 in DecodeVideoInfo, become 2 and 3; any
// other code falls back to 1.
uint32_t CQuarlKDrvIF::AD2HDMIBitDepth(uint32_t Code_UL) { return Code_UL == 1 ? 2 : Code_UL == 2 ? 3 : 1; }
uint32_t CQuarlKDrvIF::AD2HDMISampling(uint32_t Code_UL) { return Code_UL == 1 ? 2 : Code_UL == 2 ? 4 : 1; }
// Swaps the meaning of the two lowest codes, 1 to 0 and 0 to 1, and keeps 2 to 10 as they are.
// Codes from 11 up also give 1.
uint32_t CQuarlKDrvIF::AD2DVIColorSpace(uint32_t Code_UL) {
  return Code_UL == 1 ? 0 : Code_UL >= 2 && Code_UL <= 10 ? Code_UL : 1;
}

} // namespace CQuarlKDrvIF_NS
