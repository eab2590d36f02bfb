// Operations and the sources of their lines: Open's names the file, Preload's the
// literal it gives, Fill's the file again (and no row places it).

#include "Trace.h"

unsigned Open() {
  ZEP_OPERATION;
  FIX_ERROR("Invalid size");
  return 6;
}

unsigned Preload() {
  ZEP_OPERATION;
  ZEP_ERROR_AS("Preloader", "Impossible to add DMA Request");
  return 3;
}

unsigned Fill() {
  ZEP_OPERATION;
  FIX_ERROR("Invalid buffer");
  return 6;
}

// A helper of the file: its line names the operation running, Close, and
// carries the literal it gives.
static void CheckSize() { ZEP_ERROR_AS("Checker", "Invalid size"); }

unsigned Close() {
  ZEP_OPERATION;
  CheckSize();
  return 0;
}
