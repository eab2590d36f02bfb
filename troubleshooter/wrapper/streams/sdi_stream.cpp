/*
 * Gives SDI streams their typed settings and decides which components a stream and its slots get.
 * The accessors translate between library enums or flags and stream properties, and the
 * is_available() overloads ask the library about this stream's handle. While a stream is being
 * opened, push_sdi_stream_components() asks the registered creator for components and passes them
 * on to the stream's map. Later create_slot() does the same for a slot, guided by the processing
 * mode stored in the stream.
 */
#include "wrapper/streams/sdi_stream.h"

#include "wrapper/error.h"
#include "wrapper/streams/open_stream.h"

#include <array>

namespace Trelvane::Wrapper {

using namespace StreamComponents;

// Link n maps to the offset property of input n + 1: link 1 takes index 0 and gives
// ZEP_SDI_SP_RX_2_OFFSET, and link 3 takes index 2 and gives ZEP_SDI_SP_RX_4_OFFSET.
unsigned int rxi_offset_property(unsigned int link) {
  static const std::array<unsigned int, 3> ids = {ZEP_SDI_SP_RX_2_OFFSET, ZEP_SDI_SP_RX_3_OFFSET,
                                                  ZEP_SDI_SP_RX_4_OFFSET};
  // at() does the range check. Link 4 asks for index 3 of a three-element array and throws; link 0
  // wraps round to the largest unsigned value, which is out of range as well.
  return ids.at(link - 1);
}

ZEP_VIDEOSTANDARD SdiStream::video_standard() const {
  return static_cast<ZEP_VIDEOSTANDARD>(read(ZEP_SDI_SP_VIDEO_STANDARD));
}
void SdiStream::set_video_standard(ZEP_VIDEOSTANDARD standard) { write(ZEP_SDI_SP_VIDEO_STANDARD, standard); }
ZEP_INTERFACE SdiStream::interface() const { return static_cast<ZEP_INTERFACE>(read(ZEP_SDI_SP_INTERFACE)); }
void SdiStream::set_interface(ZEP_INTERFACE value) { write(ZEP_SDI_SP_INTERFACE, value); }
ZEP_CLOCKDIVISOR SdiStream::clock_divisor() const {
  return static_cast<ZEP_CLOCKDIVISOR>(read(ZEP_SDI_SP_CLOCK_SYSTEM));
}
void SdiStream::set_clock_divisor(ZEP_CLOCKDIVISOR divisor) { write(ZEP_SDI_SP_CLOCK_SYSTEM, divisor); }
bool SdiStream::compute_crc() const { return read(ZEP_SDI_SP_COMPUTE_CRC) != 0; }
void SdiStream::enable_compute_crc() { write(ZEP_SDI_SP_COMPUTE_CRC, true); }
void SdiStream::disable_compute_crc() { write(ZEP_SDI_SP_COMPUTE_CRC, false); }
unsigned int SdiStream::genlock_selection() const { return read(ZEP_SDI_SP_TX_GENLOCK_SELECTION); }
void SdiStream::set_genlock_selection(unsigned int selection) { write(ZEP_SDI_SP_TX_GENLOCK_SELECTION, selection); }
// The property is negative, so the test is reversed: a stored 0 means there is chroma on the key
// and gives true. The two setters below invert in the same way, enable writing false and disable
// writing true.
bool SdiStream::yuvk_chroma_on_key() const { return read(ZEP_SDI_SP_YUVK_NO_CHROMA_ON_KEY) == 0; }
void SdiStream::enable_yuvk_chroma_on_key() { write(ZEP_SDI_SP_YUVK_NO_CHROMA_ON_KEY, false); }
void SdiStream::disable_yuvk_chroma_on_key() { write(ZEP_SDI_SP_YUVK_NO_CHROMA_ON_KEY, true); }
unsigned int SdiStream::number_of_crc_line_errors() const { return read(ZEP_SDI_SP_CRC_LINE_ERRORS); }
bool SdiStream::check_crc_switching_line() const { return read(ZEP_SDI_SP_CHECK_CRC_SWITCHING_LINE) != 0; }
void SdiStream::enable_check_crc_switching_line() { write(ZEP_SDI_SP_CHECK_CRC_SWITCHING_LINE, true); }
void SdiStream::disable_check_crc_switching_line() { write(ZEP_SDI_SP_CHECK_CRC_SWITCHING_LINE, false); }
unsigned int SdiStream::offset_from_rx(unsigned int link) const {
  // Throws before any library call for a link outside 1 to 3.
  const auto id = static_cast<ZEP_SDI_STREAMPROPERTY>(rxi_offset_property(link));
  return read(id);
}
ZEP_SDI_TRANSFER_CHARACTERISTICS SdiStream::transfer_characteristics() const {
  return static_cast<ZEP_SDI_TRANSFER_CHARACTERISTICS>(read(ZEP_SDI_SP_TRANSFER_CHARACTERISTICS));
}
void SdiStream::set_transfer_characteristics(ZEP_SDI_TRANSFER_CHARACTERISTICS value) {
  write(ZEP_SDI_SP_TRANSFER_CHARACTERISTICS, value);
}
ZEP_SDI_COLORIMETRY SdiStream::colorimetry() const {
  return static_cast<ZEP_SDI_COLORIMETRY>(read(ZEP_SDI_SP_COLORIMETRY));
}
void SdiStream::set_colorimetry(ZEP_SDI_COLORIMETRY value) { write(ZEP_SDI_SP_COLORIMETRY, value); }
ZEP_SIGNALPACKING SdiStream::signal_packing() const {
  return static_cast<ZEP_SIGNALPACKING>(read(ZEP_SDI_SP_SIGNAL_PACKING));
}
void SdiStream::set_signal_packing(ZEP_SIGNALPACKING value) { write(ZEP_SDI_SP_SIGNAL_PACKING, value); }

// The library writes its answer to capable, and a failed call throws before that answer is looked
// at. So false means the library said no, not that the question failed. The other two overloads
// work the same way.
bool SdiStream::is_available(ZEP_VIDEOSTANDARD standard) const {
  int32_t capable = 0;
  api_error_to_exception(ZEP_GetStreamCapSDIVideoStandard(handle(), standard, &capable),
                         "Failed to check if video standard is available");
  return capable != 0;
}

bool SdiStream::is_available(ZEP_INTERFACE value) const {
  int32_t capable = 0;
  api_error_to_exception(ZEP_GetStreamCapSDIInterface(handle(), value, &capable),
                         "Failed to check if interface is available");
  return capable != 0;
}

bool SdiStream::is_available(ZEP_SDI_BUFFERTYPE buffer_type) const {
  int32_t capable = 0;
  api_error_to_exception(ZEP_GetStreamCapSDIBufferType(handle(), buffer_type, &capable),
                         "Failed to check if buffer type is available");
  return capable != 0;
}

// Takes ownership of the slot's handle manager and builds a fresh component map for it. The
// stream's mode goes to each creator call, so the slots of one stream are built by the same rule.
std::unique_ptr<Slot> SdiStream::create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) {
  auto map = std::make_unique<ComponentMap>();
  const ISlotSdiComponentCreator &creator = *ComponentCreatorsManager::instance().slot_sdi_creator;
  // The components are made from this reference while slot still owns the object. Moving the
  // unique_ptr below hands over ownership but leaves the object at its address, so the reference
  // stays valid.
  IHandleManager &H = *slot;
  push_component(*map, creator.planar(mode_, H));
  push_component(*map, creator.thumbnail(mode_, H));
  push_component(*map, creator.video(mode_, H));
  push_component(*map, creator.afd(mode_, H));
  push_component(*map, creator.anc(mode_, H));
  push_component(*map, creator.audio(mode_, H));
  push_component(*map, creator.closed_captions(mode_, H));
  push_component(*map, creator.crc(mode_, H));
  push_component(*map, creator.hdr_metadata(mode_, H));
  push_component(*map, creator.op42(mode_, H));
  push_component(*map, creator.op47(mode_, H));
  push_component(*map, creator.teletext(mode_, H));
  push_component(*map, creator.timecode(mode_, H));
  push_component(*map, creator.vbi(mode_, H));
  push_component(*map, creator.wss(mode_, H));
  return std::make_unique<SdiSlot>(std::move(slot), std::move(map), std::move(unlocker));
}

