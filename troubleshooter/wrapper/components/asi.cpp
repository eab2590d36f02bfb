/*
 * Offers a board's ASI features as typed calls over the capability manager, the property manager
 * and the board handle. Capabilities and properties are read from the core at each call, with
 * to_string supplying the name for failure messages, and nothing is cached here. The system time
 * and new streams need the handle itself and so go through the handle manager.
 */
#include "wrapper/components/asi.h"

#include "wrapper/error.h"
#include "wrapper/streams/open_stream.h"
#include "wrapper/to_string.h"

namespace Trelvane::Wrapper::BoardComponents {

namespace {
// Bit 0 of ZEP_ASI_BP_CLK_STATUS set: the clock is not valid.
constexpr unsigned int kClockInvalid = 1u << 0;
} // namespace

// Shared by the yes/no queries: any nonzero capability value counts as supported.
bool Asi::capability(ZEP_ASI_BOARD_CAPABILITY id) const { return capabilities_.get(id, to_string(id)) != 0; }

bool Asi::supports_byte_and_packet_modes() const { return capability(ZEP_ASI_BOARD_CAP_BYTE_VS_PACKET_MODE_SEL); }
bool Asi::supports_polarity_configuration() const { return capability(ZEP_ASI_BOARD_CAP_POLARITY); }
bool Asi::supports_online_high_precision_tx_bitrate() const {
  return capability(ZEP_ASI_BOARD_CAP_ONLINE_HIGH_PRECISION_TX_BITRATE);
}
bool Asi::supports_local_clock_source() const { return capability(ZEP_ASI_BOARD_CAP_LOCAL_CLK); }
bool Asi::supports_external_clock_source() const { return capability(ZEP_ASI_BOARD_CAP_EXT_CLK_SRC); }
unsigned int Asi::maximum_bitrate_supported() const {
  // Reads the manager directly, because capability() would reduce the number to true or false.
  return capabilities_.get(ZEP_ASI_BOARD_CAP_BITRATE_MAX, to_string(ZEP_ASI_BOARD_CAP_BITRATE_MAX));
}

ZEP_ASI_CLOCKSOURCE Asi::clock_source() const {
  return static_cast<ZEP_ASI_CLOCKSOURCE>(properties_.get(ZEP_ASI_BP_CLK_SOURCE, to_string(ZEP_ASI_BP_CLK_SOURCE)));
}

void Asi::set_clock_source(ZEP_ASI_CLOCKSOURCE source) {
  // The core receives the numeric value; the text of the source is for the failure message.
  properties_.set(ZEP_ASI_BP_CLK_SOURCE, to_string(ZEP_ASI_BP_CLK_SOURCE), static_cast<unsigned int>(source),
                  to_string(source));
}

bool Asi::valid_clock() const {
  // Only bit 0 decides: a status of 0 or 2 means a valid clock, 1 or 3 an invalid one.
  return (properties_.get(ZEP_ASI_BP_CLK_STATUS, to_string(ZEP_ASI_BP_CLK_STATUS)) & kClockInvalid) == 0;
}

bool Asi::external_clock() const {
  return properties_.get(ZEP_ASI_BP_EXTCLK1_ENABLE, to_string(ZEP_ASI_BP_EXTCLK1_ENABLE)) != 0;
}

void Asi::enable_external_clock() {
  // Writes 1 to the same property that external_clock() tests for nonzero; disabling writes 0.
  properties_.set(ZEP_ASI_BP_EXTCLK1_ENABLE, to_string(ZEP_ASI_BP_EXTCLK1_ENABLE), 1, to_string(true));
}

void Asi::disable_external_clock() {
  properties_.set(ZEP_ASI_BP_EXTCLK1_ENABLE, to_string(ZEP_ASI_BP_EXTCLK1_ENABLE), 0, to_string(false));
}

ZEP_ASI_TIMESTAMP Asi::system_time_clock() const {
  ZEP_ASI_TIMESTAMP stc{};
  api_error_to_exception(ZEP_GetSTC(handles_.get(), &stc), "Failed to get system time clock");
  return stc;
}

AsiStream Asi::open_stream(ZEP_STREAMTYPE type, ZEP_ASI_STREAMPROCMODE mode) {
  // The type is needed twice, to set up the new stream and to build the AsiStream from it. The
  // local helper is destroyed on leaving, also when build throws.
  NewStream stream(handles_, type, mode);
  return stream.build<AsiStream>(type);
}

} // namespace Trelvane::Wrapper::BoardComponents
