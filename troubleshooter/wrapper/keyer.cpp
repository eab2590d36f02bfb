/*
 * Reads and writes the settings of one keyer, selected by the object's index. For each setting,
 * keyer_properties.def and the KEYER_SETTING macro generate a function that maps a keyer index to
 * a property id. The getters and setters hand that function to read or write, which look up the id
 * and call the property manager with the id and its name, plus the value's text when writing.
 * Capability queries go to the capability manager instead and do not involve the index.
 */
#include "wrapper/keyer.h"

#include "wrapper/to_string.h"

#include <array>

namespace Trelvane::Wrapper::BoardComponents {

// The ids of one setting are not evenly spaced across keyers: always a table.
#define KEYER_SETTING(function, id0, id1, id2, id3)                                                                   \
  ZEP_KEYER_BOARDPROPERTY function(unsigned int index) {                                                              \
    static const std::array<ZEP_KEYER_BOARDPROPERTY, kKeyersWithProperties> ids = {id0, id1, id2, id3};                                  \
    return ids.at(index);                                                                                             \
  }
#include "wrapper/keyer_properties.def"
#undef KEYER_SETTING

// The keyer's index is not part of the question, so the answer is not specific to one keyer.
bool Keyer::capability(ZEP_KEYER_BOARD_CAPABILITY id) const { return capabilities_.get(id, to_string(id)) != 0; }

// Takes the setting's lookup function rather than an id, so the index is applied here and the
// getters need not deal with it.
unsigned int Keyer::read(ZEP_KEYER_BOARDPROPERTY (*table)(unsigned int)) const {
  // The lookup uses std::array::at, so an index of kKeyersWithProperties or more throws
  // std::out_of_range before the property manager is called.
  ZEP_KEYER_BOARDPROPERTY id = table(index_);
  return properties_.get(id, to_string(id));
}

// The value's text first, then the id: the order the managers' callers keep.
template <typename T> void Keyer::write(ZEP_KEYER_BOARDPROPERTY (*table)(unsigned int), T value) {
  // Looked up before anything else, so an index outside the table throws and nothing is written.
  ZEP_KEYER_BOARDPROPERTY id = table(index_);
  // T selects the to_string overload, which is why setters pass the value in its own type and the
  // conversion to unsigned int waits until the call below. Casting earlier would give the text of
  // a plain number instead of that of a bool or an enumerator.
  std::string value_text = to_string(value);
  properties_.set(id, to_string(id), static_cast<unsigned int>(value), std::move(value_text));
}

bool Keyer::supports_advanced_input_config() const { return capability(ZEP_KEYER_BOARD_CAP_ADVANCED_INPUT_CONFIG); }
bool Keyer::supports_advanced_output_config() const {
  return capability(ZEP_KEYER_BOARD_CAP_ADVANCED_OUTPUT_CONFIG);
}
bool Keyer::supports_color_space_conversion() const { return capability(ZEP_KEYER_BOARD_CAP_CSC); }
bool Keyer::supports_input_fallback() const { return capability(ZEP_KEYER_BOARD_CAP_INPUT_FALLBACK); }

// The switches in this class share this pattern: any non-zero value reads as on, while enabling
// writes 1 and disabling writes 0.
bool Keyer::is_enabled() const { return read(keyer_enable_property) != 0; }
void Keyer::enable() { write(keyer_enable_property, true); }
void Keyer::disable() { write(keyer_enable_property, false); }
// Each getter asks the property manager again, as no method here keeps a copy of a value. The
// number is cast to the enumeration without a check that it names an input.
ZEP_KEYERINPUT Keyer::input_a() const { return static_cast<ZEP_KEYERINPUT>(read(keyer_input_a_property)); }
void Keyer::set_input_a(ZEP_KEYERINPUT input) { write(keyer_input_a_property, input); }
ZEP_KEYERINPUT Keyer::input_b() const { return static_cast<ZEP_KEYERINPUT>(read(keyer_input_b_property)); }
void Keyer::set_input_b(ZEP_KEYERINPUT input) { write(keyer_input_b_property, input); }
ZEP_KEYERINPUT Keyer::input_k() const { return static_cast<ZEP_KEYERINPUT>(read(keyer_input_k_property)); }
void Keyer::set_input_k(ZEP_KEYERINPUT input) { write(keyer_input_k_property, input); }
// The video and ANC outputs are separate properties, so these setters change one without writing
// the other.
ZEP_KEYEROUTPUT Keyer::video_output() const {
  return static_cast<ZEP_KEYEROUTPUT>(read(keyer_video_output_property));
}
void Keyer::set_video_output(ZEP_KEYEROUTPUT output) { write(keyer_video_output_property, output); }
ZEP_KEYEROUTPUT Keyer::anc_output() const { return static_cast<ZEP_KEYEROUTPUT>(read(keyer_anc_output_property)); }
void Keyer::set_anc_output(ZEP_KEYEROUTPUT output) { write(keyer_anc_output_property, output); }
ZEP_KEYERANCOVERRIDE Keyer::anc_override() const {
  return static_cast<ZEP_KEYERANCOVERRIDE>(read(keyer_anc_override_property));
}
void Keyer::set_anc_override(ZEP_KEYERANCOVERRIDE value) { write(keyer_anc_override_property, value); }
ZEP_KEYERBLENDINGTYPE Keyer::blending_type() const {
  return static_cast<ZEP_KEYERBLENDINGTYPE>(read(keyer_blending_type_property));
}
void Keyer::set_blending_type(ZEP_KEYERBLENDINGTYPE type) { write(keyer_blending_type_property, type); }
// The lower and upper limits are written one at a time and are not compared here. To move from
// 100..200 to 300..400, setting the minimum first gives 300..200 until the maximum follows;
// setting the maximum first passes through 100..400 and keeps the pair in order.
unsigned int Keyer::alpha_clip_min_value() const { return read(keyer_alpha_clip_min_property); }
void Keyer::set_alpha_clip_min_value(unsigned int value) { write(keyer_alpha_clip_min_property, value); }
unsigned int Keyer::alpha_clip_max_value() const { return read(keyer_alpha_clip_max_property); }
void Keyer::set_alpha_clip_max_value(unsigned int value) { write(keyer_alpha_clip_max_property, value); }
// The factor is passed on unscaled in both directions, and no range is applied here.
unsigned int Keyer::alpha_blend_factor() const { return read(keyer_alpha_blend_factor_property); }
void Keyer::set_alpha_blend_factor(unsigned int value) { write(keyer_alpha_blend_factor_property, value); }
bool Keyer::is_key_inverted() const { return read(keyer_key_inverted_property) != 0; }
void Keyer::enable_key_inverted() { write(keyer_key_inverted_property, true); }
void Keyer::disable_key_inverted() { write(keyer_key_inverted_property, false); }
bool Keyer::is_rx_black() const { return read(keyer_rx_black_property) != 0; }
void Keyer::enable_rx_black() { write(keyer_rx_black_property, true); }
void Keyer::disable_rx_black() { write(keyer_rx_black_property, false); }
bool Keyer::is_k_compressor_enabled() const { return read(keyer_k_compressor_property) != 0; }
void Keyer::enable_k_compressor() { write(keyer_k_compressor_property, true); }
void Keyer::disable_k_compressor() { write(keyer_k_compressor_property, false); }
// The luma and chroma limits are pairs of their own, separate from the alpha limits; the order of
// writing matters for them in the same way.
unsigned int Keyer::luma_clip_min_value() const { return read(keyer_luma_clip_min_property); }
void Keyer::set_luma_clip_min_value(unsigned int value) { write(keyer_luma_clip_min_property, value); }
unsigned int Keyer::luma_clip_max_value() const { return read(keyer_luma_clip_max_property); }
void Keyer::set_luma_clip_max_value(unsigned int value) { write(keyer_luma_clip_max_property, value); }
unsigned int Keyer::chroma_clip_min_value() const { return read(keyer_chroma_clip_min_property); }
void Keyer::set_chroma_clip_min_value(unsigned int value) { write(keyer_chroma_clip_min_property, value); }
unsigned int Keyer::chroma_clip_max_value() const { return read(keyer_chroma_clip_max_property); }
void Keyer::set_chroma_clip_max_value(unsigned int value) { write(keyer_chroma_clip_max_property, value); }
// Neither this getter nor its two setters consult supports_input_fallback(); a caller that needs
// to know whether the board has the feature asks that first.
bool Keyer::input_fallback() const { return read(keyer_input_fallback_property) != 0; }
void Keyer::enable_input_fallback() { write(keyer_input_fallback_property, true); }
void Keyer::disable_input_fallback() { write(keyer_input_fallback_property, false); }

} // namespace Trelvane::Wrapper::BoardComponents
