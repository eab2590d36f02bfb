/*
 * Maps genlock settings to board properties and reads or writes them for one circuit. Each
 * accessor passes a table function to the shared read or write helper, which calls it with the
 * circuit index to get the property id and then goes through the property manager. Index checking
 * rests on the tables: an index past a table's end throws before the property manager is called.
 * Capability queries skip the tables and ask the capability manager directly.
 */
#include "wrapper/components/genlock.h"

#include "wrapper/to_string.h"

#include <array>

namespace Trelvane::Wrapper::BoardComponents::SdiComponents {

namespace {
// Bits of the genlock status: no reference signal, not locked.
constexpr unsigned int kNoReference = 1u << 0;
// Value 2, tested separately from the reference bit, so a status can report a present reference
// that is not yet locked.
constexpr unsigned int kNotLocked = 1u << 1;
} // namespace

// Index 0 gives the first circuit's id and index 1 the second's. Using at() rather than [] turns
// index 2 or above into std::out_of_range instead of an undefined read; the tables below work the
// same way.
ZEP_SDI_BOARDPROPERTY genlock_source_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 2> ids = {ZEP_SDI_BP_GENLOCK_SOURCE, ZEP_SDI_BP_GENLOCK2_SOURCE};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_offset_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 2> ids = {ZEP_SDI_BP_GENLOCK_OFFSET, ZEP_SDI_BP_GENLOCK2_OFFSET};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_status_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 2> ids = {ZEP_SDI_BP_GENLOCK_STATUS, ZEP_SDI_BP_GENLOCK2_STATUS};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_video_standard_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 2> ids = {ZEP_SDI_BP_GENLOCK_VIDEO_STANDARD,
                                                           ZEP_SDI_BP_GENLOCK2_VIDEO_STANDARD};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_clock_divisor_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 2> ids = {ZEP_SDI_BP_GENLOCK_CLOCK_DIV,
                                                           ZEP_SDI_BP_GENLOCK2_CLOCK_DIV};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_clock_adjust_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 2> ids = {ZEP_SDI_BP_CLOCK_ADJUST, ZEP_SDI_BP_CLOCK2_ADJUST};
  return ids.at(index);
}
// A one-entry table: index 1 throws, which is how this setting is refused for the second circuit.
// Adding an entry here would be enough to let the accessors reach it.
ZEP_SDI_BOARDPROPERTY genlock_local_increment_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 1> ids = {ZEP_SDI_BP_GENLOCK_LOCAL_INCREMENT};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_jitter_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 1> ids = {ZEP_SDI_BP_GENLOCK_JITTER};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_jitter_window_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 1> ids = {ZEP_SDI_BP_GENLOCK_JITTER_WINDOW};
  return ids.at(index);
}
ZEP_SDI_BOARDPROPERTY genlock_waiting_frames_property(unsigned int index) {
  static const std::array<ZEP_SDI_BOARDPROPERTY, 1> ids = {ZEP_SDI_BP_GENLOCK_WAITING_FRAMES};
  return ids.at(index);
}

// Takes the table function instead of an id so that the circuit index is applied in one place. For
// circuit 1, genlock_offset_property yields ZEP_SDI_BP_GENLOCK2_OFFSET.
unsigned int Genlock::read(ZEP_SDI_BOARDPROPERTY (*table)(unsigned int)) const {
  ZEP_SDI_BOARDPROPERTY id = table(index_);
  return properties_.get(id, to_string(id));
}

// The value's text first, then the id's name, then the write.
template <typename T> void Genlock::write(ZEP_SDI_BOARDPROPERTY (*table)(unsigned int), T value) {
  std::string value_text = to_string(value);
  // Throws for a setting the circuit lacks, before anything is written.
  ZEP_SDI_BOARDPROPERTY id = table(index_);
  properties_.set(id, to_string(id), static_cast<unsigned int>(value), std::move(value_text));
}

// The raw number is cast without a range check, so a value unknown to the enum passes through to
// the caller; the other enum getters do likewise.
ZEP_GENLOCKSOURCE Genlock::source() const { return static_cast<ZEP_GENLOCKSOURCE>(read(genlock_source_property)); }
void Genlock::set_source(ZEP_GENLOCKSOURCE source) { write(genlock_source_property, source); }
unsigned int Genlock::offset() const { return read(genlock_offset_property); }
void Genlock::set_offset(unsigned int offset) { write(genlock_offset_property, offset); }
// The status bits report faults, so a clear bit means good. Status 0 gives a present reference and
// a lock, 2 a reference without a lock, and 3 neither.
bool Genlock::reference_present() const { return (read(genlock_status_property) & kNoReference) == 0; }
// Reads the status anew, so this answer and reference_present come from two separate reads and may
// describe different moments.
bool Genlock::locked() const { return (read(genlock_status_property) & kNotLocked) == 0; }
ZEP_VIDEOSTANDARD Genlock::video_standard() const {
  return static_cast<ZEP_VIDEOSTANDARD>(read(genlock_video_standard_property));
}
void Genlock::set_video_standard(ZEP_VIDEOSTANDARD standard) { write(genlock_video_standard_property, standard); }
ZEP_CLOCKDIVISOR Genlock::clock_divisor() const {
  return static_cast<ZEP_CLOCKDIVISOR>(read(genlock_clock_divisor_property));
}
void Genlock::set_clock_divisor(ZEP_CLOCKDIVISOR divisor) { write(genlock_clock_divisor_property, divisor); }
unsigned int Genlock::clock_adjust() const { return read(genlock_clock_adjust_property); }
void Genlock::set_clock_adjust(unsigned int value) { write(genlock_clock_adjust_property, value); }
unsigned int Genlock::increment() const { return read(genlock_local_increment_property); }
void Genlock::set_increment(unsigned int value) { write(genlock_local_increment_property, value); }
unsigned int Genlock::jitter() const { return read(genlock_jitter_property); }
unsigned int Genlock::jitter_window() const { return read(genlock_jitter_window_property); }
void Genlock::set_jitter_window(unsigned int value) { write(genlock_jitter_window_property, value); }
unsigned int Genlock::waiting_frames() const { return read(genlock_waiting_frames_property); }
void Genlock::set_waiting_frames(unsigned int value) { write(genlock_waiting_frames_property, value); }
// Neither capability query uses the circuit index, so both circuits of a board ask the same
// question.
bool Genlock::supports_local_adjustable() const {
  return capabilities_.get(ZEP_SDI_BOARD_CAP_GENLOCK_LOCAL_ADJUSTABLE,
                           to_string(ZEP_SDI_BOARD_CAP_GENLOCK_LOCAL_ADJUSTABLE)) != 0;
}
bool Genlock::supports_blackburst() const {
  return capabilities_.get(ZEP_CORE_BOARD_CAP_BLACKBURST, to_string(ZEP_CORE_BOARD_CAP_BLACKBURST)) != 0;
}

} // namespace Trelvane::Wrapper::BoardComponents::SdiComponents
