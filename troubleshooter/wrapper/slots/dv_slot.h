#pragma once
// A slot of a DV (HDMI, DisplayPort, DVI) stream: the picture components and
// the audio component its stream's processing mode carries.

#include "wrapper/slots/slot.h"

#include <cstdint>
#include <vector>

namespace Trelvane::Wrapper {

namespace SlotComponents::DvComponents {

// What the board says of a captured slot's audio.
struct DvAudioInfo {
  ZEP_DV_AUDIO_TYPE type;
  _ZEP_DV_AUDIO_INFOFRAME info_frame;
  _ZEP_DV_AUDIO_AES_STS aes_status;
};

// The slot's audio buffer and its description.
class Audio : public IComponent {
public:
  explicit Audio(IHandleManager &handles) : handles_(handles) {}
  ~Audio() override = default;
  // On a playout slot, bytes: how many the application will write.
  SlotBuffer buffer(unsigned int bytes = 0) { return slot_buffer(handles_.get(), ZEP_DV_BT_AUDIO, bytes); }
  DvAudioInfo info() const;
  // Through the audio library (link zephrinhd_wrapper_audio): the linear PCM
  // samples of the channels in the mask (0: all eight), format 0 16-bit, 1
  // 20-bit, 2 24-bit, channels of a frame one after the other; the
  // compressed audio bursts, none when the audio is PCM.
  std::vector<uint8_t> extract_pcm(unsigned int format, uint8_t channel_mask) const;
  std::vector<uint8_t> extract_non_pcm() const;

private:
  IHandleManager &handles_;
};

} // namespace SlotComponents::DvComponents

class DvSlot : public Slot {
public:
  DvSlot(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IComponentMap> components, Unlocker unlocker)
      : Slot(std::move(handles), std::move(components), std::move(unlocker)) {}
  ~DvSlot() override = default;

  bool has_audio() const { return has_component<SlotComponents::DvComponents::Audio>(components()); }
  SlotComponents::DvComponents::Audio &audio() {
    return get_component<SlotComponents::DvComponents::Audio>(components());
  }
};

// Decides from the processing mode alone which components a DV slot gets.
class ISlotDvComponentCreator {
public:
  virtual ~ISlotDvComponentCreator() = default;
  virtual std::unique_ptr<SlotComponents::Planar> planar(ZEP_DV_STREAMPROCMODE mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::Thumbnail> thumbnail(ZEP_DV_STREAMPROCMODE mode,
                                                               IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::Video> video(ZEP_DV_STREAMPROCMODE mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::DvComponents::Audio> audio(ZEP_DV_STREAMPROCMODE mode,
                                                                     IHandleManager &handles) const = 0;
};

class SlotDvComponentCreator : public ISlotDvComponentCreator {
public:
  ~SlotDvComponentCreator() override = default;
  std::unique_ptr<SlotComponents::Planar> planar(ZEP_DV_STREAMPROCMODE mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::Thumbnail> thumbnail(ZEP_DV_STREAMPROCMODE mode,
                                                       IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::Video> video(ZEP_DV_STREAMPROCMODE mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::DvComponents::Audio> audio(ZEP_DV_STREAMPROCMODE mode,
                                                             IHandleManager &handles) const override;
};

} // namespace Trelvane::Wrapper
