// Two operations: Open calls the helper itself, Close through another.
#include "Trace.h"

unsigned CheckSize(unsigned Size_UL);
unsigned CheckAll(unsigned Size_UL);

unsigned Open(unsigned Size_UL) {
  ZEP_OPERATION;
  return CheckSize(Size_UL);
}

unsigned Close(unsigned Size_UL) {
  ZEP_OPERATION;
  return CheckAll(Size_UL);
}
