#pragma once
// The QuarlA board model ("kavra-quarla"): board information properties,
// global status, temperature and receiver status registers, the genlock
// offset register that shares its address with receiver 0's status, the
// ARM co-processor's genlock, VCXO and HDMI monitoring commands, transmit
// queues driving the channel named in their description, and ANC playlists
// captured with every frame. See sim/README.md, "QuarlA board model".

#include "sim/models/SimAncInput.h"
#include "sim/models/SimModels.h"

#include <cstdint>

namespace SimQuarlA_NS {

// The receiver status register word of an internal SDI standard (levelB: a
// 3G level-B signal); 0 (no signal) for a standard the model cannot show.
uint32_t RxStatusWord(uint32_t SdiStd_UL, bool LevelB_B);
// Every receiver the library enabled (buffer-ready and overrun bits of
// shadow register 2) that is looped back, or has no standard of its own,
// takes its input's standard.
void FollowInputs(SimState_NS::SimShared *pShared_X, uint32_t Device_UL);
// What the QuarlC model shares with this one, at the same register
// addresses. The NOR flash behind BAR 1 0x60 (control and data) and 0x68
// (address), served by the family's flash model at its own addresses: true
// for those two registers, with *pServed_B the flash model's answer.
bool NorFlashRegister(const char *pNamespace_c, SimState_NS::SimDevice &Device_X, uint32_t Device_UL,
                      SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i, bool *pServed_B);
// The receivers' status registers of a new device: each receiver of the
// board shows its signal's standard, else the board's, else 1080i50; the
// others no signal.
void InitRxStatus(SimState_NS::SimDevice &Device_X, const SimBoardSet_NS::SimBoardEntry &Entry_X);
// A read of a receiver's status register (BAR 1 0xB8 + 8 x receiver): a
// looped-back receiver shows its transmitter's standard; one whose input
// names its standard, or carries nothing, what its detector sees now (the
// signal may change while the board runs); the others what the register
// holds (as the board set or a test gave it). False for any other access.
bool RxStatusRead(SimState_NS::SimShared *pShared_X, uint32_t Device_UL,
                  SkelDrvProtocol_NS::IOCTL_REGISTER_ACCESS_PARAM *pParam_X, int *pResult_i);
// The ARM commands of the genlock circuits: Start_UL and Start_UL + 1 start
// circuit 0 and 1 with the data word's bits StartMask_UL (the reclocker's
// standard code, on QuarlC also the adjustable flag), 4 and 5 stop them, 6
// and 7 read the reference's format (the last standard enabled), 0x00010008
// and 0x00010009 set the VCXO. False for any other command.
bool GenlockArmCommand(SimState_NS::SimDevice &Device_X, BoardProtocol_NS::ARM_COMMAND_RECORD &Record_X,
                       int *pResult_i, uint32_t Start_UL, uint32_t StartMask_UL);
// Where the model keeps the last genlock offset written (BAR 1).
constexpr uint32_t GENLOCK_OFFSET_STORE = 0xFF00;
// Where it keeps the last HDMI start word and the genlock enable words.
constexpr uint32_t HDMI_WORD_STORE = 0xFF04;
constexpr uint32_t GENLOCK_ENABLE_STORE = 0xFF08; // + 4 × circuit
constexpr uint32_t VCXO_STORE = 0xFF10;           // + 4 × circuit
// Words written to each TX timing port since its last ST 352 word.
constexpr uint32_t TIMING_COUNT_STORE = 0xFF20; // + 4 × TX
// The keyer of model 35: the last value written to each keyer parameter
// (BAR 1 0xD0 names the parameter, 0xD8 carries its value), 256 words.
constexpr uint32_t KEYER_PARAM_STORE = 0xF800; // + 4 × parameter
// The words of the last timing programming of each TX (14 words each).
constexpr uint32_t TIMING_WORDS_STORE = 0xFD00;
// The frame-marker packet of the generated input (SimAncInput.h).
using SimAncInput_NS::CAPTURE_DC;
using SimAncInput_NS::CAPTURE_DID;
using SimAncInput_NS::CAPTURE_LINE;
using SimAncInput_NS::CAPTURE_SDID;
using SimAncInput_NS::CaptureUdw;

// The shadow register of the receiver enables, four bits per receiver: a
// receiver with bits 1 and 3 set runs.
constexpr uint32_t RX_ENABLE_SHADOW_INDEX = 2;

#include "sim/models/SimModelHooks.inc"
// Optional hook: true while transmit channel Tx_UL holds its output.
bool TxHeld(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Tx_UL, uint64_t TimeNs_ULL);
// A receive queue opened: its receiver runs once the library enabled it.
void ReceiveQueueOpened(SimState_NS::SimShared *pShared_X, uint32_t Device_UL, uint32_t Rx_UL);
void StampSubFrame(uint32_t *pDriverWord_UL, uint32_t SubFrame_UL);
// A receiver started for 3G carried over two HD links.
bool LinkFields(const SimState_NS::SimDevice &Device_X, uint32_t Rx_UL);
// The ANC data types of a captured set: playlists (SimQuarlAAnc.cpp).
bool CaptureFrame(const SimModels_NS::SimCaptureContext &Context_X, uint32_t DataType_UL, uint8_t *pData_UB,
                  uint32_t Bytes_UL, uint32_t *pCaptured_UL);
// A played ANC playlist as the looped-back receiver captures it.
bool PlayFrame(uint32_t DataType_UL, const uint8_t *pPlayed_UB, uint32_t Played_UL, uint8_t *pOut_UB, uint32_t Bytes_UL,
               uint32_t *pCaptured_UL);
// The video lines of a queue by its line descriptor (description bytes
// 0x130 to 0x153, words 76 to 84) and its line total (byte 0x128, word 74).
bool VideoLines(const uint32_t *pUserParam_UL, bool Transmit_B, uint32_t Lines_UL, uint32_t *pPitch_UL,
                uint32_t *pLineBytes_UL);

} // namespace SimQuarlA_NS
