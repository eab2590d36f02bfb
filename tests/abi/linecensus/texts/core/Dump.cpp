// A dump whose field names are longer than its format, a frame's end, and
// error text written back.
#include "Trace.h"

void Fill(unsigned Timeout_UL) {
  ZEP_OPERATION;
  DBG_INFO("%s = %d", "mTimeoutInMilliseconds_UL", Timeout_UL);
}

unsigned Open(unsigned Size_UL) {
  ZEP_OPERATION;
  try {
    Fill(Size_UL);
  FRAME_END
  return 0;
}

void Close(const char *pBefore_c, const char *pAdded_c) {
  ZEP_OPERATION;
  SaveErrorMessage("%s%s", pBefore_c, pAdded_c);
}
