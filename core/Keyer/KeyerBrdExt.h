#pragma once
// The keyer board extension, registered under 0x03000000: answers the keyer
// board properties and capabilities, keeps the keyer slice of the board
// shared block and offers the SDI, DV and genlock code the keyer services
// they use when TX streams are set up, started and stopped.
//
// State: the slice is handed out when the board maps its shared block;
// ResetBrdExt runs for the first reference to the board only.
//
// Thread class: the property setters and the palette loader hold the board
// lock (named board mutex 0); the running, TX-state and setup services run
// inside the SDI stream start and stop, which hold the stream locks; getters
// read single words without a lock.

#include "core/BrdExt/BrdExt.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Keyer/KeyerBrd.h"
#include "core/Keyer/SdiKeyerBrdExt.h"

#include <cstdint>
#include <string>

// The keyer a keyer board property names: the keyer index of the per-keyer
// families, the RX index of the RX black ones, 0 to 3 for the deprecated
// genlock offsets, -1 for the TX families (their TX index is the
// property's own) and for an identifier outside the 80 properties.
int8_t ZepKeyerBoardPropertyToKeyerIndex(uint32_t Property_UL);

class CKeyerBrdExt : public CBrdExt {
public:
  CKeyerBrdExt(CBoard *pBoard, CKeyerBrd *pKeyerBrd);
  ~CKeyerBrdExt() override;

  // The keyer extension of a board (under 0x03000000), or null.
  static CKeyerBrdExt *Of(CBoard *pBoard);

  // ---- Slots of the root (KeyerBrdExtProperties.cpp for the properties) ------------
  uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) override;
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t ResetBrdExt() override;
  std::string GetDebugInformation() override;

  KEYERBRDEXT_SHAREDINFO *GetKeyerSharedInfo() const { return mpKeyerBrdExtSharedInfo_X; }

  // ---- Services -------------------------------------------------------------------------
  // The board's keyer contract: its companion object, else the board itself.
  CKeyerBrd *GetKeyerBrd() const;
  int HasKeyer() const;
  // The enable flag; 0 with "Invalid keyer index" for a keyer the board
  // does not have.
  int GetKeyerEnable(uint32_t Keyer_UL);
  uint32_t GetKeyerIndex(int LogicalTx_i);
  int TxChannelIsUsedThroughKeyerModule(LOGICAL_TX_INDEX Tx_i, uint32_t Keyer_UL);
  int IsKeyerRunning(uint32_t Keyer_UL);
  uint32_t SetKeyerRunning(int Running_i, uint32_t Keyer_UL, uint32_t Tx_UL);
  // Records a TX connector's start or stop and chooses its timing source.
  void SetTxChnState(int Tx_i, int Started_i);
  uint32_t CheckKeyerSetup(uint32_t StreamType_UL, uint32_t Keyer_UL);
  uint32_t DetectChnSts(int Rx_i, uint32_t Index_UL, uint32_t *pStatus_UL);
  uint32_t SetPaletteTable(uint32_t FirstEntry_UL, const uint32_t *pEntries_UL, uint32_t Count_UL,
                           uint32_t ComponentsPerEntry_UL);

  // ---- Setters behind the properties (KeyerBrdExtProperties.cpp) ------------------------
  uint32_t SetKeyerEnable(int Enable_i, uint32_t Keyer_UL);
  uint32_t SetInputSrc(uint32_t Input_E, uint32_t Source_E, uint32_t Keyer_UL);
  uint32_t SetTxOutput(int Tx_i, uint32_t DataType_E, uint32_t Source_E);
  uint32_t SetBlendingType(uint32_t Type_E, uint32_t Keyer_UL);
  uint32_t SetAlphaClip(uint32_t Min_UL, uint32_t Max_UL, uint32_t Keyer_UL);
  uint32_t SetOutputClipRange(uint32_t LumaMin_UL, uint32_t LumaMax_UL, uint32_t ChromaMin_UL, uint32_t ChromaMax_UL,
                              uint32_t Keyer_UL);
  uint32_t SetAlphaBlendFactor(uint32_t Factor_UL, uint32_t Keyer_UL);
  uint32_t EnableKcompressor(int Enable_i, uint32_t Keyer_UL);
  uint32_t SetInvertKey(int Invert_i, uint32_t Keyer_UL);
  uint32_t SetRxBlack(int Rx_i, int Black_i);
  uint32_t SetTxANCPriority(int Tx_i, uint32_t Priority_E);
  uint32_t SetInputFallback(int Enable_i, uint32_t Keyer_UL);
  uint32_t GetTxOutput(int Tx_i, uint32_t DataType_E, uint32_t *pSource_E);
  uint32_t GetRxBlack(int Rx_i, int32_t *pBlack_i);
  bool ValidateKeyerInput(const KeyerInputCombination &Input_X);
  bool ValidateKeyerOutput(const KeyerOutputMux &Output_X);

  // The buffer packing stored for a stream type by the extension of its
  // channel's kind: the DV extension's where its TX channel is an HDMI/DVI
  // one, else the SDI extension's (0xFFFFFFFF without one).
  uint32_t BufPkgOf(uint32_t StreamType_UL) const;
  // Whether the stored video source of a TX connector is the keyer's mix,
  // whatever kind of channel the connector is (the DV start asks it of an
  // HDMI output, which the public getter refuses as no SDI channel).
  bool TxShowsKeyerOutput(int Tx_i) const;

private:
  bool CheckKeyer(uint32_t Keyer_UL);
  uint32_t SetBoardPropertyLocked(uint32_t Property_UL, uint32_t Value_UL);
  uint32_t GetBoardPropertyValue(uint32_t Property_UL, uint32_t *pValue_UL);

  KEYERBRDEXT_SHAREDINFO *mpKeyerBrdExtSharedInfo_X = nullptr;
  CSdiKeyerBrdExt mSdiKeyerBrdExt_O;
  CDvKeyerBrdExt mDvKeyerBrdExt_O;
  CKeyerBrd *mpKeyerBrd_O;
};
