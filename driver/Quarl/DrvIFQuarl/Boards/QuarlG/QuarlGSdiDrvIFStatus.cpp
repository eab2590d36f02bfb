/*
 * Turns two receiver words, the status register and the payload identifier (VPID), into lock,
 * scenario, link, colour and video standard values. Channel_SdiRx_GetStatus checks the channel,
 * reads both words and hands them to DecodeRxStatus, which touches no register;
 * Sdi_Channel_Rx_GetStatus copies the result to the caller's structure. The decoding order
 * matters: locks and carrier come first, then the scenario from the mode field, which a valid VPID
 * may replace, and last the standard, because the tables are searched with the final scenario and
 * PsF flag.
 */
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGSdiDrvIF.h"

#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/SdiPayloadId.h"
#include "driver/Quarl/DrvIFQuarl/Boards/QuarlG/QuarlGDrv_RegistersMap.h"

using namespace SkelDrvProtocol_NS;

namespace CQuarlGDrvIF_NS {

namespace {

// Standards of the 1920 and 2048 wide families by rate code, for the link
// kinds that change them.
struct RATE_ROW {
  uint32_t Rate_UL;
  int32_t DualLink_i;   // scenario 3 or 6; -2: as any other
  int32_t Quad_i;       // scenario 8 or 23
  int32_t Quad3GB_i;    // scenario 15; -2: as any other
  int32_t Quad12G_i;    // scenario 27
  int32_t Psf_i;        // any other, PsF
  int32_t Scan_i;       // any other, progressive
  int32_t Interlaced_i; // any other
};
// Differs from -1 because -1 is itself a table answer, meaning that no standard fits.
constexpr int32_t AS_OTHER = -2;
constexpr RATE_ROW FAMILY_1920[] = {
    {2, AS_OTHER, 42, AS_OTHER, 75, 22, 13, 13},
    {3, AS_OTHER, 43, AS_OTHER, 76, 23, 12, 12},
    {5, 21, 44, 47, 77, 24, 0, 2},
    {6, 20, 45, 48, 78, 25, 11, 10},
    {7, 19, 46, 49, 79, 26, 1, 3},
};
// The -1 in the last column makes an interlaced signal at rate codes 5, 6 and 7 come out as
// unknown in this family.
constexpr RATE_ROW FAMILY_2048[] = {
    {2, 41, 50, 55, 83, 32, 27, 27}, {3, 40, 51, 56, 84, 33, 28, 28}, {5, 39, 52, 57, 85, 34, 29, -1},
    {6, 38, 53, 58, 86, 35, 30, -1}, {7, 37, 54, 59, 87, 36, 31, -1},
};
// High-rate codes: scenario 13 or 24, scenario 28, any other.
struct HIGH_ROW {
  uint32_t Rate_UL;
  int32_t Quad_i, Quad12G_i, Other_i;
};
// These rate codes do not occur in the RATE_ROW table of the same family, so a rate matches in one
// table at most.
constexpr HIGH_ROW HIGH_1920[] = {{9, 47, 80, 21}, {10, 48, 81, 20}, {11, 49, 82, 19}};
constexpr HIGH_ROW HIGH_2048[] = {
    {4, 55, 88, 41}, {8, 56, 89, 40}, {9, 57, 90, 39}, {10, 58, 91, 38}, {11, 59, 92, 37}};
// Indexed by the rate code itself: 5 gives 16 and 9 gives 4, while -1 marks a code without a
// standard.
constexpr int32_t FAMILY_720[12] = {-1, -1, 14, 15, -1, 16, 17, 18, -1, 4, 9, 5};

// Finds the row of the rate code, then lets the scenario pick the column. With the 1920 tables,
// rate 5 in scenario 8 gives 44, and rate 9 in scenario 28 gives 80. A rate found in neither table
// gives -1.
template <size_t N, size_t H>
int32_t WideStandard(const RATE_ROW (&Rows_X)[N], const HIGH_ROW (&High_X)[H], uint32_t Rate_UL, uint32_t Scenario_UL,
                     bool Psf_B, bool Scan_B) {
  for (const RATE_ROW &Row_X : Rows_X) {
    if (Row_X.Rate_UL != Rate_UL)
      continue;
    // An AS_OTHER cell falls through to the last choice: 1920 rate 2 in scenario 3 gives 22 with
    // PsF and 13 without.
    if ((Scenario_UL == 3 || Scenario_UL == 6) && Row_X.DualLink_i != AS_OTHER)
      return Row_X.DualLink_i;
    if (Scenario_UL == 8 || Scenario_UL == 23)
      return Row_X.Quad_i;
    if (Scenario_UL == 15 && Row_X.Quad3GB_i != AS_OTHER)
      return Row_X.Quad3GB_i;
    if (Scenario_UL == 27)
      return Row_X.Quad12G_i;
    // PsF is tested before the scan bit, so it wins when both are set.
    return Psf_B ? Row_X.Psf_i : Scan_B ? Row_X.Scan_i : Row_X.Interlaced_i;
  }
  for (const HIGH_ROW &Row_X : High_X) {
    if (Row_X.Rate_UL != Rate_UL)
      continue;
    if (Scenario_UL == 13 || Scenario_UL == 24)
      return Row_X.Quad_i;
    return Scenario_UL == 28 ? Row_X.Quad12G_i : Row_X.Other_i;
  }
  return -1;
}

} // namespace

// Only mode 2 depends on the level B flag. An unlisted mode, 3 for instance, logs an error and
// gives 0, the same value as mode 1.
uint32_t CQuarlGSdiDrvIF::DetectedScenario(uint32_t Mode_UL, uint32_t LevelB_B) {
  ZEP_OPERATION;
  switch (Mode_UL) {
  case 0: return 1;
  case 1: return 0;
  case 2: return LevelB_B ? 3 : 2;
  case 4: return 23;
  case 5: return 24;
  default: ZEP_ERROR_AS("QuarlGSdiDrvIF", "Invalid mode value\n"); return 0;
  }
}

// The early returns leave several fields unwritten, so the caller must pass a zeroed structure, as
// Sdi_Channel_Rx_GetStatus does.
void CQuarlGSdiDrvIF::DecodeRxStatus(uint32_t S, uint32_t V, SDI_DRVIF_RX_STATUS *pStatus_X) {
  const uint32_t M = Model();
  SDI_DRVIF_RX_STATUS &R_X = *pStatus_X;
  R_X.VideoStd_E = -1;
  R_X.TransferCharacteristics_E = 3;
  R_X.Colorimetry_E = 2;
  R_X.SignalPacking_E = 2;
  R_X.CarrierMissing_B = (S & QUARLG_MASK(M, SDI_RX_STS_CD_N)) ? 1 : 0;
  // All three bits are needed for a lock; with one missing, the standard stays -1 and the colour
  // fields keep the defaults set above.
  if (!(S & QUARLG_MASK(M, SDI_RX_STS_MODE_LOCKED)) || !(S & QUARLG_MASK(M, SDI_RX_STS_FORMAT_LOCKED)) ||
      !(S & QUARLG_MASK(M, SDI_RX_STS_CAPTURE_ENABLED))) {
    R_X.Locked_B = 0;
    return;
  }
  R_X.Locked_B = 1;
  if (R_X.CarrierMissing_B)
    return;
  R_X.Scenario_E =
      DetectedScenario(QUARLG_GET_FIELD(M, SDI_RX_STS_MODE, S), (S & QUARLG_MASK(M, SDI_RX_STS_LEVEL_B)) ? 1 : 0);
  R_X.Aligned_B = (S & QUARLG_MASK(M, SDI_RX_STS_ALIGNED)) ? 1 : 0;
  R_X.VpidValid_B = (S & QUARLG_MASK(M, SDI_RX_STS_VPID_VALID)) ? 1 : 0;
  bool Psf_B = false;
  if (R_X.VpidValid_B) {
    // The link number sits in the top bits, with a width that depends on the payload type. For a
    // top byte of 0x60, L1 is 1, L2 is 1 and L3 is 3.
    const uint32_t L1_UL = (V >> 30) & 1, L2_UL = (V >> 30) & 3, L3_UL = (V >> 29) & 7;
    // Bit 14 set with bit 15 clear: a second byte of 0x40 means PsF, 0xC0 does not.
    const bool PsfOfV_B = ((V >> 14) & 3) == 1;
    const uint32_t Transfer_UL = (V >> 12) & 3;
    // Here the two colorimetry bits are apart, bit 23 high and bit 20 low; ColorB takes them from
    // the adjacent bits 21 and 20.
    const uint32_t ColorA_UL = ((V >> 23) & 1) * 2 + ((V >> 20) & 1);
    const uint32_t ColorB_UL = (V >> 20) & 3;
    const uint32_t Sampling_UL = (V >> 16) & 0xF;
    const uint32_t Packing_UL = (V >> 28) & 1;
    auto Payload = [&](uint32_t Colorimetry_UL) {
      R_X.TransferCharacteristics_E = SDI_SmpteTransChara2TransChara(Transfer_UL);
      R_X.Colorimetry_E = SDI_SmpteColorimetry2Colorimetry(Colorimetry_UL);
      R_X.SignalPacking_E = SDI_SmpteSignalPacking2SignalPacking(Sampling_UL, Packing_UL);
    };
    // The low byte names the payload type. Types that set no scenario keep the one from the mode
    // field, and types that do not call Payload keep the default colour values.
    switch (V & 0xFF) {
    case 0x85:
      // A single HD link signals its transfer characteristics and
      // colorimetry as the other 1080-line links do.
      Payload(ColorA_UL);
      Psf_B = PsfOfV_B;
      break;
    case 0x87:
      R_X.Scenario_E = 6;
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L1_UL, 1);
      Payload(ColorA_UL);
      break;
    case 0x89: Payload(ColorB_UL); break;
    case 0x8A:
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L1_UL, 1);
      Payload(ColorA_UL);
      break;
    case 0x8B:
      R_X.Scenario_E = 4;
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L3_UL, 1);
      Psf_B = PsfOfV_B;
      break;
    case 0x8C:
      R_X.Scenario_E = 4;
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L3_UL, 1);
      Payload(ColorA_UL);
      Psf_B = PsfOfV_B;
      break;
    case 0x96:
      R_X.Scenario_E = 8;
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L2_UL, 2);
      break;
    case 0x97:
      R_X.Scenario_E = 13;
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L2_UL, 1);
      break;
    case 0x98:
      R_X.Scenario_E = 15;
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L3_UL, 2);
      break;
    case 0xC0:
    case 0xC4:
    case 0xCE:
    case 0xD2:
      R_X.Scenario_E = (V & 0xFF) == 0xC0 ? 23 : (V & 0xFF) == 0xC4 ? 27 : (V & 0xFF) == 0xCE ? 24 : 28;
      R_X.LinkConnector_UL = SDI_LinkAssign2PhysConnector(L3_UL, 1);
      Payload(ColorB_UL);
      break;
    default: break;
    }
  }
  // From here on the scenario chosen above selects the table column: VPID type 0x96 sets scenario
  // 8, so family 0 at rate 5 gives 44 even if the mode field said otherwise.
  const uint32_t Family_UL = QUARLG_GET_FIELD(M, SDI_RX_STS_FAMILY, S);
  const uint32_t Rate_UL = QUARLG_GET_FIELD(M, SDI_RX_STS_RATE, S);
  const bool Scan_B = (S & QUARLG_MASK(M, SDI_RX_STS_SCAN)) != 0;
  switch (Family_UL) {
  case 0: R_X.VideoStd_E = WideStandard(FAMILY_1920, HIGH_1920, Rate_UL, R_X.Scenario_E, Psf_B, Scan_B); break;
  case 1: R_X.VideoStd_E = Rate_UL < 12 ? FAMILY_720[Rate_UL] : -1; break;
  case 2: R_X.VideoStd_E = WideStandard(FAMILY_2048, HIGH_2048, Rate_UL, R_X.Scenario_E, Psf_B, Scan_B); break;
  // Families 8 and 9 each have one fixed standard and force scenario 0, whatever the mode or VPID
  // gave.
  case 8:
    R_X.Scenario_E = 0;
    R_X.VideoStd_E = 7;
    break;
  case 9:
    R_X.Scenario_E = 0;
    R_X.VideoStd_E = 6;
    break;
  default: R_X.VideoStd_E = -1;
  }
}

