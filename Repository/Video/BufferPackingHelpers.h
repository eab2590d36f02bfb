#pragma once
// Public buffer packings over the core pixel formats, low-latency sub-frame
// counts, PCIe link speed and the black fill of a frame buffer. Pure
// functions; public enumeration values are taken as plain integers.

#include "Repository/Video/CoreDataFormat.h"
#include "ZephrinHD.h"

#include <cstddef>
#include <cstdint>

// Core format of a packing (_ZEP_BUFFERPACKING); CORE_DF_INVALID above 33.
_CORE_DATA_FORMAT ZEP2CORE_BufferPacking(uint32_t Packing_UL);
bool BufferPackingIsPlanar(uint32_t Packing_UL);
bool BufferPackingIsPlanar420(uint32_t Packing_UL);
bool BufferPackingHasAlpha(uint32_t Packing_UL);
bool BufferPackingIsYUVK(uint32_t Packing_UL);
bool BufferPackingIs10Bit(uint32_t Packing_UL);
bool IsSemiPlanarBufferPacking(uint32_t Packing_UL);

// Sub-frames of a low-latency mode (_ZEP_LOWLATENCY_MODE); a 1080p dual-link
// picture is cut one step finer.
uint32_t HelperMaxNumberOfSubFrame(uint32_t Mode_UL);
uint32_t HelperMaxNumberOfSubFrame(uint32_t Mode_UL, int DualLink1080p_B);
// The mode one step finer for a 1080p dual-link picture; unchanged (even
// when unknown) with the flag clear.
uint32_t AdaptLowLatencyModeTo1080pDL(uint32_t Mode_UL, int DualLink1080p_B);
bool DeprecatedLowLatencyMode(uint32_t Mode_UL);

// A shared-block slice size rounded up to a multiple of 8.
constexpr size_t Get64bitPaddedSize(size_t Size) { return (Size + 7) & ~static_cast<size_t>(7); }
bool IsDataType(uint32_t Mask_UL, uint32_t Bits_UL);
// Bytes per second of a PCIe link (_ZEP_BUSTYPE); 0 for the buses not rated.
uint64_t GetPcieBandwidth(uint32_t BusType_UL, uint32_t Lanes_UL);

// Fills a frame buffer with black in the given packing: only whole words
// or samples that fit in Size_UL are written. False, with the buffer
// untouched, for a packing it does not know or a null buffer.
bool FillFrameWithBlack(unsigned char *pBuffer_UB, unsigned int Size_UL, uint32_t Packing_UL);
