/*
 * Carries out the DV stream's work against the library in three ways. Plain settings go through
 * the property read() and write() of the base class, timing presets and infoframes go through
 * dedicated library calls on the stream handle, and slots are put together from components chosen
 * by the processing mode. Library codes pass through api_error_to_exception(), so a failed call
 * leaves by exception and not by return value. The creator at the end decides which components a
 * new stream gets.
 */
#include "wrapper/streams/dv_stream.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

using namespace StreamComponents;

// A property of the stream, read on each call. It is not the processing mode, which is the mode_
// member and is fixed at construction.
ZEP_DV_MODE DvStream::mode() const { return static_cast<ZEP_DV_MODE>(read(ZEP_DV_SP_MODE)); }
void DvStream::set_mode(ZEP_DV_MODE mode) { write(ZEP_DV_SP_MODE, mode); }
unsigned int DvStream::active_width() const { return read(ZEP_DV_SP_ACTIVE_WIDTH); }
void DvStream::set_active_width(unsigned int value) { write(ZEP_DV_SP_ACTIVE_WIDTH, value); }
// Counts the blanking as well as the picture, so it is larger than the active width: 2200 against
// 1920 for 1080p at 60 frames a second.
unsigned int DvStream::total_width() const { return read(ZEP_DV_SP_TOTAL_WIDTH); }
void DvStream::set_total_width(unsigned int value) { write(ZEP_DV_SP_TOTAL_WIDTH, value); }
unsigned int DvStream::active_height() const { return read(ZEP_DV_SP_ACTIVE_HEIGHT); }
void DvStream::set_active_height(unsigned int value) { write(ZEP_DV_SP_ACTIVE_HEIGHT, value); }
unsigned int DvStream::total_height() const { return read(ZEP_DV_SP_TOTAL_HEIGHT); }
void DvStream::set_total_height(unsigned int value) { write(ZEP_DV_SP_TOTAL_HEIGHT, value); }
bool DvStream::interlaced() const { return read(ZEP_DV_SP_INTERLACED) != 0; }
void DvStream::set_interlaced() { write(ZEP_DV_SP_INTERLACED, true); }
// Writes false to the property that set_interlaced() sets, so the last of the two calls wins.
void DvStream::set_progressive() { write(ZEP_DV_SP_INTERLACED, false); }
unsigned int DvStream::frame_rate() const { return read(ZEP_DV_SP_REFRESH_RATE); }
void DvStream::set_frame_rate(unsigned int value) { write(ZEP_DV_SP_REFRESH_RATE, value); }
// Follows from the total size and the frame rate. For 1080p at 60 frames a second, 2200 x 1125 x
// 60 = 148500000 Hz, which is 148500 in the kHz used here.
unsigned int DvStream::pixel_clock() const { return read(ZEP_DV_SP_PIXEL_CLOCK); }
void DvStream::set_pixel_clock(unsigned int value) { write(ZEP_DV_SP_PIXEL_CLOCK, value); }
unsigned int DvStream::h_sync_width() const { return read(ZEP_DV_SP_H_SYNC); }
void DvStream::set_h_sync_width(unsigned int value) { write(ZEP_DV_SP_H_SYNC, value); }
// The back porch has no accessor in this class; it is what the other widths leave over. For 1080p
// at 60 frames a second, 2200 total - 1920 active - 88 front porch - 44 sync = 148.
unsigned int DvStream::h_front_porch() const { return read(ZEP_DV_SP_H_FRONT_PORCH); }
void DvStream::set_h_front_porch(unsigned int value) { write(ZEP_DV_SP_H_FRONT_PORCH, value); }
unsigned int DvStream::h_shift() const { return read(ZEP_DV_SP_H_SHIFT); }
void DvStream::set_h_shift(unsigned int value) { write(ZEP_DV_SP_H_SHIFT, value); }
unsigned int DvStream::v_sync_width() const { return read(ZEP_DV_SP_V_SYNC); }
void DvStream::set_v_sync_width(unsigned int value) { write(ZEP_DV_SP_V_SYNC, value); }
unsigned int DvStream::v_front_porch() const { return read(ZEP_DV_SP_V_FRONT_PORCH); }
void DvStream::set_v_front_porch(unsigned int value) { write(ZEP_DV_SP_V_FRONT_PORCH, value); }
unsigned int DvStream::v_shift() const { return read(ZEP_DV_SP_V_SHIFT); }
void DvStream::set_v_shift(unsigned int value) { write(ZEP_DV_SP_V_SHIFT, value); }
ZEP_DV_CS DvStream::cable_color_space() const { return static_cast<ZEP_DV_CS>(read(ZEP_DV_SP_CS)); }
void DvStream::set_cable_color_space(ZEP_DV_CS value) { write(ZEP_DV_SP_CS, value); }
ZEP_DV_SAMPLING DvStream::cable_sampling() const {
  return static_cast<ZEP_DV_SAMPLING>(read(ZEP_DV_SP_CABLE_BIT_SAMPLING));
}
void DvStream::set_cable_sampling(ZEP_DV_SAMPLING value) { write(ZEP_DV_SP_CABLE_BIT_SAMPLING, value); }
ZEP_DV_HDMI_3D_MODE DvStream::hdmi_3d_mode() const {
  return static_cast<ZEP_DV_HDMI_3D_MODE>(read(ZEP_DV_SP_3D_MODE));
}
void DvStream::set_hdmi_3d_mode(ZEP_DV_HDMI_3D_MODE value) { write(ZEP_DV_SP_3D_MODE, value); }
// This class has no setter for it, nor for the physical coding and the two FRL values below: they
// can be read but not chosen here.
bool DvStream::hdr_mode() const { return read(ZEP_DV_SP_HDR_MODE) != 0; }
ZEP_DV_PHYSICAL_CODING DvStream::physical_coding() const {
  return static_cast<ZEP_DV_PHYSICAL_CODING>(read(ZEP_DV_SP_PHYSICAL_CODING));
}
unsigned int DvStream::frl_link_speed() const { return read(ZEP_DV_SP_FRL_LINK_SPEED); }
unsigned int DvStream::frl_number_of_links() const { return read(ZEP_DV_SP_FRL_NUMBER_OF_LINKS); }