void push_sdi_stream_components(NewStream &stream, ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode,
                                ICapabilityManager &capabilities) {
  // With the creator below, thumbnail and ANC depend on the processing mode, genlock and recovery
  // on the stream's direction, and recovery also on what the board reports.
  const IStreamSdiComponentCreator &creator = *ComponentCreatorsManager::instance().stream_sdi_creator;
  IHandleManager &H = stream.handles();
  IPropertyManager &P = stream.properties();
  IComponentMap &map = stream.components();
  push_component(map, creator.thumbnail(mode, P));
  push_component(map, creator.anc(mode, H, P));
  push_component(map, creator.genlock(type, capabilities, P));
  push_component(map, creator.recovery(type, capabilities, P));
}

std::unique_ptr<Thumbnail> StreamSdiComponentCreator::thumbnail(Mode mode, IPropertyManager &properties) const {
  return has_thumbnail(mode) ? std::make_unique<Thumbnail>(properties) : nullptr;
}

std::unique_ptr<SdiComponents::Anc> StreamSdiComponentCreator::anc(Mode mode, IHandleManager &handles,
                                                                   IPropertyManager &properties) const {
  return has_anc(mode) ? std::make_unique<SdiComponents::Anc>(handles, properties) : nullptr;
}

// VBI has no test of its own: it is given in exactly the modes that has_anc() accepts.
std::unique_ptr<SdiComponents::Vbi> StreamSdiComponentCreator::vbi(Mode mode, IHandleManager &handles,
                                                                   IPropertyManager &properties) const {
  return has_anc(mode) ? std::make_unique<SdiComponents::Vbi>(handles, properties) : nullptr;
}

// The capability manager is left unnamed because direction alone decides here; the parameter has
// to stay to match the interface.
std::unique_ptr<SdiComponents::Genlock>
StreamSdiComponentCreator::genlock(ZEP_STREAMTYPE type, ICapabilityManager &, IPropertyManager &properties) const {
  // Every transmit stream is timed against a reference; receive streams are not.
  if (!Stream::is_tx(type))
    return nullptr;
  return std::make_unique<SdiComponents::Genlock>(properties);
}

std::unique_ptr<SdiComponents::Recovery>
StreamSdiComponentCreator::recovery(ZEP_STREAMTYPE type, ICapabilityManager &capabilities,
                                    IPropertyManager &properties) const {
  if (!Stream::is_rx(type))
    return nullptr;
  // One supported recovery feature is enough. If the first capability reads 0 and the second 1,
  // the component is made at once and the third is not asked for; with three zeros the stream gets
  // none.
  for (ZEP_SDI_BOARD_CAPABILITY id : {ZEP_SDI_BOARD_CAP_RX_RECOVERING_OUT_OF_RANGE,
                                      ZEP_SDI_BOARD_CAP_RX_RECOVERING_SYNC, ZEP_SDI_BOARD_CAP_RX_RECOVERING_LINE_NB})
    if (capabilities.get(id, to_string(id)) != 0)
      return std::make_unique<SdiComponents::Recovery>(properties);
  return nullptr;
}

} // namespace Trelvane::Wrapper
