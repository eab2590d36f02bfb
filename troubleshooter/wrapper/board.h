/*
 * Gives callers one movable object per board: plain values come from the property and capability
 * managers, optional features come as components out of a map. The static functions work from a
 * board index alone, and open turns such an index into a Board. From then on a has_ function asks
 * the map whether a component is there, and its partner without the prefix hands out a reference
 * to it, so callers ask first and fetch second. The components work through the managers held
 * beside them, which is why member order and move behaviour matter here.
 */
#pragma once
// One open board as an object. It owns the board handle from a successful
// open to its destruction, reads and writes board properties and
// capabilities through its managers, and holds the board's features as
// components, which the board creator chose when the board was opened.
//
// Lifecycle: Board::open returns it open; the destructor runs the on-close
// callback, closes the handle, then destroys the components before the
// managers they refer to. A moved-from board closes nothing. Used from one
// thread at a time.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/channel_property_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/component_version.h"
#include "wrapper/components/asi.h"
#include "wrapper/components/dv.h"
#include "wrapper/components/ip.h"
#include "wrapper/components/sdi.h"
#include "wrapper/handle_manager.h"
#include "wrapper/keyer.h"
#include "wrapper/presence.h"
#include "wrapper/property_manager.h"
#include "wrapper/rx.h"
#include "wrapper/tx.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Trelvane::Wrapper {

// A board's timecode input as the core library reads it.
struct TimecodeInformation {
  ZEP_TIMECODE timecode{};
  float frame_rate = 0.0f;
  // Starts false with a rate of 0, so a default-made value reads as an input without lock.
  bool locked = false;
};

class Board {
public:
  using OnClose = std::function<void(Board &)>;
  class Hidden;

  static unsigned int count();
  // The default callback is an empty function. Calling an empty std::function throws, so it has to
  // be tested before it is run.
  static Board open(unsigned int index, OnClose on_close = OnClose());
  // By board index, without an open board. An update runs only while no
  // other handle is open on any device; the progress function may be null.
  static void update(unsigned int index, const std::vector<unsigned char> &image, void (*progress)(unsigned int));
  // The board's configuration set (ZEP_CORE_BRD_CONFIG_SET; 0 for a model
  // that has none).
  static uint32_t config(unsigned int index);
  static void set_config(unsigned int index, ZEP_BRD_CONFIG config);

  // Takes ownership of everything passed in. The components must have been built on these same
  // managers, since they refer to them and not to the Board.
  Board(unsigned int index, std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
        std::unique_ptr<IChannelPropertyManager> channel_properties,
        std::unique_ptr<ICapabilityManager> capabilities, std::unique_ptr<IComponentMap> components,
        OnClose on_close);
  // Member-wise moving is enough here: the managers and the map live on the heap, so their
  // addresses stay the same and the components' references to the managers stay valid in the new
  // Board.
  Board(Board &&other) noexcept = default;
  // Not defaulted, unlike the move constructor. A member-wise assignment would replace the members
  // in declaration order and so destroy the old managers while the old components still refer to
  // them.
  Board &operator=(Board &&other) noexcept;
  // A copy would be a second owner of the same handle, which would then be closed twice.
  Board(const Board &) = delete;
  Board &operator=(const Board &) = delete;
  ~Board();

  // Answers from the stored number without touching the board. A move copies the number, so the
  // moved-from board still reports it.
  unsigned int index() const { return index_; }
  std::string name() const;
  std::string driver_version() const;
  std::string pcie_identifier() const;
  std::string serial_number() const;

