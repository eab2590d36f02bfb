/*
 * Wraps the core library's slot calls: a query fills a local, api_error_to_exception throws if the
 * call failed, and only then is the local returned, so callers do not receive a value from a
 * failed call. The destructor is the one place that drops the library's result. The mode tests
 * touch no slot; component creators use them to decide what a slot carries. The ANC packet
 * functions take the raw handle instead of a Slot, so components of different stream families can
 * share them.
 */
#include "wrapper/slots/slot.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

Slot::Slot(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IComponentMap> components, Unlocker unlocker)
    : handles_(std::move(handles)), components_(std::move(components)), unlocker_(std::move(unlocker)) {}

// Destructors are noexcept, so an unlocker that throws would end the program. Testing unlocker_
// matters for the same reason: calling an empty std::function throws std::bad_function_call.
Slot::~Slot() {
  // The slot goes back first; its result is of no use to a destructor.
  if (handles_ && unlocker_)
    unlocker_(handles_->get());
  // Releases whatever the unlocker captured while the handle manager still exists.
  unlocker_ = nullptr;
  // The components refer to the handle manager: they go before it.
  components_.reset();
  handles_.reset();
}

unsigned int Slot::id() const {
  uint32_t value = 0;
  api_error_to_exception(ZEP_GetSlotID(handle(), &value), "Failed to retrieve slot ID");
  return value;
}

Slot::Parity Slot::parity() const {
  int32_t flag = 0;
  api_error_to_exception(ZEP_GetSlotParity(handle(), &flag), "Failed to retrieve slot parity");
  // The enum and the flag count in opposite directions: flag 0 becomes first_field, whose enum
  // value is 1. A plain cast would swap the fields.
  return flag == 0 ? Parity::first_field : Parity::second_field;
}

void Slot::set_parity(Parity parity) {
  // The inverse of the mapping in parity(): second_field, enum value 0, is sent as flag 1.
  api_error_to_exception(ZEP_SetSlotParity(handle(), parity == Parity::second_field ? 1 : 0),
                         "Failed to set slot parity");
}

std::pair<unsigned int, unsigned int> Slot::subframe_info() const {
  uint32_t index = 0, count = 0;
  api_error_to_exception(ZEP_GetSlotSubframeIndex(handle(), &index, &count), "Failed to retrieve slot subframe info");
  return {index, count};
}

void Slot::set_subframe_index(unsigned int index) {
  api_error_to_exception(ZEP_SetSlotSubframeIndex(handle(), index), "Failed to set slot subframe index");
}

int64_t Slot::system_time() const {
  int64_t value = 0;
  api_error_to_exception(ZEP_GetSlotSystemTime(handle(), &value), "Failed to retrieve slot system time");
  return value;
}

int64_t Slot::timestamp_27mhz() const {
  int64_t value = 0;
  api_error_to_exception(ZEP_GetSlot27MhzTimeStamp(handle(), &value), "Failed to retrieve slot 27MHz timestamp");
  return value;
}

std::pair<int64_t, unsigned int> Slot::timestamp_hardware() const {
  int64_t time = 0;
  uint32_t frequency = 0;
  api_error_to_exception(ZEP_GetSlotHardwareTimestamp(handle(), &time, &frequency),
                         "Failed to retrieve slot hardware timestamp");
  // The time is in ticks of the frequency returned with it: 54000000 ticks at 27000000 Hz are 2
  // seconds. Read both from one call so that they belong together.
  return {time, frequency};
}

ZEP_TIMECODE Slot::timecode(ZEP_TIMECODE_SOURCE source) const {
  ZEP_TIMECODE value{};
  api_error_to_exception(ZEP_GetSlotTimecode(handle(), source, &value), "Failed to retrieve slot timecode");
  return value;
}

void Slot::terminate() { api_error_to_exception(ZEP_TerminateSlot(handle()), "Failed to terminate slot"); }

