#pragma once
// The system controller's DV commands (HDMI, DisplayPort, DVI): command
// words, word counts and status-structure identifiers. The library and the
// simulated controller both include this header; nothing else defines these
// values. Input word 0 of every command is the channel index.

#include <cstdint>

namespace ScpDvProtocol_NS {

// Bit 15: the command writes to the controller. 0x0080 and 0x0100 are also
// SDI command words: the board's family tells them apart.
enum SCPDV_COMMAND : uint32_t {
  SCPDV_CMD_RX_GET_CHANNEL_STATUS = 0x0100,
  SCPDV_CMD_RX_SET_CHANNEL_STATUS = 0x8100,
  SCPDV_CMD_RX_GET_AUDIO_INFOFRAME = 0x0320,
  SCPDV_CMD_RX_GET_EDID = 0x0400,
  SCPDV_CMD_RX_SET_EDID = 0x8400,
  SCPDV_CMD_RX_SET_HPD = 0x8500,
  SCPDV_CMD_RX_SET_DDC = 0x8600,
  SCPDV_CMD_TX_GET_CHANNEL_STATUS = 0x0180,
  SCPDV_CMD_TX_GET_CHANNEL_CONFIG = 0x0188,
  SCPDV_CMD_TX_SET_CHANNEL_CONFIG = 0x8188,
  SCPDV_CMD_TX_GET_EDID = 0x0408,
  // HDMI
  SCPDVHDMI_CMD_RX_GET_AVI_INFOFRAME = 0x0310,
  SCPDVHDMI_CMD_RX_GET_HDR_INFOFRAME = 0x0330,
  SCPDVHDMI_CMD_RX_GET_VS_INFOFRAME = 0x0300,
  SCPDVHDMI_CMD_TX_SET_AVI_INFOFRAME = 0x8310,
  SCPDVHDMI_CMD_TX_SET_HDR_INFOFRAME = 0x8330,
  SCPDVHDMI_CMD_TX_SET_VS_INFOFRAME = 0x8300,
  SCPDVHDMI_CMD_TX_SET_AUDIO_INFOFRAME = 0x8320,
  // Both families: each sends its own word layout.
  SCPDV_CMD_TX_SET_AUDIO_CONFIG = 0x8280,
  // DisplayPort
  SCPDVDP_CMD_RX_GET_LINK_STATUS = 0x0080,
  SCPDVDP_CMD_TX_GET_LINK_STATUS = 0x0140,
};

inline constexpr uint32_t SCPDV_EDID_BYTES = 512; // the largest E-EDID a channel holds
inline constexpr uint32_t SCPDV_EDID_BLOCK_BYTES = 128;
inline constexpr uint32_t SCPDV_EDID_EXTENSION_COUNT_BYTE = 126;
inline constexpr uint32_t SCPDV_GET_EDID_OUT_WORDS = 1 + SCPDV_EDID_BYTES / 4;
inline constexpr uint32_t SCPDV_RX_GET_CHANNEL_STATUS_OUT_WORDS = 15;
inline constexpr uint32_t SCPDV_RX_SET_CHANNEL_STATUS_IN_WORDS = 4;
inline constexpr uint32_t SCPDV_RX_GET_AUDIO_INFOFRAME_OUT_WORDS = 3;
inline constexpr uint32_t SCPDV_TX_GET_CHANNEL_STATUS_OUT_WORDS = 7;
inline constexpr uint32_t SCPDV_TX_CHANNEL_CONFIG_WORDS = 11;
inline constexpr uint32_t SCPDVHDMI_AVI_INFOFRAME_WORDS = 6;
inline constexpr uint32_t SCPDVHDMI_HDR_INFOFRAME_WORDS = 9;
inline constexpr uint32_t SCPDVHDMI_VS_INFOFRAME_WORDS = 4;
inline constexpr uint32_t SCPDVHDMI_AUDIO_INFOFRAME_WORDS = 3;
inline constexpr uint32_t SCPDV_TX_SET_AUDIO_CONFIG_IN_WORDS = 4;
inline constexpr uint32_t SCPDVDP_RX_LINK_STATUS_OUT_WORDS = 6;
inline constexpr uint32_t SCPDVDP_TX_LINK_STATUS_OUT_WORDS = 3;

// Status structures in board memory.
enum SCPDV_BRAM_STRUCTURE : uint32_t {
  SCPDV_BRAM_HDMI_RX_LINK_STATUS = 1,    // 3 bytes: lanes, rate, FRL flag
  SCPDV_BRAM_RX_CHANNEL_STATUS = 2,      // 40 bytes
  SCPDV_BRAM_HDMI_RX_AVI_INFOFRAME = 4,  // 37 bytes: valid, header (4), data (32)
  SCPDV_BRAM_RX_AUDIO_INFOFRAME = 5,     // 37 bytes
  SCPDV_BRAM_HDMI_RX_VS_INFOFRAME = 6,   // 37 bytes
  SCPDV_BRAM_HDMI_RX_HDR_INFOFRAME = 7,  // 37 bytes
};
inline constexpr uint32_t SCPDV_BRAM_HDMI_RX_LINK_STATUS_BYTES = 3;
inline constexpr uint32_t SCPDV_BRAM_RX_CHANNEL_STATUS_BYTES = 40;
inline constexpr uint32_t SCPDV_BRAM_INFOFRAME_BYTES = 37;
inline constexpr uint32_t SCPDV_BRAM_INFOFRAME_HEADER_BYTES = 4;
inline constexpr uint32_t SCPDV_BRAM_INFOFRAME_DATA_BYTES = 32;

} // namespace ScpDvProtocol_NS
