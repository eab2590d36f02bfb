// The operations: each passes a name on, one of them another operation's.
#include "Trace.h"

unsigned CheckPlan(const char *pName_c);
unsigned Availability(const char *pCall_c);

unsigned Open() {
  ZEP_OPERATION;
  return CheckPlan(__func__) + Availability("Close") + Failed("Fill");
}

unsigned Close() {
  ZEP_OPERATION;
  return CheckPlan("Close") + Availability(__func__) + RunStep<Checked>();
}

// The file's own wrapper: its qualified call reaches the helper, not itself.
static unsigned Refuse(const char *pCaller_c = __builtin_FUNCTION()) { return ::Refuse(pCaller_c); }

unsigned Fill() {
  ZEP_OPERATION;
  return Refuse();
}

unsigned Preload() {
  ZEP_OPERATION;
  DBG_ERR("%s -> source not supported", "Fill");
  DBG_ERR("%s fails", "Fill");
  return 6;
}
