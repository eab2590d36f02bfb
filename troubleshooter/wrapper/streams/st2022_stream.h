#pragma once
// The ST 2022-6 stream kind: a whole SDI signal over RTP, so an SDI stream
// with SDI slots, and besides the ST 2022-5/-6/-7 settings and the network
// settings of its main path and, where the board has seamless protection
// switching, of its SPS path (video essences both).

#include "wrapper/capability_manager.h"
#include "wrapper/streams/essence.h"
#include "wrapper/streams/sdi_stream.h"

namespace Trelvane::Wrapper {

class Ip2022Stream : public SdiStream {
public:
  Ip2022Stream(std::unique_ptr<IHandleManager> handles, std::unique_ptr<IPropertyManager> properties,
               std::unique_ptr<IComponentMap> components, ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode)
      : SdiStream(std::move(handles), std::move(properties), std::move(components), type, mode) {}
  Ip2022Stream(Ip2022Stream &&) noexcept = default;
  ~Ip2022Stream() override = default;

  // Forward error correction (ST 2022-5).
  bool fec() const;
  void enable_fec();
  void disable_fec();
  bool fec_block_alignment() const;
  void enable_fec_block_alignment();
  void disable_fec_block_alignment();
  bool fec_level_b() const;
  void enable_fec_level_b();
  void disable_fec_level_b();
  unsigned int fec_column_size() const;
  void set_fec_column_size(unsigned int size);
  unsigned int fec_row_size() const;
  void set_fec_row_size(unsigned int size);
  // The payload header's fields (ST 2022-6).
  unsigned int map() const;
  void set_map(unsigned int value);
  unsigned int frame() const;
  void set_frame(unsigned int value);
  unsigned int frate() const;
  void set_frate(unsigned int value);
  unsigned int sample() const;
  void set_sample(unsigned int value);
  // Between the two paths (ST 2022-7).
  unsigned int rtp_timestamp_difference() const;
  bool sps() const;
  void enable_sps();
  void disable_sps();

  bool has_main_essence() const { return has<StreamComponents::IpComponents::VideoEssence>(); }
  StreamComponents::IpComponents::VideoEssence &main_essence() {
    return get<StreamComponents::IpComponents::VideoEssence>();
  }
  bool has_sps_essence() const { return has<StreamComponents::IpComponents::VideoSpsEssence>(); }
  StreamComponents::IpComponents::VideoSpsEssence &sps_essence() {
    return get<StreamComponents::IpComponents::VideoSpsEssence>();
  }
};

// Decides which essences a new ST 2022-6 stream gets.
class IStreamSt2022ComponentCreator {
public:
  virtual ~IStreamSt2022ComponentCreator() = default;
  virtual std::unique_ptr<StreamComponents::IpComponents::VideoEssence>
  main_essence(IPropertyManager &properties) const = 0;
  virtual std::unique_ptr<StreamComponents::IpComponents::VideoSpsEssence>
  sps_essence(ICapabilityManager &capabilities, IPropertyManager &properties) const = 0;
};

class StreamSt2022ComponentCreator : public IStreamSt2022ComponentCreator {
public:
  ~StreamSt2022ComponentCreator() override = default;
  std::unique_ptr<StreamComponents::IpComponents::VideoEssence> main_essence(IPropertyManager &properties) const override;
  std::unique_ptr<StreamComponents::IpComponents::VideoSpsEssence>
  sps_essence(ICapabilityManager &capabilities, IPropertyManager &properties) const override;
};

} // namespace Trelvane::Wrapper
