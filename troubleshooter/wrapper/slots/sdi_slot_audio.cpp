// The SDI slot's audio component over the audio library: a unit of its own,
// in a library of its own, so that the wrapper and the troubleshooter link
// the core library only.

#include "wrapper/slots/sdi_slot.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper::SlotComponents::SdiComponents {

namespace {

// At most 8 groups; more is passed as a count the library refuses.
uint32_t group_count(const std::vector<ZEP_AUDIOGROUP> &groups) {
  return groups.size() > 8 ? 9u : static_cast<uint32_t>(groups.size());
}

} // namespace

bool Audio::extract(std::vector<ZEP_AUDIOGROUP> &groups) {
  const uint32_t error = ZEP_SlotExtractAudioEx(handles_.get(), groups.data(), group_count(groups));
  if (error == ZEPERR_NOMOREDATATOPROCESS)
    return false;
  api_error_to_exception(error, "Failed to extract audio");
  return true;
}

bool Audio::embed(std::vector<ZEP_AUDIOGROUP> &groups) {
  const uint32_t error = ZEP_SlotEmbedAudioEx(handles_.get(), groups.data(), group_count(groups));
  if (error == ZEPERR_NOMOREDATATOPROCESS)
    return false;
  api_error_to_exception(error, "Failed to embed audio");
  return true;
}

} // namespace Trelvane::Wrapper::SlotComponents::SdiComponents
