#pragma once
// The ST 2022-6 protocol part of an IP board.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"
#include "wrapper/streams/st2022_stream.h"

namespace Trelvane::Wrapper::BoardComponents::IpComponents {

class Ip2022 : public IComponent {
public:
  Ip2022(IHandleManager &handles, IPropertyManager &properties, ICapabilityManager &capabilities)
      : handles_(handles), properties_(properties), capabilities_(capabilities) {}
  ~Ip2022() override = default;

  bool supports_st2022_5() const;
  bool supports_st2022_6() const;
  bool supports_st2022_7() const;

  // A new ST 2022-6 stream of the board; the stream object owns its handle.
  Ip2022Stream open_stream(ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode);

private:
  IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
  ICapabilityManager &capabilities_;
};

} // namespace Trelvane::Wrapper::BoardComponents::IpComponents
