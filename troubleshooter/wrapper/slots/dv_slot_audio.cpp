// The DV slot's audio component over the audio library, in the library of
// the audio-library units (see sdi_slot_audio.cpp).

#include "wrapper/slots/dv_slot.h"

#include "audio/ZephrinHD_Audio.h"
#include "wrapper/error.h"

namespace Trelvane::Wrapper::SlotComponents::DvComponents {

namespace {

// Asks the size first (a null buffer), then reads that much. Not found is
// no data when allowed.
template <typename Read>
std::vector<uint8_t> read_sized(const Read &read, const char *context, bool none_when_not_found) {
  uint32_t size = 0;
  const uint32_t asked = read(nullptr, &size);
  if (asked == ZEPERR_NOTFOUND && none_when_not_found)
    return {};
  if (asked != ZEPERR_BUFFERTOOSMALL) {
    api_error_to_exception(asked, context);
    return {};
  }
  std::vector<uint8_t> data(size);
  api_error_to_exception(read(data.data(), &size), context);
  data.resize(size);
  return data;
}

} // namespace

std::vector<uint8_t> Audio::extract_pcm(unsigned int format, uint8_t channel_mask) const {
  void *slot = handles_.get();
  return read_sized(
      [&](uint8_t *buffer, uint32_t *size) { return ZEP_SlotExtractDvPCMAudio(slot, format, channel_mask, buffer, size); },
      "Failed to extract PCM audio", false);
}

std::vector<uint8_t> Audio::extract_non_pcm() const {
  void *slot = handles_.get();
  return read_sized([&](uint8_t *buffer, uint32_t *size) { return ZEP_SlotExtractDvNonPCMAudio(slot, buffer, size); },
                    "Failed to extract compressed audio", true);
}

} // namespace Trelvane::Wrapper::SlotComponents::DvComponents
