// The SDI slot's caption, teletext, WSS, AFD and subtitle components over the
// VBI-data library: a unit of its own, in a library of its own
// (zephrinhd_wrapper_vbidata), so that the wrapper and the troubleshooter
// link the core library only.

#include "wrapper/slots/sdi_slot.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper::SlotComponents::SdiComponents {

namespace {

// The library reads and writes the caller's record in place: both forms work
// on a copy. "Nothing of that kind on the slot" is no failure of the call.
template <typename Record>
std::optional<Record> extract_from(void *slot, Record where, uint32_t (*call)(void *, Record *), const char *context) {
  const uint32_t error = call(slot, &where);
  if (error == ZEPERR_NOTFOUND)
    return std::nullopt;
  api_error_to_exception(error, context);
  return where;
}

template <typename Record>
Record embed_into(void *slot, Record record, uint32_t (*call)(void *, Record *), const char *context) {
  api_error_to_exception(call(slot, &record), context);
  return record;
}

} // namespace

#define ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Name, Record, Extract, Embed, what)                                            \
  std::optional<Record> Name::extract(const Record &where) const {                                                   \
    return extract_from(handles_.get(), where, Extract, "Failed to extract " what);                                  \
  }                                                                                                                  \
  Record Name::embed(const Record &record) {                                                                         \
    return embed_into(handles_.get(), record, Embed, "Failed to embed " what);                                       \
  }
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(ClosedCaptions, ZEP_CC_SLOT, ZEP_SlotExtractClosedCaptions, ZEP_SlotEmbedClosedCaptions,
                              "closed captions")
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Teletext, ZEP_TELETEXT_SLOT, ZEP_SlotExtractTeletext, ZEP_SlotEmbedTeletext, "teletext")
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Wss, ZEP_WSS_SLOT, ZEP_SlotExtractWSS, ZEP_SlotEmbedWSS, "WSS")
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Afd, ZEP_AFD_SLOT, ZEP_SlotExtractAFD, ZEP_SlotEmbedAFD, "AFD")
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Op42, ZEP_OP42_SLOT, ZEP_SlotExtractOP42Subtitles, ZEP_SlotEmbedOP42Subtitles,
                              "OP-42 subtitles")
ZEP_WRAPPER_SDI_SLOT_VBI_DATA(Op47, ZEP_OP47_SLOT, ZEP_SlotExtractOP47, ZEP_SlotEmbedOP47, "OP-47 subtitles")
#undef ZEP_WRAPPER_SDI_SLOT_VBI_DATA

} // namespace Trelvane::Wrapper::SlotComponents::SdiComponents
