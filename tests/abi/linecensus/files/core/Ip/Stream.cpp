// A line of a file whose rows give its name without the extension.
#include "../Trace.h"

unsigned Open(unsigned Size_UL) {
  ZEP_OPERATION;
  if (Size_UL == 0)
    DBG_ERR("Invalid size");
  return 0;
}
