#pragma once
// A board's physical channel: what it is (type, mode) through the board's
// channel-property manager. Every read goes to the board; nothing is cached.

#include "ZephrinHD.h"
#include "wrapper/channel_property_manager.h"
#include "wrapper/component_map.h"

#include <string>

namespace Trelvane::Wrapper::BoardComponents {

class Connector : public IComponent {
public:
  Connector(unsigned int index, ZEP_CHANNEL_DIRECTION direction, IChannelPropertyManager &channel_properties)
      : index_(index), direction_(direction), channel_properties_(channel_properties) {}
  ~Connector() override = default;

  unsigned int get_channel_property(unsigned int id, std::string name) const;
  void set_channel_property(unsigned int id, std::string name, unsigned int value, std::string value_text);

  ZEP_CHANNELTYPE type() const;
  ZEP_CHANNEL_MODE mode() const;
  void set_mode(ZEP_CHANNEL_MODE mode);

protected:
  // Bits of ZEP_CORE_CP_STATUS.
  static constexpr unsigned int kStatusOverrunOrUnderrun = 1u << 0;
  static constexpr unsigned int kStatusNoSignal = 1u << 1;
  unsigned int status() const;

private:
  unsigned int index_;
  ZEP_CHANNEL_DIRECTION direction_;
  IChannelPropertyManager &channel_properties_;
};

} // namespace Trelvane::Wrapper::BoardComponents
