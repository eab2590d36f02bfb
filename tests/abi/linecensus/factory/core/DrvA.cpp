// The interface's constructor and its base's destructor write a line under
// the operation that makes or frees the interface.
#include "Trace.h"

namespace Drv_NS {
CDrvA::CDrvA() { DBG_ERR("Cannot map the registers"); }
CDrvBase::~CDrvBase() { DBG_ERR("Cannot unmap the registers"); }
} // namespace Drv_NS
