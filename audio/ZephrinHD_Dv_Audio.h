#pragma once
// The board type behind a DV slot, and the common embedding routine of the
// two DV embedding calls (traced, not exported).

#include <cstdint>

class ZephrinHD_Dv_Audio_Helper {
public:
  ZephrinHD_Dv_Audio_Helper() = default;
  ~ZephrinHD_Dv_Audio_Helper() = default;
  // 2 with a message when the slot leads to no board.
  static uint32_t GetBoardType(void *SlotHandle, uint32_t *pBoardType);
};

uint32_t ZEP_SlotEmbedDvAudio(void *SlotHandle, const uint32_t *pSelected, uint8_t BytesPerSample,
                              const uint8_t *pBuffer, uint32_t Size);
