/*
 * Controls one board model through BAR 1 registers, shadow registers and driver properties,
 * covering flash records, channel configuration, bypass relays, watchdog, delay line and board
 * time. The constructor builds the flash handlers first and, once the board is open, fills a
 * property snapshot that later calls consult for the serial number and channel count. Flash record
 * calls branch on the flash type, with one path for each generation. Configuration changes update
 * the driver properties first and then the flash record. Relay switching and the time latch share
 * one shadow command register, so each changes just its own bits.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlC/QuarlCDrvIF.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlCDrvIF_NS {

namespace {

constexpr uint32_t BAR1 = 1;
constexpr uint32_t DMA_QUEUE_PARAMETER = 0x3FF0000;
// Counted in 16-bit words, so it equals byte address 0x1000000, where zone 1 starts in
// InitializeNorFlash2(). The two layouts have to stay in step.
constexpr uint32_t PROM_PARTITION_WORDS = 0x800000;
// A word address: doubled, it gives byte 0x3FC0000, the start of zone 3 in InitializeNorFlash2().
constexpr uint32_t FAB_INFO_ADDRESS = 0x1FE0000;
// A word address as well: doubled, it gives byte 0x3FA0000, the start of zone 4.
constexpr uint32_t BIDIR_INFO_ADDRESS = 0x1FD0000;
constexpr uint32_t CFG_MARKER = BoardProtocol_NS::BOARD_CFG_SIGNATURE;
// Index of the zone that InitializeNorFlash2() places at bytes 0x3F80000 to 0x3FA0000.
constexpr uint32_t CFG_FLASH_ZONE = 5;
// The count runs at 9.375 MHz, so a timeout of 100 ms is stored as 937500 ticks.
constexpr uint32_t WATCHDOG_TICKS_PER_MS = 9375;
// The count takes bits 0 to 28, leaving bits 29 to 31 for the three flags below. The longest
// timeout that fits is 57266 ms, since 57266 * 9375 = 536868750 and the mask is 536870911.
constexpr uint32_t WATCHDOG_COUNT_MASK = 0x1FFFFFFF;
constexpr uint32_t WATCHDOG_TRISTATE = 1u << 29;
constexpr uint32_t WATCHDOG_REARM = 1u << 30;
constexpr uint32_t WATCHDOG_ENABLE = 1u << 31;
constexpr uint32_t PROP_WATCHDOG_TRIGGERED = 369;
constexpr uint32_t PROP_DYNAMIC_BIDIR = 366;
constexpr uint32_t GCMD_TIME_LATCH = 0x20;
constexpr uint32_t GSTS_OSCI_148 = 1u << 30;

constexpr GENLOCK_DESCRIPTOR GENLOCK_B = {0x00020002, 4,       6,       0x00010008, 0,      0x400, 0x01000000,
                                          0x4000,     0x10000, 0x8000,  10,         0x3C00, 0,     QUARLC_REG_MVTG_0};
constexpr GENLOCK_DESCRIPTOR GENLOCK_M = {0x00020003, 5,        7,        0x00010009, 0x01000000, 0x8000,     0x02000000,
                                          0x200000,   0x800000, 0x400000, 17,         0x1E0000,   0x10000000, QUARLC_REG_MVTG_1};

// RX / TX channels of each bidirectional configuration.
constexpr uint8_t BIDIR_SPLIT[QUARLC_BIDIR_NB][2] = {{4, 0}, {3, 1}, {2, 2}, {1, 3}, {0, 4}, {8, 0}, {7, 1}, {6, 2},
                                                     {5, 3}, {4, 4}, {3, 5}, {2, 6}, {1, 7}, {0, 8}, {8, 8}};

} // namespace

// The parameter sets go to the base constructor as lambdas. Those that need register handles
// receive the object as a CSkelDrvIF, since the members of this class do not exist yet while its
// bases are being built.
CQuarlCDrvIF::CQuarlCDrvIF(const BoardDescription &Board_X)
    : CQuarlDrvIF(
          Board_X, CDriverDescription(QUARLC_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLC_MODEL_NUMBER, QUARLC_DRIVER_NAME),
          [this] { return GetArmParams(*this); }, [this] { return GetGstsParams(*this); },
          [] { return GCMDParamsIn{QUARLC_SHADOW_GCMD, 0x1}; }, [] { return MailboxParamsIn{0, 1, 15, 10}; },
          [] { return WatchdogParamsIn{QUARLC_SHADOW_WATCHDOG}; }, DMA_QUEUE_PARAMETER),
      CZoneFlashIF(mNorReg_X, mSnapshot_X.mFlashType_UL, mFlashPC_X), CClockReconstructionDrvIF(this),
      mFlashPC_X(mNorReg_X) {
  // The FLASH_CTRL register is handed over twice because it serves both control and data, as the
  // mNorReg_X assignments below also show.
  mpNorFlash2_X = std::make_unique<CNorFlash2>(*this, Register_Factory(BAR1, QUARLC_REG_FLASH_ADDRESS),
                                               Register_Factory(BAR1, QUARLC_REG_FLASH_CTRL),
                                               Register_Factory(BAR1, QUARLC_REG_FLASH_CTRL),
                                               Register_Factory(BAR1, QUARLC_REG_GSTS));
  mpFlashMT_X = std::make_unique<Quarl_NorFlash_MT>(*mpNorFlash2_X);
  // Needs mpNorFlash2_X to exist, and gives it the zone table that zone writes such as the one in
  // Board_Write8cCfg() refer to by index.
  InitializeNorFlash2();
  mpAtomic_X = std::make_unique<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr>(Board_X.FamilyIndex_UL,
                                                                                        QUARLC_DRIVER_NAME);
  mDmaPaddingSize_UL = 256;
  mBufferPaddingSize_UL = 4096;
  SetFlashPartitionWordSize(PROM_PARTITION_WORDS);
  SetFabInfoDataAddr(FAB_INFO_ADDRESS);
  SetBiDirInfoDataAddr(BIDIR_INFO_ADDRESS);
  // With no open board the object still has its flash handlers and addresses, but the snapshot,
  // the mNorReg_X handles and the genlock descriptors are not filled in here.
  if (!BoardIsOpened())
    return;
  Board_LoadDriverProperties();
  mNorReg_X.pControl_X = Register_Factory(BAR1, QUARLC_REG_FLASH_CTRL);
  mNorReg_X.pAddress_X = Register_Factory(BAR1, QUARLC_REG_FLASH_ADDRESS);
  mNorReg_X.pData_X = Register_Factory(BAR1, QUARLC_REG_FLASH_CTRL);
  mNorReg_X.pStatus_X = Register_Factory(BAR1, QUARLC_REG_GSTS);
  // The array index is the logical genlock number, so swapping these two lines would swap the
  // physical genlocks seen by callers.
  mpGenlock_X[0] = GENLOCK_B;
  mpGenlock_X[1] = GENLOCK_M;
  DBG_DEBUG("Logical genlock 0 maps to physical genlock B");
  DBG_DEBUG("Logical genlock 1 maps to physical genlock M");
}

CQuarlCDrvIF::~CQuarlCDrvIF() = default;

void CQuarlCDrvIF::InitializeNorFlash2() {
  // The new flash's zones (byte addresses of flash 0): the two firmware
  // partitions, a zone this interface does not use, the fabrication
  // information, the bidirectional configuration, the 8-channel
  // configuration.
  static constexpr uint32_t ZONES[6][3] = {{0, 0x0000000, 0x0B00000}, {1, 0x1000000, 0x1B00000},
                                           {2, 0x1B00000, 0x3FE0000}, {3, 0x3FC0000, 0x3FE0000},
                                           {4, 0x3FA0000, 0x3FC0000}, {5, 0x3F80000, 0x3FA0000}};
  // Each row is zone index, start and end, all applied to flash 0. Zone 2 spans the ranges of
  // zones 3 to 5, so the rows do not form a disjoint partition of the flash.
  for (const auto &Zone : ZONES)
    mpNorFlash2_X->IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(Zone[0]),
                                                          static_cast<_FLASH_IDX>(0), Zone[1], Zone[2]);
}

uint32_t CQuarlCDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLC_DRIVER_NAME, QUARLC_MODEL_NUMBER); }

// Works only through the reference it is given and reads no field of this class, which lets the
// constructor's lambda call it before those fields exist.
ArmParamsIn CQuarlCDrvIF::GetArmParams(CSkelDrvIF &DrvIF_X) {
  return ArmParamsIn{0x01000000, 0, 0x08000000, DrvIF_X.Register_Factory(BAR1, 0x78),
                     DrvIF_X.Register_Factory(BAR1, 0x80), 0x03000000, 0};
}
GstsParamsIn CQuarlCDrvIF::GetGstsParams(CSkelDrvIF &DrvIF_X) {
  return GstsParamsIn{DrvIF_X.Register_Factory(BAR1, QUARLC_REG_GSTS), 0x200};
}

uint32_t CQuarlCDrvIF::Board_LoadDriverProperties() {
  QUARLC_SNAPSHOT &S = mSnapshot_X;
  // Each entry pairs a property number with the snapshot field that receives it. The serial number
  // comes from two properties: 355 supplies the upper 32 bits and 356 the lower, so values 1 and 2
  // combine to 0x100000002. Properties 39, 40, 174 and 175 are the ones Board_BiDirCfg() rewrites,
  // so the channel counts held here are those of the last load.
  return LoadPropertyFields(
      {{352, &S.mBoardType_UL}, {353, &S.mFpgaVersion_UL}, {39, &S.mNbPhysicalRx_UC}, {40, &S.mNbPhysicalTx_UC},
       {174, &S.mNbLogicalRx_UC}, {175, &S.mNbLogicalTx_UC}, {355, &S.mSerialNumber_ULL, 32},
       {356, &S.mSerialNumber_ULL, 0}, {359, &S.mBoardFeatures_UL}, {367, &S.mBoardFeatures2_UL},
       {360, &S.mBoardInfo360_UL}, {361, &S.mMicrocontrollerKind_UL}, {362, &S.mRequestedFpgaVersion_UL},
       {363, &S.mRequestedArmVersion_UL}, {364, &S.mBoardInfo364_UL}, {354, &S.mBoardInfo354_UL},
       {365, &S.mNbKeyers_UL}, {368, &S.mFlashType_UL}},
      true);
}

// One BAR 1 request by offset, the request a register handle sends; a read
// that fails gives 0, so that no status or lock bit reads as set.
uint32_t CQuarlCDrvIF::ReadRegister(uint32_t Offset_UL) {
  uint32_t Value_UL = 0;
  Register_Get(BAR1, Offset_UL, &Value_UL);
  return Value_UL;
}
// Unlike ReadRegister(), this hands the status of the request back to the caller.
uint32_t CQuarlCDrvIF::WriteRegister(uint32_t Offset_UL, uint32_t Value_UL) {
  return Register_Set(BAR1, Offset_UL, Value_UL);
}

uint32_t CQuarlCDrvIF::Board_MicroblazeUpgrade(uint8_t *, uint32_t) { return DRV_STS_FEATURE_NOT_AVAILABLE; }
// The output pointer is left untouched, so a caller must check the status before using the
// revision.
uint32_t CQuarlCDrvIF::Board_GetMicroblazeRevID(uint32_t *) { return DRV_STS_FEATURE_NOT_AVAILABLE; }

// ---- Flash records: the strategy follows the flash type ------------------------------------------
uint32_t CQuarlCDrvIF::Board_FWPROMUpdate(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                          int NoCommandBit_i, INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  return FlashTypeFWPROMUpdate(mSnapshot_X.mFlashType_UL, *mpFlashMT_X, Partition_UB, pData_UB, Bytes_UL, NoCommandBit_i, pProgress_X);
}
uint32_t CQuarlCDrvIF::Board_FWPROMRead(uint8_t Partition_UB, uint8_t *pData_UB, uint32_t Bytes_UL,
                                        INotifyProgressFunctor *pProgress_X) {
  ZEP_OPERATION;
  return FlashTypeFWPROMRead(mSnapshot_X.mFlashType_UL, *mpFlashMT_X, Partition_UB, pData_UB, Bytes_UL, pProgress_X);
}

uint32_t CQuarlCDrvIF::IFabInfo_GetSizeInUlong() {
  ZEP_OPERATION;
  if (NewFlash())
    return mpFlashMT_X->IFabInfo_GetSizeInUlong();
  if (OldFlash())
    return Old_IFabInfo_GetSizeInUlong();
  // The return value is a size, not a status, so an unknown flash type shows up to the caller as a
  // size of 0.
  ZEP_ERROR("Invalid Flash type");
  return 0;
}
uint32_t CQuarlCDrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  // Starting from failure means an unknown flash type, which runs neither branch, still returns an
  // error.
  uint32_t Status_UL = DRV_STS_FAILED;
  if (NewFlash())
    Status_UL = mpFlashMT_X->IFabInfo_Read(pFabInfo_UL, NbWords_UL);
  else if (OldFlash())
    Status_UL = Old_IFabInfo_Read(pFabInfo_UL, NbWords_UL);
  else
    ZEP_ERROR("Invalid Flash type");
  // A failure of the flash routine is returned as it is. Its success is not the final answer: the
  // driver's own status then decides the result. The write and bidirectional record methods follow
  // the same pattern.
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlCDrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  ZEP_OPERATION;
  uint32_t Status_UL = DRV_STS_FAILED;
  if (NewFlash())
    Status_UL = mpFlashMT_X->IFabInfo_Write(pFabInfo_UL, NbWords_UL);
  else if (OldFlash())
    Status_UL = Old_IFabInfo_Write(pFabInfo_UL, NbWords_UL);
  else
    ZEP_ERROR("Invalid Flash type");
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
// Stores the channel split in flash only. The matching driver properties are set by
// Board_BiDirCfg(), which calls this last.
uint32_t CQuarlCDrvIF::Board_WriteBiDirInfo(uint32_t Rx_UL, uint32_t Tx_UL, uint32_t Dynamic_UL) {
  ZEP_OPERATION;
  uint32_t Status_UL = DRV_STS_FAILED;
  if (NewFlash())
    Status_UL = mpFlashMT_X->Board_WriteBiDirInfo(Rx_UL, Tx_UL, static_cast<int>(Dynamic_UL));
  else if (OldFlash())
    Status_UL = Old_Board_WriteBiDirInfo(Rx_UL, Tx_UL, Dynamic_UL);
  else
    ZEP_ERROR("Invalid Flash type");
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

uint32_t CQuarlCDrvIF::Board_ReadSSN(int64_t *pSerial_LL) {
  // The serial number passed in is the one assembled by Board_LoadDriverProperties(), so that load
  // has to come first.
  const uint32_t Status_UL = ReadSSNByFlashType(pSerial_LL, mSnapshot_X.mSerialNumber_ULL);
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}
uint32_t CQuarlCDrvIF::Board_SetAsynchronous() {
  const uint32_t Status_UL = SetAsynchronousByFlashType();
  return Status_UL != DRV_STS_SUCCESS ? Status_UL : DriverStatus();
}

// ---- 8-channel configuration ---------------------------------------------------------------------
bool CQuarlCDrvIF::Is8cCfg(uint32_t Model_UL) { return Model_UL < 64 && ((0xD000000000100000ull >> Model_UL) & 1); }

// Stores the model number followed by a marker, eight bytes in all, as the 8-channel configuration
// record. Both flash generations get the same order, but the newer one takes the record as a
// single zone write while the older one needs each block operation issued in turn.
uint32_t CQuarlCDrvIF::Board_Write8cCfg(uint32_t Model_UL) {
  ZEP_OPERATION;
  if (NewFlash()) {
    uint32_t pRecord_UL[2] = {Model_UL, CFG_MARKER};
    return mpNorFlash2_X->IFlash_WriteZone(static_cast<_FLASH_ZONE_TYPE>(CFG_FLASH_ZONE),
                                           reinterpret_cast<uint8_t *>(pRecord_UL), sizeof(pRecord_UL), 1, nullptr);
  }
  if (!OldFlash()) {
    ZEP_ERROR("Invalid Flash type");
    return DRV_STS_FAILED;
  }
  // This path addresses flash in 16-bit words, not bytes.
  const uint32_t A = m8cCfgFlashAddress_UL;
  if (!FLASH_BlockUnlock(A, 1, nullptr)) {
    ZEP_ERROR("FLASH_BlockUnlock fails");
    return DRV_STS_FAILED;
  }
  // Programming NOR flash can only turn ones into zeros, so the block has to be erased before a
  // new record is written. The blank check then confirms the erase before any data goes in.
  if (!FLASH_BlockErase(A, 1, nullptr)) {
    ZEP_ERROR("FLASH_BlockErase fails");
    return DRV_STS_FAILED;
  }
  if (!FLASH_BlockBlankCheck(A, 1, nullptr)) {
    ZEP_ERROR("FLASH_BlockBlankCheck fails");
    return DRV_STS_FAILED;
  }
  // The low half goes first, which matches the byte order of the 32-bit record on a little-endian
  // host. Model 62 becomes 0x003E, 0x0000.
  uint16_t pModel_UW[2] = {static_cast<uint16_t>(Model_UL), static_cast<uint16_t>(Model_UL >> 16)};
  uint16_t pMarker_UW[2] = {static_cast<uint16_t>(CFG_MARKER), static_cast<uint16_t>(CFG_MARKER >> 16)};
  // The model fills words A and A + 1, so the marker starts at A + 2. It is written after the
  // model, and a failed model write skips it.
  if (!FLASH_Write(A, pModel_UW, 2, nullptr) || !FLASH_Write(A + 2, pMarker_UW, 2, nullptr)) {
    ZEP_ERROR("FLASH_Write fails");
    return DRV_STS_FAILED;
  }
  if (!FLASH_BlockLock(A, 1, nullptr)) {
    ZEP_ERROR("FLASH_BlockLock fails");
    return DRV_STS_FAILED;
  }
  return DriverStatus();
}

// Switches between models of the 8-channel family, which by the bit mask in Is8cCfg() are 20, 60,
// 62 and 63. Going from 60 to 62 is accepted, asking for 61 gives DRV_STS_BAD_ARG, and a board
// currently at 61 gives DRV_STS_BAD_STATE whatever is asked for.
uint32_t CQuarlCDrvIF::Board_Set8cCfg(uint32_t Model_UL) {
  uint32_t Current_UL = 0;
  QUARL_TRY(DriverProperty_GetValue(DRVPROP_BOARD_MODEL, &Current_UL));
  if (!Is8cCfg(Current_UL))
    return DRV_STS_BAD_STATE;
  if (!Is8cCfg(Model_UL))
    return DRV_STS_BAD_ARG;
  // Asking for the current model returns early and spares the flash an erase cycle.
  if (Current_UL == Model_UL)
    return DRV_STS_SUCCESS;
  uint32_t Status_UL = DriverProperty_SetValue(DRVPROP_BOARD_MODEL, Model_UL);
  // The flash record is touched only once the driver has accepted the new model. The returned
  // status is that of the property change.
  if (Status_UL == DRV_STS_SUCCESS)
    Board_Write8cCfg(Model_UL);
  return Status_UL;
}

// ---- Bidirectional configuration -----------------------------------------------------------------
uint32_t CQuarlCDrvIF::Board_BiDirCfg(uint32_t Config_UL, uint32_t Dynamic_UL) {
  // Guards the table lookup below. Index 8, for example, selects 5 RX and 3 TX channels.
  if (Config_UL >= QUARLC_BIDIR_NB)
    return DRV_STS_BAD_ARG;
  const uint32_t Rx_UL = BIDIR_SPLIT[Config_UL][0], Tx_UL = BIDIR_SPLIT[Config_UL][1];
  uint32_t CurRx_UL = 0, CurTx_UL = 0, CurDyn_UL = 0;
  QUARL_TRY(DriverProperty_GetValue(39, &CurRx_UL));
  QUARL_TRY(DriverProperty_GetValue(40, &CurTx_UL));
  QUARL_TRY(DriverProperty_GetValue(PROP_DYNAMIC_BIDIR, &CurDyn_UL));
  // All three values must match to skip the update. The dynamic flag is compared as a number, so 1
  // and 2 count as different settings.
  if (CurRx_UL == Rx_UL && CurTx_UL == Tx_UL && CurDyn_UL == Dynamic_UL)
    return DRV_STS_SUCCESS;
  // Properties 39 and 40 hold the physical channel counts, 174 and 175 the logical ones. Both
  // pairs receive the same split.
  QUARL_TRY(DriverProperty_SetValue(39, Rx_UL));
  QUARL_TRY(DriverProperty_SetValue(40, Tx_UL));
  QUARL_TRY(DriverProperty_SetValue(174, Rx_UL));
  QUARL_TRY(DriverProperty_SetValue(175, Tx_UL));
  QUARL_TRY(DriverProperty_SetValue(PROP_DYNAMIC_BIDIR, Dynamic_UL));
  Board_WriteBiDirInfo(Rx_UL, Tx_UL, Dynamic_UL);
  return DRV_STS_SUCCESS;
}

// ---- Bypass relays -------------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::RelayId2GcmdBit(uint32_t Relay_UL) {
  static const uint32_t pBit_UL[4] = {0x4, 0x8, 0x80, 0x100};
  return Relay_UL < 4 ? pBit_UL[Relay_UL] : 0;
}
// Status bits sit at other positions than the control bits: relay 2 is driven by 0x80 but reported
// in 0x2000.
uint32_t CQuarlCDrvIF::RelayId2GstsBit(uint32_t Relay_UL) {
  static const uint32_t pBit_UL[4] = {0x40, 0x80, 0x2000, 0x4000};
  return Relay_UL < 4 ? pBit_UL[Relay_UL] : 0;
}
// The relay's control bit is active low: a cleared bit engages the bypass.
uint32_t CQuarlCDrvIF::Board_SetBypassRelay(uint32_t Relay_UL, int Enable_i) {
  uint32_t Value_UL = 0;
  return Enable_i ? ShadowReg32_ClrBit(QUARLC_SHADOW_GCMD, RelayId2GcmdBit(Relay_UL), &Value_UL)
                  : ShadowReg32_SetBit(QUARLC_SHADOW_GCMD, RelayId2GcmdBit(Relay_UL), &Value_UL);
}
// A cleared status bit means the bypass is engaged, matching the active-low control bit. Relay
// numbers above 3 have no status bit and are reported as engaged.
uint32_t CQuarlCDrvIF::Board_GetBypassRelay(uint32_t Relay_UL, int *pEnabled_i) {
  if (pEnabled_i == nullptr)
    return DRV_STS_BAD_ARG;
  *pEnabled_i = Relay_UL > 3 ? 1 : (Gsts() & RelayId2GstsBit(Relay_UL)) == 0;
  return DRV_STS_SUCCESS;
}

// ---- Watchdog ------------------------------------------------------------------------------------
uint32_t CQuarlCDrvIF::Board_WatchdogEnable(uint32_t Ms_UL, int Passthrough_i) {
  uint32_t Value_UL = 0;
  DriverProperty_SetValue(PROP_WATCHDOG_TRIGGERED, 0);
  // Clearing the whole register drops the enable and tristate flags of an earlier run, so the new
  // count is loaded while the watchdog is off and a former tristate setting cannot carry over.
  QUARL_TRY(ShadowReg32_Set(QUARLC_SHADOW_WATCHDOG, 0));
  QUARL_TRY(ShadowReg32_SetMsk(QUARLC_SHADOW_WATCHDOG, Ms_UL * WATCHDOG_TICKS_PER_MS, WATCHDOG_COUNT_MASK, &Value_UL));
  if (!Passthrough_i)
    QUARL_TRY(ShadowReg32_SetBit(QUARLC_SHADOW_WATCHDOG, WATCHDOG_TRISTATE, &Value_UL));
  // Enable comes last so that the count and the tristate choice are already in place when the
  // watchdog starts.
  return ShadowReg32_SetBit(QUARLC_SHADOW_WATCHDOG, WATCHDOG_ENABLE, &Value_UL);
}
uint32_t CQuarlCDrvIF::Board_WatchdogTimerRegister(uint32_t *pMs_UL) {
  uint32_t Value_UL = 0;
  uint32_t Status_UL = ShadowReg32_Get(QUARLC_SHADOW_WATCHDOG, &Value_UL);
  // The flags in bits 29 to 31 are masked off before dividing, or they would inflate the result. A
  // stored count of 937500 gives back 100 ms.
  if (pMs_UL != nullptr)
    *pMs_UL = (Value_UL & WATCHDOG_COUNT_MASK) / WATCHDOG_TICKS_PER_MS;
  return Status_UL;
}
// Pulses the rearm bit by setting and then clearing it. The count, tristate and enable bits keep
// their values, so the timeout need not be given again.
uint32_t CQuarlCDrvIF::Board_WatchdogArm() {
  uint32_t Value_UL = 0;
  QUARL_TRY(ShadowReg32_SetBit(QUARLC_SHADOW_WATCHDOG, WATCHDOG_REARM, &Value_UL));
  return ShadowReg32_ClrBit(QUARLC_SHADOW_WATCHDOG, WATCHDOG_REARM, &Value_UL);
}
uint32_t CQuarlCDrvIF::Board_WatchdogDisable() {
  DriverProperty_SetValue(PROP_WATCHDOG_TRIGGERED, 0);
  // This wipes the timeout along with the enable bit, so restarting takes a full
  // Board_WatchdogEnable() call with a new duration.
  return ShadowReg32_Set(QUARLC_SHADOW_WATCHDOG, 0);
}
uint32_t CQuarlCDrvIF::Board_WatchdogHasTriggered(uint32_t *pTriggered_UL) {
  uint32_t Value_UL = 0;
  uint32_t Status_UL = DriverProperty_GetValue(PROP_WATCHDOG_TRIGGERED, &Value_UL);
  if (pTriggered_UL != nullptr)
    *pTriggered_UL = Value_UL;
  return Status_UL;
}

// ---- Delay line, oscillator, board time ----------------------------------------------------------
uint32_t CQuarlCDrvIF::SetDelayLineRegister(uint32_t Rx_UL, int Enable_i, uint32_t Value_UL) {
  // The limit is the channel count in the snapshot, not the live driver property.
  if (Rx_UL >= mSnapshot_X.mNbLogicalRx_UC)
    return DRV_STS_FAILED;
  // Each channel owns an enable bit at 16 + Rx and a four-bit value at 4 * Rx. Channel 2 with
  // value 5 has mask 0x40F00 and bits 0x40500. Disabling writes zeros under the same mask,
  // clearing the value as well as the enable bit.
  const uint32_t Mask_UL = 1u << (Rx_UL + 16) | 0xFu << (4 * Rx_UL);
  const uint32_t Bits_UL = Enable_i ? (1u << (Rx_UL + 16) | (Value_UL & 0xF) << (4 * Rx_UL)) : 0;
  uint32_t Out_UL = 0;
  return ShadowReg32_SetMsk(QUARLC_SHADOW_DELAY_LINE, Bits_UL, Mask_UL, &Out_UL);
}

uint32_t CQuarlCDrvIF::Board_IsOsci148MHzMounted(int *pMounted_i) {
  if (pMounted_i != nullptr)
    *pMounted_i = (Gsts() & GSTS_OSCI_148) != 0;
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlCDrvIF::Board_Get27MhzTime(long long *pTime_LL) {
  uint32_t Value_UL = 0;
  // The latch bit is set ahead of the two reads, which fetch the halves of one 64-bit time
  // separately. Keep this order.
  QUARL_TRY(ShadowReg32_SetBit(QUARLC_SHADOW_GCMD, GCMD_TIME_LATCH, &Value_UL));
  const uint64_t High_ULL = ReadRegister(QUARLC_REG_TIME_HIGH);
  const uint64_t Low_ULL = ReadRegister(QUARLC_REG_TIME_LOW);
  if (pTime_LL != nullptr)
    *pTime_LL = static_cast<long long>(High_ULL << 32 | Low_ULL);
  // ReadRegister() returns 0 on failure and drops the status, so the driver status is asked for
  // here instead.
  return DriverStatus();
}

} // namespace CQuarlCDrvIF_NS
