// QuarlG probe: the per-model register description, identification and the
// common properties, shadow registers, interrupt masks, the records of the
// core's SDI and DV handlers, the mailbox and the board status structure.

#include "kernel/QuarlG/QuarlGDrvBoard.h"
#include "kernel/QuarlG/QuarlGFlashLayout.h"
#include "kernel/core/QuarlShared.h"

namespace {

// One row of the register table. Both pointers lead to arrays of three entries, subscripted with
// the result of QuarlG_ModelIndex, so a -1 has to be filtered out before they are used. The name
// serves the error log in Index.
struct REG_DESC {
  const uint32_t *pBar_UL;
  const uint32_t *pOffset_UL;
  const char *pName_c;
};
// Same scheme for bit masks. pLsb_UL is filled for single-bit entries too, with NO_LSB, so readers
// need no null test.
struct MASK_DESC {
  const uint32_t *pMask_UL;
  const uint32_t *pLsb_UL;
  const char *pName_c;
};

// The register description by name: dev_quarlg_<name>_bars and _offsets for
// every register, _masks for every field and _lsb for numeric fields, one
// entry per model index.
#define QUARLG_REG(Name, B0, O0, B1, O1, B2, O2)                                                                  \
  constexpr uint32_t dev_quarlg_##Name##_bars[3] = {B0, B1, B2};                                                   \
  constexpr uint32_t dev_quarlg_##Name##_offsets[3] = {O0, O1, O2};
// Single bits get no _lsb array, so code that needs a shift for a mask must have it declared as a
// QUARLG_FIELD.
#define QUARLG_BIT(Name, M0, M1, M2) constexpr uint32_t dev_quarlg_##Name##_masks[3] = {M0, M1, M2};
#define QUARLG_FIELD(Name, M0, M1, M2, L0, L1, L2)                                                                \
  constexpr uint32_t dev_quarlg_##Name##_masks[3] = {M0, M1, M2};                                                  \
  constexpr uint32_t dev_quarlg_##Name##_lsb[3] = {L0, L1, L2};
#include "kernel/QuarlG/QuarlGRegisters.def"
#undef QUARLG_REG
#undef QUARLG_BIT
#undef QUARLG_FIELD

// Shared by the QUARLG_BIT rows, which makes QuarlG_RegLsb return 0 for them.
constexpr uint32_t NO_LSB[3] = {0, 0, 0};

// Indexed by QGR_ and QGM_ for the accessors.
const REG_DESC GL_pReg_X[QGR_COUNT] = {
#define QUARLG_REG(Name, B0, O0, B1, O1, B2, O2)                                                                  \
  {dev_quarlg_##Name##_bars, dev_quarlg_##Name##_offsets, #Name},
#define QUARLG_BIT(Name, M0, M1, M2)
#define QUARLG_FIELD(Name, M0, M1, M2, L0, L1, L2)
#include "kernel/QuarlG/QuarlGRegisters.def"
#undef QUARLG_REG
#undef QUARLG_BIT
#undef QUARLG_FIELD
};
// Row order comes from QuarlGRegisters.def, which is expanded again here with QUARLG_REG producing
// nothing. The QGM_ values must follow the same order, or a lookup silently returns another
// field's mask.
const MASK_DESC GL_pMask_X[QGM_COUNT] = {
#define QUARLG_REG(Name, B0, O0, B1, O1, B2, O2)
#define QUARLG_BIT(Name, M0, M1, M2) {dev_quarlg_##Name##_masks, NO_LSB, #Name},
#define QUARLG_FIELD(Name, M0, M1, M2, L0, L1, L2) {dev_quarlg_##Name##_masks, dev_quarlg_##Name##_lsb, #Name},
#include "kernel/QuarlG/QuarlGRegisters.def"
#undef QUARLG_REG
#undef QUARLG_BIT
#undef QUARLG_FIELD
};

QUARLG_BOARD_DATA *BoardData(KDEVICE *pDev_X) { return static_cast<QUARLG_BOARD_DATA *>(MyGetBoardData(pDev_X)); }

// The model index of the board, or -1 (logged, at most a few times per
// board) when the model has none.
int32_t Index(KDEVICE *pDev_X, const char *pName_c) {
  KHELPER;
  uint32_t Model_UL = SkelDrv_GetBoardModel(pDev_X);
  int32_t Index_i = QuarlG_ModelIndex(Model_UL);
  if (Index_i < 0) {
    QUARLG_BOARD_DATA *pBd_X = BoardData(pDev_X);
    // The counter limits the log alone. Once it is used up, callers still get -1.
    if (pBd_X->InvalidRegLogs_UL < QUARLG_INVALID_REG_LOG_LIMIT) {
      pBd_X->InvalidRegLogs_UL++;
      KERR(pDev_X, "Invalid register %s for model %d", pName_c, (int)Model_UL);
    }
  }
  return Index_i;
}

// Asks the same question as Index but writes no log and uses up none of the log allowance, so it
// suits code that expects to meet unidentified boards.
bool Identified(KDEVICE *pDev_X) { return QuarlG_ModelIndex(SkelDrv_GetBoardModel(pDev_X)) >= 0; }

// Defines shadow slot Shadow_UL for a described register. QuarlG_RegAddr acts as the filter: a
// null address means that the model is unknown or lacks the register, and the slot is then left
// undefined.
void Define(KDEVICE *pDev_X, uint32_t Shadow_UL, uint32_t Reg_UL, uint32_t Initial_UL) {
  volatile uint8_t *pAddr_UB = QuarlG_RegAddr(pDev_X, Reg_UL);
  if (!pAddr_UB)
    return;
  // The index cannot be -1 here, because QuarlG_RegAddr has already returned null for an unknown
  // model.
  int32_t i = QuarlG_ModelIndex(SkelDrv_GetBoardModel(pDev_X));
  ShadowReg32_Define(pDev_X, Shadow_UL, GL_pReg_X[Reg_UL].pBar_UL[i], GL_pReg_X[Reg_UL].pOffset_UL[i], Initial_UL, 1);
}

bool Watchdog(KDEVICE *pDev_X) { return PropertiesMngr_TestBits(pDev_X, QGPROP_FAMILY_FEATURES, 0x1004); }

// Stops at the first channel whose type the predicate accepts. A board with no channels in the
// given direction yields 0, and channels from KDRV_MAX_CHANNELS upwards are not looked at.
int HasAny(KDEVICE *pDev_X, uint32_t IsTx_UL, int (*Supported_f)(uint32_t)) {
  uint32_t Count_UL = IsTx_UL ? Stream_GetNbTX(pDev_X) : Stream_GetNbRX(pDev_X);
  for (uint32_t n = 0; n < Count_UL && n < KDRV_MAX_CHANNELS; n++)
    if (Supported_f(Stream_GetChannelType(pDev_X, IsTx_UL, n)))
      return 1;
  return 0;
}

// What identification knows about one model. Key_UL packs three identity words into one number,
// for example 9, 4 and 2 into 0x90402. AllNine_b stands in for the two type arrays, which hold
// four channels each while the properties record is filled for eight.
struct MODEL_ROW {
  uint32_t Key_UL, Model_UL, FwVersion_UL, FwKind_UL;
  uint8_t pRxType_UB[4], pTxType_UB[4]; // 0 after the last; all-channels rows use 9
  bool AllNine_b;
  uint64_t Caps_ULL;
  uint32_t Word128_UL, Word132_UL;
};
// Keys have to stay unique: the search in Board_QuarlG_BoardTypeIdentify does not stop at a match,
// so the last of two equal keys would win.
const MODEL_ROW GL_pModel_X[] = {
    {0x30100, 99, 0x25040815, 4, {15, 13, 12, 12}, {0}, false, 0xA6E109CB, 0x793, 0},
    {0x90400, 91, 0x25071442, 2, {0}, {0}, true, 0x7F19B73D0A79DDull, 0, 1},
    {0x90401, 90, 0x25071442, 1, {0}, {0}, true, 0xFF19B73D0A7BDDull, 0, 1},
    {0x90402, 92, 0x25071442, 1, {0}, {0}, true, 0xFF19B73D067BDDull, 0, 1},
    {0x90600, 96, 0x250714BB, 3, {9, 12}, {9, 12}, false, 0xBF18BF7DFA73DDull, 0x791, 2},
    {0x90603, 103, 0x250714BB, 3, {9, 12}, {9, 12}, false, 0xBF18BF7DF273DDull, 0x791, 2},
};

// Positional data that Board_QuarlG_InitSdiBoardData copies word for word into the SDI record. The
// size 51 is repeated in that loop, so both change together.
const uint32_t GL_pSdiRamDesc_UL[51] = {
    1,          0xF00,      8,          0x100,      0,          0x200,      0x800,      0x400,      0x1FF,
    1,          2,          4,          8,          0x10,       0x20,       0x40,       0x80,       0x100,
    0x3FE00,    0x200,      0x400,      0x800,      0x1000,     0x2000,     0x4000,     0x8000,     0x10000,
    0x20000,    0x1FFFFFF,  0,          3,          4,          0xFFFFFFFF, 0xFFFFFFFF, 6,          5,
    7,          8,          0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 1,          2,
    0x7FF,      9,          10,         0x3FF800,   0,          0};

} // namespace

extern "C" {

// Picks the column of the per-model arrays. Models that share an index share bars, offsets and
// masks: 96 and 103 read entry 0, for instance. A new model needs a case here as well as a row in
// GL_pModel_X, otherwise it is treated as unidentified even though its key matches.
int32_t QuarlG_ModelIndex(uint32_t Model_UL) {
  switch (Model_UL) {
  case 96: case 103: return 0;
  case 90: case 91: case 92: return 1;
  case 99: return 2;
  default: return -1;
  }
}

// Turns a QGR_ number into a mapped address. Null covers three cases: a number out of range, an
// unidentified model (logged through Index) and a register that the model does not have.
volatile uint8_t *QuarlG_RegAddr(KDEVICE *pDev_X, uint32_t Reg_UL) {
  if (Reg_UL >= QGR_COUNT)
    return nullptr;
  int32_t i = Index(pDev_X, GL_pReg_X[Reg_UL].pName_c);
  if (i < 0)
    return nullptr;
  uint32_t Bar_UL = GL_pReg_X[Reg_UL].pBar_UL[i], Offset_UL = GL_pReg_X[Reg_UL].pOffset_UL[i];
  // Bar 0 with offset 0 marks a register as absent for this model. Bar 1 with offset 0 remains a
  // valid address.
  if (Bar_UL == 0 && Offset_UL == 0)
    return nullptr;
  return (Bar_UL ? pDev_X->pBar1_UB : pDev_X->pBar0_UB) + Offset_UL;
}

// Failure gives 0, which adds nothing when ORed into a mask, as Board_QuarlG_GetMandatoryImr does.
// It also means that a test against the result is false for an unknown model.
uint32_t QuarlG_RegMask(KDEVICE *pDev_X, uint32_t Mask_UL) {
  if (Mask_UL >= QGM_COUNT)
    return 0;
  int32_t i = Index(pDev_X, GL_pMask_X[Mask_UL].pName_c);
  return i < 0 ? 0 : GL_pMask_X[Mask_UL].pMask_UL[i];
}

// Takes the model as an argument and needs no device, so it can be asked about a model other than
// the current board's, and an unknown one is not logged.
uint32_t QuarlG_ModelMask(uint32_t Mask_UL, uint32_t Model_UL) {
  int32_t i = QuarlG_ModelIndex(Model_UL);
  return Mask_UL < QGM_COUNT && i >= 0 ? GL_pMask_X[Mask_UL].pMask_UL[i] : 0;
}

// 0 is both the failure value and the regular answer for single bits, so the result alone does not
// tell them apart.
uint32_t QuarlG_RegLsb(KDEVICE *pDev_X, uint32_t Mask_UL) {
  if (Mask_UL >= QGM_COUNT)
    return 0;
  int32_t i = Index(pDev_X, GL_pMask_X[Mask_UL].pName_c);
  return i < 0 ? 0 : GL_pMask_X[Mask_UL].pLsb_UL[i];
}

// A range test, which relies on the device IDs being consecutive.
// Board_QuarlG_BoardTypeIdentify_FromPCIID uses the distance from the first ID as a row number in
// a table of four, so widening the range requires more rows there.
int Board_QuarlG_SupportedPciDevId(uint32_t DeviceId_UL) {
  return DeviceId_UL >= QUARLG_DEVID_SDI_HDMI && DeviceId_UL <= QUARLG_DEVID_SDI_B;
}

// These six queries walk the channel types again on each call and cache nothing, so their answers
// follow whatever the stream layer reports at that moment.
int HasAnySdiRXStream(KDEVICE *pDev_X) { return HasAny(pDev_X, 0, Board_Sdi_IsChannelTypeSupported); }
int HasAnySdiTXStream(KDEVICE *pDev_X) { return HasAny(pDev_X, 1, Board_Sdi_IsChannelTypeSupported); }
int HasAnySdiStream(KDEVICE *pDev_X) { return HasAnySdiRXStream(pDev_X) || HasAnySdiTXStream(pDev_X); }
int HasAnyDvRXStream(KDEVICE *pDev_X) { return HasAny(pDev_X, 0, Board_Dv_IsChannelTypeSupported); }
int HasAnyDvTXStream(KDEVICE *pDev_X) { return HasAny(pDev_X, 1, Board_Dv_IsChannelTypeSupported); }
int HasAnyDvStream(KDEVICE *pDev_X) { return HasAnyDvRXStream(pDev_X) || HasAnyDvTXStream(pDev_X); }

int Board_QuarlG_SupportsFeature(KDEVICE *pDev_X, uint32_t Property_UL, uint32_t Mask_UL) {
  return PropertiesMngr_TestBits(pDev_X, Property_UL, Mask_UL);
}

// The property is written by Board_QuarlG_BoardTypeIdentify. The starting value of 0 is what
// callers see if no value is delivered.
uint32_t QuarlG_GetMaxMemoryDataSize(KDEVICE *pDev_X) {
  uint32_t Value_UL = 0;
  PropertiesMngr_GetValue(pDev_X, QGPROP_MAX_MEMORY, &Value_UL);
  return Value_UL;
}

// With feature bit 30 set, DV numbering starts one channel later: channel 1 becomes 0 and channel
// 2 becomes 1. Channel 0 is kept as it is, since subtracting would wrap to 0xFFFFFFFF. Channels 0
// and 1 then both give 0, so callers should check the channel type first, as
// Board_QuarlG_SetDvRxTxShadowRegisters does.
uint32_t Board_QuarlG_DvGetShiftedChanIdx(KDEVICE *pDev_X, uint32_t Channel_UL) {
  if (Channel_UL != 0 && PropertiesMngr_TestBits(pDev_X, QGPROP_FAMILY_FEATURES, 0x40000000))
    return Channel_UL - 1;
  return Channel_UL;
}

// An unidentified board gets 0. Otherwise the fixed part sets bits 4 to 6, 22, 23 and 26, and the
// watchdog bit comes from the register description because its position is a per-model value.
uint32_t Board_QuarlG_GetMandatoryImr(KDEVICE *pDev_X) {
  KOPERATION;
  uint32_t Imr_UL = 0;
  if (Identified(pDev_X)) {
    Imr_UL = 0x4C00070;
    if (Watchdog(pDev_X))
      Imr_UL |= QuarlG_RegMask(pDev_X, QGM_BRD_SR_WATCHDOG_TRIG);
  }
  KINFO(pDev_X, "%s returns %08lx", __func__, (unsigned long)Imr_UL);
  return Imr_UL;
}

// The two constants differ in bit 60 alone, which is added for the watchdog. Identification is not
// checked here; Board_QuarlG_DeviceAdd clears the mask itself for an unidentified board.
uint64_t Board_QuarlG_GetMandatoryDpcMask(KDEVICE *pDev_X) {
  KOPERATION;
  uint64_t Mask_ULL = Watchdog(pDev_X) ? 0x1E03FE1000000000ull : 0x0E03FE1000000000ull;
  KINFO(pDev_X, "%s returns %016llx", __func__, (unsigned long long)Mask_ULL);
  return Mask_ULL;
}

// Maps a status type to its structure index, with 0xFFFFFFFF for "none". Type 1 starts at 0x10 and
// later types follow in steps of 4, so type 3 gives 0x18. Models with index 1 (90, 91, 92) offer
// type 0 and nothing else. The BRAM status manager receives this function as its GetIndex_f
// callback.
uint32_t Board_QuarlG_GetBramStatusStructIdx(KDEVICE *pDev_X, uint32_t Type_UL) {
  static const uint32_t pIndex_UL[8] = {0, 0x10, 0x14, 0x18, 0x1C, 0x20, 0x24, 0x28};
  int32_t i = QuarlG_ModelIndex(SkelDrv_GetBoardModel(pDev_X));
  if (i < 0 || Type_UL > 7 || (i == 1 && Type_UL != 0))
    return 0xFFFFFFFF;
  return pIndex_UL[Type_UL];
}

// Reads the four serial words over the mailbox, so the mailbox has to be initialized first. The
// return value is the Scp_GetVersion status, and the identification code takes 0 as success. A
// null pointer also returns 0, without any exchange.
uint32_t Board_QuarlG_GetSSN(KDEVICE *pDev_X, uint32_t *pSerial_UL) {
  if (!pSerial_UL)
    return 0;
  KSCP_PARAMS Params_X;
  KSCP_VERSION Version_X = {};
  MailboxMngr_GetCommunicationParams(&Params_X, &BoardData(pDev_X)->Mailbox_X, 0, pDev_X->MailboxParam_UL, 4000);
  uint32_t Sts_UL = Scp_GetVersion(&Params_X, &Version_X);
  // Copied whatever the status is. Version_X starts zeroed, so the caller's array receives defined
  // values even after a failed exchange.
  for (uint32_t i = 0; i < 4; i++)
    pSerial_UL[i] = Version_X.pSerial_UL[i];
  return Sts_UL;
}

uint32_t Board_QuarlG_PreInit(KDEVICE *pDev_X) {
  return Board_Quarl_PreInit(pDev_X, MyGetBoardData(pDev_X), QUARLG_BOARD_DATA_SIZE);
}

// Fills six words: a 0, the RX count, the TX count and the three parts of the model key. On
// failure it returns 0 and leaves the caller's array untouched.
uint32_t Board_QuarlG_BoardTypeIdentify_FromPCIID(KDEVICE *pDev_X, uint32_t *pIdentity_UL) {
  KOPERATION;
  uint32_t Vendor_UL = 0, Device_UL = 0, Sub1_UL = 0, Sub2_UL = 0;
  KSYSCALL_GetPCIEVendorID(pDev_X, &Vendor_UL, &Device_UL, &Sub1_UL, &Sub2_UL);
  KINFO(pDev_X, "VENDID=%04xh - DEVID=%04xh", Vendor_UL, Device_UL);
  if (Vendor_UL != QUARLG_VENDOR_ID) {
    KERR(pDev_X, "Bad Vendor ID, device identification failure.");
    return 0;
  }
  // One row per device ID, counted from QUARLG_DEVID_SDI_HDMI. The last row, for example, means
  // one RX, one TX and key 0x90402, which is model 92.
  static const uint32_t pTable_UL[4][5] = {{2, 2, 9, 6, 0}, {4, 0, 3, 1, 0}, {1, 1, 9, 4, 1}, {1, 1, 9, 4, 2}};
  // Must come before the table access, because the unsigned subtraction below would give a row
  // outside the table for an unsupported ID.
  if (!Board_QuarlG_SupportedPciDevId(Device_UL)) {
    KERR(pDev_X, "Bad Device ID, device identification failure.");
    return 0;
  }
  pIdentity_UL[0] = 0;
  for (uint32_t i = 0; i < 5; i++)
    pIdentity_UL[1 + i] = pTable_UL[Device_UL - QUARLG_DEVID_SDI_HDMI][i];
  return 1;
}

// Builds the common properties from the PCI identity, the serial number and the model row. The
// return value is 1 even when identification fails; the failure is recorded in the saved
// properties, so callers have to look at the model afterwards, as Board_QuarlG_DeviceAdd does with
// Identified.
uint32_t Board_QuarlG_BoardTypeIdentify(KDEVICE *pDev_X) {
  QUARLG_COMMON_PROPERTIES Rec_X;
  memset(&Rec_X, 0, sizeof(Rec_X));
  bool Id_b = Board_QuarlG_BoardTypeIdentify_FromPCIID(pDev_X, Rec_X.pIdentity_UL) != 0;
  bool Serial_b = Board_QuarlG_GetSSN(pDev_X, Rec_X.pSerial_UL) == 0;
  const MODEL_ROW *pRow_X = nullptr;
  // Both sources are needed. A board with a known PCI ID whose serial number cannot be read gets
  // no model row.
  if (Id_b && Serial_b) {
    // Identity words 9, 6 and 0 give 0x90600, which selects model 96.
    uint32_t Key_UL = Rec_X.pIdentity_UL[3] << 16 | Rec_X.pIdentity_UL[4] << 8 | Rec_X.pIdentity_UL[5];
    for (const MODEL_ROW &Row_X : GL_pModel_X)
      if (Row_X.Key_UL == Key_UL)
        pRow_X = &Row_X;
  }
  if (pRow_X) {
    Rec_X.FwExpected_UL = pRow_X->FwVersion_UL;
    Rec_X.FwKind_UL = pRow_X->FwKind_UL;
    Rec_X.One_UL = 1;
    Rec_X.Model_UL = pRow_X->Model_UL;
    // Channels beyond the RX or TX count get type 0. Key 0x90600 comes with two of each, so
    // channels 0 and 1 become 9 and 12 and the remaining six 0. The i < 4 test keeps the index
    // inside the four-entry arrays of the row.
    for (uint32_t i = 0; i < 8; i++) {
      bool Rx_b = i < Rec_X.pIdentity_UL[1], Tx_b = i < Rec_X.pIdentity_UL[2];
      Rec_X.pRxType_UL[i] = !Rx_b ? 0 : pRow_X->AllNine_b ? 9 : i < 4 ? pRow_X->pRxType_UB[i] : 0;
      Rec_X.pTxType_UL[i] = !Tx_b ? 0 : pRow_X->AllNine_b ? 9 : i < 4 ? pRow_X->pTxType_UB[i] : 0;
    }
    Rec_X.Caps_ULL = pRow_X->Caps_ULL;
    Rec_X.Word128_UL = pRow_X->Word128_UL;
    Rec_X.Word132_UL = pRow_X->Word132_UL;
  } else {
    Board_Quarl_SetCommonPropertiesToWrongState(&Rec_X);
  }
  Board_Quarl_SaveCommonProperties(pDev_X, &Rec_X);
  // Without a row the default flash layout, memory size and reference clock are stored, so these
  // properties are set for an unidentified board too.
  bool Is99_b = pRow_X && pRow_X->Model_UL == 99;
  const uint32_t *pFlash_UL = Is99_b ? GL_pQuarlGFlash99_UL : GL_pQuarlGFlashDefault_UL;
  // The layout occupies consecutive property numbers from QGPROP_FLASH_FIRST, so that whole run
  // has to stay reserved for it.
  for (uint32_t i = 0; i < QUARLG_FLASH_LAYOUT_WORDS; i++)
    PropertiesMngr_SetValue(pDev_X, QGPROP_FLASH_FIRST + i, pFlash_UL[i]);
  PropertiesMngr_SetValue(pDev_X, QGPROP_MAX_MEMORY, Is99_b ? QUARLG_MAX_MEMORY_MODEL_99 : QUARLG_MAX_MEMORY_DEFAULT);
  PropertiesMngr_SetValue(pDev_X, QGPROP_REF_CLOCK, Is99_b ? QUARLG_REF_CLOCK_MODEL_99 : QUARLG_REF_CLOCK_DEFAULT);
  return 1;
}

// Serves both set-up and clearing: Board_QuarlG_ClearRxTxShadowRegisters calls it with 0, which
// defines the same slots again instead of writing to them.
void Board_QuarlG_SetSdiRxTxShadowRegisters(KDEVICE *pDev_X, uint32_t Initial_UL) {
  KOPERATION;
  if (!HasAnySdiStream(pDev_X))
    return;
  Define(pDev_X, 21, QGR_SDI_RX_CMD, Initial_UL);
  Define(pDev_X, 6, QGR_SDI_TX_CMD, Initial_UL);
  Define(pDev_X, 10, QGR_SDI_TX_DLY_CMD, Initial_UL);
}

// DV input 0 uses slot 64 and the register description. Inputs 1 to 3 use slots 66 to 68 at fixed
// bar 1 offsets, so shifted index 2 lands in slot 67 at 0x180. Slot 65 in between belongs to the
// DV output. Inputs with a shifted index above 3 get no shadow.
void Board_QuarlG_SetDvRxTxShadowRegisters(KDEVICE *pDev_X, uint32_t Initial_UL) {
  static const uint32_t pRxOffset_UL[4] = {0, 0x140, 0x180, 0x1C0};
  uint32_t NbRx_UL = Stream_GetNbRX(pDev_X), NbTx_UL = Stream_GetNbTX(pDev_X);
  for (uint32_t n = 0; n < NbRx_UL && n < KDRV_MAX_CHANNELS; n++) {
    if (!Board_Dv_IsChannelTypeSupported(Stream_GetChannelType(pDev_X, 0, n)))
      continue;
    uint32_t Dv_UL = Board_QuarlG_DvGetShiftedChanIdx(pDev_X, n);
    if (Dv_UL == 0)
      Define(pDev_X, 64, QGR_HDMI_RX_CMD, Initial_UL);
    else if (Dv_UL <= 3)
      ShadowReg32_Define(pDev_X, 65 + Dv_UL, 1, pRxOffset_UL[Dv_UL], Initial_UL, 1);
  }
  // Only a DV output with shifted index 0 gets a shadow. Its offset 0x210 is the address that
  // Board_QuarlG_InitDvBoardData stores as pHotPlug_UB.
  for (uint32_t n = 0; n < NbTx_UL && n < KDRV_MAX_CHANNELS; n++)
    if (Board_Dv_IsChannelTypeSupported(Stream_GetChannelType(pDev_X, 1, n)) &&
        Board_QuarlG_DvGetShiftedChanIdx(pDev_X, n) == 0)
      ShadowReg32_Define(pDev_X, 65, 1, 0x210, Initial_UL, 1);
}

void Board_QuarlG_SetRxTxShadowRegisters(KDEVICE *pDev_X, uint32_t Initial_UL) {
  // Needed in addition to the check inside Define, because slot 2 below uses a fixed address and
  // would otherwise be defined on an unidentified board as well.
  if (!Identified(pDev_X))
    return;
  if (Watchdog(pDev_X))
    Define(pDev_X, 18, QGR_BRD_WATCHDOG, Initial_UL);
  Board_QuarlG_SetSdiRxTxShadowRegisters(pDev_X, Initial_UL);
  Board_QuarlG_SetDvRxTxShadowRegisters(pDev_X, Initial_UL);
  ShadowReg32_Define(pDev_X, 2, 1, 0x58, Initial_UL, 1);
  if (Stream_GetNbTX(pDev_X))
    Define(pDev_X, 4, QGR_BRD_IMR_TX, Initial_UL);
}

// Repeats the definitions of Board_QuarlG_SetRxTxShadowRegisters with 0, except for watchdog slot
// 18, which keeps its state. A slot added there has to be added here too if clearing should reset
// it.
void Board_QuarlG_ClearRxTxShadowRegisters(KDEVICE *pDev_X) {
  if (!Identified(pDev_X))
    return;
  Board_QuarlG_SetSdiRxTxShadowRegisters(pDev_X, 0);
  Board_QuarlG_SetDvRxTxShadowRegisters(pDev_X, 0);
  ShadowReg32_Define(pDev_X, 2, 1, 0x58, 0, 1);
  if (Stream_GetNbTX(pDev_X))
    Define(pDev_X, 4, QGR_BRD_IMR_TX, 0);
}

// The two unnamed parameters are ignored; Board_QuarlG_DeviceAdd passes the RX and TX counts in
// them. Slots 62 and 69 do not use Initial_UL.
void Board_QuarlG_SetSpecificShadowRegisters(KDEVICE *pDev_X, uint32_t, uint32_t, uint32_t Initial_UL) {
  KOPERATION;
  if (!Identified(pDev_X))
    return;
  if (HasAnySdiStream(pDev_X)) {
    Define(pDev_X, 38, QGR_SDI_RX_CMD_EXT, Initial_UL);
    Define(pDev_X, 50, QGR_SDI_TX_CMD_EXT, Initial_UL);
    Define(pDev_X, 37, QGR_BRD_DLY_CFG_RX0_FRAME_DELAY, Initial_UL);
    Define(pDev_X, 54, QGR_SDI_TX_DLY_CMD_EXT, Initial_UL);
  }
  KINFO(pDev_X, "DMA DRS MRRS key value : %08xh", GL_DrvParam_X.DmaDrsMrrs_UL);
  // The driver parameter counts as a switch: any nonzero value becomes 1.
  ShadowReg32_Define(pDev_X, 62, 1, 0xB8, GL_DrvParam_X.DmaDrsMrrs_UL ? 1 : 0, 1);
  ShadowReg32_Define(pDev_X, 63, 1, 0x88, Initial_UL, 1);
  ShadowReg32_Define(pDev_X, 69, 1, 0xB0, 0, 1);
}

uint32_t Board_QuarlG_InitSdiBoardData(KDEVICE *pDev_X) {
  KOPERATION;
  // The slots are positional, and the casts drop the real signatures. Whoever calls an entry must
  // cast it back to the function's own type first.
  QUARLG_SDI_RECORD *pSdi_X = &BoardData(pDev_X)->Sdi_X;
  pSdi_X->pCallback_f[0] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetSdiRXSRBitBufferReady);
  pSdi_X->pCallback_f[1] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_SdiFrameIsCorrupted);
  pSdi_X->pCallback_f[2] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_BufMngrRxIntHandlerBeginning);
  pSdi_X->pCallback_f[3] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_BufMngrIntHandlerEnd);
  pSdi_X->pCallback_f[4] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_BufMngrTxIntHandlerBeginning);
  pSdi_X->pCallback_f[5] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetSdiRamBlockData);
  // One bit per channel, so channel 3 gets 0x8. The ull suffix makes the shift 64 bits wide, like
  // the field.
  for (uint32_t n = 0; n < KDRV_MAX_CHANNELS; n++)
    pSdi_X->pChannelMask_ULL[n] = 1ull << n;
  for (uint32_t i = 0; i < 51; i++) {
    pSdi_X->pRamDesc_UL[i] = GL_pSdiRamDesc_UL[i];
    KINFO(pDev_X, "Ram block define %d : %08xh", (int)i, GL_pSdiRamDesc_UL[i]);
  }
  return 1;
}

