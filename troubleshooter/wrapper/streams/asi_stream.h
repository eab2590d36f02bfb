#pragma once
// The DVB-ASI stream kind: ASI stream properties, the receive PID filter,
// and ASI slots (which have no components).

#include "wrapper/slots/asi_slot.h"
#include "wrapper/streams/stream.h"

#include <array>

namespace Trelvane::Wrapper {

class AsiStream : public Stream {
public:
  AsiStream(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
            std::unique_ptr<IComponentMap> components, ZEP_STREAMTYPE type)
      : Stream(std::move(handles), std::move(properties), std::move(components), type) {}
  AsiStream(AsiStream &&) noexcept = default;
  ~AsiStream() override = default;

  ZEP_ASI_TSPACKETTYPE packet_type() const;
  void set_packet_type(ZEP_ASI_TSPACKETTYPE type);
  unsigned int buffer_size() const;
  void set_buffer_size(unsigned int size);
  unsigned int bitrate() const;
  void set_bitrate(unsigned int bitrate);
  ZEP_ASI_BITRATESOURCE bitrate_source() const;
  void set_bitrate_source(ZEP_ASI_BITRATESOURCE source);
  bool backup_bitrate() const;
  void enable_backup_bitrate();
  void disable_backup_bitrate();
  ZEP_ASI_BRINTPERIOD bitrate_integration_period() const;
  void set_bitrate_integration_period(ZEP_ASI_BRINTPERIOD period);
  unsigned int allowed_bitrate_variation() const;
  void set_allowed_bitrate_variation(unsigned int variation);
  bool rx_timestamp() const;
  void enable_rx_timestamp();
  void disable_rx_timestamp();
  // Byte mode and packet mode are the two settings of one property.
  bool byte_mode() const;
  void enable_byte_mode();
  bool packet_mode() const;
  void enable_packet_mode();
  ZEP_ASI_POLARITY polarity() const;
  void set_polarity(ZEP_ASI_POLARITY polarity);
  // Two 32-bit properties, the most significant half first.
  unsigned long long high_precision_bitrate() const;
  void set_high_precision_bitrate(unsigned long long bitrate);
  bool local_clock_source() const;
  void enable_local_clock_source();
  void disable_local_clock_source();

  // The PIDs a receive stream keeps, up to the first -1.
  void set_pid_filter(const std::array<int, 256> &pids);
  void disable_pid_filter();

  std::unique_ptr<Slot> create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) override;

protected:
  unsigned int buffer_type_count() const override { return NB_ZEP_ASI_BUFFERTYPE; }
};

} // namespace Trelvane::Wrapper
