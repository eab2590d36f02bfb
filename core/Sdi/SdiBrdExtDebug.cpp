// The SDI slice as text, for the board's debug information.

#include "core/Sdi/SdiBrdExt.h"

#include <string>

namespace {
// Builds one string with a line for each shared SDI value, in the form prefix, member name, value.
// GetDebugInformation walks the shared block from board-wide words to per-circuit, per-stream-type
// and per-channel arrays, passing most of them through Line and Entry. The suffix of the printed
// name alone decides between signed and unsigned output. The text of the streaming base class
// comes last.
const char *const PREFIX = "mpSdiBrdExtSharedInfo_X->";

// _E and _B words print signed, _UL words unsigned.
std::string Number(uint32_t Value_UL, bool Signed_B) {
  // 0xFFFFFFFF prints as -1 when signed and as 4294967295 when unsigned.
  return Signed_B ? std::to_string(static_cast<int32_t>(Value_UL)) : std::to_string(Value_UL);
}
bool IsUnsignedName(const char *pName_c) {
  std::string Name = pName_c;
  // The size test has to come first: for a name under three characters the subtraction would wrap
  // and compare would throw. "pGnlkOff_UL" gives true, "pClkDiv_E" false.
  return Name.size() >= 3 && Name.compare(Name.size() - 3, 3, "_UL") == 0;
}
void Line(std::string &Text, const char *pName_c, uint32_t Value_UL) {
  Text += std::string(PREFIX) + pName_c + " = " + Number(Value_UL, !IsUnsignedName(pName_c)) + "\n";
}
// Index 1 and value 5 for pGnlkOff_UL give "mpSdiBrdExtSharedInfo_X->pGnlkOff_UL[1] = 5".
void Entry(std::string &Text, const char *pName_c, uint32_t Index_UL, uint32_t Value_UL) {
  Text += std::string(PREFIX) + pName_c + "[" + std::to_string(Index_UL) + "] = " +
          Number(Value_UL, !IsUnsignedName(pName_c)) + "\n";
}
} // namespace

