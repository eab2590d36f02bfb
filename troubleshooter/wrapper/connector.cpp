/*
 * Reads and writes the properties of one board channel. The typed accessors choose a property id
 * and its name, and the two generic methods add the connector's index and direction before calling
 * the channel-property manager.
 */
#include "wrapper/connector.h"

#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents {

unsigned int Connector::get_channel_property(unsigned int id, std::string name) const {
  return channel_properties_.get(index_, direction_, id, std::move(name));
}

void Connector::set_channel_property(unsigned int id, std::string name, unsigned int value,
                                     std::string value_text) {
  channel_properties_.set(index_, direction_, id, std::move(name), value, std::move(value_text));
}

ZEP_CHANNELTYPE Connector::type() const {
  return static_cast<ZEP_CHANNELTYPE>(get_channel_property(ZEP_CORE_CP_TYPE, to_string(ZEP_CORE_CP_TYPE)));
}

ZEP_CHANNEL_MODE Connector::mode() const {
  return static_cast<ZEP_CHANNEL_MODE>(get_channel_property(ZEP_CORE_CP_MODE, to_string(ZEP_CORE_CP_MODE)));
}

void Connector::set_mode(ZEP_CHANNEL_MODE mode) {
  set_channel_property(ZEP_CORE_CP_MODE, to_string(ZEP_CORE_CP_MODE), static_cast<unsigned int>(mode),
                       to_string(mode));
}

// Returns the whole bit field for derived classes to test with the kStatus masks: a value of 3 has
// both kStatusOverrunOrUnderrun (1) and kStatusNoSignal (2) set.
unsigned int Connector::status() const {
  return get_channel_property(ZEP_CORE_CP_STATUS, to_string(ZEP_CORE_CP_STATUS));
}

} // namespace Trelvane::Wrapper::BoardComponents
