/*
 * Adds an underrun test to the common connector; index, direction and channel properties go
 * unchanged to the base class.
 */
#pragma once
// A transmit channel of a board.

#include "wrapper/connector.h"

namespace Trelvane::Wrapper::BoardComponents {

class TxConnector : public Connector {
public:
  TxConnector(unsigned int index, ZEP_CHANNEL_DIRECTION direction, IChannelPropertyManager &channel_properties)
      : Connector(index, direction, channel_properties) {}
  ~TxConnector() override = default;

  bool underrun() const;
};

} // namespace Trelvane::Wrapper::BoardComponents
