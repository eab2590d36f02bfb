/*
 * Declares a stream whose settings are properties and whose optional abilities are components
 * looked up by type. SdiStream is built from managers and a component map that it takes over, plus
 * the stream type and a processing mode. Before that, a creator decides from the mode, the stream
 * type and the board's capabilities which components to make. Callers should test a has_ method
 * before using the matching accessor, since the set differs between streams. The component classes
 * hold references to the managers, so the managers must outlive them.
 */
#pragma once
// The SDI stream kind (the ST 2022-6 stream is one too): SDI stream
// properties, the SDI stream components, and SDI slots whose components
// follow the stream's processing mode.

#include "wrapper/capability_manager.h"
#include "wrapper/slots/sdi_slot.h"
#include "wrapper/streams/stream.h"

namespace Trelvane::Wrapper {

namespace StreamComponents::SdiComponents {

// Looked up by its type through SdiStream::anc(). StreamSdiComponentCreator makes it when
// has_anc() accepts the processing mode.
class Anc : public IComponent {
public:
  Anc(IHandleManager &handles, IPropertyManager &properties) : handles_(handles), properties_(properties) {}
  ~Anc() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
};

// push_sdi_stream_components() does not add this one, so a caller that wants it has to ask the
// creator's vbi() and push the result itself.
class Vbi : public IComponent {
public:
  Vbi(IHandleManager &handles, IPropertyManager &properties) : handles_(handles), properties_(properties) {}
  ~Vbi() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
};

// StreamSdiComponentCreator makes this for transmit streams, whatever the board's capabilities
// are.
class Genlock : public IComponent {
public:
  explicit Genlock(IPropertyManager &properties) : properties_(properties) {}
  ~Genlock() override = default;

private:
  [[maybe_unused]] IPropertyManager &properties_;
};

// StreamSdiComponentCreator makes this for receive streams on boards that report at least one of
// three recovery capabilities.
class Recovery : public IComponent {
public:
  explicit Recovery(IPropertyManager &properties) : properties_(properties) {}
  ~Recovery() override = default;

private:
  [[maybe_unused]] IPropertyManager &properties_;
};

} // namespace StreamComponents::SdiComponents

// The property id of link n's phase offset against the first link (n = 1 to
// 3); std::out_of_range for any other n.
unsigned int rxi_offset_property(unsigned int link);

class SdiStream : public Stream {
public:
  // Takes ownership of all three objects. They have to belong to the same stream, as the
  // components refer to the managers passed beside them.
  SdiStream(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
            std::unique_ptr<IComponentMap> components, ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode)
      : Stream(std::move(handles), std::move(properties), std::move(components), type), mode_(mode) {}
  // Declared because the destructor below would otherwise suppress the implicit move constructor.
  // Declaring it also makes the class non-copyable, which fits the sole ownership of the managers.
  SdiStream(SdiStream &&) noexcept = default;
  ~SdiStream() override = default;

  ZEP_SDI_STREAMPROCMODE processing_mode() const { return mode_; }

  ZEP_VIDEOSTANDARD video_standard() const;
  void set_video_standard(ZEP_VIDEOSTANDARD standard);
  ZEP_INTERFACE interface() const;
  void set_interface(ZEP_INTERFACE value);
  ZEP_CLOCKDIVISOR clock_divisor() const;
  void set_clock_divisor(ZEP_CLOCKDIVISOR divisor);
  bool compute_crc() const;
  void enable_compute_crc();
  void disable_compute_crc();
  unsigned int genlock_selection() const;
  void set_genlock_selection(unsigned int selection);
  // The property says the key carries no chroma; these speak of chroma on the key.
  bool yuvk_chroma_on_key() const;
  void enable_yuvk_chroma_on_key();
  void disable_yuvk_chroma_on_key();
  unsigned int number_of_crc_line_errors() const;
  bool check_crc_switching_line() const;
  void enable_check_crc_switching_line();
  void disable_check_crc_switching_line();
  // The count starts after the first link, so link 1 reads the offset of the second input.
  unsigned int offset_from_rx(unsigned int link) const;
  ZEP_SDI_TRANSFER_CHARACTERISTICS transfer_characteristics() const;
  void set_transfer_characteristics(ZEP_SDI_TRANSFER_CHARACTERISTICS value);
  ZEP_SDI_COLORIMETRY colorimetry() const;
  void set_colorimetry(ZEP_SDI_COLORIMETRY value);
  ZEP_SIGNALPACKING signal_packing() const;
  void set_signal_packing(ZEP_SIGNALPACKING value);

