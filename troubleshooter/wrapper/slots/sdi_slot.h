#pragma once
// A slot of an SDI (or ST 2022-6) stream: its status record, the picture
// components and the ANC-based components its stream's processing mode
// carries. The Anc component reads and writes the slot's ANC packets; the
// audio, HDR metadata, timecode and VBI components what those carry; the
// caption, teletext, WSS, AFD and subtitle components the blanking data that
// the VBI-data library codes.

#include "audio/ZephrinHD_Audio.h"
#include "vbidata/ZephrinHD_VbiData.h"
#include "wrapper/slots/slot.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Trelvane::Wrapper {

namespace SlotComponents::SdiComponents {

class Anc : public IComponent {
public:
  explicit Anc(IHandleManager &handles) : handles_(handles) {}
  ~Anc() override = default;

  // HANC and VANC packets of one line of one ANC stream.
  unsigned int packet_count(int line, ZEP_SAMPLETYPE stream) const;
  // The packet at an index of the line (HANC packets first); it belongs to the slot.
  ZEP_ANCPACKET &packet(int line, ZEP_SAMPLETYPE stream, int index) const;
  // A packet of the slot with room for data_count user words.
  ZEP_ANCPACKET &allocate_packet(uint8_t data_count);
  // Inserts before the packet at the index of its section; -1 appends.
  void insert_packet(int line, ZEP_SAMPLETYPE stream, int index, ZEP_ANCPACKET &packet);

private:
  IHandleManager &handles_;
};

// Embedded audio, through the audio library: a program that calls these
// links zephrinhd_wrapper_audio (and so libzephrinhd_audio) besides the
// wrapper.
class Audio : public IComponent {
public:
  explicit Audio(IHandleManager &handles) : handles_(handles) {}
  ~Audio() override = default;
  // 1 to 8 groups whose channel buffers are the caller's; the words the
  // library keeps from call to call stay in the groups. False when a
  // low-latency slot has nothing more to give or take.
  bool extract(std::vector<ZEP_AUDIOGROUP> &groups);
  bool embed(std::vector<ZEP_AUDIOGROUP> &groups);

private:
  IHandleManager &handles_;
};

// HDR metadata packets of the ancillary data.
class HdrMetadata : public IComponent {
public:
  explicit HdrMetadata(IHandleManager &handles) : handles_(handles) {}
  ~HdrMetadata() override = default;
  // The packets found; none when the slot carries none.
  std::vector<ZEP_HDRMETADATA_PACKET> extract() const;
  // 1 to ZEP_HDRMETADATA_MAX_PACKETS packets.
  void embed(const std::vector<ZEP_HDRMETADATA_PACKET> &packets);

private:
  IHandleManager &handles_;
};

// The timecode of the blanking: RP 188 packets or D-VITC lines.
class Timecode : public IComponent {
public:
  explicit Timecode(IHandleManager &handles) : handles_(handles) {}
  ~Timecode() override = default;
  // The type and place to look at (ANC stream -1 and line 0 search the
  // usual places); the timecode found there.
  ZEP_TIMECODESLOT extract(const ZEP_TIMECODESLOT &where) const;
  void embed(const ZEP_TIMECODESLOT &timecode);

private:
  IHandleManager &handles_;
};

// The VBI lines: those captured with a receive slot, those a playout slot
// sends.
class Vbi : public IComponent {
public:
  explicit Vbi(IHandleManager &handles) : handles_(handles) {}
  ~Vbi() override = default;
  // The line's samples; they stay the slot's.
  SlotBuffer line(int line, ZEP_SAMPLETYPE stream) const;
  // Copies the samples into the slot.
  void insert_line(int line, ZEP_SAMPLETYPE stream, const std::vector<uint8_t> &samples);
  void remove_line(int line, ZEP_SAMPLETYPE stream);

private:
  IHandleManager &handles_;
};

// The blanking data that the VBI-data library codes: a program that calls
// these links zephrinhd_wrapper_vbidata (and so libzephrinhd_vbidata)
// besides the wrapper. Each extract takes the record that says where to
// look (carriage, lines, magazine as the library reads them) and returns
// what was found there, nothing when the slot carries none; each embed
// returns the record as the library left it, the default lines it chose
// filled in.
#define ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Name, Record, where_default)                                                    \
  class Name : public IComponent {                                                                                   \
  public:                                                                                                            \
    explicit Name(IHandleManager &handles) : handles_(handles) {}                                                    \
    ~Name() override = default;                                                                                      \
    std::optional<Record> extract(const Record &where where_default) const;                                          \
    Record embed(const Record &record);                                                                              \
                                                                                                                     \
  private:                                                                                                           \
    IHandleManager &handles_;                                                                                        \
  };
// Captions: the carriage (Type_UL) is always the caller's to name.
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(ClosedCaptions, ZEP_CC_SLOT, )
// A teletext packet of one VBI line: the caller names the line and the
// magazine (-1 any).
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Teletext, ZEP_TELETEXT_SLOT, )
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Wss, ZEP_WSS_SLOT, = {})
// Type_UL 0: the ancillary packet; any other value: the VBI line.
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Afd, ZEP_AFD_SLOT, = {})
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Op42, ZEP_OP42_SLOT, = {})
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Op47, ZEP_OP47_SLOT, = {})
#undef ZEP_WRAPPER_SDI_SLOT_VBI_DATA

