#pragma once
// HDMI and DisplayPort audio buffers: 32-byte frames of eight 4-byte channel
// entries. The conversions between them and the application's samples,
// apart from the slot calls so that they can be checked on their own.

#include <cstdint>

namespace DvAudio_NS {

enum : uint32_t { FRAME_BYTES = 32, CHANNELS = 8, BLOCK_FRAMES = 192, STATUS_FRAMES = 64 };

// How a board lays out a channel entry.
enum ENTRY_KIND : uint32_t {
  ENTRY_BYTES_DP,   // 24-bit sample in bytes 0 to 2, flags in byte 3 (DisplayPort board)
  ENTRY_BYTES_HDMI, // the same layout, HDMI boards
  ENTRY_WORD,       // one 32-bit word, the sample in bits 4 to 27
  ENTRY_NONE,       // a board whose audio the library does not read
};
// Extraction reads byte entries on the three byte-group boards; embedding
// serves only the two second-family boards.
ENTRY_KIND ExtractionKind(uint32_t BoardType_UL);
// The entries non-PCM sample extraction reads: those of PCM extraction but
// on the first family's HDMI board.
ENTRY_KIND NonPcmExtractionKind(uint32_t BoardType_UL);
ENTRY_KIND EmbeddingKind(uint32_t BoardType_UL);

// Output bytes per sample of a PCM sample format (0: 16, 1: 20, 2: 24 bits).
uint32_t PcmBytes(uint32_t Format_UL);
uint32_t SelectedCount(uint8_t Mask_UB);

// PCM samples of the selected channels of frames First to Frames - 1 into
// pOut from byte Start; the end position. ENTRY_NONE copies nothing.
uint32_t ExtractPcm(ENTRY_KIND Kind_E, const uint8_t *pFrames_UB, uint32_t First_UL, uint32_t Frames_UL,
                    uint32_t Format_UL, uint8_t Mask_UB, uint8_t *pOut_UB, uint32_t Start_UL);
// Compressed audio carried in the samples of channels 0 and 1: 4 bytes a
// frame. False for a board without that layout.
bool ExtractSampleBursts(ENTRY_KIND Kind_E, const uint8_t *pFrames_UB, uint32_t First_UL, uint32_t Frames_UL,
                         uint8_t *pOut_UB, uint32_t Start_UL, uint32_t *pEnd_UL);
// High-bitrate packets: bytes 1 and 2 of every entry, 16 bytes a frame.
uint32_t ExtractHbr(const uint8_t *pFrames_UB, uint32_t First_UL, uint32_t Frames_UL, uint8_t *pOut_UB,
                    uint32_t Start_UL);

// Frames First to Total - 1 of the slot from the interleaved input (Bytes_UL
// a sample, the selected channels of a frame one after the other): flags,
// channel status (8 bytes, the first 64 frames of each 192-frame block),
// parity. *pIndex_UL is the stream's frame index in the block, carried on.
// Writes nothing when First is not below Total.
void Embed(ENTRY_KIND Kind_E, const bool *pSelected_B, uint32_t Bytes_UL, const uint8_t *pIn_UB, uint32_t First_UL,
           uint32_t Total_UL, const uint8_t *pStatus_UB, uint32_t *pIndex_UL, uint8_t *pFrames_UB);

} // namespace DvAudio_NS
