/*
 * Runs one board through its registers, shadow registers, driver properties and on-board
 * controller. The constructor loads the board information first, because the board model in it
 * selects both the flash zone map declared to the controller and the route of a firmware upgrade.
 * An upgrade either sends the image to board memory by DMA and programs it from there, or hands it
 * to the controller. The watchdog calls share one shadow register and a "triggered" property,
 * while the reload request and the time latch are separate bits of the same command shadow
 * register.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlF/QuarlFDrvIF.h"

#include "driver/Repository/DrvIF/Features/GenlockDrvIF.h"
#include "driver/Repository/DrvIF/Features/OutBlackburstDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/StreamDrvProtocol.h"

#include <cmath>
#include <cstring>

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;

namespace CQuarlFDrvIF_NS {

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x7FF0000;
constexpr uint32_t PROM_PARTITION_WORDS = 0x800000;
// Equals the start of the FLASH_ZONE_FAB_INFO zone in both maps of FlashZones; change them
// together.
constexpr uint32_t FAB_INFO_ADDRESS = 0x1FD0000;
constexpr uint32_t BAR1 = 1;
constexpr uint32_t COMPANION_CARD_BIT = 1u << 26;
constexpr uint32_t LTC_COMPANION_CARD = 0;
// A mask, not a bit number. The base class receives it through GetGCMDParams and the DMA upgrade
// sets it to ask for a reload.
constexpr uint32_t FPGA_RELOAD_BIT = 0x1;
constexpr uint32_t BOARD_STATE_NEEDS_RESTART = 3;
constexpr uint32_t FW_TYPE_FPGA_1 = 1;
constexpr uint32_t TIME_LATCH_BIT = 0x20;
// The board mailbox request and its words.
constexpr ScpConstructorParamsIn SCP_PARAMS = {0xC43CDB67, 0, 1, 1, 0};

} // namespace

// The status register parameters come through a lambda because building them needs the object's
// own register factory, unlike the other parameter sets, which are plain static functions. A
// driver description without a name falls back on QUARLF_DRIVER_NAME.
CQuarlFDrvIF::CQuarlFDrvIF(const BoardDescription &Board_X, const CDriverDescription &Driver_X, uint8_t DeviceSlot_UB)
    : CQuarlDrvIF(Board_X, Driver_X, GetArmParams, [this] { return GetGstsParams(*this); }, GetGCMDParams,
                  GetMailboxParams, GetWatchdogParams, DMA_QUEUE_PARAMETER),
      CClockReconstructionDrvIF(this),
      // The genlock user configuration is applied by the controller at once
      // on this platform; the genlock interface checks its own status.
      mScp_X(this, SCP_PARAMS, [] { return 1; }), mDeviceSlot_UB(DeviceSlot_UB),
      mpAtomic_X(std::make_unique<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr>(Board_X.FamilyIndex_UL,
                                                                                           Driver_X.mpDriverName_c != nullptr ? Driver_X.mpDriverName_c : QUARLF_DRIVER_NAME)) {
  mDmaPaddingSize_UL = 256;
  mBufferPaddingSize_UL = 4096;
  // These settings need no hardware access, so they are made even when the board did not open.
  SetFlashPartitionWordSize(PROM_PARTITION_WORDS);
  SetFabInfoDataAddr(FAB_INFO_ADDRESS);
  SetBiDirInfoDataAddr(0);
  // An unopened board keeps its default information, declares no flash zones and gets no timing
  // generator registers.
  if (!BoardIsOpened())
    return;
  // Must come before InitializeFlash, which picks the zone map from the board model loaded here.
  Board_LoadDriverProperties();
  InitializeFlash();
  // Circuit 0: controller commands, TX command base, status masks, control
  // word bits and clock-source field, offset selector, MVTG register.
  mpTimingGenerator_X[0] = TIMING_GENERATOR_REGISTERS{
      0x00010002, 4, 6, 0x00010008, 0, 0x400, 0x1000000, 0x4000, 0x10000, 0x8000, 10, 0x3C00, 0,
      QUARLF_REG_MVTG_PROGRAM};
}

// The body runs before the other members and the base classes are destroyed, so the atomic
// register manager goes while they are all still alive.
CQuarlFDrvIF::~CQuarlFDrvIF() { mpAtomic_X.reset(); }

uint32_t CQuarlFDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLF_DRIVER_NAME, QUARLF_MODEL_NUMBER); }

ArmParamsIn CQuarlFDrvIF::GetArmParams() {
  return ArmParamsIn{0x01000000, 0, 0x08000000, nullptr, nullptr, 0x03000000, 0};
}
GstsParamsIn CQuarlFDrvIF::GetGstsParams(CSkelDrvIF &DrvIF_X) {
  return GstsParamsIn{DrvIF_X.Register_Factory(BAR1, QUARLF_REG_GSTS), 0x200};
}
GCMDParamsIn CQuarlFDrvIF::GetGCMDParams() { return GCMDParamsIn{QUARLF_SHADOW_GCMD, FPGA_RELOAD_BIT}; }
MailboxParamsIn CQuarlFDrvIF::GetMailboxParams() { return MailboxParamsIn{0, 1, 15, 10}; }
WatchdogParamsIn CQuarlFDrvIF::GetWatchdogParams() { return WatchdogParamsIn{QUARLF_SHADOW_WATCHDOG}; }

// Pairs each property number with the field it fills. Properties 354 and 355 share one 64-bit
// field, at bit positions 32 and 0. Property 10, the board model, later decides the zone map and
// the upgrade route.
uint32_t CQuarlFDrvIF::Board_LoadDriverProperties() {
  return LoadPropertyFields(
      {{352, &mInfo_X.ProductFamily_UL}, {353, &mInfo_X.FpgaVersion_UL}, {39, &mInfo_X.NbPhysicalRx_UB},
       {40, &mInfo_X.NbPhysicalTx_UB}, {174, &mInfo_X.NbLogicalRx_UB}, {175, &mInfo_X.NbLogicalTx_UB},
       {364, &mInfo_X.TransportA_UB}, {354, &mInfo_X.Word354_355_ULL, 32}, {355, &mInfo_X.Word354_355_ULL, 0},
       {358, &mInfo_X.CapabilitiesA_UL}, {363, &mInfo_X.CapabilitiesB_UL}, {359, &mInfo_X.Word359_UL},
       {360, &mInfo_X.RequestedFpgaVersion_UL}, {361, &mInfo_X.Word361_UL}, {10, &mInfo_X.BoardModel_UL},
       {365, &mInfo_X.TransportB_UB}, {367, &mInfo_X.ChannelOffsets_UB}},
      true);
}

// Zone addresses are relative to their own flash device, so the same range can appear once for
// each device. An end address equals the start of the zone that follows it, so it lies just past
// the zone.
std::vector<QUARLF_FLASH_ZONE> CQuarlFDrvIF::FlashZones(uint32_t BoardModel_UL) {
  // Here four zones of 0x10000 are set apart, two on each device, so the zones that follow the
  // firmware start at 0xFC0000 instead of 0xFB0000.
  if (UpgradesAlwaysByDma(BoardModel_UL))
    return {{FLASH_ZONE_FIRMWARE_0, FLASH_IDX_0, 0x0, 0xFB0000},
            {static_cast<_FLASH_ZONE_TYPE>(9), FLASH_IDX_1, 0x0, 0xFB0000},
            {static_cast<_FLASH_ZONE_TYPE>(10), FLASH_IDX_1, 0xFC0000, 0x1F60000},
            {static_cast<_FLASH_ZONE_TYPE>(1), FLASH_IDX_0, 0xFC0000, 0x1F60000},
            {static_cast<_FLASH_ZONE_TYPE>(12), FLASH_IDX_0, 0xFB0000, 0xFC0000},
            {static_cast<_FLASH_ZONE_TYPE>(13), FLASH_IDX_0, 0x1FB0000, 0x1FC0000},
            {static_cast<_FLASH_ZONE_TYPE>(14), FLASH_IDX_1, 0xFB0000, 0xFC0000},
            {static_cast<_FLASH_ZONE_TYPE>(15), FLASH_IDX_1, 0x1FB0000, 0x1FC0000},
            {static_cast<_FLASH_ZONE_TYPE>(11), FLASH_IDX_0, QUARLF_BOARD_CFG_FLASH_OFFSET, 0x1FD0000},
            {FLASH_ZONE_FAB_INFO, FLASH_IDX_0, 0x1FD0000, 0x1FE0000}};
  // In this map zone 2, from 0x1F60000 to 0x1FF0000, also spans the fabrication information at
  // 0x1FD0000. Work on the whole of zone 2 therefore reaches that data too.
  return {{FLASH_ZONE_FIRMWARE_0, FLASH_IDX_0, 0x0, 0xFB0000},
          {static_cast<_FLASH_ZONE_TYPE>(9), FLASH_IDX_1, 0x0, 0xFB0000},
          {static_cast<_FLASH_ZONE_TYPE>(10), FLASH_IDX_1, 0xFB0000, 0x1F60000},
          {static_cast<_FLASH_ZONE_TYPE>(1), FLASH_IDX_0, 0xFB0000, 0x1F60000},
          {static_cast<_FLASH_ZONE_TYPE>(2), FLASH_IDX_0, 0x1F60000, 0x1FF0000},
          {static_cast<_FLASH_ZONE_TYPE>(11), FLASH_IDX_0, QUARLF_BOARD_CFG_FLASH_OFFSET, 0x1FD0000},
          {FLASH_ZONE_FAB_INFO, FLASH_IDX_0, 0x1FD0000, 0x1FE0000}};
}

uint32_t CQuarlFDrvIF::InitializeFlash() {
  uint32_t Result_UL = DRV_STS_SUCCESS;
  for (const QUARLF_FLASH_ZONE &Zone_X : FlashZones(mInfo_X.BoardModel_UL)) {
    uint32_t Status_UL =
        mScp_X.IFlash_SetFlashZoneAddressesBoundaries(Zone_X.Zone_E, Zone_X.Flash_E, Zone_X.Start_UL, Zone_X.End_UL);
    // A refused zone does not stop the loop: the remaining zones are still declared and the first
    // failure is the one returned.
    if (Result_UL == DRV_STS_SUCCESS)
      Result_UL = Status_UL;
  }
  return Result_UL;
}

// ---- Forwarding --------------------------------------------------------------------------
uint32_t CQuarlFDrvIF::IBoardIdentification_GetSSN(uint32_t *pSerialNumber_UL) {
  return GetIBoardIdentification()->IBoardIdentification_GetSSN(pSerialNumber_UL);
}
uint32_t CQuarlFDrvIF::IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL) {
  return GetIBoardIdentification()->IBoardIdentification_GetMicrocodeVersion(pVersion_UL);
}
uint32_t CQuarlFDrvIF::IFabInfo_GetSizeInUlong() { return GetIFabInfo()->IFabInfo_GetSizeInUlong(); }
uint32_t CQuarlFDrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  return GetIFabInfo()->IFabInfo_Read(pFabInfo_UL, NbWords_UL);
}
uint32_t CQuarlFDrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  return GetIFabInfo()->IFabInfo_Write(pFabInfo_UL, NbWords_UL);
}
uint32_t CQuarlFDrvIF::IBoardCfg_Write(const SKEL_BOARD_MODEL_TYPE &Model_X) {
  return GetIBoardCfg()->IBoardCfg_Write(Model_X);
}

uint32_t CQuarlFDrvIF::Board_MicroblazeUpgrade(uint8_t *, uint32_t) { return DRV_STS_FEATURE_NOT_AVAILABLE; }
// The output is not written, so the caller's variable keeps its earlier value.
uint32_t CQuarlFDrvIF::Board_GetMicroblazeRevID(uint32_t *) { return DRV_STS_FEATURE_NOT_AVAILABLE; }

// ---- FPGA firmware ------------------------------------------------------------------------
uint32_t CQuarlFDrvIF::Board_FpgaFirmwareUpgrade(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                                 INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (!BoardIsOpened()) {
    ZEP_ERROR("Could not lock firmware upgrade mutex");
    return DRV_STS_FAILED;
  }
  // Held until this method returns, so it also covers the DMA route, which takes no lock itself.
  CQuarlDrvIF_NS::CUpgradeLock Lock_X(GetFirmwareUpgradeLock());
  if (!Lock_X.Held()) {
    ZEP_ERROR("Could not lock firmware upgrade mutex");
    return DRV_STS_FAILED;
  }
  // On these models every firmware type goes by DMA, whatever the fail-safe state, and the
  // controller is not asked first.
  if (UpgradesAlwaysByDma(mInfo_X.BoardModel_UL))
    return Board_FpgaFirmwareUpgradeDMA(FwType_UL, pImage_UB, Bytes_UL, pProgress_X);
  if (GetBoardFailsafeState() == 0) {
    // Out of fail-safe the controller is asked whatever the image: only the
    // user image goes by DMA, and only when the controller answers.
    _SCP_FW_DMA_UPGRADE_STATUS_PARAMS_OUT Status_X = {};
    const bool DmaCapable_B = mScp_X.IFirmware_GetDmaFwUpgradeStatus(&Status_X) == DRV_STS_SUCCESS;
    if (FwType_UL == FW_TYPE_FPGA_1 && DmaCapable_B)
      return Board_FpgaFirmwareUpgradeDMA(FW_TYPE_FPGA_1, pImage_UB, Bytes_UL, pProgress_X);
  }
  // Reached in fail-safe, for any type other than 1, or when the controller did not answer the DMA
  // query.
  return mScp_X.IFirmware_Write(static_cast<_FW_TYPE>(FwType_UL), pImage_UB, Bytes_UL, pProgress_X);
}

// Works in two stages: the image is copied to board memory, then programmed from that same
// address. It takes no upgrade lock, so a direct caller must keep other upgrades out.
uint32_t CQuarlFDrvIF::Board_FpgaFirmwareUpgradeDMA(uint32_t FwType_UL, uint8_t *pImage_UB, uint32_t Bytes_UL,
                                                    INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  if (pImage_UB == nullptr || Bytes_UL == 0) {
    ZEP_ERROR("A pointer is NULL or the image is empty: %s", "pImage_UB");
    return DRV_STS_BAD_ARG;
  }
  uint32_t Status_UL = CQuarlDrvIF_NS::TransferFwImageByDma(
      *this, pImage_UB, Bytes_UL, {QUARLF_FPGA_BOARD_ADDRESS, 0, QUARLF_FPGA_DMA_WAIT_MS});
  // Programming must not start from board memory that may hold only part of the image.
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  Status_UL = CQuarlDrvIF_NS::ProgramFwImageFromBoard(*this, mScp_X, FwType_UL, pImage_UB, Bytes_UL,
                                                      QUARLF_FPGA_BOARD_ADDRESS, pProgress_X);
  // Firmware types other than 1 end here, without a reload request or a change of board state.
  if (Status_UL != DRV_STS_SUCCESS || FwType_UL != FW_TYPE_FPGA_1)
    return Status_UL;
  uint32_t Value_UL = 0;
  // The board is marked as needing a restart only once the reload bit has been accepted. If either
  // step fails its status is returned, although the image has already been programmed.
  Status_UL = ShadowReg32_SetBit(QUARLF_SHADOW_GCMD, FPGA_RELOAD_BIT, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    Status_UL = DriverProperty_SetValue(DRVPROP_BOARD_STATE, BOARD_STATE_NEEDS_RESTART);
  return Status_UL;
}

// ---- Watchdog ----------------------------------------------------------------------------
uint32_t CQuarlFDrvIF::Board_WatchdogEnable(uint32_t PeriodMs_UL, uint32_t RxTxPassthrough_UL) {
  uint32_t Value_UL = 0;
  // The old trigger report is cleared before the new period starts, so a later report belongs to
  // this run.
  uint32_t Status_UL = DriverProperty_SetValue(QUARLF_PROP_WATCHDOG_TRIGGERED, 0);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // Zeroing the whole register stops a running watchdog and drops the mode bits of an earlier
  // call. Without it, a tristate bit set before would survive into a passthrough run.
  if ((Status_UL = ShadowReg32_Set(QUARLF_SHADOW_WATCHDOG, 0)) != DRV_STS_SUCCESS)
    return Status_UL;
  // The time-out field is 29 bits wide: a longer period saturates it rather
  // than wrapping into the mode bits.
  const uint64_t Ticks_ULL = static_cast<uint64_t>(PeriodMs_UL) * QUARLF_WATCHDOG_TICKS_PER_MS;
  const uint32_t Count_UL =
      Ticks_ULL > QUARLF_WATCHDOG_COUNT_MASK ? QUARLF_WATCHDOG_COUNT_MASK : static_cast<uint32_t>(Ticks_ULL);
  // The masked write changes the count alone and leaves the mode bits above it as they are.
  if ((Status_UL = ShadowReg32_SetMsk(QUARLF_SHADOW_WATCHDOG, Count_UL, QUARLF_WATCHDOG_COUNT_MASK, &Value_UL)) !=
      DRV_STS_SUCCESS)
    return Status_UL;
  // Without passthrough the tristate mode is added; with it the bit stays at the 0 written above.
  if (RxTxPassthrough_UL == 0 &&
      (Status_UL = ShadowReg32_SetBit(QUARLF_SHADOW_WATCHDOG, QUARLF_WATCHDOG_TRISTATE, &Value_UL)) != DRV_STS_SUCCESS)
    return Status_UL;
  // Enabling comes last, so the watchdog starts with its period and mode in place. A failure in an
  // earlier step returns with it still disabled.
  return ShadowReg32_SetBit(QUARLF_SHADOW_WATCHDOG, QUARLF_WATCHDOG_ENABLE, &Value_UL);
}

uint32_t CQuarlFDrvIF::Board_WatchdogArm() {
  uint32_t Value_UL = 0;
  // The rearm bit is pulsed: set here, then cleared at once so that the next call can raise it
  // again. The returned status is that of the clearing step.
  ShadowReg32_SetBit(QUARLF_SHADOW_WATCHDOG, QUARLF_WATCHDOG_REARM, &Value_UL);
  uint32_t Status_UL = ShadowReg32_ClrBit(QUARLF_SHADOW_WATCHDOG, QUARLF_WATCHDOG_REARM, &Value_UL);
  DriverProperty_SetValue(QUARLF_PROP_WATCHDOG_TRIGGERED, 0);
  return Status_UL;
}

uint32_t CQuarlFDrvIF::Board_WatchdogDisable() {
  DriverProperty_SetValue(QUARLF_PROP_WATCHDOG_TRIGGERED, 0);
  // Clears the period and the mode bits along with the enable bit, so Board_WatchdogTimerRegister
  // then reads 0 ms.
  return ShadowReg32_Set(QUARLF_SHADOW_WATCHDOG, 0);
}

uint32_t CQuarlFDrvIF::Board_WatchdogHasTriggered(uint32_t *pTriggered_UL) {
  if (pTriggered_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // The methods here only ever write 0 to this property, on enable, arm and disable; this call
  // reads it without clearing it.
  return DriverProperty_GetValue(QUARLF_PROP_WATCHDOG_TRIGGERED, pTriggered_UL);
}

uint32_t CQuarlFDrvIF::Board_WatchdogTimerRegister(uint32_t *pPeriodMs_UL) {
  if (pPeriodMs_UL == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Value_UL = 0;
  // Reverses the conversion of Board_WatchdogEnable. A period that was saturated there reads back
  // as the longest one the field can hold, not as the one requested. On failure the output is left
  // untouched.
  uint32_t Status_UL = ShadowReg32_Get(QUARLF_SHADOW_WATCHDOG, &Value_UL);
  if (Status_UL == DRV_STS_SUCCESS)
    *pPeriodMs_UL = (Value_UL & QUARLF_WATCHDOG_COUNT_MASK) / QUARLF_WATCHDOG_TICKS_PER_MS;
  return Status_UL;
}

// ---- Temperature, companion card, LTC ---------------------------------------------------------
int32_t CQuarlFDrvIF::TemperatureOfCode(uint32_t Code_UL) {
  // Uses the low 10 bits and cuts towards zero. Code 600 gives 293.77 - 273.68 = 20.10, so 20;
  // code 555 gives -1.94, so -1 and not -2.
  return static_cast<int32_t>(std::trunc((Code_UL & 0x3FF) * 501.3743 / 1024.0 - 273.6777));
}

uint32_t CQuarlFDrvIF::Board_GetTemperature(int32_t *pCelsius_i) {
  uint32_t Code_UL = 0;
  // The code starts at 0, which would convert to -273, so a caller must look at the status before
  // using the temperature. A null pointer skips the conversion but the register is still read.
  Register_Get(BAR1, QUARLF_REG_TEMPERATURE, &Code_UL);
  if (pCelsius_i != nullptr)
    *pCelsius_i = TemperatureOfCode(Code_UL);
  return DriverStatus();
}

uint32_t CQuarlFDrvIF::Board_DetectCompanionCard(uint32_t CardType_UL, int32_t *pPresent_i) {
  // Type 0 is the one card this board can report; another type is refused before the register is
  // read.
  if (CardType_UL != LTC_COMPANION_CARD || pPresent_i == nullptr)
    return DRV_STS_BAD_ARG;
  uint32_t Gsts_UL = 0;
  // The card shows as bit 26 of the status register. The output is written even when the read
  // fails, so it counts only with a success status.
  uint32_t Status_UL = Register_Get(BAR1, QUARLF_REG_GSTS, &Gsts_UL);
  *pPresent_i = (Gsts_UL & COMPANION_CARD_BIT) ? 1 : 0;
  return DriverStatus(Status_UL);
}

// ---- Board time -------------------------------------------------------------------------------
uint32_t CQuarlFDrvIF::Board_GetBrdTime(int64_t *pTime_LL, uint32_t *pFrequency_UL) {
  uint32_t Value_UL = 0;
  // Latching comes before the two reads so that both halves belong to one instant. Otherwise the
  // low half could roll over from 0xFFFFFFFF to 0 between them and put the time off by 2^32 ticks.
  uint32_t Status_UL = ShadowReg32_SetBit(QUARLF_SHADOW_GCMD, TIME_LATCH_BIT, &Value_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  uint32_t High_UL = 0, Low_UL = 0;
  Register_Get(BAR1, QUARLF_REG_TIME_HIGH, &High_UL);
  Register_Get(BAR1, QUARLF_REG_TIME_LOW, &Low_UL);
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 5 give 0x100000005 ticks. The time pointer may be null.
  if (pTime_LL != nullptr)
    *pTime_LL = static_cast<int64_t>(static_cast<uint64_t>(High_UL) << 32 | Low_UL);
  // The frequency is needed to turn the ticks into seconds. Its pointer is required: null gives
  // DRV_STS_BAD_ARG, even though the time has already been written.
  return Board_GetBrdTimeClockFrequency(pFrequency_UL);
}

uint32_t CQuarlFDrvIF::Board_GetBrdTimeClockFrequency(uint32_t *pFrequency_UL) {
  ZEP_OPERATION;
  if (pFrequency_UL == nullptr)
    return DRV_STS_BAD_ARG;
  // The frequency comes from a driver property, not from a register, so this call works without
  // latching the time.
  const uint32_t Status_UL = DriverProperty_GetValue(QUARLF_PROP_TIME_CLOCK_HZ, pFrequency_UL);
  if (Status_UL != DRV_STS_SUCCESS)
    ZEP_ERROR("Couldn't get timestamp clock frequency from driver properties");
  return Status_UL;
}

} // namespace CQuarlFDrvIF_NS
