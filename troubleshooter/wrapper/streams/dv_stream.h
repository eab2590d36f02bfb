/*
 * Declares a stream whose abilities are split between its own properties and a set of components.
 * The components are made beforehand by a creator and handed to the stream in a map, where the
 * has_ and plain accessors find them by type. Each component keeps references to managers it does
 * not own, so it must not be used after they are gone. The processing mode given at construction
 * is kept for the life of the stream and later decides what create_slot() puts into each slot.
 */
#pragma once
// The DV (HDMI, DisplayPort, DVI) stream kind: DV timing and signal
// properties, the DV stream components, and DV slots whose components follow
// the stream's processing mode.

#include "wrapper/slots/dv_slot.h"
#include "wrapper/error.h"
#include "wrapper/streams/stream.h"

#include <string>
#include <vector>

namespace Trelvane::Wrapper {

namespace StreamComponents::DvComponents {

// The audio description a transmit stream sends: the audio infoframe and the
// AES channel status.
class Audio : public IComponent {
public:
  explicit Audio(IHandleManager &handles) : handles_(handles) {}
  ~Audio() override = default;
  void set_info_frame(const _ZEP_DV_AUDIO_INFOFRAME &info_frame);
  // Sends the channel status without an infoframe. Use set_info() when both are to go in a single
  // library call.
  void set_aes_status(const _ZEP_DV_AUDIO_AES_STS &status);
  // Both at once; the infoframe goes first, and a refused one stops there.
  void set_info(const _ZEP_DV_AUDIO_INFOFRAME &info_frame, const _ZEP_DV_AUDIO_AES_STS &status);

private:
  IHandleManager &handles_;
};

// The infoframes of the stream: the one received on an input, the one sent
// on an output.
class Avi : public IComponent {
public:
  explicit Avi(IHandleManager &handles) : handles_(handles) {}
  ~Avi() override = default;
  // Returns a copy, so changing it does not touch the stream. To alter one field, read the frame,
  // change it and pass it back to set_info_frame().
  _ZEP_DV_HDMI_AVI_INFOFRAME info_frame() const;
  // Replaces the frame as a whole; there is no way here to send a single field.
  void set_info_frame(const _ZEP_DV_HDMI_AVI_INFOFRAME &frame);

private:
  IHandleManager &handles_;
};

// The dynamic range and mastering infoframe.
class Hdr : public IComponent {
public:
  explicit Hdr(IHandleManager &handles) : handles_(handles) {}
  ~Hdr() override = default;
  // Read from the library on each call and not remembered, so two calls can return different
  // frames.
  _ZEP_DV_HDMI_HDR_INFOFRAME info_frame() const;
  void set_info_frame(const _ZEP_DV_HDMI_HDR_INFOFRAME &frame);

private:
  IHandleManager &handles_;
};

// The vendor-specific infoframe.
class VS : public IComponent {
public:
  explicit VS(IHandleManager &handles) : handles_(handles) {}
  ~VS() override = default;
  // Reports a failed read by exception, so an empty frame is not a sign of failure.
  _ZEP_DV_HDMI_VS_INFOFRAME info_frame() const;
  void set_info_frame(const _ZEP_DV_HDMI_VS_INFOFRAME &frame);

private:
  IHandleManager &handles_;
};

// The E-EDID of a receive stream's input: loading one, and whether the board
// loads its own when the stream starts.
class Edid : public IComponent {
public:
  // The one DV component here that takes two managers: load() uses the handle and the auto load
  // methods use the properties.
  Edid(IHandleManager &handles, IPropertyManager &properties) : handles_(handles), properties_(properties) {}
  ~Edid() override = default;
  // 128-byte blocks, at most the board's E-EDID size.
  void load(const std::vector<uint8_t> &eedid);
  // Mind the sense: true means that the board does not load its own E-EDID.
  bool auto_load_disabled() const;
  // Sets the switch and loads nothing. An application that supplies its own E-EDID calls load()
  // for that.
  void disable_auto_load();
  void enable_auto_load();

private:
  IHandleManager &handles_;
  IPropertyManager &properties_;
};

} // namespace StreamComponents::DvComponents

// Adds the DV properties and component accessors to the common Stream. A slot it creates gets its
// components by mode_, the same value that processing_mode() returns.
class DvStream : public Stream {
public:
  // The mode should be the one the components were chosen by and the library stream was made with.
  // It is stored without a check, and every later slot depends on it.
  DvStream(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
           std::unique_ptr<IComponentMap> components, ZEP_STREAMTYPE type, ZEP_DV_STREAMPROCMODE mode)
      : Stream(std::move(handles), std::move(properties), std::move(components), type), mode_(mode) {}
  // Declaring the move constructor also rules out copying, so two objects cannot end up owning one
  // stream. Components refer to the managers and not to this object, which lets them survive the
  // move.
  DvStream(DvStream &&) noexcept = default;
  ~DvStream() override = default;