  unsigned int reference_count() const;
  bool setup_locked() const;
  void lock_setup();
  void unlock_setup();
  ZEP_BOARDTYPE type() const;
  bool low_profile() const;
  unsigned int temperature() const;
  bool is_bidirectional() const;
  unsigned int product_version() const;
  unsigned int address() const;
  unsigned int numa_node() const;
  std::pair<ZEP_BUSTYPE, unsigned int> pcie() const;
  ZEP_SYSTEM_TIME_CLK_TYPE system_time_clock() const;
  void set_system_time_clock(ZEP_SYSTEM_TIME_CLK_TYPE value);
  ZEP_MRRS mrrs() const;
  void set_mrrs(ZEP_MRRS value);
  unsigned int low_latency_anc_block_size() const;
  void set_low_latency_anc_block_size(unsigned int value);
  unsigned int number_of_rx() const;
  unsigned int number_of_tx() const;
  unsigned int channel_availability_mask() const;

  // This one returns a number; the supports_ functions after it reduce a capability to yes or no.
  unsigned int number_of_supported_gpios() const;
  bool supports_hardware_timestamp() const;
  bool supports_27mhz_timestamp() const;
  bool supports_clock_adjust() const;
  bool supports_mrrs_configuration() const;
  bool supports_temperature_monitoring() const;
  bool supports_bi_directional_configuration() const;
  bool supports_dynamic_bi_directional_configuration() const;
  bool supports_delay_line() const;
  bool supports_field_merging() const;
  bool supports_field_mode() const;
  bool supports_frame_accuracy_type_zento() const;
  bool supports_frame_accuracy_type_pcsync() const;
  bool supports_frame_decimation() const;
  bool supports_hdmi_monitoring() const;
  bool supports_input_color_space_conversion() const;
  bool supports_output_color_space_conversion() const;
  bool supports_line_padding() const;
  bool supports_low_latency() const;
  bool supports_ltc_companion_card() const;
  bool supports_onboard_ltc() const;
  bool supports_per_channel_tx_offset() const;
  bool supports_rx_phase_measurement() const;
  bool supports_thumbnails() const;
  bool supports_configurable_thumbnails() const;
  bool supports_thumbnails_frame_decimation() const;
  bool supports_watchdog_loopback() const;

  int64_t get_27mhz_timestamp() const;
  std::pair<int64_t, uint32_t> get_hardware_timestamp() const;
  void set_bidirectional_config(unsigned int config);
  bool detect_companion_card(ZEP_COMPANION_CARD_TYPE type);
  TimecodeInformation timecode(ZEP_TIMECODE_SOURCE source);
  bool buffer_packing_available(ZEP_BUFFERPACKING packing) const;
  bool tick_event_source_available(ZEP_TIMER_SOURCE source) const;

