// The override: no call in this file or any other names it but the base's.
#include "Trace.h"

struct CDerived : CBase {
  unsigned Prepare() override;
};

unsigned CDerived::Prepare() {
  DBG_ERR("Not prepared");
  return 6;
}
