/*
 * Builds the driver interface of one board model on the common base class and routes its
 * board-level services to a system controller. The constructor loads the driver properties first,
 * because they decide which of the DV and SDI sub-interfaces are created and supply the flash-zone
 * boundaries. One controller is then borrowed from a sub-interface and given those boundaries.
 * Identification, fabrication-information and configuration calls are forwarded to that
 * controller, and are refused with an error report when there is none.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

using namespace CQuarlDrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace CQuarlGDrvIF_NS {

namespace {

constexpr uint32_t DMA_QUEUE_PARAMETER = 0x7FF0000;
constexpr uint32_t PROM_PARTITION_WORDS = 0x800000;
constexpr uint32_t GSTS_BAR = 1;
constexpr uint32_t GSTS_OFFSET = 0;
constexpr uint32_t TEMPERATURE_BAR = 1;
constexpr uint32_t TEMPERATURE_OFFSET = 0x20;
constexpr TemperatureDrvIFCoeffParamsIn TEMPERATURE_COEFF = {501.3743f, 1024.0f, -273.6777f};
// The flash-zone words are properties 354 to 371; the driver is asked in
// this order.
constexpr uint32_t FLASH_ZONE_FIRST_PROPERTY = 354;
// Each property from 354 to 371 appears exactly once, so one pass over this list fills the whole
// flash-zone array.
constexpr uint32_t FLASH_ZONE_READ_ORDER[QUARLG_NB_FLASH_ZONE_WORDS] = {355, 354, 366, 365, 359, 358, 361, 360, 357,
                                                                        356, 370, 371, 362, 369, 363, 364, 367, 368};
// First boundary of zone 3, the fabrication information.
constexpr uint32_t FAB_INFO_ADDRESS_PROPERTY = 365;

// The operation name is passed in so that the error report names the refused service rather than
// this helper.
uint32_t NoSystemController(const char *pOperation_c) {
  ZEP_REPORT_AS(pOperation_c);
  ZEP_ERROR_AS("QuarlGDrvIF", "%s: this board has no system controller in this library", pOperation_c);
  return DRV_STS_FEATURE_NOT_AVAILABLE;
}

// Flash zones in the order they are handed to the system controller, with
// the properties of their two boundaries.
struct FLASH_ZONE_ROW {
  // First_UL and Second_UL are property numbers, not addresses; subtract 354 to get the index into
  // mpFlashZone_UL.
  uint32_t Zone_UL, First_UL, Second_UL;
};
// The two properties of a zone need not be consecutive: zone 2 pairs 362 with 369.
constexpr FLASH_ZONE_ROW FLASH_ZONES[] = {{0, 354, 355}, {1, 358, 359}, {2, 362, 369},  {6, 370, 371}, {11, 363, 364},
                                          {3, 365, 366}, {8, 367, 368}, {12, 356, 357}, {13, 360, 361}};

} // namespace

CQuarlGDrvIF::CQuarlGDrvIF(const BoardDescription &Board_X)
    : CQuarlDrvIF(
          Board_X,
          CDriverDescription(QUARLG_DRIVER_NAME, DRV_INTERFACE_VERSION, QUARLG_MODEL_NUMBER, QUARLG_DRIVER_NAME),
          GetArmParams, [this] { return GetGstsParams(*this); }, GetGCMDParams, GetMailboxParams, GetWatchdogParams,
          DMA_QUEUE_PARAMETER),
      CClockReconstructionDrvIF(this),
      mpTemperature_X(std::make_unique<CTemperatureDrvIF>(*this, Register_Factory(TEMPERATURE_BAR, TEMPERATURE_OFFSET),
                                                          TEMPERATURE_COEFF)),
      mpAtomic_X(std::make_unique<AtomicRegisterAccessMngr_NS::CAtomicRegisterAccessMngr>(Board_X.FamilyIndex_UL,
                                                                                          QUARLG_DRIVER_NAME)) {
  mDmaPaddingSize_UL = 256;
  mBufferPaddingSize_UL = 4096;
  SetFlashPartitionWordSize(PROM_PARTITION_WORDS);
  // A board that did not open gets no properties, sub-interfaces or flash zones; only the members
  // set up above exist.
  if (!BoardIsOpened())
    return;
  // Must precede everything below: it fills mInfo_X, which both sub-interfaces receive, and the
  // flash-zone words.
  Board_LoadDriverProperties();
  // Property 365 is at index 365 - 354 = 11.
  SetFabInfoDataAddr(mpFlashZone_UL[FAB_INFO_ADDRESS_PROPERTY - FLASH_ZONE_FIRST_PROPERTY]);
  // The DV sub-interface comes first; on a board with both families the
  // board-level system-controller services go through the SDI one.
  if (SupportsHDMI()) {
    // Bit 10 of the HDMI word: the controller keeps a status structure.
    mpDv_X = std::make_unique<CQuarlGDvDrvIF>(this, &Board_X, &mInfo_X, mInfo_X.Info350_UL & 0x400);
  }
  if (SupportsSDI())
    mpSdi_X = std::make_unique<CQuarlGSdiDrvIF>(this, &Board_X, &mInfo_X);
  // mpScp_X only borrows the controller; the sub-interface keeps ownership, so the pointer must
  // not outlive it.
  if (mpSdi_X)
    mpScp_X = &mpSdi_X->GetScp();
  else if (mpDv_X)
    mpScp_X = &mpDv_X->GetScp();
  // Comes last because it needs both the loaded boundaries and the chosen controller.
  InitializeFlash();
}

// The borrowed controller pointer is cleared before the sub-interfaces that own its target are
// destroyed, so it never dangles.
CQuarlGDrvIF::~CQuarlGDrvIF() {
  mpAtomic_X.reset();
  mpScp_X = nullptr;
  mpDv_X.reset();
  mpSdi_X.reset();
}

uint32_t CQuarlGDrvIF::InitializeFlash() {
  // Having no controller is not an error here, as there is nothing to hand the boundaries to.
  if (mpScp_X == nullptr)
    return DRV_STS_SUCCESS;
  // For the row {2, 362, 369}, zone 2 gets the words at indexes 8 and 15.
  for (const FLASH_ZONE_ROW &Row_X : FLASH_ZONES)
    mpScp_X->IFlash_SetFlashZoneAddressesBoundaries(static_cast<_FLASH_ZONE_TYPE>(Row_X.Zone_UL),
                                                    static_cast<_FLASH_IDX>(0),
                                                    mpFlashZone_UL[Row_X.First_UL - FLASH_ZONE_FIRST_PROPERTY],
                                                    mpFlashZone_UL[Row_X.Second_UL - FLASH_ZONE_FIRST_PROPERTY]);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDrvIF::GetNbBoard() { return CSkelDrvIF::GetNbBoard(QUARLG_DRIVER_NAME, QUARLG_MODEL_NUMBER); }

uint32_t CQuarlGDrvIF::Board_LoadDriverProperties() {
  // The base fills mInfo_X; if it fails, its status is returned and the flash-zone words are not
  // read.
  uint32_t Status_UL = CQuarlDrvIF::Board_LoadDriverProperties(&mInfo_X);
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // The read order does not affect where a word is stored: property 355 is asked first but goes to
  // index 1.
  for (uint32_t Property_UL : FLASH_ZONE_READ_ORDER)
    DriverProperty_GetValue(Property_UL, &mpFlashZone_UL[Property_UL - FLASH_ZONE_FIRST_PROPERTY]);
  return DRV_STS_SUCCESS;
}

uint32_t CQuarlGDrvIF::GetBoardStatus() const { return DriverStatus(); }

// Refused whatever the arguments, without consulting the system controller.
uint32_t CQuarlGDrvIF::Board_MicroblazeUpgrade(uint8_t *, uint32_t) { return DRV_STS_FEATURE_NOT_AVAILABLE; }
uint32_t CQuarlGDrvIF::Board_GetMicroblazeRevID(uint32_t *) { return DRV_STS_FEATURE_NOT_AVAILABLE; }

// The system-controller services; a board without one refuses them.
#define QUARLG_SCP_FORWARD(Call, ...)                                                                                  \
  do {                                                                                                                 \
    if (mpScp_X == nullptr)                                                                                            \
      return NoSystemController(#Call);                                                                                \
    return mpScp_X->Call(__VA_ARGS__);                                                                                 \
  } while (0)

// The macro contains the return statements for both outcomes, so nothing may follow it in these
// methods.
uint32_t CQuarlGDrvIF::IBoardIdentification_GetSSN(uint32_t *pSerial_UL) {
  QUARLG_SCP_FORWARD(IBoardIdentification_GetSSN, pSerial_UL);
}
uint32_t CQuarlGDrvIF::IBoardIdentification_GetMicrocodeVersion(uint32_t *pVersion_UL) {
  QUARLG_SCP_FORWARD(IBoardIdentification_GetMicrocodeVersion, pVersion_UL);
}
// Returns a word count, not a status, so the forwarding macro cannot be used: its refusal code
// would be taken for a size. Without a controller the error is still reported and the size is 0.
uint32_t CQuarlGDrvIF::IFabInfo_GetSizeInUlong() {
  if (mpScp_X == nullptr) {
    NoSystemController("IFabInfo_GetSizeInUlong");
    return 0;
  }
  return mpScp_X->IFabInfo_GetSizeInUlong();
}
uint32_t CQuarlGDrvIF::IFabInfo_Read(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  QUARLG_SCP_FORWARD(IFabInfo_Read, pFabInfo_UL, NbWords_UL);
}
uint32_t CQuarlGDrvIF::IFabInfo_Write(uint32_t *pFabInfo_UL, uint32_t NbWords_UL) {
  QUARLG_SCP_FORWARD(IFabInfo_Write, pFabInfo_UL, NbWords_UL);
}
uint32_t CQuarlGDrvIF::IBoardCfg_Write(const SKEL_BOARD_MODEL_TYPE &Model_X) {
  QUARLG_SCP_FORWARD(IBoardCfg_Write, Model_X);
}
#undef QUARLG_SCP_FORWARD
uint32_t CQuarlGDrvIF::NoFlashObject(const char *pOperation_c) { return NoSystemController(pOperation_c); }

// The QuarlG board never reaches the base's ARM operations: no serial port.
ArmParamsIn CQuarlGDrvIF::GetArmParams() {
  return ArmParamsIn{0x01000000, 0, 0x08000000, nullptr, nullptr, 0x03000000, 0};
}
// Takes the interface as an argument because the register handle must come from that object's
// factory; the constructor's lambda supplies it.
GstsParamsIn CQuarlGDrvIF::GetGstsParams(CSkelDrvIF &DrvIF_X) {
  return GstsParamsIn{DrvIF_X.Register_Factory(GSTS_BAR, GSTS_OFFSET), 0x200};
}
GCMDParamsIn CQuarlGDrvIF::GetGCMDParams() { return GCMDParamsIn{1, 0x1}; }
MailboxParamsIn CQuarlGDrvIF::GetMailboxParams() { return MailboxParamsIn{0, 1, 15, 10}; }
WatchdogParamsIn CQuarlGDrvIF::GetWatchdogParams() { return WatchdogParamsIn{18}; }

} // namespace CQuarlGDrvIF_NS
