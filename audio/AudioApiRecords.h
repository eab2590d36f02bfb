#pragma once
// The frame of the audio library's exported calls (the core's frame, built
// into this library with its own debug mask and error text) and their
// record rows: enter items in argument order, the result on exit.

#include "core/Api/ApiFrame.h"

namespace Trelvane {
namespace Api {
ZEP_API_RECORD(ZEP_GetNbSamples, "v v v v", "x")
ZEP_API_RECORD(ZEP_GetNbSamplesEx, "v v v v v v", "x")
ZEP_API_RECORD(ZEP_GetBlockSize, "v v", "x")
ZEP_API_RECORD(ZEP_SlotExtractAudio, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotExtractAudioEx, "ih p v", "x")
ZEP_API_RECORD(ZEP_SlotEmbedAudio, "ih p", "x")
ZEP_API_RECORD(ZEP_SlotEmbedAudioEx, "ih p v", "x")
ZEP_API_RECORD(ZEP_ExtractAudio, "ih p p", "x")
ZEP_API_RECORD(ZEP_EmbedAudio, "ih p p", "x")
ZEP_API_RECORD(ZEP_SlotExtractDvPCMAudio, "ih v v p p", "x x")
ZEP_API_RECORD(ZEP_SlotExtractDvNonPCMAudio, "ih p p", "x x")
ZEP_API_RECORD(ZEP_SlotExtractHDMIPCMAudio, "ih v v p p", "x x")
ZEP_API_RECORD(ZEP_SlotExtractHDMINonPCMAudio, "ih p p", "x x")
ZEP_API_RECORD(ZEP_SlotEmbedDvPCMAudio, "ih p p v", "x")
ZEP_API_RECORD(ZEP_SlotEmbedDvNonPCMAudio, "ih p v", "x")
ZEP_API_RECORD(ZEP_SlotEmbedDvAudio, "ih p v p v", "x")
} // namespace Api
} // namespace Trelvane