// Joined mode passes this and the two SDI tests below; a disjoined mode passes only the test for
// its own kind of data, and a mode not listed gives false.
bool has_video(ZEP_SDI_STREAMPROCMODE mode) {
  return mode == ZEP_SDI_STPROC_JOINED || mode == ZEP_SDI_STPROC_DISJOINED_VIDEO;
}
bool has_anc(ZEP_SDI_STREAMPROCMODE mode) {
  return mode == ZEP_SDI_STPROC_JOINED || mode == ZEP_SDI_STPROC_DISJOINED_ANC;
}
bool has_thumbnail(ZEP_SDI_STREAMPROCMODE mode) {
  return mode == ZEP_SDI_STPROC_JOINED || mode == ZEP_SDI_STPROC_DISJOINED_THUMBNAIL;
}
// The enum type of the argument picks the stream family's overload; a bare integer does not
// convert to one.
bool has_video(ZEP_DV_STREAMPROCMODE mode) {
  return mode == ZEP_DV_STPROC_DISJOINED_VIDEO || mode == ZEP_DV_STPROC_JOINED;
}
bool has_audio(ZEP_DV_STREAMPROCMODE mode) {
  return mode == ZEP_DV_STPROC_DISJOINED_AUDIO || mode == ZEP_DV_STPROC_JOINED;
}
bool has_thumbnail(ZEP_DV_STREAMPROCMODE mode) {
  return mode == ZEP_DV_STPROC_JOINED || mode == ZEP_DV_STPROC_DISJOINED_THUMBNAIL;
}

bool has_video(ZEP_ST2110_STREAMPROCMODE mode) {
  return mode == ZEP_ST2110_STPROC_DISJOINED_VIDEO || mode == ZEP_ST2110_STPROC_JOINED;
}
bool has_audio(ZEP_ST2110_STREAMPROCMODE mode) {
  return mode == ZEP_ST2110_STPROC_DISJOINED_AUDIO || mode == ZEP_ST2110_STPROC_JOINED;
}
bool has_anc(ZEP_ST2110_STREAMPROCMODE mode) {
  return mode == ZEP_ST2110_STPROC_DISJOINED_ANC || mode == ZEP_ST2110_STPROC_JOINED;
}

namespace AncPackets {

unsigned int count(void *slot, int line, ZEP_SAMPLETYPE stream) {
  int32_t found = 0;
  api_error_to_exception(ZEP_SlotAncGetNbPackets(slot, line, stream, &found),
                         "Failed to get the number of ANC packets");
  // A negative count becomes 0, since the cast alone would turn -1 into 4294967295 and send a
  // caller's loop far past the line's packets.
  return found < 0 ? 0u : static_cast<unsigned int>(found);
}

ZEP_ANCPACKET &get(void *slot, int line, ZEP_SAMPLETYPE stream, int index) {
  ZEP_ANCPACKET *found = nullptr;
  api_error_to_exception(ZEP_SlotAncGetPacket(slot, line, stream, index, &found), "Failed to get ANC packet");
  // A call can succeed and still leave the pointer null; throwing here keeps the dereference below
  // valid.
  if (found == nullptr)
    throw UnavailableResource("ANC packet " + std::to_string(index) + " of line " + std::to_string(line) +
                              " does not exist");
  return *found;
}

ZEP_ANCPACKET &allocate(void *slot, uint8_t data_count) {
  ZEP_ANCPACKET *made = nullptr;
  api_error_to_exception(ZEP_SlotAncAllocatePacket(slot, data_count, &made), "Failed to allocate ANC packet");
  // Same guard as in get(): a reference cannot stand for "no packet".
  if (made == nullptr)
    throw UnavailableResource("No ANC packet was allocated");
  return *made;
}

void insert(void *slot, int line, ZEP_SAMPLETYPE stream, int index, ZEP_ANCPACKET &packet) {
  // The library receives the address of the caller's own packet, as no copy is made here.
  api_error_to_exception(ZEP_SlotAncInsertPacket(slot, line, stream, index, &packet), "Failed to insert ANC packet");
}

} // namespace AncPackets

} // namespace Trelvane::Wrapper
