// HDMI and DisplayPort audio of DV slots: PCM and compressed audio out of a
// receive slot, into a transmit slot. The slot's audio information comes
// from the core library; the progress of a low-latency data-block slot
// (frames processed, the stream's frame index in the channel-status block)
// is kept there too.

#include "audio/AudioApiRecords.h"
#include "audio/DvAudioFrames.h"
#include "audio/ZephrinHD_Audio.h"
#include "audio/ZephrinHD_Dv_Audio.h"

#include "core/Api/ZephrinHD_Internal.h"

#include <cstring>

using namespace DvAudio_NS;

// Moves audio between an application buffer and the 32-byte frames of a slot's audio buffer. The
// extraction calls end in ExtractPcmAudio or ExtractNonPcmAudio, which collect the slot's state in
// a DV_SLOT_AUDIO, check the caller's size, copy, and record the progress last. The embedding
// calls reduce their input to a channel selection and a sample width and meet in
// ZEP_SlotEmbedDvAudio. The record lives for one call only; in data-block mode the count of
// processed frames, kept by the core library, tells the next call where to go on.
uint32_t ZephrinHD_Dv_Audio_Helper::GetBoardType(void *SlotHandle, uint32_t *pBoardType) {
  ZEP_OPERATION;
  void *Board = ZEPI_GetBoardHandle(ZEPI_GetStreamHandle(SlotHandle));
  if (Board == nullptr) {
    ZEP_ERROR("ZephrinHD_Dv_Audio_Helper::GetBoardType -> Cannot get board handle");
    return ZEPERR_OPERATIONFAILED;
  }
  return ZEP_GetBoardProperty(Board, ZEP_CORE_BP_BOARD_TYPE, pBoardType);
}