uint32_t CQuarlGSdiDrvIF::Channel_SdiRx_GetStatus(uint8_t Channel_UB, SDI_DRVIF_RX_STATUS *pStatus_X) {
  if (Channel_UB >= mpInfo_X->NbLogicalRx_UB)
    return DRV_STS_BAD_ARG;
  const uint32_t S = GetRxStsReg(Channel_UB);
  const uint32_t V = GetRxVpidReg(Channel_UB);
  DecodeRxStatus(S, V, pStatus_X);
  return mpDrvIF_X->DriverStatus();
}

uint32_t CQuarlGSdiDrvIF::Sdi_Channel_Rx_GetStatus(uint8_t Channel_UB, _SDI_RX_GET_CHANNEL_STATUS *pStatus_X) {
  SDI_DRVIF_RX_STATUS R_X = {};
  const uint32_t Status_UL = Channel_SdiRx_GetStatus(Channel_UB, &R_X);
  // The null test comes after the read, so a driver failure is reported in preference to the bad
  // argument.
  if (pStatus_X == nullptr)
    return Status_UL == DRV_STS_SUCCESS ? static_cast<uint32_t>(DRV_STS_BAD_ARG) : Status_UL;
  pStatus_X->Present_B = R_X.CarrierMissing_B ? 0 : 1;
  pStatus_X->Locked_B = R_X.Locked_B;
  pStatus_X->Aligned_B = R_X.Aligned_B;
  pStatus_X->LinkAssign_UL = R_X.LinkConnector_UL;
  pStatus_X->Scenario_E = R_X.Scenario_E;
  // An unknown standard, -1, reaches the caller as 0xFFFFFFFF.
  pStatus_X->VideoStd_E = static_cast<uint32_t>(R_X.VideoStd_E);
  pStatus_X->TransferCharacteristics_E = R_X.TransferCharacteristics_E;
  pStatus_X->Colorimetry_E = R_X.Colorimetry_E;
  pStatus_X->SignalPacking_E = R_X.SignalPacking_E;
  pStatus_X->VpidValid_B = 0;
  return Status_UL;
}

} // namespace CQuarlGDrvIF_NS
