#pragma once
// What a call's error text starts with, and what the questions asked on its
// way leave in it.

#include "Repository/Dbg/ErrorStack.h"

namespace Trelvane {
namespace Dbg {

// The start of an exported call that has no API frame (the internal calls):
// its text starts empty, as the frame empties a framed call's, unless it
// runs inside another of the library's calls (the library uses some of them
// on its way), whose lines stay.
void StartUnframedCall();

// A capability question asked on the way of a call: its answer alone. The
// refusal a board writes for it is taken back, so a call that goes on and
// fails for another reason is not explained by the question's line; where
// the answer refuses the call, the caller writes the cause.
template <typename Object, typename Class, typename Answer>
Answer AskQuietly(Object *pObject, Answer (Class::*pQuestion)()) {
  CExpectedRefusals Question_O;
  return (pObject->*pQuestion)();
}

} // namespace Dbg
} // namespace Trelvane
