/*
 * Programs the table of captured VBI lines of one SDI receiver. Configure refuses a bad request
 * before it takes the register mutex, then passes words built by Entry to the caller's writer,
 * which decides where each one goes.
 */
#include "core/Boards/QuarlCommon/CapturedVbiLines.h"

#include "Repository/Dbg/ErrorStack.h"

namespace CapturedVbiLines_NS {

uint32_t Entry(const SDI_VBILINE &Line_X, FLAG_ORDER Order_E) {
  const bool First_B = (Order_E == FLAG0_AT_0X800 ? Line_X.Flag0_UL : Line_X.Flag1_UL) != 0;
  const bool Second_B = (Order_E == FLAG0_AT_0X800 ? Line_X.Flag1_UL : Line_X.Flag0_UL) != 0;
  return (static_cast<uint32_t>(Line_X.Line_i) & 0x7FF) | (First_B ? 0x800 : 0) | (Second_B ? 0x1000 : 0);
}

uint32_t Configure(CBoard &Board_X, bool Ready_B, const SDI_VBILINE *pLines_X, uint32_t Count_UL, FLAG_ORDER Order_E,
                   const std::function<void(uint32_t Index_UL, uint32_t Entry_UL)> &Write_X) {
  ZEP_HELPER;
  if (Count_UL > MAX_LINES) {
    ZEP_ERROR("Impossible to capture %d VBI lines (max=%d)", static_cast<int>(Count_UL), static_cast<int>(MAX_LINES));
    return ZEPERR_BADARG;
  }
  if (!Ready_B || (Count_UL != 0 && pLines_X == nullptr))
    return ZEPERR_INVALIDPOINTER;
  // Without board mutex 1 another process may be programming the same
  // select/value pair: nothing is written then.
  if (Board_X.LockMutex(BOARD_MUTEX_REGISTERS) != ZEPERR_NOERROR)
    return ZEPERR_OPERATIONFAILED;
  // The unused entries are rewritten too, or lines of an earlier, longer list would stay in the
  // table.
  for (uint32_t i = 0; i < MAX_LINES; ++i)
    Write_X(i, i < Count_UL ? Entry(pLines_X[i], Order_E) : 0x7FF);
  Board_X.UnlockMutex(BOARD_MUTEX_REGISTERS);
  return ZEPERR_NOERROR;
}

} // namespace CapturedVbiLines_NS