// One call with the standard takes the place of setting the timing values one by one.
void DvStream::set_properties_from(ZEP_DV_HDMI_VIDEOSTANDARD standard) {
  api_error_to_exception(ZEP_PresetHDMIStreamProperties(handle(), standard),
                         "Failed to set timings from HDMI video standard");
}

void DvStream::set_properties_from(ZEP_DV_STANDARD standard, unsigned int active_width, unsigned int active_height,
                                   unsigned int refresh_rate, bool interlaced) {
  // The framing values go to the library as given, and the flag is turned into 1 or 0 for it.
  api_error_to_exception(ZEP_PresetTimingStreamProperties(handle(), standard, active_width, active_height,
                                                          refresh_rate, interlaced ? 1 : 0),
                         "Failed to set timings from DV standard and framing parameters");
}

namespace {

// One infoframe read or written on the stream; the name says which in
// failure texts.
template <typename Frame>
Frame read_info_frame(IHandleManager &handles, uint32_t (*getter)(void *, Frame *), const char *name) {
  // Value-initialised, so the library is not handed indeterminate memory and a field it leaves
  // alone does not come back as garbage.
  Frame frame{};
  // The check comes before the return, so a caller never receives a frame from a failed read.
  api_error_to_exception(getter(handles.get(), &frame), std::string("Failed to get ") + name + " infoframe");
  return frame;
}

// Frame is deduced from both the setter and the frame argument, so pairing a setter with the wrong
// kind of infoframe does not compile.
template <typename Frame>
void write_info_frame(IHandleManager &handles, uint32_t (*setter)(void *, const Frame *), const Frame &frame,
                      const char *name) {
  api_error_to_exception(setter(handles.get(), &frame), std::string("Failed to set ") + name + " infoframe");
}

} // namespace

// The getter passed in fixes the frame type, and the string serves just to name the infoframe in a
// failure text.
_ZEP_DV_HDMI_AVI_INFOFRAME DvComponents::Avi::info_frame() const {
  return read_info_frame(handles_, ZEP_GetStreamHDMIAVIInfo, "AVI");
}
void DvComponents::Avi::set_info_frame(const _ZEP_DV_HDMI_AVI_INFOFRAME &frame) {
  write_info_frame(handles_, ZEP_SetStreamHDMIAVIInfo, frame, "AVI");
}
_ZEP_DV_HDMI_HDR_INFOFRAME DvComponents::Hdr::info_frame() const {
  return read_info_frame(handles_, ZEP_GetStreamHDMIHDRInfo, "HDR");
}
void DvComponents::Hdr::set_info_frame(const _ZEP_DV_HDMI_HDR_INFOFRAME &frame) {
  write_info_frame(handles_, ZEP_SetStreamHDMIHDRInfo, frame, "HDR");
}
_ZEP_DV_HDMI_VS_INFOFRAME DvComponents::VS::info_frame() const {
  return read_info_frame(handles_, ZEP_GetStreamHDMIVSInfo, "VS");
}
void DvComponents::VS::set_info_frame(const _ZEP_DV_HDMI_VS_INFOFRAME &frame) {
  write_info_frame(handles_, ZEP_SetStreamHDMIVSInfo, frame, "VS");
}

