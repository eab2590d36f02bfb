/*
 * Implements the data components of an SDI slot, its status and the creator that picks components
 * by processing mode. Each component borrows the slot's handle manager and asks it for the handle
 * on every call, so it must not outlive that manager. Failures of the core calls made here become
 * exceptions, except that missing HDR metadata is an empty result. The creator returns null for a
 * component that the mode does not carry.
 */
#include "wrapper/slots/sdi_slot.h"

#include "wrapper/error.h"

#include <algorithm>
#include <cstring>

namespace Trelvane::Wrapper {

using namespace SlotComponents;

namespace SlotComponents::SdiComponents {

unsigned int Anc::packet_count(int line, ZEP_SAMPLETYPE stream) const {
  return AncPackets::count(handles_.get(), line, stream);
}
ZEP_ANCPACKET &Anc::packet(int line, ZEP_SAMPLETYPE stream, int index) const {
  return AncPackets::get(handles_.get(), line, stream, index);
}
// data_count is 8 bits wide, so a packet can be asked for with at most 255; a larger argument is
// narrowed on the way in, 256 becoming 0.
ZEP_ANCPACKET &Anc::allocate_packet(uint8_t data_count) { return AncPackets::allocate(handles_.get(), data_count); }
void Anc::insert_packet(int line, ZEP_SAMPLETYPE stream, int index, ZEP_ANCPACKET &packet) {
  AncPackets::insert(handles_.get(), line, stream, index, packet);
}

// An empty vector can mean that no metadata was found or that the record held a count of 0. Other
// errors throw.
std::vector<ZEP_HDRMETADATA_PACKET> HdrMetadata::extract() const {
  // The record holds a whole array of packets, so it lives on the heap and not on the stack.
  auto found = std::make_unique<ZEP_HDRMETADATA_SLOT>();
  const uint32_t error = ZEP_SlotExtractHDRMetadata(handles_.get(), found.get());
  if (error == ZEPERR_NOTFOUND)
    return {};
  api_error_to_exception(error, "Failed to extract HDR metadata");
  // The count comes from outside, so it is bounded before it is used as an array length: -1
  // becomes 0, and anything above the maximum becomes the maximum.
  const int count = std::clamp(found->NbPackets_i, 0, int(ZEP_HDRMETADATA_MAX_PACKETS));
  return std::vector<ZEP_HDRMETADATA_PACKET>(found->pPackets_X, found->pPackets_X + count);
}

// An empty vector is still sent, as a record with count 0.
void HdrMetadata::embed(const std::vector<ZEP_HDRMETADATA_PACKET> &packets) {
  auto given = std::make_unique<ZEP_HDRMETADATA_SLOT>();
  // More than the record holds: a count the library refuses, no packet cut.
  given->NbPackets_i = packets.size() > ZEP_HDRMETADATA_MAX_PACKETS ? int32_t(ZEP_HDRMETADATA_MAX_PACKETS + 1)
                                                                      : static_cast<int32_t>(packets.size());
  // The copy has its own limit, because the count above may be one more than the array holds. With
  // a maximum of N, N + 3 packets give a count of N + 1 but only N copies, so the array is not
  // overrun.
  std::copy_n(packets.begin(), std::min<std::size_t>(packets.size(), ZEP_HDRMETADATA_MAX_PACKETS), given->pPackets_X);
  api_error_to_exception(ZEP_SlotEmbedHDRMetadata(handles_.get(), *given), "Failed to embed HDR metadata");
}

// The library call both reads and fills the record, so it works on a copy: the caller's request
// stays unchanged and the result starts out with its fields.
ZEP_TIMECODESLOT Timecode::extract(const ZEP_TIMECODESLOT &where) const {
  ZEP_TIMECODESLOT found = where;
  api_error_to_exception(ZEP_SlotExtractTimecode(handles_.get(), &found), "Failed to extract timecode");
  return found;
}

void Timecode::embed(const ZEP_TIMECODESLOT &timecode) {
  api_error_to_exception(ZEP_SlotEmbedTimecode(handles_.get(), timecode), "Failed to embed timecode");
}

// The returned pointer is the library's own, not a copy, and must not be freed by the caller.
SlotBuffer Vbi::line(int line, ZEP_SAMPLETYPE stream) const {
  uint8_t *data = nullptr;
  uint32_t size = 0;
  api_error_to_exception(ZEP_SlotVbiGetLine(handles_.get(), line, stream, &data, &size), "Failed to get VBI line");
  return {data, size};
}

// The size is the number of bytes in the vector. A length beyond 32 bits is capped at UINT32_MAX,
// as a plain cast would wrap: 2^32 + 10 bytes would turn into 10.
void Vbi::insert_line(int line, ZEP_SAMPLETYPE stream, const std::vector<uint8_t> &samples) {
  // The library copies the samples; it never writes through the pointer.
  const uint32_t size = samples.size() > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(samples.size());
  api_error_to_exception(
      ZEP_SlotVbiInsertLine(handles_.get(), line, stream, const_cast<uint8_t *>(samples.data()), size),
      "Failed to insert VBI line");
}

void Vbi::remove_line(int line, ZEP_SAMPLETYPE stream) {
  api_error_to_exception(ZEP_SlotVbiRemoveLine(handles_.get(), line, stream), "Failed to remove VBI line");
}

} // namespace SlotComponents::SdiComponents

// Returns a copy, so the result stays usable whatever happens to the library's record later. If
// the call succeeds but gives no record, all fields are zero.
ZEP_SDI_SLOTSTATUS SdiSlot::status() const {
  void *record = nullptr;
  api_error_to_exception(ZEP_GetSlotStatus(handle(), &record), "Failed to get slot status");
  ZEP_SDI_SLOTSTATUS copy{};
  if (record != nullptr)
    std::memcpy(&copy, record, sizeof copy);
  return copy;
}

// Follows the same mode test as video(), so the planar and the packed component come together or
// not at all.
std::unique_ptr<Planar> SlotSdiComponentCreator::planar(Mode mode, IHandleManager &handles) const {
  if (!has_video(mode))
    return nullptr;
  return std::make_unique<Planar>(ZEP_SDI_BT_PLANAR_Y, ZEP_SDI_BT_PLANAR_U, ZEP_SDI_BT_PLANAR_V, handles);
}

std::unique_ptr<Thumbnail> SlotSdiComponentCreator::thumbnail(Mode mode, IHandleManager &handles) const {
  return has_thumbnail(mode) ? std::make_unique<Thumbnail>(ZEP_SDI_BT_THUMBNAIL, handles) : nullptr;
}

std::unique_ptr<Video> SlotSdiComponentCreator::video(Mode mode, IHandleManager &handles) const {
  return has_video(mode) ? std::make_unique<Video>(ZEP_SDI_BT_VIDEO, handles) : nullptr;
}

// Every processing mode carries the CRC status.
std::unique_ptr<SdiComponents::Crc> SlotSdiComponentCreator::crc(Mode, IHandleManager &handles) const {
  return std::make_unique<SdiComponents::Crc>(handles);
}

// Defines one creator method per use, all with the same test. The first argument is the method
// name and the second the type in SdiComponents, so the pair must match a declaration in the
// class.
#define ZEP_WRAPPER_ANC_BASED(name, Type)                                                                             \
  std::unique_ptr<SdiComponents::Type> SlotSdiComponentCreator::name(Mode mode, IHandleManager &handles) const {    \
    return has_anc(mode) ? std::make_unique<SdiComponents::Type>(handles) : nullptr;                                 \
  }
// For afd this expands to a method that returns an Afd when has_anc(mode) holds and null
// otherwise. All the components in this list therefore appear or are absent together.
ZEP_WRAPPER_ANC_BASED(afd, Afd)
ZEP_WRAPPER_ANC_BASED(anc, Anc)
ZEP_WRAPPER_ANC_BASED(audio, Audio)
ZEP_WRAPPER_ANC_BASED(closed_captions, ClosedCaptions)
ZEP_WRAPPER_ANC_BASED(hdr_metadata, HdrMetadata)
ZEP_WRAPPER_ANC_BASED(op42, Op42)
ZEP_WRAPPER_ANC_BASED(op47, Op47)
ZEP_WRAPPER_ANC_BASED(teletext, Teletext)
ZEP_WRAPPER_ANC_BASED(timecode, Timecode)
ZEP_WRAPPER_ANC_BASED(vbi, Vbi)
ZEP_WRAPPER_ANC_BASED(wss, Wss)
#undef ZEP_WRAPPER_ANC_BASED

} // namespace Trelvane::Wrapper
