#pragma once
// The ST 2110 protocol part of an IP board.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"
#include "wrapper/streams/st2110_stream.h"

namespace Trelvane::Wrapper::BoardComponents::IpComponents {

class Ip2110 : public IComponent {
public:
  Ip2110(IHandleManager &handles, IPropertyManager &properties, ICapabilityManager &capabilities)
      : handles_(handles), properties_(properties), capabilities_(capabilities) {}
  ~Ip2110() override = default;

  bool supports_st2110_10() const;
  bool supports_st2110_20() const;
  bool supports_st2110_30() const;
  bool supports_st2110_40() const;
  unsigned int maximum_supported_onboard_buffer_audio_sample_depth() const;

  // A new ST 2110 stream of the board; the stream object owns its handle.
  Ip2110Stream open_stream(ZEP_STREAMTYPE type, ZEP_ST2110_STREAMPROCMODE mode);

private:
  bool capability(ZEP_IP_BOARD_CAPABILITY id) const;

  IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
  ICapabilityManager &capabilities_;
};

} // namespace Trelvane::Wrapper::BoardComponents::IpComponents
