// QuarlF probe: board identification, the declarations that tell the core
// and the user-side library what the board can do, the firmware check, the
// flash board configuration and fabrication information, the mailbox.

#include "kernel/QuarlF/QuarlFDrvBoard.h"
#include "kernel/QuarlF/QuarlFModels.h"

namespace {

using namespace QuarlFModels_NS;

// Brings a board up: works out which model it is, declares its abilities to the core and checks
// its firmware. Board_QuarlF_DeviceAdd drives the sequence, with the mailbox first because flash
// reads during identification go through it. Board_QuarlF_BoardTypeIdentify goes from PCI device
// ID to product, then to a model row, using fabrication information and flash configuration where
// the product needs them. DeclareRow turns that row into properties and channel types. The
// expected firmware stored there is later compared with the running one by
// Board_QuarlF_HWFirmwareCheck.
const QF_MODEL *FindModel(uint32_t Model_UL) {
  for (const QF_MODEL &Row_X : GL_pQuarlFModel_X)
    if (Row_X.Model_UL == Model_UL)
      return &Row_X;
  return nullptr;
}

// Working state of one identification. It starts from the PCI device ID, and DeclareRow may
// replace the channel counts, so the counts are final only after that call.
struct QF_IDENTITY {
  uint32_t Family_UL, NbRx_UL, NbTx_UL, Product_UL, SubProduct_UL;
};

QUARLF_BOARD_DATA *BoardData(KDEVICE *pDev_X) { return static_cast<QUARLF_BOARD_DATA *>(MyGetBoardData(pDev_X)); }

// The flash and version helpers call this first. It points the parameters at the board's own
// mailbox, which must have been initialized by then.
void ScpParams(KDEVICE *pDev_X, KSCP_PARAMS *pParams_X) {
  MailboxMngr_GetCommunicationParams(pParams_X, &BoardData(pDev_X)->Mailbox_X, 0, pDev_X->MailboxParam_UL, 4000);
}

// Sets the type on every Step_UL-th channel from 0: count 8 with step 2 touches 0, 2, 4 and 6.
// Step_UL must not be 0 or the loop would not advance. Channels in between keep their type, which
// lets a second call refine a first one.
void SetTypes(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Count_UL, uint32_t Step_UL, uint32_t Type_UL) {
  for (uint32_t i = 0; i < Count_UL && i < KDRV_MAX_CHANNELS; i += Step_UL)
    Stream_SetChannelType(pDev_X, IsTx_UL, i, Type_UL);
}

// The declarations of a known row: counts, channel types, capability bits and
// per-model values. Properties 359 to 361 and the model are the caller's.
void DeclareRow(KDEVICE *pDev_X, const QF_MODEL &Row_X, QF_IDENTITY &Id_X) {
  // A negative count in the row means keep what the device ID gave; 0 is a real count and declares
  // no channel.
  if (Row_X.Rx_i >= 0)
    Id_X.NbRx_UL = static_cast<uint32_t>(Row_X.Rx_i);
  if (Row_X.Tx_i >= 0)
    Id_X.NbTx_UL = static_cast<uint32_t>(Row_X.Tx_i);
  switch (Row_X.Types_e) {
  case QFT_ASI:
    for (uint32_t i = 0; i < Id_X.NbRx_UL && i < KDRV_MAX_CHANNELS; i++) {
      // The first channel of each group of four gets type 10 and the other three 11, so 0 and 4
      // get 10 while 1 to 3 get 11.
      Stream_SetChannelType(pDev_X, 0, i, (i % 4) ? 11 : 10);
      Stream_SetRxChannelMode(pDev_X, i, 0);
    }
    for (uint32_t i = 0; i < Id_X.NbTx_UL && i < KDRV_MAX_CHANNELS; i++)
      Stream_SetChannelType(pDev_X, 1, i, (i % 4) ? 11 : 10);
    break;
  case QFT_EVEN_RXTX:
    // The even layouts always cover channels 0, 2, 4 and 6, whatever counts the row declares.
    SetTypes(pDev_X, 0, 8, 2, 9);
    SetTypes(pDev_X, 1, 8, 2, 9);
    break;
  case QFT_EVEN_RX:
    SetTypes(pDev_X, 0, 8, 2, 9);
    break;
  case QFT_EVEN_TX:
    SetTypes(pDev_X, 1, 8, 2, 9);
    break;
  case QFT_P2:
    Stream_SetChannelType(pDev_X, 0, 0, 9);
    Stream_SetChannelType(pDev_X, 0, 2, 9);
    Stream_SetChannelType(pDev_X, 1, 0, 9);
    Stream_SetChannelType(pDev_X, 1, 2, 9);
    Stream_SetChannelType(pDev_X, 0, 4, 7);
    break;
  case QFT_EVERY2:
  case QFT_EVERY4:
  case QFT_ALL9: {
    // Unlike the even layouts, these follow the declared counts, so the counts must be settled
    // first. Eight channels with QFT_EVERY4 change only 0 and 4.
    uint32_t Step_UL = Row_X.Types_e == QFT_EVERY2 ? 2 : Row_X.Types_e == QFT_EVERY4 ? 4 : 1;
    SetTypes(pDev_X, 0, Id_X.NbRx_UL, Step_UL, 9);
    SetTypes(pDev_X, 1, Id_X.NbTx_UL, Step_UL, 9);
    break;
  }
  case QFT_NONE:
    break;
  }
  PropertiesMngr_SetBit(pDev_X, QFPROP_CAPS_A, Row_X.Caps358_UL);
  PropertiesMngr_SetBit(pDev_X, QFPROP_CAPS_B, Row_X.Caps363_UL);
  // A negative value leaves property 362 unset by this row, while 0 is written like any other
  // value.
  if (Row_X.V362_i >= 0)
    PropertiesMngr_SetValue(pDev_X, QFPROP_VALUE_362, static_cast<uint32_t>(Row_X.V362_i));
  PropertiesMngr_SetValue(pDev_X, QFPROP_VALUE_364, Row_X.V364_UL);
  PropertiesMngr_SetValue(pDev_X, QFPROP_VALUE_365, Row_X.V365_UL);
  PropertiesMngr_SetValue(pDev_X, QFPROP_VALUE_367, Row_X.V367_UL);
}

// Only logs. A model without a row gets the fallback text, so callers may pass a number that is
// not in the table.
void Detected(KDEVICE *pDev_X, uint32_t Model_UL) {
  KHELPER;
  const QF_MODEL *pRow_X = FindModel(Model_UL);
  KINFO(pDev_X, "Detected board: %s", pRow_X ? pRow_X->pName_c : "unknow");
}

} // namespace