// The CRC status: its presence is the whole information for now.
class Crc : public IComponent {
public:
  explicit Crc(IHandleManager &handles) : handles_(handles) {}
  ~Crc() override = default;

private:
  [[maybe_unused]] IHandleManager &handles_;
};

} // namespace SlotComponents::SdiComponents

class SdiSlot : public Slot {
public:
  SdiSlot(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IComponentMap> components, Unlocker unlocker)
      : Slot(std::move(handles), std::move(components), std::move(unlocker)) {}
  ~SdiSlot() override = default;

  // A copy of the library's record.
  ZEP_SDI_SLOTSTATUS status() const;

#define ZEP_WRAPPER_SDI_SLOT_ACCESSOR(name, Type)                                                                     \
  bool has_##name() const { return has_component<SlotComponents::SdiComponents::Type>(components()); }              \
  SlotComponents::SdiComponents::Type &name() {                                                                      \
    return get_component<SlotComponents::SdiComponents::Type>(components());                                         \
  }
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(afd, Afd)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(anc, Anc)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(audio, Audio)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(closed_captions, ClosedCaptions)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(crc, Crc)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(hdr_metadata, HdrMetadata)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(op42, Op42)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(op47, Op47)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(teletext, Teletext)
  // Hides Slot::timecode(source), which stays reachable through the base.
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(timecode, Timecode)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(vbi, Vbi)
  ZEP_WRAPPER_SDI_SLOT_ACCESSOR(wss, Wss)
#undef ZEP_WRAPPER_SDI_SLOT_ACCESSOR
};

// Decides from the processing mode alone which components an SDI slot gets.
class ISlotSdiComponentCreator {
public:
  using Mode = ZEP_SDI_STREAMPROCMODE;
  virtual ~ISlotSdiComponentCreator() = default;
  virtual std::unique_ptr<SlotComponents::Planar> planar(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::Thumbnail> thumbnail(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::Video> video(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Afd> afd(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Anc> anc(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Audio> audio(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::ClosedCaptions> closed_captions(
      Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Crc> crc(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::HdrMetadata> hdr_metadata(Mode mode,
                                                                                   IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Op42> op42(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Op47> op47(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Teletext> teletext(Mode mode,
                                                                            IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Timecode> timecode(Mode mode,
                                                                            IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Vbi> vbi(Mode mode, IHandleManager &handles) const = 0;
  virtual std::unique_ptr<SlotComponents::SdiComponents::Wss> wss(Mode mode, IHandleManager &handles) const = 0;
};

class SlotSdiComponentCreator : public ISlotSdiComponentCreator {
public:
  ~SlotSdiComponentCreator() override = default;
  std::unique_ptr<SlotComponents::Planar> planar(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::Thumbnail> thumbnail(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::Video> video(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Afd> afd(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Anc> anc(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Audio> audio(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::ClosedCaptions> closed_captions(
      Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Crc> crc(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::HdrMetadata> hdr_metadata(Mode mode,
                                                                           IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Op42> op42(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Op47> op47(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Teletext> teletext(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Timecode> timecode(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Vbi> vbi(Mode mode, IHandleManager &handles) const override;
  std::unique_ptr<SlotComponents::SdiComponents::Wss> wss(Mode mode, IHandleManager &handles) const override;
};

} // namespace Trelvane::Wrapper
