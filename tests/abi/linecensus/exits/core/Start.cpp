// Open writes its exiting line on every way out; Start refuses a null record
// without it, Stop falls off its end without it.
#include "Trace.h"

unsigned Open(const unsigned *pSize_UL) {
  ZEP_OPERATION;
  DBG_ENTER("");
  if (!pSize_UL) {
    DBG_EXIT("Return_E=7");
    return 7;
  }
  DBG_EXIT("Return_E=0");
  return 0;
}

unsigned Preload(const unsigned *pSize_UL) {
  ZEP_OPERATION;
  DBG_ENTER("");
  if (!pSize_UL)
    return 7;
  DBG_EXIT("Return_E=0");
  return 0;
}

void Close(const unsigned *pSize_UL) {
  ZEP_OPERATION;
  DBG_ENTER("");
  if (!pSize_UL) {
    DBG_EXIT("");
    return;
  }
  Open(pSize_UL);
}
