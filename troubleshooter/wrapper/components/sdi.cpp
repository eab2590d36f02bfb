/*
 * Answers questions about the board's SDI abilities and opens SDI streams. The yes/no capability
 * queries share one template that reads the capability manager, while the availability checks call
 * the core library directly with the board's handle and turn a failing call into an exception.
 * Opening a stream fills a NewStream with components, first the set that ST 2022-6 streams also
 * use and then the VBI part, and finally builds the SdiStream from it.
 */
#include "wrapper/components/sdi.h"

#include "wrapper/error.h"
#include "wrapper/streams/open_stream.h"
#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents {

// The id keeps its own type, so to_string and the manager's get are resolved for the enumeration
// it belongs to. Any non-zero value counts as supported.
template <typename Id> bool Sdi::capability(Id id) const { return capabilities_.get(id, to_string(id)) != 0; }

bool Sdi::supports_12g_dynamic_bi_directional_configuration() const {
  return capability(ZEP_CORE_BOARD_CAP_12G_BIDIR_DYNAMIC);
}
bool Sdi::supports_all_anc_playlists() const { return capability(ZEP_SDI_BOARD_CAP_ALL_ANC_PLAYLISTS); }
bool Sdi::supports_hdr_signaling() const { return capability(ZEP_SDI_BOARD_CAP_HDR_SIGNALING); }
bool Sdi::supports_simultaneous_processed_and_raw_capture() const {
  return capability(ZEP_SDI_BOARD_CAP_PROCESSED_AND_RAW_CAPTURE);
}
bool Sdi::supports_simultaneous_eu_and_us_transmission() const {
  return capability(ZEP_SDI_BOARD_CAP_SIMULTANEOUS_EU_US_TRANSMISSION);
}
bool Sdi::supports_anc_into_swz_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_ANC_INTO_SWZ);
}
bool Sdi::supports_corrupted_anc_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_CORRUPTED_ANC);
}
bool Sdi::supports_corrupted_sync_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_CORRUPTED_SYNC);
}
bool Sdi::supports_crc_edf_error_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_CRC_EDF_ERR);
}
bool Sdi::supports_invalid_line_number_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_INVALID_LINE_NB);
}
bool Sdi::supports_missing_sync_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_MISSING_SYNC);
}
bool Sdi::supports_out_of_range_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_OUT_OF_RANGE);
}
bool Sdi::supports_parasite_sync_status_detection() const {
  return capability(ZEP_SDI_BOARD_CAP_RX_STATUS_PARASITE_SYNC);
}
bool Sdi::supports_genlock_selection() const { return capability(ZEP_CORE_BOARD_CAP_GENLOCK_SELECTION); }
// Passes the number through as it is; capability() would reduce it to a bool.
unsigned int Sdi::maximum_supported_number_of_streams_to_couple() const {
  return capabilities_.get(ZEP_SDI_BOARD_CAP_COUPLED_STREAMS, to_string(ZEP_SDI_BOARD_CAP_COUPLED_STREAMS));
}

// A failing call throws before capable is looked at, so false means that the query succeeded and
// the answer was no.
bool Sdi::is_available(ZEP_STREAMTYPE type, ZEP_VIDEOSTANDARD standard) const {
  int32_t capable = 0;
  api_error_to_exception(ZEP_GetBoardCapSDIVideoStandard(handles_.get(), type, standard, &capable),
                         "Failed to check if video standard is available");
  return capable != 0;
}

// Picked over the video standard check by the type of the second argument; failures throw in the
// same way.
bool Sdi::is_available(ZEP_STREAMTYPE type, ZEP_INTERFACE value) const {
  int32_t capable = 0;
  api_error_to_exception(ZEP_GetBoardCapSDIInterface(handles_.get(), type, value, &capable),
                         "Failed to check if interface is available");
  return capable != 0;
}

SdiStream Sdi::open_stream(ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode) {
  // With the board capabilities, read only while the creators run.
  NewStream stream(handles_, type, mode, true);
  // These capabilities come from the NewStream, not from the member capabilities_.
  ICapabilityManager &capabilities = stream.capabilities();
  push_sdi_stream_components(stream, type, mode, capabilities);
  const IStreamSdiComponentCreator &creator = *ComponentCreatorsManager::instance().stream_sdi_creator;
  // The VBI part is what an SDI stream has beyond the components pushed above, which
  // Ip2022::open_stream shares.
  push_component(stream.components(), creator.vbi(mode, stream.handles(), stream.properties()));
  // Comes last, once the component map has been filled.
  return stream.build<SdiStream>(type, mode);
}

} // namespace Trelvane::Wrapper::BoardComponents