// Fills the DV counterpart of the SDI record. Hpd_Init later receives this same record, so it has
// to be filled before that call.
uint32_t Board_QuarlG_InitDvBoardData(KDEVICE *pDev_X) {
  QUARLG_DV_RECORD *pDv_X = &BoardData(pDev_X)->Dv_X;
  pDv_X->Word0_UL = 0x4000000;
  pDv_X->pHotPlug_UB = pDev_X->pBar1_UB + 0x210;
  pDv_X->Word128_UL = 128;
  pDv_X->pCallbackA_f[0] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetDvRXSRBitBufferReady);
  pDv_X->pCallbackA_f[1] = reinterpret_cast<QUARLG_FN>(Board_QuarlG_DvFrameIsCorrupted);
  for (uint32_t n = 0; n < KDRV_MAX_CHANNELS; n++)
    pDv_X->pChannelMask_ULL[n] = 1ull << n;
  // The order differs from the SDI record: here the TX beginning handler comes before the end
  // handler. Entry 5 is deliberately null and keeps the later entries at their positions.
  const QUARLG_FN pB_f[10] = {
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_BufMngrRxIntHandlerBeginning),
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_BufMngrTxIntHandlerBeginning),
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_BufMngrIntHandlerEnd),
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_ExtractCapturedData),
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetDvRamBlockData),
      nullptr,
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetAudioIF),
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetAudioSts),
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetAudioSize),
      reinterpret_cast<QUARLG_FN>(Board_QuarlG_GetDvHardwareTimeStamp),
  };
  for (uint32_t i = 0; i < 10; i++)
    pDv_X->pCallbackB_f[i] = pB_f[i];
  pDv_X->pTail_UL[0] = 1;
  pDv_X->pTail_UL[1] = 2;
  pDv_X->pTail_UL[2] = 8;
  return 1;
}