  // The value remembered from construction, returned without a library call. mode() below is a
  // different thing, a property read from the stream.
  ZEP_DV_STREAMPROCMODE processing_mode() const { return mode_; }

  ZEP_DV_MODE mode() const;
  void set_mode(ZEP_DV_MODE mode);
  unsigned int active_width() const;
  void set_active_width(unsigned int value);
  unsigned int total_width() const;
  void set_total_width(unsigned int value);
  unsigned int active_height() const;
  void set_active_height(unsigned int value);
  unsigned int total_height() const;
  void set_total_height(unsigned int value);
  bool interlaced() const;
  // Interlaced and progressive are the two values of one property, so there is a setter for each
  // and a single getter.
  void set_interlaced();
  void set_progressive();
  unsigned int frame_rate() const;
  void set_frame_rate(unsigned int value);
  // kHz
  unsigned int pixel_clock() const;
  void set_pixel_clock(unsigned int value);
  unsigned int h_sync_width() const;
  void set_h_sync_width(unsigned int value);
  unsigned int h_front_porch() const;
  void set_h_front_porch(unsigned int value);
  unsigned int h_shift() const;
  void set_h_shift(unsigned int value);
  unsigned int v_sync_width() const;
  void set_v_sync_width(unsigned int value);
  unsigned int v_front_porch() const;
  void set_v_front_porch(unsigned int value);
  unsigned int v_shift() const;
  void set_v_shift(unsigned int value);
  ZEP_DV_CS cable_color_space() const;
  void set_cable_color_space(ZEP_DV_CS value);
  ZEP_DV_SAMPLING cable_sampling() const;
  void set_cable_sampling(ZEP_DV_SAMPLING value);
  ZEP_DV_HDMI_3D_MODE hdmi_3d_mode() const;
  void set_hdmi_3d_mode(ZEP_DV_HDMI_3D_MODE value);
  // Can be read but not set through this class, like the three values that follow.
  bool hdr_mode() const;
  ZEP_DV_PHYSICAL_CODING physical_coding() const;
  unsigned int frl_link_speed() const;
  unsigned int frl_number_of_links() const;

  // The timing properties from an HDMI video standard (receive streams).
  void set_properties_from(ZEP_DV_HDMI_VIDEOSTANDARD standard);
  // The timing properties a timing standard gives for the framing values.
  void set_properties_from(ZEP_DV_STANDARD standard, unsigned int active_width, unsigned int active_height,
                           unsigned int refresh_rate, bool interlaced);

