/*
 * Runs the ASI receive and transmit channels of a QuarlF board. A start checks the channel, turns
 * the parameter record into a command word and a deviation value, and only then touches the
 * hardware: interrupt mask, configuration items, and the command word last. Configuration and
 * status items are reached through address and data register pairs handed to the atomic access
 * manager, while command words, clock source and channel modes live in shadow registers. Stops
 * mask the interrupts before replacing the command word and clear the running bit in the driver
 * properties last. Bit-rate and ROM address helpers are plain arithmetic.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFSdiAsiDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvIF.h"

#include <cmath>

using namespace CQuarlFDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace AtomicRegisterAccessMngr_NS;

namespace CQuarlFSdiAsiDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t VERSION_WORD = 0x06020001;
constexpr double RX_BAUD_FACTOR = 19.88410785185;        // 2^32 / 216,000,000
constexpr double TX_BAUD_FACTOR = 1.3031248921789629;    // 2^48 / (216,000,000 x 10^6)
// Indexed by packet type 0 to 4; both command builders test the range before indexing.
constexpr uint32_t PACKET_TYPE_CODES[] = {0x0, 0x2, 0x4, 0x6, 0x8};
// The integration period 0 to 3 selects the command code here and the matching factor in
// PERIOD_FACTORS, so both tables need the same length and order.
constexpr uint32_t PERIOD_CODES[] = {0x0, 0x200000, 0x400000, 0x600000};
constexpr uint32_t PERIOD_FACTORS[] = {1, 10, 100, 1000};
// TX bit-rate sources 0 to 9 (3, EXT0, has no code).
constexpr int64_t SOURCE_CODES[] = {0x400, 0, 0x80, -1, 0x100, 0x180, 0x200, 0x280, 0x300, 0x380};
// Covers the four-bit source code in bits 10 to 13 and GENLOCK_ACTIVATE in bit 14, so that one
// masked write replaces both.
constexpr uint32_t CLOCK_SOURCE_MASK = 0x7C00; // clock-source field and activate bit
constexpr uint32_t CLOCK_SOURCE_SHIFT = 10;
constexpr uint32_t GENLOCK_ACTIVATE = 0x4000;
constexpr uint32_t CHANNEL_STATUS_RUNNING = 0x2;

} // namespace

// GetNbBoard searches with the same name and model number, so the two have to stay in step.
CDriverDescription CQuarlFSdiAsiDrvIF::DriverDescription() {
  return CDriverDescription(QUARLF_ASI_DRIVER_NAME, VERSION_WORD, QUARLF_ASI_MODEL_NUMBER, QUARLF_ASI_DRIVER_NAME);
}

CQuarlFSdiAsiDrvIF::CQuarlFSdiAsiDrvIF(const BoardDescription &Board_X)
    : CQuarlFDrvIF(Board_X, DriverDescription(), 0) {}

CQuarlFSdiAsiDrvIF::~CQuarlFSdiAsiDrvIF() = default;

uint32_t CQuarlFSdiAsiDrvIF::GetNbBoard() {
  return CSkelDrvIF::GetNbBoard(QUARLF_ASI_DRIVER_NAME, QUARLF_ASI_MODEL_NUMBER);
}

// ---- Registers -------------------------------------------------------------------------------

_MM32_REGISTER *CQuarlFSdiAsiDrvIF::Channel_Asi_StsAdressRegister(uint32_t n) {
  // Status pairs are 8 bytes apart per channel and configuration pairs 16. A channel beyond the
  // ASI range gets a null register instead of an address belonging to something else.
  return n < QUARLF_ASI_CHANNELS ? Register_Factory(BAR1, QUARLF_ASI_REG_STS_ADDRESS_0 + 8 * n) : nullptr;
}
_MM32_REGISTER *CQuarlFSdiAsiDrvIF::Channel_Asi_StsDataRegister(uint32_t n) {
  return n < QUARLF_ASI_CHANNELS ? Register_Factory(BAR1, QUARLF_ASI_REG_STS_DATA_0 + 8 * n) : nullptr;
}
_MM32_REGISTER *CQuarlFSdiAsiDrvIF::Channel_Asi_CfgAdressRegister(uint32_t n) {
  return n < QUARLF_ASI_CHANNELS ? Register_Factory(BAR1, QUARLF_ASI_REG_CFG_ADDRESS_0 + 16 * n) : nullptr;
}
_MM32_REGISTER *CQuarlFSdiAsiDrvIF::Channel_Asi_CfgDataRegister(uint32_t n) {
  return n < QUARLF_ASI_CHANNELS ? Register_Factory(BAR1, QUARLF_ASI_REG_CFG_DATA_0 + 16 * n) : nullptr;
}

uint32_t CQuarlFSdiAsiDrvIF::CheckChannel(uint32_t IsRx_UL, uint32_t Channel_UL) {
  // Channels from 8 up have no ASI registers at all: refused, never sent to
  // another channel's registers.
  const uint32_t Count_UL = IsRx_UL ? GetDeviceInfo().NbPhysicalRx_UB : GetDeviceInfo().NbPhysicalTx_UB;
  // Both limits count: the ASI register range and the number of connectors the device reports for
  // that direction.
  return Channel_UL < QUARLF_ASI_CHANNELS && Channel_UL < Count_UL ? DRV_STS_SUCCESS : DRV_STS_BAD_ARG;
}

// The item number goes to the address register and the value to the data register. Both go to the
// manager in one call, because another access to the same channel between them could pair the
// value with the wrong item. No status comes back, so callers cannot tell whether the write took
// effect.
void CQuarlFSdiAsiDrvIF::WriteConfig(uint32_t n, uint32_t Item_UL, uint32_t Value_UL) {
  GetAtomicRegisterAccessMngr()->SetRegisterCouple(
      {{Channel_Asi_CfgAdressRegister(n), Item_UL}, {Channel_Asi_CfgDataRegister(n), Value_UL}});
}

// Selects the item through the address register and takes the result from the data register; the 0
// only fills the value slot of the register being read.
uint32_t CQuarlFSdiAsiDrvIF::ReadStatus(uint32_t n, uint32_t Item_UL) {
  return GetAtomicRegisterAccessMngr()->GetRegisterCouple(
      {{Channel_Asi_StsAdressRegister(n), Item_UL}, {Channel_Asi_StsDataRegister(n), 0}});
}

// Replaces the whole command word under the access manager's lock, so bits missing from Command_UL
// are cleared. The lock is released whether or not the write succeeds. A channel without ASI
// registers counts as success with nothing written, which leaves refusing it to the callers.
uint32_t CQuarlFSdiAsiDrvIF::SetCommand(uint32_t Shadow_UL, uint32_t Channel_UL, uint32_t Command_UL) {
  if (Channel_UL >= QUARLF_ASI_CHANNELS)
    return DRV_STS_SUCCESS;
  AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr *pAtomic_X = GetAtomicRegisterAccessMngr();
  uint32_t Status_UL = pAtomic_X->Lock();
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = ShadowReg32_Set(Shadow_UL + Channel_UL, Command_UL);
  pAtomic_X->Unlock();
  return Status_UL;
}
uint32_t CQuarlFSdiAsiDrvIF::SetAsiRxCmdReg(uint32_t Channel_UL, uint32_t Command_UL) {
  return SetCommand(QUARLF_ASI_SHADOW_RX_CMD_0, Channel_UL, Command_UL);
}
uint32_t CQuarlFSdiAsiDrvIF::SetAsiTxCmdReg(uint32_t Channel_UL, uint32_t Command_UL) {
  return SetCommand(QUARLF_ASI_SHADOW_TX_CMD_0, Channel_UL, Command_UL);
}

// ---- Command words and register values ----------------------------------------------------------

int CQuarlFSdiAsiDrvIF::FillRxCmd(const RX_CHANNEL_START_PARAM &P_X, uint32_t *pCommand_UL) {
  // A packet type above 4 is refused before anything is stored. A bad polarity or period is
  // noticed later: the word is still stored, without that field, and only the result 0 tells the
  // caller not to use it.
  if (pCommand_UL == nullptr || P_X.PacketType_UL > 4)
    return 0;
  uint32_t Cmd_UL = 0;
  int Ok_i = 1;
  if (P_X.ChannelEnable_UL)
    Cmd_UL |= 0x1;
  if (P_X.SecondEnable_UL)
    Cmd_UL |= 0x10;
  if (P_X.TimestampEnable_UL)
    Cmd_UL |= 0x20;
  if (P_X.PidFilterLoad_UL)
    Cmd_UL |= 0x80000;
  // The filter field holds the number of PIDs less one: four PIDs give 0x800000 | 3 << 24 =
  // 0x03800000.
  if (P_X.PidFilterEnable_UL)
    Cmd_UL |= 0x800000 | uint32_t{P_X.PidCountMinusOne_UB} << 24;
  if (P_X.Polarity_UL <= 2)
    Cmd_UL |= P_X.Polarity_UL << 16;
  else
    Ok_i = 0;
  if (P_X.IntegrationPeriod_UL <= 3)
    Cmd_UL |= PERIOD_CODES[P_X.IntegrationPeriod_UL];
  else
    Ok_i = 0;
  Cmd_UL |= PACKET_TYPE_CODES[P_X.PacketType_UL];
  *pCommand_UL = Cmd_UL;
  return Ok_i;
}

// Unlike FillRxCmd, it stores a word for each refused field, packet type included, so the result
// must be checked before the word is used. Polarity takes 0 and 1 only, where the receiver also
// takes 2.
int CQuarlFSdiAsiDrvIF::FillTxCmd(const TX_CHANNEL_START_PARAM &P_X, uint32_t *pCommand_UL) {
  if (pCommand_UL == nullptr)
    return 0;
  uint32_t Cmd_UL = 0;
  int Ok_i = 1;
  if (P_X.ChannelEnable_UL)
    Cmd_UL |= 0x1;
  if (P_X.BackupBitrateEnable_UL)
    Cmd_UL |= 0x1000;
  if (P_X.PacketMode_UL == 1)
    Cmd_UL |= 0x800;
  if (P_X.Polarity_UL == 1)
    Cmd_UL |= 0x10000;
  else if (P_X.Polarity_UL != 0)
    Ok_i = 0;
  if (P_X.PacketType_UL <= 4)
    Cmd_UL |= PACKET_TYPE_CODES[P_X.PacketType_UL];
  else
    Ok_i = 0;
  if (P_X.IntegrationPeriod_UL <= 3)
    Cmd_UL |= PERIOD_CODES[P_X.IntegrationPeriod_UL];
  else
    Ok_i = 0;
  // The range test guards the table, and the sign test refuses source 3, whose entry is -1. The
  // entries are 64-bit signed so that this marker cannot be mistaken for a code.
  if (P_X.BitrateSource_UL < std::size(SOURCE_CODES) && SOURCE_CODES[P_X.BitrateSource_UL] >= 0)
    Cmd_UL |= static_cast<uint32_t>(SOURCE_CODES[P_X.BitrateSource_UL]);
  else
    Ok_i = 0;
  // The sense is inverted: the bit is set when the field is 0, so a zeroed record turns the local
  // clock on.
  if (P_X.NoLocalAsiClock_UL == 0)
    Cmd_UL |= 0x40000000;
  *pCommand_UL = Cmd_UL;
  return Ok_i;
}

// Scales the allowed deviation by the length of the period. Period 3 with a deviation of 100,000
// gives 1000 x 100,000 / 8000 = 12,500. The product is formed in 64 bits because it can pass 32,
// and the division drops the remainder: period 0 with 7,999 gives 0.
bool CQuarlFSdiAsiDrvIF::ComputeSomeRegisterValues(const COMPUTE_REGISTERS_PARAMS_IN &In_X, uint32_t *pValue_UL) {
  if (pValue_UL == nullptr || In_X.IntegrationPeriod_UL > 3)
    return false;
  *pValue_UL = static_cast<uint32_t>(uint64_t{PERIOD_FACTORS[In_X.IntegrationPeriod_UL]} * In_X.AllowedDeviation_UL /
                                     8000);
  return true;
}

// Expresses the rate as a fraction of 216,000,000 scaled to 32 bits. The fraction is cut off, not
// rounded: 54,000,000 gives 0x3FFFFFFF, one below a quarter of 2^32. The rate must stay below
// 216,000,000, where the result would no longer fit.
uint32_t CQuarlFSdiAsiDrvIF::ComputeRxBaudValue(uint32_t Bitrate_UL) {
  return static_cast<uint32_t>(static_cast<double>(Bitrate_UL) * RX_BAUD_FACTOR);
}
// Same idea with a 48-bit scale and a rate counted in units a million times finer, rounded to the
// nearest value. A rate of 54,000,000 x 10^6 gives 2^46, which Channel_AsiTx_SetBitrate splits
// into a high word of 0x4000 and a low word of 0.
uint64_t CQuarlFSdiAsiDrvIF::ComputeTxBaudValue(uint64_t Bitrate_ULL) {
  return static_cast<uint64_t>(std::llround(static_cast<double>(Bitrate_ULL) * TX_BAUD_FACTOR));
}

// ---- Receive ------------------------------------------------------------------------------------

uint32_t CQuarlFSdiAsiDrvIF::SetPidFilterValues(uint32_t Channel_UL, int32_t Count_i, const int32_t *pPids_i) {
  ZEP_OPERATION;
  // An empty or missing list is refused before the command word is touched.
  if (Count_i <= 0 || pPids_i == nullptr)
    return DRV_STS_BAD_ARG;
  // Raises the load bit and drops it again before the PIDs are written. Both writes replace the
  // whole command word, so the enable bit is lost as well; a start therefore loads the filter
  // before it writes its own command.
  uint32_t Status_UL = SetAsiRxCmdReg(Channel_UL, QUARLF_ASI_RX_CMD_PID_LOAD);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = SetAsiRxCmdReg(Channel_UL, 0);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The PIDs all go to the same configuration item, one after another in list order.
  for (int32_t k = 0; k < Count_i; ++k) {
    DBG_INFO("RX%u PID %u: %08xh", Channel_UL, static_cast<uint32_t>(k), static_cast<uint32_t>(pPids_i[k]));
    WriteConfig(Channel_UL, QUARLF_ASI_CFG_RX_PID, static_cast<uint32_t>(pPids_i[k]));
  }
  return 1;
}

uint32_t CQuarlFSdiAsiDrvIF::SetRxMandatoryRegisters(uint32_t n, uint32_t Command_UL, uint32_t Baud_UL,
                                                     uint32_t Deviation_UL, const RX_CHANNEL_START_PARAM &P_X) {
  ZEP_OPERATION;
  uint32_t Status_UL = DRV_STS_SUCCESS;
  // Unmasking is optional on receive, and the status keeps its success value when it is skipped. A
  // failure here returns before any configuration item is written.
  if (P_X.InterruptEnable_UL && (Status_UL = SetBitRxImrReg(n, GetTxImrValue(n))) != DRV_STS_SUCCESS)
    return Status_UL;
  if (P_X.PidFilterEnable_UL)
    SetPidFilterValues(n, P_X.PidCount_i, P_X.pPids_i);
  // The mask is read back for the trace only.
  uint32_t Imr_UL = 0;
  ShadowReg32_Get(QUARLF_SHADOW_RX_IMR_0, &Imr_UL);
  DBG_INFO("IMR RX%d:%08xh", static_cast<int>(n), Imr_UL);
  WriteConfig(n, QUARLF_ASI_CFG_RX_BAUD, Baud_UL);
  WriteConfig(n, QUARLF_ASI_CFG_RX_THRESHOLD, P_X.Threshold_UL);
  WriteConfig(n, QUARLF_ASI_CFG_RX_DEVIATION, Deviation_UL);
  DBG_INFO("RX%d Baud:%08xh, THR:%08xh, Dev:%08xh", static_cast<int>(n), Baud_UL, P_X.Threshold_UL, Deviation_UL);
  DBG_INFO("RX%dCMD:%08xh", static_cast<int>(n), Command_UL);
  // The command word goes last because it can enable the channel, which must then find its baud,
  // threshold and deviation already in place.
  return SetAsiRxCmdReg(n, Command_UL);
}

uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiRx_Start(uint32_t n, RX_CHANNEL_START_PARAM Param_X) {
  ZEP_OPERATION;
  DBG_ENTER("Channel=%u", n);
  uint32_t Command_UL = 0, Deviation_UL = 0;
  uint32_t Status_UL = DRV_STS_BAD_ARG;
  // The conditions run left to right and stop at the first refusal, so a bad channel, an
  // unsupported field or a bad period ends as DRV_STS_BAD_ARG with no register written.
  if (CheckChannel(1, n) == DRV_STS_SUCCESS && FillRxCmd(Param_X, &Command_UL) &&
      ComputeSomeRegisterValues({1, Param_X.IntegrationPeriod_UL, Param_X.AllowedDeviation_UL}, &Deviation_UL))
    Status_UL = SetRxMandatoryRegisters(n, Command_UL, ComputeRxBaudValue(Param_X.Bitrate_UL), Deviation_UL, Param_X);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverStatus();
  // A refused start has its exit line too.
  DBG_EXIT("Return_UL=%08xh", Status_UL);
  return Status_UL;
}

uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiRx_Stop(uint32_t n) {
  if (CheckChannel(1, n) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  // Writes the channel's interrupt bits to the interrupt register, then clears the same bits in
  // the mask. From here on each step runs only if the one before succeeded, so a failure leaves
  // the running bit set.
  Register_Set(BAR1, QUARLF_ASI_REG_RX_INTERRUPT, GetTxImrValue(n));
  uint32_t Status_UL = ClrBitRxImrReg(n, GetTxImrValue(n));
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = SetAsiRxCmdReg(n, QUARLF_ASI_RX_CMD_STOPPED);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(1, n), CHANNEL_STATUS_RUNNING);
  return Status_UL;
}

// Reads the status word once, so all outputs belong to the same moment, and skips null outputs.
// p3_UL is 1 if either of bits 16 and 17 is set, and p5_UL is inverted: 1 while bit 6 is clear. A
// word of 0x4011 gives 1 for p0_UL, p2_UL, p5_UL and pX_UL and 0 for the other two.
uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiRx_GetStatus(uint32_t n, uint32_t *p0_UL, uint32_t *p1_UL, uint32_t *p2_UL,
                                                     uint32_t *p3_UL, uint32_t *p5_UL, uint32_t *pX_UL) {
  ZEP_OPERATION;
  if (CheckChannel(1, n) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  const uint32_t S_UL = ReadStatus(n, QUARLF_ASI_STS_RX);
  DBG_INFO("ASI RX%u status: %08xh", n, S_UL);
  if (p0_UL != nullptr)
    *p0_UL = (S_UL >> 4) & 1;
  if (p1_UL != nullptr)
    *p1_UL = (S_UL >> 2) & 1;
  if (p2_UL != nullptr)
    *p2_UL = S_UL & 1;
  if (p3_UL != nullptr)
    *p3_UL = (S_UL & 0x30000) != 0 ? 1 : 0;
  if (p5_UL != nullptr)
    *p5_UL = (S_UL & 0x40) == 0 ? 1 : 0;
  if (pX_UL != nullptr)
    *pX_UL = (S_UL >> 14) & 1;
  return DRV_STS_SUCCESS;
}

// Serves both directions, which differ only in the status item and the channel limit. The raw word
// is taken as signed, so 0xFFFFFFFF becomes -1. A null output is an error here, since it is the
// only result.
uint32_t CQuarlFSdiAsiDrvIF::BytesDiff(uint32_t IsRx_UL, uint32_t n, int32_t *pDiff_i) {
  ZEP_HELPER;
  if (CheckChannel(IsRx_UL, n) != DRV_STS_SUCCESS || pDiff_i == nullptr)
    return DRV_STS_BAD_ARG;
  const uint32_t Value_UL = ReadStatus(n, IsRx_UL ? QUARLF_ASI_STS_RX_BYTES_DIFF : QUARLF_ASI_STS_TX_BYTES_DIFF);
  DBG_INFO("ASI %s%u rate: %08xh", IsRx_UL ? "RX" : "TX", n, Value_UL);
  *pDiff_i = static_cast<int32_t>(Value_UL);
  return DRV_STS_SUCCESS;
}
uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiRx_GetBytesDiff(uint32_t n, int32_t *pDiff_i) { return BytesDiff(1, n, pDiff_i); }

// ---- Transmit -----------------------------------------------------------------------------------

uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiTx_SetBitrate(uint8_t Channel_UB, uint64_t Bitrate_ULL) {
  ZEP_OPERATION;
  // Touches only the two baud items, neither the command word nor the interrupt mask, so it can
  // also be called apart from a start.
  if (Channel_UB >= QUARLF_ASI_CHANNELS)
    return DRV_STS_BAD_ARG;
  const uint64_t Baud_ULL = ComputeTxBaudValue(Bitrate_ULL);
  WriteConfig(Channel_UB, QUARLF_ASI_CFG_TX_BAUD_HIGH, static_cast<uint32_t>(Baud_ULL >> 32));
  WriteConfig(Channel_UB, QUARLF_ASI_CFG_TX_BAUD_LOW, static_cast<uint32_t>(Baud_ULL));
  DBG_INFO("TX Baud_ULL:%016llxh", static_cast<unsigned long long>(Baud_ULL));
  return DRV_STS_SUCCESS;
}

// Sets the interrupt mask in each case, where the receive side does so only on request. Rate,
// threshold and deviation follow, and the command word that can enable the channel goes last.
uint32_t CQuarlFSdiAsiDrvIF::SetTxMandatoryRegisters(uint32_t n, uint32_t Command_UL, uint64_t Bitrate_ULL,
                                                     uint32_t Deviation_UL, uint32_t Threshold_UL) {
  ZEP_OPERATION;
  uint32_t Status_UL = SetBitTxImrReg(n, GetTxImrValue(n));
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint32_t Imr_UL = 0;
  ShadowReg32_Get(QUARLF_SHADOW_TX_IMR_0, &Imr_UL);
  DBG_INFO("IMR TX%d:%08xh", static_cast<int>(n), Imr_UL);
  Channel_AsiTx_SetBitrate(static_cast<uint8_t>(n), Bitrate_ULL);
  WriteConfig(n, QUARLF_ASI_CFG_TX_THRESHOLD, Threshold_UL);
  WriteConfig(n, QUARLF_ASI_CFG_TX_DEVIATION, Deviation_UL);
  DBG_INFO("TX THR:%08xh, Dev:%08xh", Threshold_UL, Deviation_UL);
  DBG_INFO("TX%d_CMD::%08xh", static_cast<int>(n), Command_UL);
  return SetAsiTxCmdReg(n, Command_UL);
}

uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiTx_Start(uint32_t n, TX_CHANNEL_START_PARAM Param_X) {
  ZEP_OPERATION;
  DBG_ENTER("Channel=%u", n);
  uint32_t Command_UL = 0, Deviation_UL = 0;
  uint32_t Status_UL = DRV_STS_BAD_ARG;
  // Same left-to-right gate as on receive: nothing is written unless the channel, the command
  // fields and the period are all accepted.
  if (CheckChannel(0, n) == DRV_STS_SUCCESS && FillTxCmd(Param_X, &Command_UL) &&
      ComputeSomeRegisterValues({0, Param_X.IntegrationPeriod_UL, Param_X.AllowedDeviation_UL}, &Deviation_UL))
    Status_UL = SetTxMandatoryRegisters(n, Command_UL, Param_X.Bitrate_ULL, Deviation_UL, Param_X.Threshold_UL);
  // A refused start has its exit line too.
  DBG_EXIT("Return_UL=%08xh", Status_UL);
  return Status_UL;
}

uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiTx_Stop(uint32_t n) {
  if (CheckChannel(0, n) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  // Follows the order of the receive stop, but the command word becomes 0. The underrun and
  // discarded counters are reset only after that, so the next start counts from zero, and the
  // running bit is cleared last. A failing step skips those after it.
  Register_Set(BAR1, QUARLF_ASI_REG_TX_INTERRUPT, GetTxImrValue(n));
  uint32_t Status_UL = ClrBitTxImrReg(n, GetTxImrValue(n));
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = SetAsiTxCmdReg(n, 0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_SetValue(CStreamDrvIF::GetChnUnderrunCntPropertyIdx(0, n), 0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_SetValue(CStreamDrvIF::GetChnDiscardedCntPropertyIdx(n), 0);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_ClrBit(CStreamDrvIF::GetChnStsPropertyIdx(0, n), CHANNEL_STATUS_RUNNING);
  return Status_UL;
}

uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiTx_ArmPreload(uint32_t n) {
  if (CheckChannel(0, n) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  // Replaces the whole command word, and Channel_AsiTx_Start later overwrites it with its own, so
  // arming has to come before the start.
  return SetAsiTxCmdReg(n, QUARLF_ASI_TX_CMD_ARM_PRELOAD);
}

// Both outputs come from one read and may be null. p0_UL is 1 if either of bits 4 and 5 is set,
// p1_UL follows bit 2: a word of 0x24 gives 1 for both.
uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiTx_GetStatus(uint32_t n, uint32_t *p0_UL, uint32_t *p1_UL) {
  ZEP_OPERATION;
  if (CheckChannel(0, n) != DRV_STS_SUCCESS)
    return DRV_STS_BAD_ARG;
  const uint32_t S_UL = ReadStatus(n, QUARLF_ASI_STS_TX);
  DBG_INFO("ASI TX%u status: %08xh", n, S_UL);
  if (p0_UL != nullptr)
    *p0_UL = (S_UL & 0x30) != 0 ? 1 : 0;
  if (p1_UL != nullptr)
    *p1_UL = (S_UL >> 2) & 1;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlFSdiAsiDrvIF::Channel_AsiTx_GetBytesDiff(uint32_t n, int32_t *pDiff_i) { return BytesDiff(0, n, pDiff_i); }

// ---- Board-wide ---------------------------------------------------------------------------------

uint32_t CQuarlFSdiAsiDrvIF::GetStc(uint32_t *pMsw_UL, uint32_t *pLsw_UL) {
  if (pMsw_UL == nullptr || pLsw_UL == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  // Latches the counter before its two halves are read, so that a carry between the reads cannot
  // mix an old half with a new one. If the latch fails, neither output is written.
  const uint32_t Status_UL = ShadowReg32_SetBit(QUARLF_SHADOW_GCMD, QUARLF_ASI_STC_LATCH, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS) {
    Register_Get(BAR1, QUARLF_ASI_REG_STC_LSW, pLsw_UL);
    Register_Get(BAR1, QUARLF_ASI_REG_STC_MSW, pMsw_UL);
  }
  return Status_UL;
}

// Maps the reference to a source code and writes it with the activate bit in one masked access.
// The references for RX2 to RX7 sit one above their codes, hence the subtraction. Black burst
// gives 9 << 10 | 0x4000 = 0x6400; the local clock gives 0, which clears both source field and
// activate bit. An unknown reference returns before anything is written.
uint32_t CQuarlFSdiAsiDrvIF::SetRefClock(uint32_t Reference_UL) {
  ZEP_OPERATION;
  DBG_INFO("GenlockSource:%08xh", Reference_UL);
  uint32_t Code_UL = 0;
  bool Activate_B = true;
  if (Reference_UL == ASI_REF_CLOCK_RX0 || Reference_UL == ASI_REF_CLOCK_RX1)
    Code_UL = Reference_UL;
  else if (Reference_UL >= ASI_REF_CLOCK_RX2 && Reference_UL <= ASI_REF_CLOCK_RX2 + 5)
    Code_UL = Reference_UL - 1;
  else if (Reference_UL == ASI_REF_CLOCK_BLACK_BURST)
    Code_UL = 9;
  else if (Reference_UL == ASI_REF_CLOCK_LOCAL)
    Activate_B = false;
  else
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  const uint32_t Status_UL = ShadowReg32_SetMsk(
      QUARLF_SHADOW_GCMD, Code_UL << CLOCK_SOURCE_SHIFT | (Activate_B ? GENLOCK_ACTIVATE : 0), CLOCK_SOURCE_MASK,
      &Value_UL);
  // Read back for the trace; the result returned is that of the masked write.
  ShadowReg32_Get(QUARLF_SHADOW_GCMD, &Value_UL);
  DBG_INFO("%s :  GCMD -> %08xh", __func__, Value_UL);
  return Status_UL;
}

uint32_t CQuarlFSdiAsiDrvIF::Channel_SetMode(uint32_t Channel_UL, uint32_t Mode_UL) {
  ZEP_OPERATION;
  DBG_ENTER("Channel=%u - Mode=%u", Channel_UL, Mode_UL);
  if (Channel_UL >= QUARLF_ASI_CHANNELS)
    return DRV_STS_BAD_ARG;
  // Each channel owns two bits of the mode register, n and 16 + n, changed in two separate
  // accesses: channel 3 uses 0x8 and then 0x80000. Mode 1 sets both and any other mode clears
  // both. If the first access fails, the second is not tried.
  uint32_t Value_UL = 0;
  uint32_t Status_UL = Mode_UL == 1
                           ? ShadowReg32_SetBit(QUARLF_ASI_SHADOW_CHANNEL_MODE, 1u << Channel_UL, &Value_UL)
                           : ShadowReg32_ClrBit(QUARLF_ASI_SHADOW_CHANNEL_MODE, 1u << Channel_UL, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  return Mode_UL == 1 ? ShadowReg32_SetBit(QUARLF_ASI_SHADOW_CHANNEL_MODE, 1u << (16 + Channel_UL), &Value_UL)
                      : ShadowReg32_ClrBit(QUARLF_ASI_SHADOW_CHANNEL_MODE, 1u << (16 + Channel_UL), &Value_UL);
}

// Uses the same layout as video buffers: 16 entries per channel, channels 48 apart, groups of four
// 4096 apart. The buffer index wraps at 16, so it cannot reach a neighbour's entries. Receive
// channel 5 with buffer 17 gives 1 + 48 + 4096 + 0x200 = 0x1231. The data type has no influence,
// and any direction other than 0 is transmit.
int CQuarlFSdiAsiDrvIF::GetParamRomA(uint32_t Direction_UL, uint32_t Channel_UL, uint32_t, uint32_t BufferIndex_UL,
                                     uint32_t *pWord_UL) {
  if (pWord_UL == nullptr)
    return 0;
  const uint32_t W_UL = BufferIndex_UL % 16 + (Channel_UL % 4) * 48 + (Channel_UL / 4) * 4096;
  *pWord_UL = W_UL + (Direction_UL == 0 ? 0x200 : 0x2600);
  return 1;
}

} // namespace CQuarlFSdiAsiDrvIF_NS
