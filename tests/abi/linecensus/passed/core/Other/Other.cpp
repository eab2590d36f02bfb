// A helper of the same name in another folder, called from its own file
// only: its lines carry its own callers' names, not the other's.
#include "../Trace.h"

static unsigned CheckPlan(const char *pName_c) {
  DBG_ERR_AS(pName_c, "No other plan");
  return 6;
}

unsigned Preload() {
  ZEP_OPERATION;
  return CheckPlan(__func__);
}
