#pragma once
// The ASI part of a board: ASI capabilities, clock source and external clock,
// the board's system time clock, and the GPIO presence component. Every
// query goes to the board.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"
#include "wrapper/streams/asi_stream.h"

#include <memory>

namespace Trelvane::Wrapper::BoardComponents {

namespace AsiComponents {

class Gpio : public IComponent {
public:
  explicit Gpio(IHandleManager &handles) : handles_(handles) {}
  ~Gpio() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
};

} // namespace AsiComponents

class Asi : public IComponent {
public:
  Asi(IHandleManager &handles, IPropertyManager &properties, ICapabilityManager &capabilities,
      std::unique_ptr<IComponentMap> components)
      : handles_(handles), properties_(properties), capabilities_(capabilities), components_(std::move(components)) {}
  ~Asi() override = default;

  bool supports_byte_and_packet_modes() const;
  bool supports_polarity_configuration() const;
  bool supports_online_high_precision_tx_bitrate() const;
  bool supports_local_clock_source() const;
  bool supports_external_clock_source() const;
  unsigned int maximum_bitrate_supported() const;

  ZEP_ASI_CLOCKSOURCE clock_source() const;
  void set_clock_source(ZEP_ASI_CLOCKSOURCE source);
  bool valid_clock() const;
  bool external_clock() const;
  void enable_external_clock();
  void disable_external_clock();
  // The board's system time clock now, as the core fills the record.
  ZEP_ASI_TIMESTAMP system_time_clock() const;

  // A new stream of the board; the stream object owns its handle.
  AsiStream open_stream(ZEP_STREAMTYPE type, ZEP_ASI_STREAMPROCMODE mode);

  bool has_gpio() const { return has_component<AsiComponents::Gpio>(*components_); }
  AsiComponents::Gpio &gpio() { return get_component<AsiComponents::Gpio>(*components_); }

private:
  bool capability(ZEP_ASI_BOARD_CAPABILITY id) const;

  IHandleManager &handles_;
  IPropertyManager &properties_;
  ICapabilityManager &capabilities_;
  std::unique_ptr<IComponentMap> components_;
};

} // namespace Trelvane::Wrapper::BoardComponents
