// The opening of a board runs the template's making of its interface, its
// closing the freeing.
#include "Board.h"

unsigned Open() {
  ZEP_OPERATION;
  CBoardA Board_O;
  Board_O.CreateDrvIF();
  return 0;
}

unsigned Close(CBoardA &Board_O) {
  ZEP_OPERATION;
  Board_O.DestroyDrvIF();
  return 0;
}
