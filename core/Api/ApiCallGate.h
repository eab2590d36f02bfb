#pragma once
// The gate every framed call passes: each thread says in a word of its own
// whether it runs a call (no call shares anything with the calls of other
// threads), so that the library object is torn down only when none of them
// runs any more. A call that arrives while the object is torn down waits at
// the gate until that is over (it then finds the library gone and its
// handles closed). Calls nested in a call already inside pass at once.
//
// Thread class: thread-safe. The state is made once and never destroyed, so
// that calls still running while the process exits find it.

#include "Repository/Dbg/CallText.h"

#include <cstdint>

namespace Trelvane {
namespace Api {

class CApiCallGate {
public:
  CApiCallGate();
  ~CApiCallGate();
  CApiCallGate(const CApiCallGate &) = delete;
  CApiCallGate &operator=(const CApiCallGate &) = delete;
};

// Closes the gate and waits up to Timeout_UL ms for the calls of other
// threads to leave: true when they did. The gate stays closed until
// OpenApiCallGate, and the calling thread's own calls pass it meanwhile.
bool CloseApiCallGate(uint32_t TimeoutMs_UL);
void OpenApiCallGate();

} // namespace Api
} // namespace Trelvane

// The start of an exported call that keeps no frame: it passes the gate like
// a framed call (so it counts as running and its handles are entered), and
// its error text starts empty unless it runs inside another call.
#define ZEP_UNFRAMED_CALL                                                                                      \
  const ::Trelvane::Api::CApiCallGate ZepApiGate_O;                                                           \
  ::Trelvane::Dbg::StartUnframedCall()
