/*
 * Maps buffer packings to core formats, answers questions about them, counts low-latency
 * sub-frames, rates PCIe links and paints black frames. The planar questions go through the core
 * format table, while alpha, YUVK and 10-bit compare the packing number with fixed lists, so a new
 * packing has to be considered in both places. For a dual-link picture the mode is adapted first
 * and its divisor looked up afterwards. FillFrameWithBlack chooses the pattern for a packing and,
 * for most of them, FillWords repeats it over the buffer.
 */
#include "Repository/Video/BufferPackingHelpers.h"

#include "Repository/Video/CoreLowLatency.h"
#include "Repository/Video/ValueSet.h"

#include <cstring>

using Trelvane::Video::IsOneOf;

_CORE_DATA_FORMAT ZEP2CORE_BufferPacking(uint32_t Packing_UL) {
  // Up to NV12, number 30, both enumerations use the same numbers. After it packing 31 becomes
  // core format 32 and packing 33 becomes 34.
  if (Packing_UL <= ZEP_BUFPACK_VIDEO_PLANAR_NV12)
    return static_cast<_CORE_DATA_FORMAT>(Packing_UL);
  // Core format 31 has no packing: the three packings after NV12 skip it.
  if (Packing_UL <= ZEP_BUFPACK_VIDEO_RGBA4444_16)
    return static_cast<_CORE_DATA_FORMAT>(Packing_UL + 1);
  return CORE_DF_INVALID;
}

bool BufferPackingIsPlanar(uint32_t Packing_UL) {
  // An unknown packing becomes CORE_DF_INVALID, which the core table answers with all flags clear,
  // so the result is false.
  return Core_DataFormatIsPlanar(ZEP2CORE_BufferPacking(Packing_UL));
}

bool BufferPackingIsPlanar420(uint32_t Packing_UL) {
  return Core_DataFormatIsPlanar420(ZEP2CORE_BufferPacking(Packing_UL));
}

bool BufferPackingHasAlpha(uint32_t Packing_UL) { return IsOneOf(Packing_UL, {1, 3, 5, 7, 9, 29}); }
bool BufferPackingIsYUVK(uint32_t Packing_UL) { return IsOneOf(Packing_UL, {1, 3, 5, 7}); }

bool BufferPackingIs10Bit(uint32_t Packing_UL) {
  return IsOneOf(Packing_UL, {2, 3, 6, 7, 13, 14, 15, 16, 21, 22, 23, 24, 25});
}

bool IsSemiPlanarBufferPacking(uint32_t Packing_UL) { return Packing_UL == ZEP_BUFPACK_VIDEO_PLANAR_NV12; }

uint32_t HelperMaxNumberOfSubFrame(uint32_t Mode_UL) {
  return LowLatencyFrameDivisor(static_cast<_CORE_LLM>(Mode_UL));
}

uint32_t HelperMaxNumberOfSubFrame(uint32_t Mode_UL, int DualLink1080p_B) {
  if (!DualLink1080p_B)
    return HelperMaxNumberOfSubFrame(Mode_UL);
  // This test comes before the adaptation, so a mode past ZEP_LLM_DATA_BLOCK counts as one
  // sub-frame without reaching the core functions.
  if (Mode_UL > ZEP_LLM_DATA_BLOCK)
    return 1;
  return HelperMaxNumberOfSubFrame(AdaptLowLatencyModeTo1080pDL(Mode_UL, 1));
}

uint32_t AdaptLowLatencyModeTo1080pDL(uint32_t Mode_UL, int DualLink1080p_B) {
  return Core_AdaptLowLatencyModeTo1080pDL(static_cast<_CORE_LLM>(Mode_UL), DualLink1080p_B);
}

bool DeprecatedLowLatencyMode(uint32_t Mode_UL) {
  // The range test holds only while the deprecated modes have consecutive values.
  return Mode_UL >= ZEP_LLM_HALF_FRAME_DEPRECATED && Mode_UL <= ZEP_LLM_EIGHTH_FRAME_DEPRECATED;
}

bool IsDataType(uint32_t Mask_UL, uint32_t Bits_UL) { return (Mask_UL & Bits_UL) != 0; }

// The rates are per lane: 16 gen3 lanes give 15,753,600,000, which needs the 64-bit result.
uint64_t GetPcieBandwidth(uint32_t BusType_UL, uint32_t Lanes_UL) {
  switch (BusType_UL) {
  case ZEP_BUSTYPE_PCIe:
    return uint64_t{Lanes_UL} * 250000000ull;
  case ZEP_BUSTYPE_PCIe_gen2:
    return uint64_t{Lanes_UL} * 500000000ull;
  case ZEP_BUSTYPE_PCIe_gen3:
    return uint64_t{Lanes_UL} * 984600000ull;
  default:
    return 0;
  }
}

