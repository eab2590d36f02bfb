/*
 * Wraps the ZEP C interface for one board in an object that owns the open handle, the managers
 * that read and write through it, and the components built on those managers. Board::open()
 * acquires the handle, builds managers and then components, and hands them all to the Board, whose
 * close() runs the user's callback and gives the handle back. Property and capability getters go
 * through the read() and capability() templates to the managers, while other calls reach the C
 * interface directly, by board index or by handle. Status codes are passed to
 * api_error_to_exception(), and the code after such a call relies on success. The components hold
 * on to managers owned by the same Board, so teardown must run from components back to handles.
 */
#include "wrapper/board.h"

#include "wrapper/board_component_creator.h"
#include "wrapper/error.h"
#include "wrapper/to_string.h"

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

namespace Trelvane::Wrapper {

using namespace BoardComponents;

namespace {

// Closes a freshly opened handle unless the board object took it over: a
// failure while building the board leaves no reference raised on it.
class OpenedHandle {
public:
  explicit OpenedHandle(void *handle) : handle_(handle) {}
  ~OpenedHandle() {
    if (handle_ != nullptr)
      ZEP_CloseBoardHandle(handle_);
  }
  // A copy would close the same handle a second time.
  OpenedHandle(const OpenedHandle &) = delete;
  OpenedHandle &operator=(const OpenedHandle &) = delete;
  // After this the destructor does nothing, and closing is the new owner's duty.
  void release() { handle_ = nullptr; }

private:
  void *handle_;
};

std::string hex_parts(const std::vector<unsigned int> &most_significant_first) {
  std::string text;
  // Eight hexadecimal digits of a 32-bit part plus the terminating zero.
  char digits[9];
  for (unsigned int part : most_significant_first) {
    // Zero padding keeps each part at eight digits, so the joined text stays unambiguous: {0x1,
    // 0xAB} gives "00000001000000AB".
    std::snprintf(digits, sizeof digits, "%08X", part);
    text += digits;
  }
  return text;
}

} // namespace

unsigned int Board::count() {
  uint32_t number = 0;
  api_error_to_exception(ZEP_GetApiInfo(nullptr, &number), "Failed to get the number of boards");
  return number;
}

// The core only reads the image.
void Board::update(unsigned int index, const std::vector<unsigned char> &image, void (*progress)(unsigned int)) {
  // The length is converted before the update starts, since the interface takes 32 bits and a
  // vector's size can be wider.
  uint32_t size = size_as_32_bits(image.size(), "Failed to update firmware");
  api_error_to_exception(ZEP_BoardFirmwareUpdate(index, const_cast<unsigned char *>(image.data()), size, progress),
                         "Failed to update firmware");
}

// This and the other static calls work by board index, so no Board has to be open.
uint32_t Board::config(unsigned int index) {
  uint32_t set = 0;
  api_error_to_exception(ZEP_GetBoardConfigSet(index, &set), "Failed to get board configuration");
  return set;
}

void Board::set_config(unsigned int index, ZEP_BRD_CONFIG config) {
  api_error_to_exception(ZEP_SetBoardConfig(index, config), "Failed to set board configuration");
}

Board Board::open(unsigned int index, OnClose on_close) {
  void *handle = nullptr;
  api_error_to_exception(ZEP_OpenBoardHandle(index, &handle, nullptr, 0), "Failed to open board handle");
  // Everything from here on can throw, from allocations to the component creators, so the guard
  // must exist before the first manager is made.
  OpenedHandle guard(handle);

  // The managers below are given a reference to this object, not to the pointer. Moving the
  // unique_ptr into the Board later leaves the object at its address, so those references stay
  // valid.
  auto handles = std::make_unique<HandleManager>(handle);
  std::unique_ptr<ICapabilityManager> capabilities = std::make_unique<BoardCapabilityManager>(*handles);
  std::unique_ptr<IPropertyManager> properties = std::make_unique<BoardPropertyManager>(*handles);
  std::unique_ptr<IChannelPropertyManager> channel_properties = std::make_unique<ChannelPropertyManager>(*handles);
  // Declared after the managers: on failure the components go first.
  std::unique_ptr<IComponentMap> components = std::make_unique<ComponentMap>();

  // The creator comes from a shared instance, so whichever creator is installed there when open()
  // runs decides the components of this board.
  const IBoardComponentCreator &creator = *ComponentCreatorsManager::instance().board_creator;
  // These references name the objects themselves and are taken before the owning pointers are
  // moved away.
  IHandleManager &H = *handles;
  IPropertyManager &P = *properties;
  ICapabilityManager &C = *capabilities;
  IChannelPropertyManager &Ch = *channel_properties;
  IComponentMap &map = *components;
  // The plural helper takes creators that return a group, such as one per channel direction or
  // loopback kind, and the singular one takes a single component.
  push_components(map, creator.rxs(P, Ch));
  push_components(map, creator.txs(P, Ch));
  push_component(map, creator.asi(H, P, C, Ch));
  push_component(map, creator.dv(H, P, C, Ch));
  // The argument order differs between creators: asi and dv take properties before capabilities,
  // while ip and sdi take capabilities first.
  push_component(map, creator.ip(H, C, P, Ch));
  push_component(map, creator.sdi(H, C, P, Ch));
  push_component(map, creator.clock_reconstruction(H, P));
  push_component(map, creator.fpga(P));
  push_component(map, creator.arm(P));
  push_component(map, creator.scp(P));
  push_component(map, creator.fan(C, P));
  push_components(map, creator.keyers(C, P));
  push_components(map, creator.passive_loopbacks(C, P));
  push_components(map, creator.active_loopbacks(C, P));
  push_components(map, creator.firmware_loopbacks(C, P));
  push_component(map, creator.tick_event(H, P));
  push_component(map, creator.watchdog(H, C, P));
  push_component(map, creator.pcie_benchmark(H));

  // If this construction throws, no Board destructor runs and the guard still closes the handle.
  Board board(index, std::move(handles), std::move(properties), std::move(channel_properties),
              std::move(capabilities), std::move(components), std::move(on_close));
  // From here the Board closes the handle. Nothing that can fail may stand between its
  // construction and this line, or both owners would close it.
  guard.release();
  return board;
}

// Takes over a handle that is already open, together with the objects built on it, and opens
// nothing itself. The references between those objects must point into this same set.
Board::Board(unsigned int index, std::unique_ptr<IHandleManager> handles,
             std::unique_ptr<IPropertyManager> properties,
             std::unique_ptr<IChannelPropertyManager> channel_properties,
             std::unique_ptr<ICapabilityManager> capabilities, std::unique_ptr<IComponentMap> components,
             OnClose on_close)
    : index_(index), handles_(std::move(handles)), properties_(std::move(properties)),
      channel_properties_(std::move(channel_properties)), capabilities_(std::move(capabilities)),
      components_(std::move(components)), on_close_(std::move(on_close)) {}

// Shuts down the board held so far before taking over the other one. The order matters: the
// callback runs while the old board is complete, then its parts go from components down to
// handles, each before what it refers to.
Board &Board::operator=(Board &&other) noexcept {
  // Without this test, self-assignment would close the handle and then move from members that were
  // just reset.
  if (this != &other) {
    close();
    // Drops the old callback, and whatever it holds, while the components and managers still
    // exist.
    on_close_ = OnClose();
    components_.reset();
    capabilities_.reset();
    channel_properties_.reset();
    properties_.reset();
    handles_.reset();
    index_ = other.index_;
    // The move leaves the other board's handles_ null, so its own close() returns at once and the
    // handle is closed only here.
    handles_ = std::move(other.handles_);
    properties_ = std::move(other.properties_);
    channel_properties_ = std::move(other.channel_properties_);
    capabilities_ = std::move(other.capabilities_);
    components_ = std::move(other.components_);
    on_close_ = std::move(other.on_close_);
  }
  return *this;
}

// The body runs before the members are destroyed, so the callback can still use the components and
// managers.
Board::~Board() { close(); }

// The callback sees the board whole, as the last thing before the handle
// closes; nothing it throws leaves the destructor.
void Board::close() noexcept {
  // A board that was moved from has no handle, so neither the callback nor the close call is due.
  if (!handles_)
    return;
  if (on_close_) {
    try {
      on_close_(*this);
    } catch (...) {
    }
  }
  // handles_ stays set afterwards, so close() must not run again until the member is reset or
  // replaced. The destructor ends the object and the move assignment resets it.
  ZEP_CloseBoardHandle(handles_->get());
}

// Looked up by index rather than by handle. The null test must come first, because a std::string
// may not be built from a null pointer.
std::string Board::name() const {
  const char *text = ZEP_GetBoardModel(index_);
  if (text == nullptr)
    throw std::logic_error("The board model has no name: the board cannot be opened");
  return text;
}

std::string Board::driver_version() const {
  const char *text = ZEP_GetDriverStringVersion(handles_->get());
  if (text == nullptr)
    throw std::logic_error("The driver gave no version text");
  return text;
}

std::string Board::pcie_identifier() const {
  // The buffer starts as zeros and its last byte is set to zero again after the call, so the
  // conversion to a string cannot run past 256 bytes. The returned text stops at the first zero.
  std::vector<char> buffer(256, '\0');
  api_error_to_exception(ZEP_GetPCIeIdentificationString(index_, buffer.data()), "Failed to get the PCIe identifier");
  buffer.back() = '\0';
  return buffer.data();
}

// Reads the four 32-bit parts from least to most significant and prints them in reverse, always as
// 32 digits. With part1 0xABCD, part2 0x12 and the rest zero, the text ends in "000000120000ABCD"
// after sixteen zeros.
std::string Board::serial_number() const {
  unsigned int part1 = read(ZEP_CORE_BP_SERIALNUMBER_PART1_LSW);
  unsigned int part2 = read(ZEP_CORE_BP_SERIALNUMBER_PART2);
  unsigned int part3 = read(ZEP_CORE_BP_SERIALNUMBER_PART3);
  unsigned int part4 = read(ZEP_CORE_BP_SERIALNUMBER_PART4_MSW);
  return hex_parts({part4, part3, part2, part1});
}

// The identifier is passed together with its text form. The template is defined in this source
// file, so other files cannot instantiate it from the header's declaration alone.
template <typename Id> unsigned int Board::read(Id id) const { return properties_->get(id, to_string(id)); }

// Reduces the capability to yes or no: any value other than zero counts as present. Use
// capabilities_->get() directly where the amount matters.
template <typename Id> bool Board::capability(Id id) const { return capabilities_->get(id, to_string(id)) != 0; }

unsigned int Board::reference_count() const { return read(ZEP_CORE_BP_REF_COUNT); }
bool Board::setup_locked() const { return read(ZEP_CORE_BP_SETUP_LOCK) != 0; }
// The setter takes the number to write and a text for the same value, so the two must be kept in
// step: 1 with true here, 0 with false in unlock_setup().
void Board::lock_setup() { properties_->set(ZEP_CORE_BP_SETUP_LOCK, to_string(ZEP_CORE_BP_SETUP_LOCK), 1, to_string(true)); }
void Board::unlock_setup() {
  properties_->set(ZEP_CORE_BP_SETUP_LOCK, to_string(ZEP_CORE_BP_SETUP_LOCK), 0, to_string(false));
}
// The cast checks nothing, so a value the enumeration does not name is passed on unchanged. The
// other enumeration getters behave alike.
ZEP_BOARDTYPE Board::type() const { return static_cast<ZEP_BOARDTYPE>(read(ZEP_CORE_BP_BOARD_TYPE)); }
bool Board::low_profile() const { return read(ZEP_CORE_BP_LOWPROFILE) != 0; }
unsigned int Board::temperature() const { return read(ZEP_CORE_BP_TEMPERATURE); }
bool Board::is_bidirectional() const { return read(ZEP_CORE_BP_IS_BIDIR) != 0; }
unsigned int Board::product_version() const { return read(ZEP_CORE_BP_PRODUCT_VERSION); }
unsigned int Board::address() const { return read(ZEP_CORE_BP_BOARDADDRESS); }
unsigned int Board::numa_node() const { return read(ZEP_CORE_BP_NUMA_NODE); }
// Bus type and lane count come from two separate property reads, and a failure in either yields no
// pair.
std::pair<ZEP_BUSTYPE, unsigned int> Board::pcie() const {
  auto bus = static_cast<ZEP_BUSTYPE>(read(ZEP_CORE_BP_BUS_TYPE));
  unsigned int lanes = read(ZEP_CORE_BP_NBOF_LANE);
  return {bus, lanes};
}
ZEP_SYSTEM_TIME_CLK_TYPE Board::system_time_clock() const {
  return static_cast<ZEP_SYSTEM_TIME_CLK_TYPE>(read(ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE));
}
// The number goes to the property, and to_string() of the enumeration value supplies the matching
// text. set_mrrs() follows the same pattern.
void Board::set_system_time_clock(ZEP_SYSTEM_TIME_CLK_TYPE value) {
  properties_->set(ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE, to_string(ZEP_CORE_BP_SYSTEM_TIME_CLK_TYPE),
                   static_cast<unsigned int>(value), to_string(value));
}
ZEP_MRRS Board::mrrs() const { return static_cast<ZEP_MRRS>(read(ZEP_CORE_BP_MRRS)); }
void Board::set_mrrs(ZEP_MRRS value) {
  properties_->set(ZEP_CORE_BP_MRRS, to_string(ZEP_CORE_BP_MRRS), static_cast<unsigned int>(value),
                   to_string(value));
}
unsigned int Board::low_latency_anc_block_size() const { return read(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE); }
void Board::set_low_latency_anc_block_size(unsigned int value) {
  properties_->set(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE, to_string(ZEP_CORE_BP_LOWLATENCY_ANC_BLOCK_SIZE), value,
                   to_string(value));
}
unsigned int Board::number_of_rx() const { return read(ZEP_CORE_BP_NB_RXCHANNELS); }
unsigned int Board::number_of_tx() const { return read(ZEP_CORE_BP_NB_TXCHANNELS); }
// Returns the raw bits, so callers must test single bits and not treat the value as a count.
unsigned int Board::channel_availability_mask() const { return read(ZEP_CORE_BP_CHN_AVAILABILITY); }

unsigned int Board::number_of_supported_gpios() const {
  // Bypasses capability(), which would turn a count of 4 into plain true.
  return capabilities_->get(ZEP_CORE_BOARD_CAP_GPIO, to_string(ZEP_CORE_BOARD_CAP_GPIO));
}
bool Board::supports_hardware_timestamp() const { return capability(ZEP_CORE_BOARD_CAP_TIMESTAMP); }
// Asks for no capability of its own: the answer is the one for the hardware timestamp.
bool Board::supports_27mhz_timestamp() const { return supports_hardware_timestamp(); }
bool Board::supports_clock_adjust() const { return capability(ZEP_CORE_BOARD_CAP_CLOCK_ADJUST); }
bool Board::supports_mrrs_configuration() const { return capability(ZEP_CORE_BOARD_CAP_CONTROL_MRRS); }
bool Board::supports_temperature_monitoring() const {
  return capability(ZEP_CORE_BOARD_CAP_TEMPERATURE_MONITORING);
}
bool Board::supports_bi_directional_configuration() const { return capability(ZEP_CORE_BOARD_CAP_BIDIR); }
// A separate capability from the plain bidirectional one, so neither answer may be derived from
// the other.
bool Board::supports_dynamic_bi_directional_configuration() const {
  return capability(ZEP_CORE_BOARD_CAP_BIDIR_DYNAMIC);
}
bool Board::supports_delay_line() const { return capability(ZEP_CORE_BOARD_CAP_DELAY_LINE); }
bool Board::supports_field_merging() const { return capability(ZEP_CORE_BOARD_CAP_FIELD_MERGING); }
bool Board::supports_field_mode() const { return capability(ZEP_CORE_BOARD_CAP_FIELD_MODE); }
bool Board::supports_frame_accuracy_type_zento() const {
  return capability(ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_ZENTO);
}
bool Board::supports_frame_accuracy_type_pcsync() const {
  return capability(ZEP_CORE_BOARD_CAP_FRAME_ACCURACY_TYPE_PCSYNC);
}
bool Board::supports_frame_decimation() const { return capability(ZEP_CORE_BOARD_CAP_FRAME_DECIMATION); }
bool Board::supports_hdmi_monitoring() const { return capability(ZEP_CORE_BOARD_CAP_HDMI_MONITORING); }
bool Board::supports_input_color_space_conversion() const { return capability(ZEP_CORE_BOARD_CAP_INPUT_CSC); }
bool Board::supports_output_color_space_conversion() const { return capability(ZEP_CORE_BOARD_CAP_OUTPUT_CSC); }
bool Board::supports_line_padding() const { return capability(ZEP_CORE_BOARD_CAP_LINE_PADDING); }
bool Board::supports_low_latency() const { return capability(ZEP_CORE_BOARD_CAP_LOWLATENCY); }
bool Board::supports_ltc_companion_card() const { return capability(ZEP_CORE_BOARD_CAP_LTC_COMPANION_CARD); }
bool Board::supports_onboard_ltc() const { return capability(ZEP_CORE_BOARD_CAP_LTC_ONBOARD); }
bool Board::supports_per_channel_tx_offset() const { return capability(ZEP_CORE_BOARD_CAP_PER_CHN_TX_OFFSET); }
bool Board::supports_rx_phase_measurement() const { return capability(ZEP_CORE_BOARD_CAP_RX_PHASE_MEASURE); }
bool Board::supports_thumbnails() const { return capability(ZEP_CORE_BOARD_CAP_THUMBNAILS); }
bool Board::supports_configurable_thumbnails() const {
  return capability(ZEP_CORE_BOARD_CAP_CONFIGURABLE_THUMBNAILS);
}
bool Board::supports_thumbnails_frame_decimation() const {
  return capability(ZEP_CORE_BOARD_CAP_THUMBNAILS_FRAME_DECIMATION);
}
bool Board::supports_watchdog_loopback() const { return capability(ZEP_CORE_BOARD_CAP_WATCHDOG_RXTX_PASSTHROUGH); }

int64_t Board::get_27mhz_timestamp() const {
  int64_t time = 0;
  api_error_to_exception(ZEP_GetBoard27MhzTime(handles_->get(), &time), "Failed to get the 27MHz timestamp");
  return time;
}

// Both values come from one call, so the frequency belongs to this timestamp and should be kept
// with it when the value is converted.
std::pair<int64_t, uint32_t> Board::get_hardware_timestamp() const {
  int64_t timestamp = 0;
  uint32_t frequency = 0;
  api_error_to_exception(ZEP_GetBoardHardwareTimestamp(handles_->get(), &timestamp, &frequency),
                         "Failed to get the hardware timestamp");
  return {timestamp, frequency};
}

// Addresses the board by index, unlike the handle-based calls around it, and passes the
// configuration value through unconverted.
void Board::set_bidirectional_config(unsigned int config) {
  api_error_to_exception(ZEP_SetBiDirCfg(index_, config), "Failed to set bidirectional configuration");
}

// The interface reports through a 32-bit integer. A card that is absent gives false, while a
// failed query goes through api_error_to_exception().
bool Board::detect_companion_card(ZEP_COMPANION_CARD_TYPE type) {
  int32_t found = 0;
  api_error_to_exception(ZEP_DetectCompanionCard(handles_->get(), type, &found), "Failed to detect companion card");
  return found != 0;
}

// Frame rate and timecode are written straight into the result, while the lock state needs an
// integer of its own and is converted afterwards. An unlocked source is no error here, so callers
// should check locked before using the other fields.
TimecodeInformation Board::timecode(ZEP_TIMECODE_SOURCE source) {
  TimecodeInformation info;
  int locked = 0;
  api_error_to_exception(ZEP_GetTimecode(handles_->get(), source, &locked, &info.frame_rate, &info.timecode),
                         "Failed to get timecode information");
  info.locked = locked != 0;
  return info;
}

// The answer depends on the packing asked for, so it comes from a dedicated query with an argument
// and not from capability(). Any nonzero flag means available.
bool Board::buffer_packing_available(ZEP_BUFFERPACKING packing) const {
  int available = 0;
  api_error_to_exception(ZEP_GetBoardCapBufferPacking(handles_->get(), packing, &available),
                         "Failed to get buffer packing availability");
  return available != 0;
}

// Works like the packing query, once per timer source, so a caller has to ask for each source it
// wants to offer.
bool Board::tick_event_source_available(ZEP_TIMER_SOURCE source) const {
  int available = 0;
  api_error_to_exception(ZEP_GetBoardCapTimerSource(handles_->get(), source, &available),
                         "Failed to get tick event source availability");
  return available != 0;
}

} // namespace Trelvane::Wrapper
