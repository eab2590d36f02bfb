/*
 * Implements the DV side of a board: capability questions, hot-plug-detect and DisplayPort link
 * calls, and the opening of DV streams. Yes-or-no answers come from the capability manager, while
 * the HPD and link calls pass the board handle straight to the core and turn its error codes into
 * exceptions. Opening a stream builds a new handle with its own managers, fills its component map
 * through the installed DV creator, and only then makes the stream object.
 */
#include "wrapper/components/dv.h"

#include "wrapper/error.h"
#include "wrapper/streams/open_stream.h"
#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents {

bool Dv::capability(ZEP_DV_BOARD_CAPABILITY id) const { return capabilities_.get(id, to_string(id)) != 0; }

// One capability value packs several status kinds, so a single mask serves the three detection
// queries. The bit number must stay below 32, since a larger shift is undefined.
bool Dv::rx_status_bit(unsigned int bit) const {
  unsigned int mask =
      capabilities_.get(ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS, to_string(ZEP_DV_BOARD_CAP_CHANNEL_RX_STATUS));
  // With a mask of 0x0C, bits 2 and 3 give true (cable plug, link error) and bit 4 gives false
  // (unsupported format).
  return ((mask >> bit) & 1u) != 0;
}

bool Dv::supports_dvi_a() const { return capability(ZEP_DV_BOARD_CAP_DVI_A); }
bool Dv::supports_dvi_d() const { return capability(ZEP_DV_BOARD_CAP_DVI_D); }
bool Dv::supports_dvi_d_dual() const { return capability(ZEP_DV_BOARD_CAP_DVI_D_DUAL); }
bool Dv::supports_hdmi() const { return capability(ZEP_DV_BOARD_CAP_HDMI); }
bool Dv::supports_audio_handling() const { return capability(ZEP_DV_BOARD_CAP_AUDIO); }
bool Dv::supports_hdmi_2_0() const { return capability(ZEP_DV_BOARD_CAP_HDMI_TMDS600); }
bool Dv::supports_hpd_control() const { return capability(ZEP_DV_BOARD_CAP_HPD_CONTROL); }
bool Dv::supports_hdr_signaling() const { return capability(ZEP_DV_BOARD_CAP_HDR_SIGNALING); }
bool Dv::supports_cable_plug_detection() const { return rx_status_bit(2); }
bool Dv::supports_link_error_detection() const { return rx_status_bit(3); }
bool Dv::supports_unsupported_format_detection() const { return rx_status_bit(4); }

ZEP_DV_HPDSTATE Dv::hpd_state(ZEP_STREAMTYPE type) {
  ZEP_DV_HPDSTATE state = ZEP_DV_HPDSTATE_DISABLE;
  api_error_to_exception(ZEP_GetHPDStateEx(handles_.get(), type, &state), "Failed to get HPD state");
  return state;
}

void Dv::set_hpd_state(ZEP_STREAMTYPE type, ZEP_DV_HPDSTATE state) {
  api_error_to_exception(ZEP_SetHPDStateEx(handles_.get(), type, state), "Failed to set HPD state");
}

HpdStatus Dv::hpd_status(ZEP_STREAMTYPE type) const {
  // The core writes a 32-bit flag, so it goes through a local and becomes the bool below; any
  // non-zero value counts as hot plug.
  uint32_t state = 0;
  HpdStatus status;
  api_error_to_exception(ZEP_GetHPDStatusEx(handles_.get(), type, &state, &status.first, &status.second),
                         "Failed to get HPD status");
  status.hot_plug = state != 0;
  return status;
}

_ZEP_DV_DPLINKSTATUS Dv::dp_link_status(ZEP_STREAMTYPE type) const {
  _ZEP_DV_DPLINKSTATUS status{};
  api_error_to_exception(ZEP_GetDPLinkStatusEx(handles_.get(), type, &status), "Failed to get DP link status");
  return status;
}

DvStream Dv::open_stream(ZEP_STREAMTYPE type, ZEP_DV_STREAMPROCMODE mode) {
  NewStream stream(handles_, type, mode);
  // These managers belong to the new stream, not to this board object, so the components refer to
  // the stream's handle.
  IHandleManager &H = stream.handles();
  IPropertyManager &P = stream.properties();
  IComponentMap &map = stream.components();
  const IStreamDvComponentCreator &creator = *ComponentCreatorsManager::instance().stream_dv_creator;
  push_component(map, creator.thumbnail(mode, P));
  push_component(map, creator.audio(mode, H));
  push_component(map, creator.avi(H));
  push_component(map, creator.edid(H, P));
  push_component(map, creator.hdr(H));
  push_component(map, creator.vs(H));
  return stream.build<DvStream>(type, mode);
}

} // namespace Trelvane::Wrapper::BoardComponents
