/*
 * Gives typed access to one keyer's settings through two managers that the object only refers to,
 * so both must outlive it. The setting list in keyer_properties.def is expanded here into one
 * declaration per setting, with the four ids dropped, so the ids matter only where the bodies are
 * defined. The private helpers take such a table function instead of a ready id, which keeps the
 * choice of setting apart from the choice of keyer.
 */
#pragma once
// One hardware keyer of a board: a typed view of its board properties (the id
// of each setting comes from a table by keyer index, 0 to 3) and the board's
// keyer capabilities. Nothing is cached.

#include "ZephrinHD.h"
#include "wrapper/capability_manager.h"
#include "wrapper/component_map.h"
#include "wrapper/property_manager.h"

namespace Trelvane::Wrapper::BoardComponents {

// The keyers whose settings the board properties name (0 to 3).
constexpr unsigned int kKeyersWithProperties = 4;

// One table function per setting; an index above 3 throws std::out_of_range.
#define KEYER_SETTING(function, id0, id1, id2, id3) ZEP_KEYER_BOARDPROPERTY function(unsigned int index);
#include "wrapper/keyer_properties.def"
#undef KEYER_SETTING

// The reference members rule out assignment: a Keyer stays bound to the managers and the index it
// was built with.
class Keyer : public IComponent {
public:
  // The index is stored unchecked. Keyer(4, ...) can be built, and the exception comes only when a
  // table function is called with that 4.
  Keyer(unsigned int index, IPropertyManager &properties, ICapabilityManager &capabilities)
      : index_(index), properties_(properties), capabilities_(capabilities) {}
  ~Keyer() override = default;

  bool supports_advanced_input_config() const;
  bool supports_advanced_output_config() const;
  bool supports_color_space_conversion() const;
  bool supports_input_fallback() const;

  bool is_enabled() const;
  void enable();
  void disable();
  ZEP_KEYERINPUT input_a() const;
  void set_input_a(ZEP_KEYERINPUT input);
  ZEP_KEYERINPUT input_b() const;
  void set_input_b(ZEP_KEYERINPUT input);
  ZEP_KEYERINPUT input_k() const;
  void set_input_k(ZEP_KEYERINPUT input);
  ZEP_KEYEROUTPUT video_output() const;
  void set_video_output(ZEP_KEYEROUTPUT output);
  ZEP_KEYEROUTPUT anc_output() const;
  void set_anc_output(ZEP_KEYEROUTPUT output);
  ZEP_KEYERANCOVERRIDE anc_override() const;
  void set_anc_override(ZEP_KEYERANCOVERRIDE value);
  ZEP_KEYERBLENDINGTYPE blending_type() const;
  void set_blending_type(ZEP_KEYERBLENDINGTYPE type);
  unsigned int alpha_clip_min_value() const;
  void set_alpha_clip_min_value(unsigned int value);
  unsigned int alpha_clip_max_value() const;
  void set_alpha_clip_max_value(unsigned int value);
  unsigned int alpha_blend_factor() const;
  void set_alpha_blend_factor(unsigned int value);
  bool is_key_inverted() const;
  void enable_key_inverted();
  void disable_key_inverted();
  bool is_rx_black() const;
  void enable_rx_black();
  void disable_rx_black();
  bool is_k_compressor_enabled() const;
  void enable_k_compressor();
  void disable_k_compressor();
  unsigned int luma_clip_min_value() const;
  void set_luma_clip_min_value(unsigned int value);
  unsigned int luma_clip_max_value() const;
  void set_luma_clip_max_value(unsigned int value);
  unsigned int chroma_clip_min_value() const;
  void set_chroma_clip_min_value(unsigned int value);
  unsigned int chroma_clip_max_value() const;
  void set_chroma_clip_max_value(unsigned int value);
  bool input_fallback() const;
  void enable_input_fallback();
  void disable_input_fallback();

private:
  // Takes a board-wide capability id with no keyer index in its signature, unlike read and write,
  // whose tables are indexed.
  bool capability(ZEP_KEYER_BOARD_CAPABILITY id) const;
  unsigned int read(ZEP_KEYER_BOARDPROPERTY (*table)(unsigned int)) const;
  // Only declared here, so a call compiles to working code only where the template's definition is
  // visible or the needed T is instantiated explicitly. T lets the enum settings and the plain
  // numbers share one path.
  template <typename T> void write(ZEP_KEYER_BOARDPROPERTY (*table)(unsigned int), T value);

  unsigned int index_;
  IPropertyManager &properties_;
  ICapabilityManager &capabilities_;
};

} // namespace Trelvane::Wrapper::BoardComponents