// The library takes the infoframe and the AES status in one call. The null pointer leaves the
// status out, so that this method supplies the infoframe alone.
void DvComponents::Audio::set_info_frame(const _ZEP_DV_AUDIO_INFOFRAME &info_frame) {
  api_error_to_exception(ZEP_SetStreamDvAudioInfo(handles_.get(), &info_frame, nullptr),
                         "Failed to set audio infoframe");
}
// The mirror image of set_info_frame(): here the infoframe pointer is null and just the status is
// supplied.
void DvComponents::Audio::set_aes_status(const _ZEP_DV_AUDIO_AES_STS &status) {
  api_error_to_exception(ZEP_SetStreamDvAudioInfo(handles_.get(), nullptr, &status),
                         "Failed to set audio AES status");
}
// Fills both pointers of the call that the two setters above use with one of them null.
void DvComponents::Audio::set_info(const _ZEP_DV_AUDIO_INFOFRAME &info_frame, const _ZEP_DV_AUDIO_AES_STS &status) {
  api_error_to_exception(ZEP_SetStreamDvAudioInfo(handles_.get(), &info_frame, &status),
                         "Failed to set audio information");
}

// The library takes a 32-bit size, and a plain cast would wrap: 4294967424 bytes would turn into
// 128, which looks like one valid block. Clamping to UINT32_MAX keeps such a size from passing as
// a small one.
void DvComponents::Edid::load(const std::vector<uint8_t> &eedid) {
  // A size beyond 32 bits is passed as one the library refuses.
  const uint32_t size = eedid.size() > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(eedid.size());
  api_error_to_exception(ZEP_LoadEEDID(handles_.get(), eedid.data(), size),
                         "Failed to load E-EDID");
}
// The property is worded as a disable, so a non-zero value means the board does not load its own
// E-EDID. This class is not a stream and has no read() or write(), so it uses the property manager
// directly.
bool DvComponents::Edid::auto_load_disabled() const {
  return properties_.get(ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, to_string(ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD)) != 0;
}
void DvComponents::Edid::disable_auto_load() {
  properties_.set(ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, to_string(ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD), 1, to_string(true));
}
// Enabling means clearing the disable property, hence the 0 and false here and the 1 and true in
// disable_auto_load().
void DvComponents::Edid::enable_auto_load() {
  properties_.set(ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD, to_string(ZEP_DV_SP_DISABLE_EDID_AUTO_LOAD), 0, to_string(false));
}

// Builds the component map first and the slot last, because the components need the handle manager
// that the slot then takes over. All four creators are asked whatever the mode is, and the mode
// passed to them decides the outcome.
std::unique_ptr<Slot> DvStream::create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) {
  auto map = std::make_unique<ComponentMap>();
  // Fetched from the shared manager at each call, so a creator replaced there applies to the next
  // slot. The pointer is dereferenced at once and must be set by then.
  const ISlotDvComponentCreator &creator = *ComponentCreatorsManager::instance().slot_dv_creator;
  // Refers to the manager object and not to the unique_ptr. The move into the slot below transfers
  // ownership without moving the object, so the references given to the components stay good.
  IHandleManager &H = *slot;
  push_component(*map, creator.planar(mode_, H));
  push_component(*map, creator.thumbnail(mode_, H));
  push_component(*map, creator.video(mode_, H));
  push_component(*map, creator.audio(mode_, H));
  return std::make_unique<DvSlot>(std::move(slot), std::move(map), std::move(unlocker));
}

// Returns null when the processing mode has no thumbnail, so a caller must be ready for an empty
// pointer.
std::unique_ptr<Thumbnail> StreamDvComponentCreator::thumbnail(ZEP_DV_STREAMPROCMODE mode,
                                                               IPropertyManager &properties) const {
  return has_thumbnail(mode) ? std::make_unique<Thumbnail>(properties) : nullptr;
}
// Also null when the mode carries no audio; DvStream::has_audio() is how users of the stream find
// out.
std::unique_ptr<DvComponents::Audio> StreamDvComponentCreator::audio(ZEP_DV_STREAMPROCMODE mode,
                                                                     IHandleManager &handles) const {
  return has_audio(mode) ? std::make_unique<DvComponents::Audio>(handles) : nullptr;
}
// Takes no mode and never returns null. The same holds for the E-EDID, HDR and VS components
// below, so it is just the thumbnail and the audio that vary.
std::unique_ptr<DvComponents::Avi> StreamDvComponentCreator::avi(IHandleManager &handles) const {
  return std::make_unique<DvComponents::Avi>(handles);
}
// Needs both managers: loading an E-EDID is a library call on the handle, while the auto load
// switch is a property.
std::unique_ptr<DvComponents::Edid> StreamDvComponentCreator::edid(IHandleManager &handles,
                                                                   IPropertyManager &properties) const {
  return std::make_unique<DvComponents::Edid>(handles, properties);
}
std::unique_ptr<DvComponents::Hdr> StreamDvComponentCreator::hdr(IHandleManager &handles) const {
  return std::make_unique<DvComponents::Hdr>(handles);
}
std::unique_ptr<DvComponents::VS> StreamDvComponentCreator::vs(IHandleManager &handles) const {
  return std::make_unique<DvComponents::VS>(handles);
}

} // namespace Trelvane::Wrapper
