// The SDI slot's audio component over the audio library: a unit of its own,
// in a library of its own (zephrinhd_wrapper_audio), so that the wrapper and
// the troubleshooter link the core library only.

#include "wrapper/slots/sdi_slot.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper::SlotComponents::SdiComponents {

namespace {

// At most 8 groups; more is passed as a count the library refuses.
uint32_t group_count(const std::vector<ZEP_AUDIOGROUP> &groups) {
  return groups.size() > 8 ? 9u : static_cast<uint32_t>(groups.size());
}

// False for the low-latency slot's "nothing more"; any other failure throws.
bool answer(uint32_t error, const char *context) {
  if (error == ZEPERR_NOMOREDATATOPROCESS)
    return false;
  api_error_to_exception(error, context);
  return true;
}

} // namespace

bool Audio::extract(std::vector<ZEP_AUDIOGROUP> &groups) {
  return answer(ZEP_SlotExtractAudioEx(handles_.get(), groups.data(), group_count(groups)), "Failed to extract audio");
}

bool Audio::embed(std::vector<ZEP_AUDIOGROUP> &groups) {
  return answer(ZEP_SlotEmbedAudioEx(handles_.get(), groups.data(), group_count(groups)), "Failed to embed audio");
}

} // namespace Trelvane::Wrapper::SlotComponents::SdiComponents