  // What the library says this very stream can take.
  bool is_available(ZEP_VIDEOSTANDARD standard) const;
  // The enum type of the argument chooses the overload, so a value held as a plain integer must
  // first be cast to the right enum.
  bool is_available(ZEP_INTERFACE value) const;
  bool is_available(ZEP_SDI_BUFFERTYPE buffer_type) const;

  bool has_anc() const { return has<StreamComponents::SdiComponents::Anc>(); }
  StreamComponents::SdiComponents::Anc &anc() { return get<StreamComponents::SdiComponents::Anc>(); }
  bool has_genlock() const { return has<StreamComponents::SdiComponents::Genlock>(); }
  StreamComponents::SdiComponents::Genlock &genlock() { return get<StreamComponents::SdiComponents::Genlock>(); }
  bool has_recovery() const { return has<StreamComponents::SdiComponents::Recovery>(); }
  StreamComponents::SdiComponents::Recovery &recovery() { return get<StreamComponents::SdiComponents::Recovery>(); }
  bool has_vbi() const { return has<StreamComponents::SdiComponents::Vbi>(); }
  StreamComponents::SdiComponents::Vbi &vbi() { return get<StreamComponents::SdiComponents::Vbi>(); }

  // The component map behind the returned slot is built anew at each call, and the handle manager
  // and the unlocker pass into the slot.
  std::unique_ptr<Slot> create_slot(std::unique_ptr<IHandleManager> slot, Unlocker unlocker) override;

protected:
  unsigned int buffer_type_count() const override { return NB_ZEP_SDI_BUFFERTYPE; }

private:
  // Set by the constructor and read by create_slot() for each new slot. There is no setter, and a
  // change here would not reach components that are already made.
  ZEP_SDI_STREAMPROCMODE mode_;
};

// Decides which SDI stream components a new stream gets.
class IStreamSdiComponentCreator {
public:
  using Mode = ZEP_SDI_STREAMPROCMODE;
  virtual ~IStreamSdiComponentCreator() = default;
  // For this and the methods below, a null result means the stream does not get the component;
  // otherwise the caller owns what is returned.
  virtual std::unique_ptr<StreamComponents::Thumbnail> thumbnail(Mode mode, IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::SdiComponents::Anc> anc(Mode mode, IHandleManager &handles,
                                                                    IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::SdiComponents::Genlock>
  genlock(ZEP_STREAMTYPE type, ICapabilityManager &capabilities, IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::SdiComponents::Recovery>
  recovery(ZEP_STREAMTYPE type, ICapabilityManager &capabilities, IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::SdiComponents::Vbi> vbi(Mode mode, IHandleManager &handles,
                                                                    IPropertyManager &properties) const = 0;
};

// Holds no data of its own, so one const instance can serve any number of streams.
class StreamSdiComponentCreator : public IStreamSdiComponentCreator {
public:
  ~StreamSdiComponentCreator() override = default;
  std::unique_ptr<StreamComponents::Thumbnail> thumbnail(Mode mode, IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::SdiComponents::Anc> anc(Mode mode, IHandleManager &handles,
                                                            IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::SdiComponents::Genlock>
  genlock(ZEP_STREAMTYPE type, ICapabilityManager &capabilities, IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::SdiComponents::Recovery>
  recovery(ZEP_STREAMTYPE type, ICapabilityManager &capabilities, IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::SdiComponents::Vbi> vbi(Mode mode, IHandleManager &handles,
                                                            IPropertyManager &properties) const override;
};

class NewStream;

// The SDI stream components of a new SDI or ST 2022-6 stream but the VBI:
// thumbnail, ANC, genlock and recovery, as the SDI creator decides.
void push_sdi_stream_components(NewStream &stream, ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode,
                                ICapabilityManager &capabilities);

} // namespace Trelvane::Wrapper
