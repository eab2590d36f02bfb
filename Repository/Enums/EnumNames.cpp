// Lookup in the enumeration name tables and their two special cases.

#include "Repository/Enums/EnumNames.h"

#include <array>
#include <cstdio>
#include <mutex>

namespace Trelvane {

EnumStrings LookupEnumStrings(const EnumTable &Table_X, int32_t Value_i) {
  if (Table_X.pSpecialCase) {
    if (auto Row_X = Table_X.pSpecialCase(Table_X, Value_i))
      return *Row_X;
  }
  int64_t Index_LL = static_cast<int64_t>(Value_i) - Table_X.First_i;
  if (Index_LL >= 0 && Index_LL < static_cast<int64_t>(Table_X.NbRows_UL)) {
    const EnumStrings &Row_X = Table_X.pRows_X[Index_LL];
    if (Row_X.pString_c != nullptr)
      return Row_X;
  }
  return Table_X.Count_X;
}

namespace {

enum : int32_t { RX_M_TX_BASE = 1024, NB_RX_M_TX_CODES = 1024 };

// Texts of one receive-modify-transmit code, built on its first naming. The
// buffers are fixed (indexes below 32 need at most 26 and 16 characters), so
// the pointers handed out stay valid and nothing is freed at unload.
struct RxMTxTexts {
  std::once_flag Once;
  char pName_c[32];
  char pPrettyName_c[24];
};
std::array<RxMTxTexts, NB_RX_M_TX_CODES> GL_RxMTxTexts_X;

} // namespace

std::optional<EnumStrings> rx_m_tx_handler(const EnumTable &, int32_t Value_i) {
  if (Value_i < RX_M_TX_BASE)
    return std::nullopt;
  // Only the low ten bits count: 3141 names the same code as 1093.
  uint32_t Code_UL = static_cast<uint32_t>(Value_i) & (NB_RX_M_TX_CODES - 1);
  uint32_t Rx_UL = (Code_UL >> 5) & 31;
  uint32_t Tx_UL = Code_UL & 31;
  RxMTxTexts &Texts_X = GL_RxMTxTexts_X[Code_UL];
  std::call_once(Texts_X.Once, [&] {
    std::snprintf(Texts_X.pName_c, sizeof(Texts_X.pName_c), "ZEP_ST_RX_MODIFY_TX(%u,%u)", Rx_UL, Tx_UL);
    std::snprintf(Texts_X.pPrettyName_c, sizeof(Texts_X.pPrettyName_c), "RX%u-modify-TX%u", Rx_UL, Tx_UL);
  });
  return EnumStrings{RX_M_TX_BASE, Texts_X.pName_c, Texts_X.pPrettyName_c};
}

std::optional<EnumStrings> ptp_delaymechanism_disabled_handler(const EnumTable &Table_X, int32_t Value_i) {
  for (uint32_t i = 0; i < Table_X.NbExtraRows_UL; ++i)
    if (Table_X.pExtraRows_X[i].Value_i == Value_i)
      return Table_X.pExtraRows_X[i];
  return std::nullopt;
}

} // namespace Trelvane
