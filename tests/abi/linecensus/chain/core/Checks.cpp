// Helpers of another file: their lines name the operations that run them,
// through a helper calling a helper.
#include "Trace.h"

unsigned CheckSize(unsigned Size_UL) {
  if (Size_UL == 0)
    DBG_ERR("Invalid size");
  return Size_UL == 0 ? 6 : 0;
}

unsigned CheckAll(unsigned Size_UL) { return CheckSize(Size_UL); }

unsigned Orphan(unsigned Size_UL) {
  DBG_ERR("Never called by name");
  return Size_UL;
}