// Describes how the status structures are reached: index, size and data registers come from the
// per-model description, the rest from bar 1. The result is inverted on the way out, since
// BramStatusMngr_Init reports success as 0 and this function as 1.
uint32_t Board_QuarlG_InitializeBramStatusData(KDEVICE *pDev_X) {
  KOPERATION;
  QUARLG_BRAM_DESC Desc_X;
  Desc_X.pIndexAddr_UB = QuarlG_RegAddr(pDev_X, QGR_BRD_SCP_STS_CMD_STRUCT_INDEX);
  Desc_X.IndexMask_UL = QuarlG_RegMask(pDev_X, QGM_BRD_SCP_STS_CMD_STRUCT_INDEX);
  Desc_X.pSizeAddr_UB = QuarlG_RegAddr(pDev_X, QGR_BRD_SCP_STS_CMD_STRUCT_SIZE);
  Desc_X.SizeMask_UL = QuarlG_RegMask(pDev_X, QGM_BRD_SCP_STS_CMD_STRUCT_SIZE);
  Desc_X.pDataAddr_UB = QuarlG_RegAddr(pDev_X, QGR_BRD_SCP_STS_RD_DATA);
  // The busy and error flags are read from the same word at the start of bar 1 and are told apart
  // by their masks.
  Desc_X.pBusyAddr_UB = pDev_X->pBar1_UB;
  Desc_X.BusyMask_UL = 0x200;
  Desc_X.pErrorAddr_UB = pDev_X->pBar1_UB;
  Desc_X.ErrorMask_UL = QuarlG_RegMask(pDev_X, QGM_BRD_GSTS_SCP_STS_ACCESS_ERROR);
  Desc_X.GetIndex_f = Board_QuarlG_GetBramStatusStructIdx;
  Desc_X.IoctlRequest_UL = QUARLG_IOCTL_STATUS;
  uint32_t Sts_UL = BramStatusMngr_Init(BoardData(pDev_X)->pBramState_ULL, &Desc_X);
  if (Sts_UL != 0) {
    KERR(pDev_X, "Error initializing BramStatusMngr: %d", (int)Sts_UL);
    return 0;
  }
  return 1;
}