  // Channel numbers start at 0: for four RX channels the creator builds connectors 0 to 3. The
  // has_ functions are const and the accessors are not, so a const Board can tell that a feature
  // exists but cannot hand it out.
  bool has_rx(unsigned int n) const { return has<BoardComponents::RxConnector>(n); }
  // The reference points into the component map, so it survives a move of the Board but not its
  // destruction.
  BoardComponents::RxConnector &rx(unsigned int n) { return get<BoardComponents::RxConnector>(n); }
  bool has_tx(unsigned int n) const { return has<BoardComponents::TxConnector>(n); }
  BoardComponents::TxConnector &tx(unsigned int n) { return get<BoardComponents::TxConnector>(n); }
  bool has_asi() const { return has<BoardComponents::Asi>(); }
  BoardComponents::Asi &asi() { return get<BoardComponents::Asi>(); }
  bool has_dv() const { return has<BoardComponents::Dv>(); }
  BoardComponents::Dv &dv() { return get<BoardComponents::Dv>(); }
  bool has_ip() const { return has<BoardComponents::Ip>(); }
  BoardComponents::Ip &ip() { return get<BoardComponents::Ip>(); }
  // Independent of has_asi: a channel of a combined type such as 3G/ASI makes the creator build
  // both the SDI and the ASI component.
  bool has_sdi() const { return has<BoardComponents::Sdi>(); }
  BoardComponents::Sdi &sdi() { return get<BoardComponents::Sdi>(); }
  bool has_clock_reconstruction() const { return has<BoardComponents::ClockReconstruction>(); }
  BoardComponents::ClockReconstruction &clock_reconstruction() { return get<BoardComponents::ClockReconstruction>(); }
  // The creator builds the FPGA, ARM and SCP version components without a presence check, so
  // finding one here does not prove that the board has that chip.
  bool has_fpga() const { return has<BoardComponents::FpgaVersion>(); }
  BoardComponents::FpgaVersion &fpga() { return get<BoardComponents::FpgaVersion>(); }
  bool has_arm() const { return has<BoardComponents::ArmVersion>(); }
  BoardComponents::ArmVersion &arm() { return get<BoardComponents::ArmVersion>(); }
  bool has_scp() const { return has<BoardComponents::ScpVersion>(); }
  BoardComponents::ScpVersion &scp() { return get<BoardComponents::ScpVersion>(); }
  bool has_fan() const { return has<BoardComponents::Fan>(); }
  BoardComponents::Fan &fan() { return get<BoardComponents::Fan>(); }
  bool has_keyer(unsigned int n) const { return has<BoardComponents::Keyer>(n); }
  BoardComponents::Keyer &keyer(unsigned int n) { return get<BoardComponents::Keyer>(n); }
  // The three loopback kinds are separate component types, each with its own count and its own
  // numbering from 0.
  bool has_passive_loopback(unsigned int n) const { return has<BoardComponents::PassiveLoopback>(n); }
  BoardComponents::PassiveLoopback &passive_loopback(unsigned int n) {
    return get<BoardComponents::PassiveLoopback>(n);
  }
  bool has_active_loopback(unsigned int n) const { return has<BoardComponents::ActiveLoopback>(n); }
  BoardComponents::ActiveLoopback &active_loopback(unsigned int n) { return get<BoardComponents::ActiveLoopback>(n); }
  bool has_firmware_loopback(unsigned int n) const { return has<BoardComponents::FirmwareLoopback>(n); }
  BoardComponents::FirmwareLoopback &firmware_loopback(unsigned int n) {
    return get<BoardComponents::FirmwareLoopback>(n);
  }
  bool has_tick_event() const { return has<BoardComponents::TickEvent>(); }
  BoardComponents::TickEvent &tick_event() { return get<BoardComponents::TickEvent>(); }
  bool has_watchdog() const { return has<BoardComponents::Watchdog>(); }
  BoardComponents::Watchdog &watchdog() { return get<BoardComponents::Watchdog>(); }
  bool has_pcie_benchmark() const { return has<BoardComponents::PcieBenchmark>(); }
  BoardComponents::PcieBenchmark &pcie_benchmark() { return get<BoardComponents::PcieBenchmark>(); }

private:
  // The component type is the key and n tells apart several of one type. Features that exist once
  // leave n at its default of 0.
  template <typename T> bool has(unsigned int n = 0) const { return has_component<T>(*components_, n); }
  template <typename T> T &get(unsigned int n = 0) { return get_component<T>(*components_, n); }
  // Only declared here, so it can be used just where its definition is visible. The template
  // parameter lets one helper serve different property enumerations.
  template <typename Id> unsigned int read(Id id) const;
  template <typename Id> bool capability(Id id) const;
  // Since it is noexcept, an exception that left it would end the program; a failure while closing
  // can therefore not reach the code that destroys a Board.
  void close() noexcept;

  unsigned int index_;
  // Members are destroyed in reverse order of declaration, so the managers must stay above the
  // component map. Moving components_ up would leave components with dangling references during
  // destruction.
  std::unique_ptr<IHandleManager> handles_;
  std::unique_ptr<IPropertyManager> properties_;
  std::unique_ptr<IChannelPropertyManager> channel_properties_;
  std::unique_ptr<ICapabilityManager> capabilities_;
  std::unique_ptr<IComponentMap> components_;
  // A moved-from std::function has an unspecified value, so it cannot tell whether a board was
  // moved from. A moved-from unique_ptr is null for certain, which makes handles_ the reliable
  // sign.
  OnClose on_close_;
};

} // namespace Trelvane::Wrapper
