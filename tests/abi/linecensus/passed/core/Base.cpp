// A virtual step whose override is in another file: the call here runs it.
#include "Trace.h"

struct CBase {
  virtual unsigned Prepare();
  unsigned Preload();
};

unsigned CBase::Prepare() { return 0; }

unsigned CBase::Preload() {
  ZEP_OPERATION;
  return Prepare();
}
