// Helpers naming their lines after the name their callers pass, and lines
// whose message leads with an operation's name.
#include "Trace.h"

unsigned CheckPlan(const char *pName_c) {
  DBG_ERR_AS(pName_c, "No plan");
  return 6;
}

// The name left out: the declaration's default gives the caller's.
unsigned Refuse(const char *pCaller_c) {
  DBG_ERR_AS(pCaller_c, "Refused");
  return 6;
}

// A line naming the operation running, led by the name it is given.
unsigned Availability(const char *pCall_c) {
  DBG_ERR("%s -> not available", pCall_c);
  return 6;
}

// A step handed on as a template argument: what takes it runs it.
unsigned Checked() {
  DBG_ERR("Not checked");
  return 6;
}

template <unsigned (*Work)()> unsigned RunStep() { return Work(); }

// "%s failed" with the name its caller gives: a literal there names a step
// that failed, not the operation.
unsigned Failed(const char *pName_c) {
  DBG_ERR("%s failed", pName_c);
  return 0;
}