namespace {

// Words are stored little-endian whatever the host.
template <typename T> void StoreLe(unsigned char *pOut_UB, T Value) {
  for (std::size_t Byte = 0; Byte < sizeof(T); Byte++)
    pOut_UB[Byte] = static_cast<unsigned char>(Value >> (8 * Byte));
}

// Repeats the little-endian words of a pattern over the whole words that
// fit: one period is stored, then the filled part is copied onto the rest,
// doubling each time, so a frame costs a handful of memcpy calls.
template <typename T>
void FillWords(unsigned char *pBuffer_UB, unsigned int Size_UL, const T *pPattern, size_t Count) {
  // With 4-byte words a size of 10 gives 8, and the last 2 bytes keep their content.
  const size_t Total = Size_UL / sizeof(T) * sizeof(T);
  size_t Filled = 0;
  for (size_t Word = 0; Word < Count && Filled < Total; Word++, Filled += sizeof(T))
    StoreLe(pBuffer_UB + Filled, pPattern[Word]);
  // Filled is a whole number of periods until the last chunk, so copying from the start continues
  // the pattern in step: 12 bytes become 24, then 48. Chunk never exceeds Filled, so the memcpy
  // ranges do not overlap. Count must be at least 1, or Filled stays 0 and the loop does not end.
  while (Filled < Total) {
    const size_t Chunk = Filled < Total - Filled ? Filled : Total - Filled;
    std::memcpy(pBuffer_UB + Filled, pBuffer_UB, Chunk);
    Filled += Chunk;
  }
}

// Luma value over the first half of the samples, chroma over the second.
template <typename T> void FillHalves(unsigned char *pBuffer_UB, unsigned int Size_UL, T Luma, T Chroma) {
  const size_t Samples = Size_UL / sizeof(T);
  const size_t LumaBytes = Samples / 2 * sizeof(T);
  FillWords(pBuffer_UB, static_cast<unsigned int>(LumaBytes), &Luma, 1);
  FillWords(pBuffer_UB + LumaBytes, static_cast<unsigned int>(Samples * sizeof(T) - LumaBytes), &Chroma, 1);
}

} // namespace

bool FillFrameWithBlack(unsigned char *pBuffer_UB, unsigned int Size_UL, uint32_t Packing_UL) {
  if (!pBuffer_UB)
    return false;
  switch (Packing_UL) {
  case ZEP_BUFPACK_VIDEO_YUV422_8: {
    static constexpr uint32_t kBlack[] = {0x10801080};
    FillWords(pBuffer_UB, Size_UL, kBlack, 1);
    return true;
  }
  case ZEP_BUFPACK_VIDEO_YUVK4224_8: {
    // In memory this is 80 10 80 FF 10 FF, twice. Six bytes do not fill whole 32-bit words, so the
    // pattern needs three words before it repeats.
    static constexpr uint32_t kBlack[] = {0xFF801080, 0x1080FF10, 0xFF10FF80};
    FillWords(pBuffer_UB, Size_UL, kBlack, 3);
    return true;
  }
  case ZEP_BUFPACK_VIDEO_YUV422_10: {
    // Each 32-bit half holds three 10-bit samples from bit 0 up: 512, 64, 512, then 64, 512, 64.
    // Luma and chroma trade places between the halves, hence one 64-bit word.
    static constexpr uint64_t kBlack[] = {0x0408004020010200ull};
    FillWords(pBuffer_UB, Size_UL, kBlack, 1);
    return true;
  }
  case ZEP_BUFPACK_VIDEO_YUVK4224_10: {
    // Here the 10-bit samples start at bit 2 of each 32-bit half: 512, 64, 512, then 1023, 64,
    // 1023. The 1023 corresponds to the FF bytes of the 8-bit pattern.
    static constexpr uint64_t kBlack[] = {0xFFC40FFC80040800ull};
    FillWords(pBuffer_UB, Size_UL, kBlack, 1);
    return true;
  }
  case ZEP_BUFPACK_VIDEO_YUVK4444_8: {
    static constexpr uint32_t kBlack[] = {0xFF801080};
    FillWords(pBuffer_UB, Size_UL, kBlack, 1);
    return true;
  }
  case ZEP_BUFPACK_VIDEO_RGB_32:
    std::memset(pBuffer_UB, 0, Size_UL);
    return true;
  case ZEP_BUFPACK_VIDEO_RGBA_32: {
    static constexpr uint32_t kBlack[] = {0xFF000000};
    FillWords(pBuffer_UB, Size_UL, kBlack, 1);
    return true;
  }
  case ZEP_BUFPACK_VIDEO_PLANAR_YVU420_8:
  case ZEP_BUFPACK_VIDEO_PLANAR_YUV420_8:
    FillHalves<uint8_t>(pBuffer_UB, Size_UL, 16, 128);
    return true;
  case ZEP_BUFPACK_VIDEO_PLANAR_YVU420_10_MSB_PAD:
  case ZEP_BUFPACK_VIDEO_PLANAR_YUV420_10_MSB_PAD:
    FillHalves<uint16_t>(pBuffer_UB, Size_UL, 64, 512);
    return true;
  case ZEP_BUFPACK_VIDEO_PLANAR_YVU420_10_LSB_PAD:
  case ZEP_BUFPACK_VIDEO_PLANAR_YUV420_10_LSB_PAD:
    // These are 64 and 512 shifted left by 6, which puts the ten bits at the top of the 16-bit
    // sample.
    FillHalves<uint16_t>(pBuffer_UB, Size_UL, 0x1000, 0x8000);
    return true;
  case ZEP_BUFPACK_VIDEO_PALETTE_RGBA_8:
    std::memset(pBuffer_UB, 0xFF, Size_UL);
    return true;
  default:
    return false;
  }
}
