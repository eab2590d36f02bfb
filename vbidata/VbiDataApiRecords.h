#pragma once
// The frame of the VBI-data library's slot calls (the core's frame, built
// into this library with its own debug mask and error text) and their record
// rows: the slot handle and the record pointer on entry, the result on exit.

#include "core/Api/ApiFrame.h"

namespace Trelvane {
namespace Api {
ZEP_API_RECORD(ZEP_SlotExtractWSS, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotEmbedWSS, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotExtractClosedCaptions, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotEmbedClosedCaptions, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotExtractTeletext, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotEmbedTeletext, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotExtractOP42Subtitles, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotEmbedOP42Subtitles, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotExtractAFD, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotEmbedAFD, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotExtractOP47, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotEmbedOP47, "ih p", "x")
} // namespace Api
} // namespace Trelvane
