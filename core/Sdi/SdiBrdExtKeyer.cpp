// The keyer services of the SDI extension: the palette of a keyed TX stream.

#include "core/Sdi/SdiBrdExt.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Board/Board.h"
#include "core/Keyer/KeyerBrdExt.h"

namespace {
// Checks a palette request, finds the TX channel of the stream and hands the table to the keyer
// extension, whose answer becomes the result.
constexpr uint32_t NO_CHANNEL = 0xFFFFFFFF;
constexpr uint32_t MAX_PALETTE_ENTRIES = 256;
constexpr uint32_t MAX_PALETTE_COMPONENTS = 4;
} // namespace

uint32_t CSdiBrdExt::SetPaletteTable(uint32_t Record_UL, const uint32_t *pPalette_UL, uint32_t NbEntries_UL,
                                     uint32_t NbComponentsPerEntry_UL) {
  ZEP_OPERATION;
  DBG_ENTER("pPalette_UL=%08xh - NbEntries_UL=%u - NbComponentsPerEntry_UL= %u",
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pPalette_UL)), NbEntries_UL, NbComponentsPerEntry_UL);
  if (!pPalette_UL)
    return ZEPERR_INVALIDPOINTER;
  // Only the upper limit is tested: 256 entries pass, 257 do not, and 0 goes on to the keyer.
  if (NbEntries_UL > MAX_PALETTE_ENTRIES) {
    ZEP_ERROR("Number of entries upper to 256");
    return ZEPERR_BADARG;
  }
  if (NbComponentsPerEntry_UL > MAX_PALETTE_COMPONENTS) {
    ZEP_ERROR("Number of componetns per entry upper to 4");
    return ZEPERR_BADARG;
  }
  CKeyerBrdExt *pKeyer = GetKeyerBrdExt();
  if (!pKeyer) {
    ZEP_ERROR("Keyer feature not available on this board");
    return ZEPERR_INVALIDHANDLE;
  }
  uint32_t Type_UL = RecordType(Record_UL);
  // The range test comes before the board is asked. A type out of range becomes NO_CHANNEL and so
  // gets the same ZEPERR_TXPROPERTY as a stream that is not a TX.
  uint32_t Tx_UL = Type_UL < STREAMINGBRDEXT_NB_STREAM_TYPES ? GetBoard()->GetTxIdxEx(Type_UL) : NO_CHANNEL;
  if (Tx_UL == NO_CHANNEL) {
    ZEP_ERROR("TX only property ");
    return ZEPERR_TXPROPERTY;
  }
  return pKeyer->SetPaletteTable(Tx_UL, pPalette_UL, NbEntries_UL, NbComponentsPerEntry_UL);
}
