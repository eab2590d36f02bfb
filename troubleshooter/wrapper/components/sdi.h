/*
 * Declares the board component through which callers query SDI support, open SDI streams and reach
 * the reference circuits. Sdi owns a component map and finds its parts there by type, adding an
 * index for the kinds that can occur more than once. Each part has a has_ method to test for it
 * and an accessor that returns a reference. The handle, property and capability managers are only
 * borrowed.
 */
#pragma once
// The SDI part of a board: SDI capabilities, the genlock circuits and the
// other reference components (multi-card sync, black-burst inputs and
// output).

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/components/genlock.h"
#include "wrapper/handle_manager.h"
#include "wrapper/property_manager.h"
#include "wrapper/streams/sdi_stream.h"

#include <memory>

namespace Trelvane::Wrapper::BoardComponents {

namespace SdiComponents {

// Presence component: it offers no operations, and a caller learns what it needs from whether the
// map holds one.
class MulticardSync : public IComponent {
public:
  explicit MulticardSync(IPropertyManager &properties) : properties_(properties) {}
  ~MulticardSync() override = default;

private:
  [[maybe_unused]] IPropertyManager &properties_;
};

// Keeps the number it was constructed with because a board can have several of these inputs. Like
// MulticardSync it only shows presence.
class Blackburst : public IComponent {
public:
  Blackburst(unsigned int index, IPropertyManager &properties) : index_(index), properties_(properties) {}
  ~Blackburst() override = default;
  unsigned int index() const { return index_; }

private:
  unsigned int index_;
  [[maybe_unused]] IPropertyManager &properties_;
};

// Has no number, unlike Blackburst: Sdi looks it up by type alone.
class BlackburstOutput : public IComponent {
public:
  explicit BlackburstOutput(IPropertyManager &properties) : properties_(properties) {}
  ~BlackburstOutput() override = default;

private:
  [[maybe_unused]] IPropertyManager &properties_;
};

} // namespace SdiComponents

class Sdi : public IComponent {
public:
  // The three managers are held by reference and must outlive this object. The map is moved in and
  // is destroyed together with it.
  Sdi(IHandleManager &handles, IPropertyManager &properties, ICapabilityManager &capabilities,
      std::unique_ptr<IComponentMap> components)
      : handles_(handles), properties_(properties), capabilities_(capabilities), components_(std::move(components)) {}
  ~Sdi() override = default;

  // Sdi stores none of these answers: each call asks the capability manager again.
  bool supports_12g_dynamic_bi_directional_configuration() const;
  bool supports_all_anc_playlists() const;
  bool supports_hdr_signaling() const;
  bool supports_simultaneous_processed_and_raw_capture() const;
  bool supports_simultaneous_eu_and_us_transmission() const;
  bool supports_anc_into_swz_status_detection() const;
  bool supports_corrupted_anc_status_detection() const;
  bool supports_corrupted_sync_status_detection() const;
  bool supports_crc_edf_error_status_detection() const;
  bool supports_invalid_line_number_status_detection() const;
  bool supports_missing_sync_status_detection() const;
  bool supports_out_of_range_status_detection() const;
  bool supports_parasite_sync_status_detection() const;
  bool supports_genlock_selection() const;
  // A count, where the queries above give yes or no.
  unsigned int maximum_supported_number_of_streams_to_couple() const;

  // Whether the board can carry a video standard, or an interface, on a
  // stream type.
  bool is_available(ZEP_STREAMTYPE type, ZEP_VIDEOSTANDARD standard) const;
  // Both overloads throw when the core call fails, so a caller has to be ready for an exception as
  // well as for false.
  bool is_available(ZEP_STREAMTYPE type, ZEP_INTERFACE value) const;

  // A new stream of the board; the stream object owns its handle.
  SdiStream open_stream(ZEP_STREAMTYPE type, ZEP_SDI_STREAMPROCMODE mode);

  // Genlocks by map position: the first circuit first when the board has it.
  bool has_genlock(unsigned int index) const { return has_component<SdiComponents::Genlock>(*components_, index); }
  // The reference points into the map that this object owns, so it must not be used after the Sdi
  // object is gone. Test has_genlock with the same index first.
  SdiComponents::Genlock &genlock(unsigned int index) {
    return get_component<SdiComponents::Genlock>(*components_, index);
  }
  bool has_blackburst(unsigned int index) const {
    return has_component<SdiComponents::Blackburst>(*components_, index);
  }
  SdiComponents::Blackburst &blackburst(unsigned int index) {
    return get_component<SdiComponents::Blackburst>(*components_, index);
  }
  bool has_blackburst_output() const { return has_component<SdiComponents::BlackburstOutput>(*components_); }
  SdiComponents::BlackburstOutput &blackburst_output() {
    return get_component<SdiComponents::BlackburstOutput>(*components_);
  }
  bool has_multicard_sync() const { return has_component<SdiComponents::MulticardSync>(*components_); }
  SdiComponents::MulticardSync &multicard_sync() { return get_component<SdiComponents::MulticardSync>(*components_); }

private:
  // The body is in sdi.cpp beside the members that use it. An inline member of this header that
  // called it would need the body moved here.
  template <typename Id> bool capability(Id id) const;

  // Supplies the raw board handle to the is_available calls and is what open_stream starts a new
  // stream from.
  IHandleManager &handles_;
  [[maybe_unused]] IPropertyManager &properties_;
  // Serves the capability queries only; open_stream takes its capabilities from the new stream
  // instead.
  ICapabilityManager &capabilities_;
  std::unique_ptr<IComponentMap> components_;
};

} // namespace Trelvane::Wrapper::BoardComponents
