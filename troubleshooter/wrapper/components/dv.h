#pragma once
// The DV (HDMI, DisplayPort, DVI) part of a board: DV capabilities, the
// hot-plug-detect line and DisplayPort link status of a channel (named by its
// stream type, as the core's calls take it), and the EDID presence component.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"
#include "wrapper/streams/dv_stream.h"

#include <cstdint>
#include <memory>

namespace Trelvane::Wrapper::BoardComponents {

// The hot-plug status of a TX channel: the flag, then the two values the
// core and the board's driver report, passed on unchanged.
struct HpdStatus {
  bool hot_plug = false;
  uint64_t first = 0;
  uint64_t second = 0;
};

namespace DvComponents {

class Edid : public IComponent {
public:
  Edid(IHandleManager &handles, ICapabilityManager &capabilities) : handles_(handles), capabilities_(capabilities) {}
  ~Edid() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
  [[maybe_unused]] ICapabilityManager &capabilities_;
};

} // namespace DvComponents

class Dv : public IComponent {
public:
  Dv(IHandleManager &handles, IPropertyManager &properties, ICapabilityManager &capabilities,
     std::unique_ptr<IComponentMap> components)
      : handles_(handles), properties_(properties), capabilities_(capabilities), components_(std::move(components)) {}
  ~Dv() override = default;

  bool supports_dvi_a() const;
  bool supports_dvi_d() const;
  bool supports_dvi_d_dual() const;
  bool supports_hdmi() const;
  bool supports_audio_handling() const;
  bool supports_hdmi_2_0() const;
  bool supports_hpd_control() const;
  bool supports_hdr_signaling() const;
  // Bits 2, 3 and 4 of the RX status kinds the board reports.
  bool supports_cable_plug_detection() const;
  bool supports_link_error_detection() const;
  bool supports_unsupported_format_detection() const;

  // The core takes only RX stream types for set_hpd_state and only TX ones
  // for hpd_status; it refuses the others.
  ZEP_DV_HPDSTATE hpd_state(ZEP_STREAMTYPE type);
  void set_hpd_state(ZEP_STREAMTYPE type, ZEP_DV_HPDSTATE state);
  HpdStatus hpd_status(ZEP_STREAMTYPE type) const;
  // The DisplayPort link status record of a channel, as the core fills it.
  _ZEP_DV_DPLINKSTATUS dp_link_status(ZEP_STREAMTYPE type) const;

  // A new stream of the board; the stream object owns its handle.
  DvStream open_stream(ZEP_STREAMTYPE type, ZEP_DV_STREAMPROCMODE mode);

  bool has_edid() const { return has_component<DvComponents::Edid>(*components_); }
  DvComponents::Edid &edid() { return get_component<DvComponents::Edid>(*components_); }

private:
  bool capability(ZEP_DV_BOARD_CAPABILITY id) const;
  bool rx_status_bit(unsigned int bit) const;

  IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
  ICapabilityManager &capabilities_;
  std::unique_ptr<IComponentMap> components_;
};

} // namespace Trelvane::Wrapper::BoardComponents
