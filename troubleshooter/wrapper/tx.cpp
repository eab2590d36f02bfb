/*
 * Reads the combined overrun/underrun status bit as an underrun for a transmit channel.
 */
#include "wrapper/tx.h"

namespace Trelvane::Wrapper::BoardComponents {

bool TxConnector::underrun() const { return (status() & kStatusOverrunOrUnderrun) != 0; }

} // namespace Trelvane::Wrapper::BoardComponents