  // Depends on the processing mode: StreamDvComponentCreator makes no audio component for a mode
  // without audio. Ask this before calling audio().
  bool has_audio() const { return has<StreamComponents::DvComponents::Audio>(); }
  // Returns a reference to the component in the stream's own map, so it must not be kept longer
  // than the stream.
  StreamComponents::DvComponents::Audio &audio() { return get<StreamComponents::DvComponents::Audio>(); }
  // StreamDvComponentCreator makes the AVI, E-EDID, HDR and VS components for every mode, so with
  // that creator these checks tell nothing about the mode.
  bool has_avi() const { return has<StreamComponents::DvComponents::Avi>(); }
  StreamComponents::DvComponents::Avi &avi() { return get<StreamComponents::DvComponents::Avi>(); }
  bool has_edid() const { return has<StreamComponents::DvComponents::Edid>(); }
  StreamComponents::DvComponents::Edid &edid() { return get<StreamComponents::DvComponents::Edid>(); }
  bool has_hdr() const { return has<StreamComponents::DvComponents::Hdr>(); }
  StreamComponents::DvComponents::Hdr &hdr() { return get<StreamComponents::DvComponents::Hdr>(); }
  bool has_vs() const { return has<StreamComponents::DvComponents::VS>(); }
  StreamComponents::DvComponents::VS &vs() { return get<StreamComponents::DvComponents::VS>(); }

  // Takes ownership of the slot's handle manager and passes it on, with the unlocker, to the
  // DvSlot it returns.
  std::unique_ptr<Slot> create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) override;

protected:
  // The number of DV buffer types as a constant; it does not shrink for a processing mode that
  // uses fewer of them.
  unsigned int buffer_type_count() const override { return NB_ZEP_DV_BUFFERTYPE; }

private:
  // Has no setter, so all slots of one stream are built for the same mode.
  ZEP_DV_STREAMPROCMODE mode_;
};

// Decides which DV stream components a new stream gets.
class IStreamDvComponentCreator {
public:
  // Virtual, so that a creator held through this interface is destroyed properly.
  virtual ~IStreamDvComponentCreator() = default;
  // Gets the property manager and no handle, since thumbnail settings are reached as stream
  // properties. The mode is a parameter here and in audio() because those two depend on it.
  virtual std::unique_ptr<StreamComponents::Thumbnail> thumbnail(ZEP_DV_STREAMPROCMODE mode,
                                                                 IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::DvComponents::Audio> audio(ZEP_DV_STREAMPROCMODE mode,
                                                                       IHandleManager &handles) const = 0;
  virtual std::unique_ptr<StreamComponents::DvComponents::Avi> avi(IHandleManager &handles) const = 0;
  // No mode parameter, as with the AVI, HDR and VS methods: their signatures leave an
  // implementation nothing to choose by.
  virtual std::unique_ptr<StreamComponents::DvComponents::Edid> edid(IHandleManager &handles,
                                                                     IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::DvComponents::Hdr> hdr(IHandleManager &handles) const = 0;
  virtual std::unique_ptr<StreamComponents::DvComponents::VS> vs(IHandleManager &handles) const = 0;
};

// The creator whose rules follow the processing mode through has_thumbnail() and has_audio(). It
// holds no data, so one instance can serve any number of streams.
class StreamDvComponentCreator : public IStreamDvComponentCreator {
public:
  ~StreamDvComponentCreator() override = default;
  // Hands ownership to the caller, or returns an empty pointer for a mode without a thumbnail;
  // audio() below does likewise.
  std::unique_ptr<StreamComponents::Thumbnail> thumbnail(ZEP_DV_STREAMPROCMODE mode,
                                                         IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::DvComponents::Audio> audio(ZEP_DV_STREAMPROCMODE mode,
                                                               IHandleManager &handles) const override;
  std::unique_ptr<StreamComponents::DvComponents::Avi> avi(IHandleManager &handles) const override;
  std::unique_ptr<StreamComponents::DvComponents::Edid> edid(IHandleManager &handles,
                                                             IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::DvComponents::Hdr> hdr(IHandleManager &handles) const override;
  std::unique_ptr<StreamComponents::DvComponents::VS> vs(IHandleManager &handles) const override;
};

} // namespace Trelvane::Wrapper
