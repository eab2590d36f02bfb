// A line of a file no row names: it carries another file's name.
#include "Trace.h"

unsigned Close(unsigned Size_UL) {
  ZEP_OPERATION;
  if (Size_UL == 0)
    DBG_ERR_AS("Elsewhere", "Invalid size");
  return 0;
}