uint32_t Board_QuarlG_InitializeMailbox(KDEVICE *pDev_X) {
  KOPERATION;
  if (!Quarl_InitMailbox(pDev_X, &BoardData(pDev_X)->Mailbox_X))
    return 0;
  // The event mask is bit 49, which is contained in both values of
  // Board_QuarlG_GetMandatoryDpcMask.
  return Board_Quarl_InitializeMailboxMutexAndEvent(pDev_X, 0, 0x2000000000000ull) ? 1 : 0;
}

// Brings the board up in a fixed order. The mailbox precedes identification, which reads the
// serial number through it; identification precedes the shadow registers, whose addresses depend
// on the model.
uint32_t Board_QuarlG_DeviceAdd(KDEVICE *pDev_X) {
  KOPERATION;
  KINFO(pDev_X, "Board_QuarlG_DeviceAdd entering");
  KPCIE_BRIDGE_DESC Bridge_X;
  Board_QuarlF_FillPCIeBridgeADVLPData(pDev_X, &Bridge_X);
  PCIeBridge_Init(pDev_X, &Bridge_X);
  SkelDrv_SetDpcMask(pDev_X, Board_QuarlG_GetMandatoryDpcMask(pDev_X));
  Board_QuarlG_InitializeMailbox(pDev_X);
  if (!Board_QuarlG_BoardTypeIdentify(pDev_X))
    return 0;
  if (Identified(pDev_X)) {
    ShadowReg32_Define(pDev_X, 0, 1, 0x10, 0, 1);
    // Slot 1 starts from the current hardware state: bit 3 of the first bar 1 word, reduced to 0
    // or 1.
    ShadowReg32_Define(pDev_X, 1, 1, 0x00, (KREG_Read32(pDev_X->pBar1_UB) & 0x8) ? 1 : 0, 1);
  } else {
    // An unidentified board gets neither registers nor interrupts.
    SkelDrv_SetDpcMask(pDev_X, 0);
  }
  Board_QuarlG_SetRxTxShadowRegisters(pDev_X, 0);
  Board_Quarl_AddDevice(pDev_X);
  Board_QuarlG_SetSpecificShadowRegisters(pDev_X, Stream_GetNbRX(pDev_X), Stream_GetNbTX(pDev_X), 0);
  // Has to be stored before Board_Quarl_HWFirmwareCheck, which is given the property numbers of
  // the expected and the running version.
  PropertiesMngr_SetValue(pDev_X, QGPROP_FW_RUNNING, KREG_Read32(pDev_X->pBar1_UB + 0x18));
  if (HasAnySdiStream(pDev_X))
    Board_QuarlG_InitSdiBoardData(pDev_X);
  if (HasAnyDvStream(pDev_X))
    Board_QuarlG_InitDvBoardData(pDev_X);
  // A DV output also satisfies HasAnyDvStream, so the DV record handed over here has been filled
  // just above.
  if (HasAnyDvTXStream(pDev_X))
    Hpd_Init(pDev_X, &BoardData(pDev_X)->Dv_X, pDev_X->pBar1_UB + 0x210, 128);
  uint32_t Result_UL = Board_Quarl_HWFirmwareCheck(pDev_X, QGPROP_FW_EXPECTED, QGPROP_FW_RUNNING, 0x12345678);
  // The status manager is set up whatever the firmware check returned, and its own result does not
  // alter the value returned to the caller.
  if (PropertiesMngr_TestBits(pDev_X, QGPROP_FEATURES_B, 0x400))
    Board_QuarlG_InitializeBramStatusData(pDev_X);
  return Result_UL;
}

} // extern "C"