namespace {

// One past the board enumeration, used as the value for "not known". It stays in DV_SLOT_AUDIO
// when no board handle is found, because the callers go on without checking GetBoardType.
constexpr uint32_t NO_BOARD_TYPE = NB_ZEP_BOARDTYPES;

// What one call knows of its slot, filled step by step: Stream has to be set before
// ReadLowLatency, and Partial_B is valid only after it. Complete_i is written in partial mode
// only.
struct DV_SLOT_AUDIO {
  uint32_t BoardType_UL = NO_BOARD_TYPE;
  void *Stream = nullptr;
  uint32_t LowLatency_UL = ZEP_LLM_DISABLED;
  ZEP_DV_AUDIO_TYPE Type_UL = ZEP_DV_AUDIO_TYPE_NONE;
  ZEP_DV_AUDIO_INFOFRAME InfoFrame_X = {};
  ZEP_DV_AUDIO_AES_STS Status_X = {};
  uint8_t *pBuffer_UB = nullptr;
  // The size of the slot buffer at first; in partial mode ReadExtractionFilling replaces it with
  // the bytes that have arrived.
  uint32_t Bytes_UL = 0;
  bool Partial_B = false;
  int32_t Complete_i = 0;
  // The field reads the other way round from its name: 0 stands for linear PCM, another value for
  // compressed audio.
  bool NotPcm() const { return Status_X.LinearPCM != 0; }
};

// The message comes from the caller because extraction and embedding word it differently; the
// error code is passed on unchanged.
uint32_t ReadAudioInfo(void *SlotHandle, DV_SLOT_AUDIO &A, const char *pMessage_c) {
  const uint32_t Result_UL = ZEP_GetSlotDvAudioInfo(SlotHandle, &A.Type_UL, &A.InfoFrame_X, &A.Status_X);
  if (Result_UL != ZEPERR_NOERROR)
    ZEP_ERROR("%s", pMessage_c);
  return Result_UL;
}

uint32_t ReadLowLatency(DV_SLOT_AUDIO &A) {
  const uint32_t Result_UL = ZEP_GetStreamProperty(A.Stream, ZEP_CORE_SP_LOWLATENCY_MODE, &A.LowLatency_UL);
  if (Result_UL != ZEPERR_NOERROR)
    ZEP_ERROR("Cannot get low latency info");
  // Only data-block mode works in pieces. With another low-latency mode the slot is handled as a
  // whole, as if low latency were disabled.
  A.Partial_B = A.LowLatency_UL == ZEP_LLM_DATA_BLOCK;
  return Result_UL;
}

// The opening of both extraction calls: board, stream, mode, audio
// information and the slot's audio buffer.
uint32_t OpenForExtraction(void *SlotHandle, DV_SLOT_AUDIO &A) {
  // The result is not checked here: the board type matters only when the entry layout is chosen,
  // after the audio type and the sizes have been looked at.
  ZephrinHD_Dv_Audio_Helper::GetBoardType(SlotHandle, &A.BoardType_UL);
  A.Stream = ZEPI_GetStreamHandle(SlotHandle);
  uint32_t Result_UL;
  if ((Result_UL = ReadLowLatency(A)) != ZEPERR_NOERROR ||
      (Result_UL = ReadAudioInfo(SlotHandle, A, "Cannot get HDMI audio info")) != ZEPERR_NOERROR)
    return Result_UL;
  if ((Result_UL = ZEP_GetSlotBuffer(SlotHandle, ZEP_DV_BT_AUDIO, &A.pBuffer_UB, &A.Bytes_UL)) != ZEPERR_NOERROR ||
      A.pBuffer_UB == nullptr) {
    ZEP_ERROR("Cannot get audio buffer");
    // A call that succeeds but gives a null buffer has no error code of its own, so it is turned
    // into ZEPERR_OPERATIONFAILED.
    return Result_UL != ZEPERR_NOERROR ? Result_UL : static_cast<uint32_t>(ZEPERR_OPERATIONFAILED);
  }
  return ZEPERR_NOERROR;
}

// What of the slot's audio buffer to read: in partial mode the software
// filling and the frames already processed.
uint32_t ReadExtractionFilling(void *SlotHandle, DV_SLOT_AUDIO &A, uint32_t *pProcessed_UL) {
  uint32_t Result_UL = ZEPERR_NOERROR;
  *pProcessed_UL = 0;
  if (A.Partial_B) {
    // The filling call overwrites Bytes_UL, so the buffer size is put aside first to serve as its
    // upper limit.
    const uint32_t Buffer_UL = A.Bytes_UL;
    if ((Result_UL = ZEP_GetSoftwareBufferFilling(SlotHandle, ZEP_DV_BT_AUDIO, &A.Bytes_UL, &A.Complete_i)) !=
        ZEPERR_NOERROR) {
      ZEP_ERROR("Cannot get buffer filling");
      return Result_UL;
    }
    // Never past the buffer, whatever the filling says.
    if (A.Bytes_UL > Buffer_UL)
      A.Bytes_UL = Buffer_UL;
    if ((Result_UL = ZEPI_GetDvAudioAlreadyProcessedInfo(SlotHandle, pProcessed_UL)) != ZEPERR_NOERROR)
      return Result_UL;
  }
  return ZEPERR_NOERROR;
}

// Closes a successful extraction. Frames_UL is the count from the start of the slot, not the
// number copied by this call, since the next call takes it as its first frame.
uint32_t FinishExtraction(void *SlotHandle, const DV_SLOT_AUDIO &A, uint32_t Frames_UL) {
  if (!A.Partial_B)
    return ZEPERR_NOERROR;
  const uint32_t Result_UL = ZEPI_SetDvAudioProcessedInfo(SlotHandle, Frames_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // ZEPERR_NOMOREDATATOPROCESS comes from the call that handled the last frames, so its output is
  // valid and the caller must not treat it as a failure.
  return A.Complete_i ? static_cast<uint32_t>(ZEPERR_NOMOREDATATOPROCESS) : static_cast<uint32_t>(ZEPERR_NOERROR);
}

// In partial mode the caller passes the same buffer for the whole slot: frames are placed by their
// position in the slot, and the size is checked against what has arrived since its start.
uint32_t ExtractPcmAudio(void *SlotHandle, uint32_t Format, uint8_t Mask, uint8_t *pBuffer, uint32_t *pSize) {
  if (pSize == nullptr) {
    ZEP_ERROR("Invalid size pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  DV_SLOT_AUDIO A;
  uint32_t Processed_UL = 0;
  uint32_t Result_UL = OpenForExtraction(SlotHandle, A);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  // No PCM in the slot is said before its filling is read.
  if (A.Type_UL != ZEP_DV_AUDIO_TYPE_AUDIO_SAMPLES || A.NotPcm())
    return ZEPERR_NOTFOUND;
  if ((Result_UL = ReadExtractionFilling(SlotHandle, A, &Processed_UL)) != ZEPERR_NOERROR)
    return Result_UL;
  // An empty mask stands for all eight channels and has to be widened before the size is computed,
  // or the size needed would come out as 0.
  if (Mask == 0)
    Mask = 0xFF;
  const uint32_t Frames_UL = A.Bytes_UL / FRAME_BYTES;
  // With 32000 bytes in the slot there are 1000 frames; 16-bit samples of two channels then need 2
  // * 2 * 1000 = 4000 bytes. The product is taken in 64 bits so that it cannot wrap before the
  // comparison.
  const uint64_t Needed_ULL = static_cast<uint64_t>(PcmBytes(Format)) * SelectedCount(Mask) * Frames_UL;
  if (*pSize < Needed_ULL) {
    *pSize = static_cast<uint32_t>(Needed_ULL);
    // This return comes before the progress is recorded, so a call that only asks for the size
    // leaves the frames to be read by the next one.
    ZEP_ERROR("Buffer too small");
    return ZEPERR_BUFFERTOOSMALL;
  }
  // Another board type copies nothing and leaves the size as it came; the
  // slot's progress is recorded all the same.
  const ENTRY_KIND Kind_E = ExtractionKind(A.BoardType_UL);
  if (pBuffer && Kind_E != ENTRY_NONE) {
    // The start is limited to the frames present, so a recorded progress beyond them leads to an
    // empty copy instead of a start past the end.
    const uint32_t First_UL = Processed_UL < Frames_UL ? Processed_UL : Frames_UL;
    *pSize = ExtractPcm(Kind_E, A.pBuffer_UB, First_UL, Frames_UL, Format, Mask, pBuffer,
                        First_UL * PcmBytes(Format) * SelectedCount(Mask));
  }
  return FinishExtraction(SlotHandle, A, Frames_UL);
}

// Takes compressed audio from two packet types with different output sizes per frame. Unlike the
// PCM call it reads the filling before it looks at the audio type, so a filling error is reported
// first.
uint32_t ExtractNonPcmAudio(void *SlotHandle, uint8_t *pBuffer, uint32_t *pSize) {
  if (pSize == nullptr) {
    ZEP_ERROR("Invalid size pointer");
    return ZEPERR_INVALIDPOINTER;
  }
  DV_SLOT_AUDIO A;
  uint32_t Processed_UL = 0;
  uint32_t Result_UL = OpenForExtraction(SlotHandle, A);
  if (Result_UL == ZEPERR_NOERROR)
    Result_UL = ReadExtractionFilling(SlotHandle, A, &Processed_UL);
  if (Result_UL != ZEPERR_NOERROR)
    return Result_UL;
  const uint32_t Frames_UL = A.Bytes_UL / FRAME_BYTES;
  const uint32_t First_UL = Processed_UL < Frames_UL ? Processed_UL : Frames_UL;
  uint32_t PerFrame_UL = 0;
  if (A.Type_UL == ZEP_DV_AUDIO_TYPE_AUDIO_SAMPLES) {
    // Linear PCM is answered with ZEPERR_NOTFOUND, which tells it apart from an audio type that is
    // not supported at all.
    if (!A.NotPcm())
      return ZEPERR_NOTFOUND;
    // Two channels of 16 bits: 48 frames give 192 bytes.
    PerFrame_UL = 4;
  } else if (A.Type_UL == ZEP_DV_AUDIO_TYPE_HDMI_HBR_PACKETS) {
    // High bit rate audio gives four times as much: 48 frames make 768 bytes.
    PerFrame_UL = 16;
  } else {
    ZEP_ERROR("HDMI audio type not supported");
    return ZEPERR_OPERATIONFAILED;
  }
  const uint64_t Needed_ULL = static_cast<uint64_t>(Frames_UL) * PerFrame_UL;
  if (*pSize < Needed_ULL) {
    *pSize = static_cast<uint32_t>(Needed_ULL);
    ZEP_ERROR("Buffer too small");
    return ZEPERR_BUFFERTOOSMALL;
  }
  // Compressed audio in samples is read only on the boards that carry it,
  // with or without a buffer to copy to.
  if (PerFrame_UL == 4 && NonPcmExtractionKind(A.BoardType_UL) == ENTRY_NONE)
    return ZEPERR_INVALIDHANDLE;
  // Output of earlier calls keeps its place, so writing starts after it: with 48 frames of 4 bytes
  // already processed, at byte 192.
  uint32_t End_UL = First_UL * PerFrame_UL;
  if (pBuffer) {
    if (PerFrame_UL == 4) {
      // End_UL goes in by value as the start offset and by address to receive the end, which then
      // becomes the size reported to the caller.
      if (!ExtractSampleBursts(NonPcmExtractionKind(A.BoardType_UL), A.pBuffer_UB, First_UL, Frames_UL, pBuffer,
                               End_UL, &End_UL))
        return ZEPERR_INVALIDHANDLE;
    } else {
      End_UL = ExtractHbr(A.pBuffer_UB, First_UL, Frames_UL, pBuffer, End_UL);
    }
  }
  *pSize = End_UL;
  return FinishExtraction(SlotHandle, A, Frames_UL);
}

} // namespace

// Common path of both embedding calls. The checks form one else-if chain in which each step needs
// the ones before it, and the slot buffer is written only when the whole chain has passed. In
// partial mode the input starts at the slot's first frame, so Size covers the frames of earlier
// calls too.
uint32_t ZEP_SlotEmbedDvAudio(void *SlotHandle, const uint32_t *pSelected, uint8_t BytesPerSample,
                              const uint8_t *pBuffer, uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedDvAudio, Result_UL, (SlotHandle, pSelected, BytesPerSample, pBuffer, Size), ())
    DV_SLOT_AUDIO A;
    ZephrinHD_Dv_Audio_Helper::GetBoardType(SlotHandle, &A.BoardType_UL);
    A.Stream = ZEPI_GetStreamHandle(SlotHandle);
    bool pOn_B[CHANNELS] = {};
    uint32_t Selected_UL = 0;
    // The loop runs before the null check below, so it tests pSelected itself.
    for (uint32_t n = 0; pSelected && n < CHANNELS; n++)
      if ((pOn_B[n] = pSelected[n] != 0))
        Selected_UL++;
    const uint32_t N_UL = BytesPerSample;
    if (pBuffer == nullptr || pSelected == nullptr) {
      ZEP_ERROR("Invalid input pointer");
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else if ((Result_UL = ReadAudioInfo(SlotHandle, A, "Cannot get DV audio info")) != ZEPERR_NOERROR ||
               (Result_UL = ReadLowLatency(A)) != ZEPERR_NOERROR) {
    } else if (Selected_UL == 0) {
      ZEP_ERROR("No audio channel selected");
      Result_UL = ZEPERR_BADARG;
    } else if (N_UL == 0 || N_UL > 3 || Size % Selected_UL != 0 || (Size / Selected_UL) % N_UL != 0) {
      // No division by zero can occur in this test: an empty selection was refused above, and a
      // width of 0 ends the condition before the remainders. Two channels of 3 bytes accept 4800
      // bytes but not 4802, as 2401 is no multiple of 3.
      ZEP_ERROR("Incoherent input buffer size");
      Result_UL = ZEPERR_BADARG;
    } else {
      // For 4800 bytes, two channels and 3 bytes a sample this gives 800 frames.
      const uint32_t Total_UL = Size / Selected_UL / N_UL;
      uint32_t Processed_UL = 0;
      if (A.Partial_B && (Result_UL = ZEPI_GetDvAudioAlreadyProcessedInfo(SlotHandle, &Processed_UL)) !=
                             ZEPERR_NOERROR) {
      } else {
        uint32_t Index_UL = 0;
        // This 32-bit product can wrap for a huge input; the 64-bit test below refuses that case
        // before the value is used.
        A.Bytes_UL = Total_UL * FRAME_BYTES;
        const ENTRY_KIND Kind_E = EmbeddingKind(A.BoardType_UL);
        // The largest count that passes is 134217727 frames. Later 32-bit products of Total_UL and
        // FRAME_BYTES rely on this limit.
        if (static_cast<uint64_t>(Total_UL) * FRAME_BYTES > 0xFFFFFFFFull) {
          ZEP_ERROR("Incoherent input buffer size");
          Result_UL = ZEPERR_BADARG;
        } else if ((Result_UL = ZEP_GetSlotBuffer(SlotHandle, ZEP_DV_BT_AUDIO, &A.pBuffer_UB, &A.Bytes_UL)) !=
                       ZEPERR_NOERROR ||
                   A.pBuffer_UB == nullptr || A.Bytes_UL < Total_UL * FRAME_BYTES) {
          // A null or too small buffer without an error code is reported as ZEPERR_BUFFERTOOSMALL;
          // a code from the core library is kept.
          ZEP_ERROR("Cannot get audio buffer");
          if (Result_UL == ZEPERR_NOERROR)
            Result_UL = ZEPERR_BUFFERTOOSMALL;
        } else if ((Result_UL = ZEPI_GetDvCurrentAudioFrameIndex(A.Stream, &Index_UL)) != ZEPERR_NOERROR) {
          ZEP_ERROR("Cannot get DV current audio frame index");
        } else if (Kind_E == ENTRY_NONE) {
          ZEP_ERROR("Unsupported board type");
          Result_UL = ZEPERR_INVALIDHANDLE;
        } else {
          // Frames the slot already holds from an earlier call are not
          // written again; an input shorter than that writes nothing.
          const uint32_t First_UL = A.Partial_B ? Processed_UL : 0;
          Embed(Kind_E, pOn_B, N_UL, pBuffer, First_UL, Total_UL, reinterpret_cast<const uint8_t *>(&A.Status_X), &Index_UL, A.pBuffer_UB);
          // The index belongs to the stream and is stored in both modes, so that the next slot
          // goes on where this one ended. The processed count moves only forward: with 800 frames
          // recorded and 600 given, it stays at 800.
          if ((Result_UL = ZEPI_SetDvCurrentAudioFrameIndex(A.Stream, Index_UL)) != ZEPERR_NOERROR)
            ZEP_ERROR("Cannot get DV current audio frame index");
          else if (A.Partial_B && First_UL < Total_UL)
            Result_UL = ZEPI_SetDvAudioProcessedInfo(SlotHandle, Total_UL);
        }
      }
    }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Finds the sample width and the selection for the common routine, which checks pBuffer and reads
// the audio information again for itself.
uint32_t ZEP_SlotEmbedDvPCMAudio(void *SlotHandle, const uint32_t *pChannels, const uint8_t *pBuffer, uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedDvPCMAudio, Result_UL, (SlotHandle, pChannels, pBuffer, Size), ())
    DV_SLOT_AUDIO A;
    if (pChannels == nullptr) {
      ZEP_ERROR("Invalid input pointer");
      Result_UL = ZEPERR_INVALIDPOINTER;
    } else if ((Result_UL = ReadAudioInfo(SlotHandle, A, "Cannot get DV audio info")) == ZEPERR_NOERROR) {
      const uint32_t Code_UL = A.InfoFrame_X.SampleSize;
      if (Code_UL == 0) {
        // The infoframe refers to the stream: no width to embed with.
        ZEP_ERROR("Audio sample size not given by the audio infoframe");
        Result_UL = ZEPERR_BADARG;
      } else {
        uint32_t pSelected_UL[CHANNELS];
        for (uint32_t n = 0; n < CHANNELS; n++)
          pSelected_UL[n] = (pChannels[n] != 0 && pChannels[n] != 3) ? 1 : 0;
        // Size code 1 means 16 bits and takes 2 bytes a sample; the codes for 20 and 24 bits take
        // 3.
        Result_UL = ZEP_SlotEmbedDvAudio(SlotHandle, pSelected_UL, static_cast<uint8_t>(Code_UL == 1 ? 2 : 3),
                                         pBuffer, Size);
      }
    }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotEmbedDvNonPCMAudio(void *SlotHandle, const uint8_t *pBuffer, uint32_t Size) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotEmbedDvNonPCMAudio, Result_UL, (SlotHandle, pBuffer, Size), ())
    const uint32_t pSelected_UL[CHANNELS] = {1, 1, 0, 0, 0, 0, 0, 0};
    Result_UL = ZEP_SlotEmbedDvAudio(SlotHandle, pSelected_UL, 2, pBuffer, Size);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotExtractDvPCMAudio(void *SlotHandle, uint32_t Format, uint8_t ChannelMask, uint8_t *pBuffer,
                                   uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractDvPCMAudio, Result_UL, (SlotHandle, Format, ChannelMask, pBuffer, pSize),
                      (pSize))
    Result_UL = ExtractPcmAudio(SlotHandle, Format, ChannelMask, pBuffer, pSize);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotExtractDvNonPCMAudio(void *SlotHandle, uint8_t *pBuffer, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractDvNonPCMAudio, Result_UL, (SlotHandle, pBuffer, pSize), (pSize))
    Result_UL = ExtractNonPcmAudio(SlotHandle, pBuffer, pSize);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Another name for the DV call: it adds no test that the slot is an HDMI one, and it returns the
// same codes and sizes.
uint32_t ZEP_SlotExtractHDMIPCMAudio(void *SlotHandle, uint32_t Format, uint8_t ChannelMask, uint8_t *pBuffer,
                                     uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractHDMIPCMAudio, Result_UL, (SlotHandle, Format, ChannelMask, pBuffer, pSize),
                      (pSize))
    Result_UL = ZEP_SlotExtractDvPCMAudio(SlotHandle, Format, ChannelMask, pBuffer, pSize);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_SlotExtractHDMINonPCMAudio(void *SlotHandle, uint8_t *pBuffer, uint32_t *pSize) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_SlotExtractHDMINonPCMAudio, Result_UL, (SlotHandle, pBuffer, pSize), (pSize))
    Result_UL = ZEP_SlotExtractDvNonPCMAudio(SlotHandle, pBuffer, pSize);
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}
