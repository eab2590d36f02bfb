/*
 * Maps each ASI setting onto a stream property through the read() and write() of the base class.
 * Enum values are cast on the way out and flags are compared with zero. No setting is cached in
 * this class, so a getter asks for the value again on each call. The PID filter is not a property
 * and goes to the library directly with the stream handle.
 */
#include "wrapper/streams/asi_stream.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

ZEP_ASI_TSPACKETTYPE AsiStream::packet_type() const {
  return static_cast<ZEP_ASI_TSPACKETTYPE>(read(ZEP_ASI_SP_PACKET_TYPE));
}
void AsiStream::set_packet_type(ZEP_ASI_TSPACKETTYPE type) { write(ZEP_ASI_SP_PACKET_TYPE, type); }
unsigned int AsiStream::buffer_size() const { return read(ZEP_ASI_SP_BUFFER_SIZE); }
void AsiStream::set_buffer_size(unsigned int size) { write(ZEP_ASI_SP_BUFFER_SIZE, size); }
unsigned int AsiStream::bitrate() const { return read(ZEP_ASI_SP_BITRATE); }
void AsiStream::set_bitrate(unsigned int bitrate) { write(ZEP_ASI_SP_BITRATE, bitrate); }
ZEP_ASI_BITRATESOURCE AsiStream::bitrate_source() const {
  return static_cast<ZEP_ASI_BITRATESOURCE>(read(ZEP_ASI_SP_TX_BITRATE_SRC));
}
void AsiStream::set_bitrate_source(ZEP_ASI_BITRATESOURCE source) { write(ZEP_ASI_SP_TX_BITRATE_SRC, source); }
bool AsiStream::backup_bitrate() const { return read(ZEP_ASI_SP_BACKUP_BITRATE) != 0; }
void AsiStream::enable_backup_bitrate() { write(ZEP_ASI_SP_BACKUP_BITRATE, true); }
void AsiStream::disable_backup_bitrate() { write(ZEP_ASI_SP_BACKUP_BITRATE, false); }
ZEP_ASI_BRINTPERIOD AsiStream::bitrate_integration_period() const {
  return static_cast<ZEP_ASI_BRINTPERIOD>(read(ZEP_ASI_SP_BITRATE_INT_PERIOD));
}
void AsiStream::set_bitrate_integration_period(ZEP_ASI_BRINTPERIOD period) {
  write(ZEP_ASI_SP_BITRATE_INT_PERIOD, period);
}
unsigned int AsiStream::allowed_bitrate_variation() const { return read(ZEP_ASI_SP_ALLOWED_BITRATE_DEV); }
void AsiStream::set_allowed_bitrate_variation(unsigned int variation) {
  write(ZEP_ASI_SP_ALLOWED_BITRATE_DEV, variation);
}
bool AsiStream::rx_timestamp() const { return read(ZEP_ASI_SP_RX_TIMESTAMP) != 0; }
void AsiStream::enable_rx_timestamp() { write(ZEP_ASI_SP_RX_TIMESTAMP, true); }
void AsiStream::disable_rx_timestamp() { write(ZEP_ASI_SP_RX_TIMESTAMP, false); }
bool AsiStream::byte_mode() const { return read(ZEP_ASI_SP_BYTE_MODE) != 0; }
void AsiStream::enable_byte_mode() { write(ZEP_ASI_SP_BYTE_MODE, true); }
// The exact opposite of byte_mode(), read from the same property, so for one stored value just one
// of the two is true.
bool AsiStream::packet_mode() const { return read(ZEP_ASI_SP_BYTE_MODE) == 0; }
// Clears the byte mode flag. Each mode is left by enabling the other, so there is no disable
// method for either.
void AsiStream::enable_packet_mode() { write(ZEP_ASI_SP_BYTE_MODE, false); }
ZEP_ASI_POLARITY AsiStream::polarity() const { return static_cast<ZEP_ASI_POLARITY>(read(ZEP_ASI_SP_POLARITY)); }
void AsiStream::set_polarity(ZEP_ASI_POLARITY polarity) { write(ZEP_ASI_SP_POLARITY, polarity); }
// Joins the two halves in a 64-bit variable, because shifting a 32-bit value by 32 would be
// undefined. A most significant half of 1 and a least significant half of 705032704 give
// 4294967296 + 705032704 = 5000000000.
unsigned long long AsiStream::high_precision_bitrate() const {
  unsigned long long most = read(ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB);
  unsigned long long least = read(ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB);
  return (most << 32) | least;
}
// Splits the value the way high_precision_bitrate() joins it: 5000000000 is written as 1 and then
// 705032704. A rate below 4294967296 still writes its upper half, as 0, so no earlier upper half
// stays behind.
void AsiStream::set_high_precision_bitrate(unsigned long long bitrate) {
  write(ZEP_ASI_SP_BITRATE_HIGH_PRECISION_MSB, static_cast<unsigned int>(bitrate >> 32));
  write(ZEP_ASI_SP_BITRATE_HIGH_PRECISION_LSB, static_cast<unsigned int>(bitrate & 0xFFFFFFFFull));
}
bool AsiStream::local_clock_source() const { return read(ZEP_ASI_SP_USE_LOCAL_CLK) != 0; }
void AsiStream::enable_local_clock_source() { write(ZEP_ASI_SP_USE_LOCAL_CLK, true); }
void AsiStream::disable_local_clock_source() { write(ZEP_ASI_SP_USE_LOCAL_CLK, false); }

// Passes the PIDs on in the caller's order, through a copy in the library's element type. With
// 256, 257, -1 at the front, the stream keeps PIDs 256 and 257 and the rest of the array has no
// effect.
void AsiStream::set_pid_filter(const std::array<int, 256> &pids) {
  // The library reads at most the 256 values, stopping at the first -1.
  std::array<int32_t, 256> copy{};
  for (size_t i = 0; i < pids.size(); ++i)
    copy[i] = pids[i];
  api_error_to_exception(ZEP_SetPIDFilter(handle(), copy.data()), "Failed to set PID filter");
}

void AsiStream::disable_pid_filter() {
  // A null list is what turns the filter off; an array that starts with -1 is a different request.
  api_error_to_exception(ZEP_SetPIDFilter(handle(), nullptr), "Failed to disable PID filter");
}

std::unique_ptr<Slot> AsiStream::create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) {
  // The map stays empty because ASI slots have no components, but the slot's constructor still
  // expects one.
  return std::make_unique<AsiSlot>(std::move(slot), std::make_unique<ComponentMap>(), std::move(unlocker));
}

} // namespace Trelvane::Wrapper