std::string CSdiBrdExt::GetDebugInformation() {
  const SDIBRDEXT_SHAREDINFO *pInfo = mpSdiBrdExtSharedInfo_X;
  std::string Text;
  // Without the shared block the answer is empty, and the base class text is left out too.
  if (!pInfo)
    return Text;
  Line(Text, "HasGenlockCircuitry_B", pInfo->HasGenlockCircuitry_B);
  Line(Text, "HasGenlock2Circuitry_B", pInfo->HasGenlock2Circuitry_B);
  for (uint32_t n = 0; n < SDIBRDEXT_NB_GENLOCK; ++n) {
    Entry(Text, "pMvtgVideoStd_E", n, pInfo->pMvtgVideoStd_E[n]);
    Entry(Text, "pClkDiv_E", n, pInfo->pClkDiv_E[n]);
    Entry(Text, "pGnlkSrc_E", n, pInfo->pGnlkSrc_E[n]);
    Entry(Text, "pGnlkVidStd_E", n, pInfo->pGnlkVidStd_E[n]);
    Entry(Text, "pGnlkOff_UL", n, pInfo->pGnlkOff_UL[n]);
    Entry(Text, "pAutoSetGnlkVidStd_B", n, pInfo->pAutoSetGnlkVidStd_B[n]);
  }
  Line(Text, "GnlkWaitingFrames_UL", pInfo->GnlkWaitingFrames_UL);
  Line(Text, "GnlkJitterWindow_UL", pInfo->GnlkJitterWindow_UL);
  Line(Text, "HDMI0Source_E", pInfo->HDMI0Source_E);
  Line(Text, "HDMI1Source_E", pInfo->HDMI1Source_E);
  Line(Text, "HDMI0Packing_E", pInfo->HDMI0Packing_E);
  Line(Text, "HDMI1Packing_E", pInfo->HDMI1Packing_E);
  for (uint32_t n = 0; n < SDIBRDEXT_NB_GENLOCK; ++n)
    Entry(Text, "pVCXOValue_UL", n, pInfo->pVCXOValue_UL[n]);
  for (uint32_t n = 0; n < SDIBRDEXT_NB_GENLOCK; ++n) {
    // These entries are structures, so their lines are put together by hand; the sign follows the
    // type of the member, not its name.
    const SDI_VIRTUAL_GENLOCK_VALUES &V_X = pInfo->pVirtualGenlockValues_X[n];
    std::string Name = std::string(PREFIX) + "pVirtualGenlockValues_X[" + std::to_string(n) + "].";
    Text += Name + "IncrementInHundredthOfPPM_L = " + std::to_string(V_X.IncrementInHundredthOfPPM_L) + "\n";
    Text += Name + "HwValue_UL = " + std::to_string(V_X.HwValue_UL) + "\n";
  }
  // Pairs each printed name with a pointer to member, so one loop can print all the arrays for a
  // type. A new per-type array needs only a row here, with a name whose suffix suits its sign.
  static const std::pair<const char *, TypeArray> kTypeArrays[] = {
      {"pVideoStd_E", &SDIBRDEXT_SHAREDINFO::pVideoStd_E},
      {"pGenlock_B", &SDIBRDEXT_SHAREDINFO::pGenlock_B},
      {"pComputeCrc_B", &SDIBRDEXT_SHAREDINFO::pComputeCrc_B},
      {"pVBI10Bits_B", &SDIBRDEXT_SHAREDINFO::pVBI10Bits_B},
      {"pGnlkIdx_UL", &SDIBRDEXT_SHAREDINFO::pGnlkIdx_UL},
      {"pInterface_E", &SDIBRDEXT_SHAREDINFO::pInterface_E},
      {"pTransChara_E", &SDIBRDEXT_SHAREDINFO::pTransChara_E},
      {"pColorimetry_E", &SDIBRDEXT_SHAREDINFO::pColorimetry_E},
      {"pSignalPacking_E", &SDIBRDEXT_SHAREDINFO::pSignalPacking_E},
      {"pDisableClamping_B", &SDIBRDEXT_SHAREDINFO::pDisableClamping_B},
      {"pNoChromaOnKey_B", &SDIBRDEXT_SHAREDINFO::pNoChromaOnKey_B},
      {"pVBIParsing_B", &SDIBRDEXT_SHAREDINFO::pVBIParsing_B},
      {"pCheckCrcSwitchingLine_B", &SDIBRDEXT_SHAREDINFO::pCheckCrcSwitchingLine_B},
      {"pTxOffset_UL", &SDIBRDEXT_SHAREDINFO::pTxOffset_UL},
      {"pRxRecoverFromOutOfRange_B", &SDIBRDEXT_SHAREDINFO::pRxRecoverFromOutOfRange_B},
      {"pRxRecoverFromSync_B", &SDIBRDEXT_SHAREDINFO::pRxRecoverFromSync_B},
      {"pRxRecoverFromLineNb_B", &SDIBRDEXT_SHAREDINFO::pRxRecoverFromLineNb_B},
      {"pAncHandlingDisabled_B", &SDIBRDEXT_SHAREDINFO::pAncHandlingDisabled_B},
  };
  const STREAMINGBRDEXT_SHAREDINFO *pStreaming = GetSharedInfo();
  // A null streaming block ends the loop at once, and the channel lines below are still printed.
  for (uint32_t r = 0; pStreaming && r < STREAMINGBRDEXT_NB_RECORDS; ++r) {
    const STREAM_HANDLE_SHAREDINFO &R_X = pStreaming->pStreamHandleSharedInfo_X[r];
    uint32_t t = R_X.StreamType_E;
    // The type is used as an index below, so the range test guards the arrays. Two used records of
    // one type print its lines twice.
    if (!R_X.Used_B || t >= SDIBRDEXT_NB_STREAM_TYPES)
      continue;
    for (const auto &Array : kTypeArrays)
      Entry(Text, Array.first, t, (pInfo->*Array.second)[t]);
  }
  // These two arrays are indexed by physical channel, not by stream type.
  for (uint32_t i = 0; i < SDIBRDEXT_NB_PHYSICAL_CHANNELS; ++i) {
    Entry(Text, "pRXIdxVideoStd_E", i, pInfo->pRXIdxVideoStd_E[i]);
    Entry(Text, "pTXIdxVideoStd_E", i, pInfo->pTXIdxVideoStd_E[i]);
  }
  return Text + CStreamingBrdExt::GetDebugInformation();
}