extern "C" {

// These are the same four IDs that the switch in Board_QuarlF_BoardTypeIdentify knows; a new ID
// has to be added in both places.
int Board_QuarlF_SupportedPciDevId(uint32_t DeviceId_UL) {
  return DeviceId_UL == QUARLF_DEVID_1C_A || DeviceId_UL == QUARLF_DEVID_1C_B || DeviceId_UL == QUARLF_DEVID_12G ||
         DeviceId_UL == QUARLF_DEVID_12G_4C;
}

void Board_QuarlF_PreInit(KDEVICE *pDev_X) {
  // Wipes the whole board data, including the mailbox state and the LTC lock, so it must run
  // before Board_QuarlF_DeviceAdd sets them up.
  memset(MyGetBoardData(pDev_X), 0, QUARLF_BOARD_DATA_SIZE);
  Stream_SetDrvFeature(pDev_X, 2);
  Stream_SetDrvFeature(pDev_X, 1);
}

uint32_t Board_QuarlF_InitializeMailboxMutexAndEvent(KDEVICE *pDev_X, uint32_t Index_UL, uint64_t Mask_ULL) {
  KOPERATION;
  KMAILBOX_STATE *pMb_X = &BoardData(pDev_X)->Mailbox_X;
  // The order of the test matters: when the mutex cannot be initialized, no event is created.
  if (KOBJ_FastMutexInit(&pMb_X->Mutex_X) != 0 || EventMngr_CreateEvent(pDev_X, Index_UL, &pMb_X->EventHandle_ULL) != 0) {
    KERR(pDev_X, "Impossible to create event for Mailbox TX Empty %d", (int)Index_UL);
    return 0;
  }
  if (EventMngr_RegisterEvent(pDev_X, pMb_X->EventHandle_ULL, Mask_ULL) != 0) {
    KERR(pDev_X, "Impossible to register INT_SOURCE_MB_TX_EMPTY");
    return 0;
  }
  KINFO(pDev_X, "%s = %d, %s = %016llx", "MailboxIdx_UL", (int)Index_UL, "EventTrigger_ULL",
        (unsigned long long)Mask_ULL);
  return 1;
}

uint32_t Board_QuarlF_InitializeMailbox(KDEVICE *pDev_X) {
  KOPERATION;
  if (!Quarl_InitMailbox(pDev_X, &BoardData(pDev_X)->Mailbox_X))
    return 0;
  // The mask is bit 49, the source bit the interrupt routine raises for status bit 23.
  return Board_QuarlF_InitializeMailboxMutexAndEvent(pDev_X, 0, 0x2000000000000ull);
}

// Returns 1 only when the marker follows the model word. After a failed flash read *pModel_UL is
// untouched, so callers set it beforehand.
uint32_t Board_QuarlF_ReadBoardCfg(KDEVICE *pDev_X, uint32_t *pModel_UL) {
  if (!pModel_UL)
    return 0;
  KSCP_PARAMS Params_X;
  uint32_t pWord_UL[2] = {0, 0};
  ScpParams(pDev_X, &Params_X);
  if (Scp_Flash_Read(&Params_X, QUARLF_FLASH_CFG_ADDR, pWord_UL, 2) != 0)
    return 0;
  // The model word as read, even when the marker says it is no configuration.
  *pModel_UL = pWord_UL[0];
  return pWord_UL[1] == QUARLF_FLASH_CFG_MARKER;
}

uint32_t Board_QuarlF_WriteBoardCfg(KDEVICE *pDev_X, uint32_t Model_UL) {
  KSCP_PARAMS Params_X;
  const uint32_t pWord_UL[2] = {Model_UL, QUARLF_FLASH_CFG_MARKER};
  ScpParams(pDev_X, &Params_X);
  // Flash has to be erased before it can be rewritten. From here until the write succeeds the
  // sector holds no valid configuration, and a failed write leaves the board without one.
  if (Scp_Flash_EraseSector(&Params_X, QUARLF_FLASH_CFG_ADDR) != 0)
    return 0;
  return Scp_Flash_Write(&Params_X, QUARLF_FLASH_CFG_ADDR, pWord_UL, 2) == 0;
}

uint32_t Board_QuarlF_CheckBoardCfgSignature(KDEVICE *pDev_X) {
  uint32_t Model_UL = 0;
  return Board_QuarlF_ReadBoardCfg(pDev_X, &Model_UL);
}

// Makes the flash model agree with the subsystem ID of the fail-safe firmware. Returns 1 when
// nothing had to change, and 0 after correcting both *pModel_UL and the flash. Model 72 with the
// ASI fail-safe becomes 85; going back from 85 gives 71, not 72.
uint32_t Board_QuarlF_CheckBoardCfgCoherency(KDEVICE *pDev_X, uint32_t *pModel_UL, uint32_t SubId_UL) {
  KOPERATION;
  uint32_t Model_UL = *pModel_UL;
  if ((Model_UL == 71 || Model_UL == 72) && SubId_UL == QUARLF_SUBID_FAILSAFE_ASI)
    Model_UL = 85;
  else if (Model_UL == 85 && SubId_UL == QUARLF_SUBID_FAILSAFE)
    Model_UL = 71;
  if (Model_UL == *pModel_UL)
    return 1;
  *pModel_UL = Model_UL;
  Board_QuarlF_WriteBoardCfg(pDev_X, Model_UL);
  KINFO(pDev_X, "Incorrect coherency between config in flash and failsafe, config is reset to the failsafe "
                "corresponding config");
  return 0;
}

// pWord_UL must have room for 16 words. They are copied only after the read succeeded and the
// marker matched, so on failure the caller's buffer is unchanged.
uint32_t Board_QuarlF_ReadFabInfo(KDEVICE *pDev_X, uint32_t *pWord_UL) {
  KOPERATION;
  if (!pWord_UL) {
    KLOG(pDev_X, KDBG_EXIT, "<-- Exiting **ERR:pFabInfo_UL is NULL");
    return 0;
  }
  KSCP_PARAMS Params_X;
  uint32_t pZone_UL[16] = {};
  ScpParams(pDev_X, &Params_X);
  if (Scp_Flash_ReadZone(&Params_X, 0, QUARLF_FABINFO_ADDR, pZone_UL, 16) != 0) {
    KLOG(pDev_X, KDBG_EXIT, "<-- Exiting **ERR:Failed to read Scp_Flash_Read");
    return 0;
  }
  if (pZone_UL[0] != QUARLF_FABINFO_MARKER) {
    KLOG(pDev_X, KDBG_EXIT, "<-- Exiting **ERR:Invalid signature, fabinfo not found");
    return 0;
  }
  for (uint32_t i = 0; i < 16; i++) {
    KINFO(pDev_X, "pFabInfo_UL[%d] %x", (int)i, pZone_UL[i]);
    pWord_UL[i] = pZone_UL[i];
  }
  return 1;
}

// Looks for the first word whose top byte is 0x01 and returns its lower 24 bits: 0x01020003 gives
// 0x20003. A valid zone without such a word still returns 1, with version 0. When the zone cannot
// be read the result is 0 and *pVersion_UL is not written.
uint32_t Board_QuarlF_ReadFabInfoHWProductVersion(KDEVICE *pDev_X, uint32_t *pVersion_UL) {
  KOPERATION;
  uint32_t pWord_UL[16];
  if (!pVersion_UL || !Board_QuarlF_ReadFabInfo(pDev_X, pWord_UL))
    return 0;
  *pVersion_UL = 0;
  // Word 1 holds a count that excludes the first two words, so a count of 5 ends the scan after
  // word 6. A count of 0xFFFFFFFF would wrap to 1, which the second test catches and turns into
  // 16.
  uint32_t End_UL = pWord_UL[1] + 2;
  if (End_UL > 16 || End_UL < pWord_UL[1]) // a huge count must not wrap below 16
    End_UL = 16;
  for (uint32_t i = 0; i < End_UL; i++)
    if (pWord_UL[i] >= 0x01000000 && pWord_UL[i] <= 0x01FFFFFF) {
      *pVersion_UL = pWord_UL[i] & 0xFFFFFF;
      return 1;
    }
  KINFO(pDev_X, "HW product version not found in fabinfo");
  return 1;
}

uint32_t Board_GetSSN(KDEVICE *pDev_X, uint64_t *pSerial_ULL) {
  if (!pSerial_ULL)
    return 0;
  KSCP_PARAMS Params_X;
  // Starts zeroed, so a call that fills nothing in yields serial number 0.
  KSCP_VERSION Version_X = {};
  ScpParams(pDev_X, &Params_X);
  uint32_t Sts_UL = Scp_GetVersion(&Params_X, &Version_X);
  *pSerial_ULL = Version_X.pSerial_UL[0] | (uint64_t)Version_X.pSerial_UL[1] << 32;
  return Sts_UL;
}

void Board_QuarlF_ProgressionFwUpgrade(uint32_t Percent_UL, KDEVICE *pDev_X) {
  KOPERATION;
  KINFO(pDev_X, "%d%%", (int)Percent_UL);
}

// Bits 0 and 1 of the register at 0x48 become two separate 0 or 1 answers: a value of 1 means
// eight channels and not the top half.
void Board_QuarlF_Identify_12G_8C_Board(KDEVICE *pDev_X, uint32_t *pIs8C_UL, uint32_t *pIsTop_UL) {
  KOPERATION;
  uint32_t Id_UL = KREG_Read32(pDev_X->pBar1_UB + 0x48);
  KLOG(pDev_X, KDBG_DETAIL, "Reading FPGA ID register: 0x%08lx", (unsigned long)Id_UL);
  *pIs8C_UL = Id_UL & 1;
  *pIsTop_UL = (Id_UL >> 1) & 1;
}

// Defaults are declared first and a model row then overrides them, so a board whose model is not
// recognized still ends up with usable counts and types. The stream tables are filled last because
// they depend on the final model number.
uint32_t Board_QuarlF_BoardTypeIdentify(KDEVICE *pDev_X) {
  KOPERATION;
  uint32_t Vendor_UL = 0, Device_UL = 0, Sub1_UL = 0, Sub2_UL = 0;
  KSYSCALL_GetPCIEVendorID(pDev_X, &Vendor_UL, &Device_UL, &Sub1_UL, &Sub2_UL);
  KINFO(pDev_X, "VENDID=%04xh - DEVID=%04xh", Vendor_UL, Device_UL);
  if (Vendor_UL != QUARLF_VENDOR_ID) {
    KERR(pDev_X, "Unsupported vendor ID (%04xh)", Vendor_UL);
    return 1;
  }
  // Family 9, one receive and one transmit channel, product 0, sub-product 0. The switch changes
  // only what differs for each device ID.
  QF_IDENTITY Id_X = {9, 1, 1, 0, 0};
  switch (Device_UL) {
  case QUARLF_DEVID_1C_A: break;
  case QUARLF_DEVID_1C_B: Id_X.SubProduct_UL = 1; break;
  case QUARLF_DEVID_12G: Id_X.Product_UL = 3; break;
  case QUARLF_DEVID_12G_4C: Id_X.Product_UL = 5; break;
  default:
    KERR(pDev_X, "Unsupported device ID (%04xh)", Device_UL);
    return 1;
  }
  // Default clock; product 5 replaces it once its row is known.
  PropertiesMngr_SetValue(pDev_X, QFPROP_REF_CLOCK, QF_CLOCK_DEFAULT_HZ);
  KINFO(pDev_X, "Product family : %d", (int)Id_X.Family_UL);
  KINFO(pDev_X, "Nb Rx : %d", (int)Id_X.NbRx_UL);
  KINFO(pDev_X, "Nb Tx : %d", (int)Id_X.NbTx_UL);
  KINFO(pDev_X, "Genlock : %s", Id_X.NbTx_UL ? "Present" : "Not available");
  KINFO(pDev_X, "Product ID : %d", (int)Id_X.Product_UL);
  KINFO(pDev_X, "Sub-Product ID : %d", (int)Id_X.SubProduct_UL);
  PropertiesMngr_SetValue(pDev_X, QFPROP_FAMILY, Id_X.Family_UL);
  // The order counts: every channel first gets type 5, then each fourth one is overwritten with 9.
  // With a single channel only the 9 remains.
  SetTypes(pDev_X, 0, Id_X.NbRx_UL, 1, 5);
  SetTypes(pDev_X, 0, Id_X.NbRx_UL, 4, 9);
  SetTypes(pDev_X, 1, Id_X.NbTx_UL, 1, 5);
  SetTypes(pDev_X, 1, Id_X.NbTx_UL, 4, 9);
  PropertiesMngr_SetValue(pDev_X, QFPROP_VALUE_367, 0);
  PropertiesMngr_SetBit(pDev_X, QFPROP_CAPS_B, 0x40000000);

  // These values are published as they stand when no model row is found.
  uint32_t Model_UL = 0, BoardType_UL = 13, FwExpected_UL = 0xFFFFFFFF, Identified_UL = 0xFFFFFFFF;
  const QF_MODEL *pRow_X = nullptr;
  uint32_t Flash_UL = 0;
  switch (Id_X.Product_UL) {
  case 0:
  case 2:
    pRow_X = FindModel(Id_X.Product_UL == 0 ? (Id_X.SubProduct_UL == 1 ? 81 : 70) : 80);
    if (Id_X.SubProduct_UL != 0 && !(Id_X.Product_UL == 0 && Id_X.SubProduct_UL == 1)) {
      KERR(pDev_X, "Unsupported Sub Product ID (0x%04xh)", Id_X.SubProduct_UL);
      DeclareRow(pDev_X, *pRow_X, Id_X);
      pRow_X = nullptr;
      Identified_UL = 1;
    }
    break;
  case 1:
    if (Id_X.SubProduct_UL == 0) {
      KINFO(pDev_X, "Reading 2C configuration in flash...");
      if (!Board_QuarlF_ReadBoardCfg(pDev_X, &Flash_UL)) {
        KINFO(pDev_X, "Incorrect signature, defaulting to 2C");
        Flash_UL = 71;
      }
      Board_QuarlF_CheckBoardCfgCoherency(pDev_X, &Flash_UL, Sub2_UL);
      if (Flash_UL == 71 || Flash_UL == 72 || Flash_UL == 85)
        pRow_X = FindModel(Flash_UL);
    } else if (Id_X.SubProduct_UL == 1) {
      KINFO(pDev_X, "Reading 4C configuration in flash...");
      if (!Board_QuarlF_ReadBoardCfg(pDev_X, &Flash_UL)) {
        KINFO(pDev_X, "Incorrect signature, defaulting to 4c");
        Flash_UL = 84;
      }
      if (Flash_UL == 84 || Flash_UL == 78 || Flash_UL == 79)
        pRow_X = FindModel(Flash_UL);
    } else {
      KERR(pDev_X, "Unsupported Sub Product ID (0x%04xh)", Id_X.SubProduct_UL);
    }
    if (!pRow_X) {
      Detected(pDev_X, 0xFFFFFFFF);
      Model_UL = Flash_UL;
    }
    break;
  case 3: {
    if (Id_X.SubProduct_UL != 0)
      KERR(pDev_X, "Unsupported Sub Product ID (0x%04xh)", Id_X.SubProduct_UL);
    // Stays 0 when the fabrication information cannot be read or holds no version. Such a board
    // then counts as older than 0x20003 and becomes model 86 without its flash configuration being
    // consulted.
    uint32_t HwVersion_UL = 0;
    Board_QuarlF_ReadFabInfoHWProductVersion(pDev_X, &HwVersion_UL);
    if (HwVersion_UL < 0x20003) {
      Flash_UL = 86;
    } else {
      KINFO(pDev_X, "Reading configuration in flash...");
      const uint32_t Signed_UL = Board_QuarlF_ReadBoardCfg(pDev_X, &Flash_UL);
      KINFO(pDev_X, "Read board model: %d", (int)Flash_UL);
      // The model word is delivered even without a valid marker, so it has to be replaced here and
      // not just reported.
      if (!Signed_UL) {
        KINFO(pDev_X, "Incorrect signature, defaulting to 4c");
        Flash_UL = 95;
      }
      // Model 86 is kept only for hardware below 0x20003. The change applies to this run; the
      // flash is not rewritten.
      if (Flash_UL == 86) {
        KINFO(pDev_X, "Board produced as model 86, raised to model 95");
        Flash_UL = 95;
      }
    }
    if (Flash_UL == 86 || Flash_UL == 95 || Flash_UL == 98) {
      pRow_X = FindModel(Flash_UL);
    } else {
      Detected(pDev_X, 0xFFFFFFFF);
      // An unexpected model number from flash is still passed on to the core, but without a row,
      // so the default board type and expected firmware remain.
      Model_UL = Flash_UL;
      Identified_UL = 1;
      SetTypes(pDev_X, 0, Id_X.NbRx_UL, 4, 9);
      SetTypes(pDev_X, 1, Id_X.NbTx_UL, 4, 9);
    }
    break;
  }
  case 5: {
    Detected(pDev_X, 94);
    uint32_t Is8C_UL = 0, IsTop_UL = 0;
    Board_QuarlF_Identify_12G_8C_Board(pDev_X, &Is8C_UL, &IsTop_UL);
    if (Is8C_UL) {
      Id_X.SubProduct_UL = 2;
      // The property is 0 for the top half and 1 for the other one.
      PropertiesMngr_SetValue(pDev_X, QFPROP_8C_HALF, IsTop_UL ? 0 : 1);
    }
    if (Id_X.SubProduct_UL == 2)
      KERR(pDev_X, "Unsupported Sub Product ID (0x%04xh)", Id_X.SubProduct_UL);
    if (Id_X.SubProduct_UL <= 2) {
      // The row is dereferenced just below, so the model table must keep an entry for each number
      // chosen here.
      pRow_X = FindModel(Id_X.SubProduct_UL == 0 ? 94 : Id_X.SubProduct_UL == 1 ? 97 : 100);
      PropertiesMngr_ClrBit(pDev_X, QFPROP_CAPS_B, 0x40000000);
      PropertiesMngr_SetValue(pDev_X, QFPROP_REF_CLOCK, RefClockHz(*pRow_X));
    }
    break;
  }
  default:
    break;
  }
  if (pRow_X) {
    if (Id_X.Product_UL != 5 || pRow_X->Model_UL != 100)
      Detected(pDev_X, pRow_X->Model_UL);
    // Runs before the counts are published further down, since the row may change them.
    DeclareRow(pDev_X, *pRow_X, Id_X);
    // Cleared again because DeclareRow adds the row's own capability bits and could have brought
    // this one back.
    if (Id_X.Product_UL == 5)
      PropertiesMngr_ClrBit(pDev_X, QFPROP_CAPS_B, 0x40000000);
    Model_UL = pRow_X->Model_UL;
    BoardType_UL = pRow_X->BoardType_UL;
    FwExpected_UL = pRow_X->FwExpected_UL;
    Identified_UL = 1;
  }
  PropertiesMngr_SetValue(pDev_X, QFPROP_BOARD_TYPE, BoardType_UL);
  PropertiesMngr_SetValue(pDev_X, QFPROP_FW_EXPECTED, FwExpected_UL);
  PropertiesMngr_SetValue(pDev_X, QFPROP_IDENTIFIED, Identified_UL);
  // Physical and logical counts are declared equal.
  Stream_SetNbPhysicalRX(pDev_X, Id_X.NbRx_UL);
  Stream_SetNbLogicalRX(pDev_X, Id_X.NbRx_UL);
  Stream_SetNbPhysicalTX(pDev_X, Id_X.NbTx_UL);
  Stream_SetNbLogicalTX(pDev_X, Id_X.NbTx_UL);
  SkelDrv_SetBoardModel(pDev_X, Model_UL);
  Stream_SetSupportedPackings(pDev_X, Model_UL);
  Stream_SetSupportedInterfaces(pDev_X, Model_UL);
  Stream_SetMaxCoupledStreams(pDev_X, Model_UL);
  Stream_SetSupportedStandards(pDev_X, Model_UL);
  return 1;
}

// Leaves the board in state 0 when versions match, 1 when an update is needed and 2 when the
// fail-safe firmware is running. Both properties must be set before the call, the expected version
// by identification and the running one by Board_QuarlF_DeviceAdd. It returns 1 in every case, so
// a version mismatch does not stop the device from being added.
uint32_t Board_QuarlF_HWFirmwareCheck(KDEVICE *pDev_X) {
  KOPERATION;
  uint32_t Expected_UL = 0, Running_UL = 0, State_UL = 0;
  PropertiesMngr_GetValue(pDev_X, QFPROP_FW_EXPECTED, &Expected_UL);
  PropertiesMngr_GetValue(pDev_X, QFPROP_FW_RUNNING, &Running_UL);
  if (Expected_UL != Running_UL) {
    // The fail-safe version to compare with depends on the expected one: 0x19092002 has its own,
    // every other value shares the second.
    uint32_t FailSafe_UL = Expected_UL == 0x19092002 ? 0x18061601 : 0x18102311;
    if (Board_Quarl_CheckFailsafe(pDev_X, Running_UL, FailSafe_UL)) {
      KINFO(pDev_X, "Fail-Safe firmware !");
      PropertiesMngr_SetValue(pDev_X, QFPROP_FAILSAFE, 1);
      State_UL = 2;
    } else {
      KINFO(pDev_X, "Firmware version check need an update");
      State_UL = 1;
    }
  }
  // Tested after the comparison, so it overrides the state only; QFPROP_FAILSAFE stays set if
  // fail-safe firmware was found.
  if (GL_DrvParam_X.NoFwCheck_UL) {
    KINFO(pDev_X, "Firmware version check is disabled");
    State_UL = 0;
  }
  SkelDrv_SetBoardState(pDev_X, State_UL);
  return 1;
}

uint32_t Board_QuarlF_DeviceAdd(KDEVICE *pDev_X) {
  KOPERATION;
  KPCIE_BRIDGE_DESC Bridge_X;
  Board_QuarlF_FillPCIeBridgeADVLPData(pDev_X, &Bridge_X);
  PCIeBridge_Init(pDev_X, &Bridge_X);
  // Sets bits 36, 41 to 49 and 58 to 60. That covers the five bits Board_QuarlF_DPCforISR tests:
  // 36, 43, 46, 48 and 60. A new source handled there needs its bit here as well.
  SkelDrv_SetDpcMask(pDev_X, 0x1C03FE1000000000ull);
  KOBJ_SpinLockInit(&BoardData(pDev_X)->LtcLock_X);
  // Has to precede identification, which reads fabrication information and configuration from
  // flash through this mailbox.
  Board_QuarlF_InitializeMailbox(pDev_X);
  if (!Board_QuarlF_BoardTypeIdentify(pDev_X))
    return 0;

  volatile uint8_t *pBar1_UB = pDev_X->pBar1_UB;
  ShadowReg32_Define(pDev_X, 0, 1, 0x10, 0, 1);
  // Starts from the hardware's present state: bit 3 of the register at 0x00 decides whether the
  // shadow begins as 1 or 0.
  ShadowReg32_Define(pDev_X, 1, 1, 0x00, (KREG_Read32(pBar1_UB + 0x00) & 0x8) ? 1 : 0, 1);
  ShadowReg32_Define(pDev_X, 18, 1, 0x48, 0, 1);
  ShadowReg32_Define(pDev_X, 2, 1, 0xF8, 0, 1);
  ShadowReg32_Define(pDev_X, 4, 1, 0x150, 0, 1);
  ShadowReg32_Define(pDev_X, 3, 1, 0x488, 0, 1);
  ShadowReg32_Define(pDev_X, 5, 1, 0x4A0, 0, 1);
  // Shadow numbers 21 to 32, one per channel. Channels 8 to 11 sit in a separate bank, so channel
  // 9 is at 0x420. The blocks of twelve are numbered without overlap, and changing a base number
  // can collide with a neighbour.
  for (uint32_t n = 0; n < 12; n++)
    ShadowReg32_Define(pDev_X, 21 + n, 1, n < 8 ? 0x108 + 8 * n : 0x418 + 8 * (n - 8), 0, 1);
  for (uint32_t n = 0; n < 12; n++)
    ShadowReg32_Define(pDev_X, 38 + n, 1, 0x570 + 8 * n, 0, 1);
  // Shadow numbers 6 to 17, the ones Board_QuarlF_StartTXChannel sets with 6 + channel.
  for (uint32_t n = 0; n < 12; n++)
    ShadowReg32_Define(pDev_X, 6 + n, 1, n < 8 ? 0x160 + 8 * n : 0x3D8 + 8 * (n - 8), 0, 1);
  for (uint32_t n = 0; n < 12; n++)
    ShadowReg32_Define(pDev_X, 50 + n, 1, 0x600 + 8 * n, 0, 1);
  ShadowReg32_Define(pDev_X, 33, 1, 0x238, 0, 1);
  ShadowReg32_Define(pDev_X, 34, 1, 0x478, 0, 1);
  ShadowReg32_Define(pDev_X, 36, 1, 0x3C8, 0, 1);
  ShadowReg32_Define(pDev_X, 62, 1, 0x3C0, 0, 1);
  ShadowReg32_Define(pDev_X, 63, 1, 0x78, 0, 1);

  Board_Quarl_AddDevice(pDev_X);
  // Read at 0x18, this register gives the running firmware version, while the interrupt routine
  // writes its acknowledges to the same offset. The property must be stored before the firmware
  // check at the end.
  PropertiesMngr_SetValue(pDev_X, QFPROP_FW_RUNNING, KREG_Read32(pBar1_UB + 0x18));
  KINFO(pDev_X, "DMA DRS MRRS key value : %08xh", GL_DrvParam_X.DmaDrsMrrs_UL);
  // Uses shadow register 62, so it has to come after that register is defined above.
  if (GL_DrvParam_X.DmaDrsMrrs_UL)
    ShadowReg32_SetBit(pDev_X, 62, 1, 1);
  return Board_QuarlF_HWFirmwareCheck(pDev_X);
}

// An empty mask undoes the one set by Board_QuarlF_DeviceAdd, leaving no source bit selected for
// the deferred procedure.
void Board_QuarlF_DeviceRemove(KDEVICE *pDev_X) { SkelDrv_SetDpcMask(pDev_X, 0); }

// The fourth argument is ignored and passed on as null, whatever the caller supplies.
uint32_t Board_QuarlF_CleanUp(void *pA_X, void *pB_X, void *pC_X, void *, void *pE_X, void *pF_X) {
  return Board_Quarl_CleanUp(pA_X, pB_X, pC_X, nullptr, pE_X, pF_X);
}

} // extern "C"
