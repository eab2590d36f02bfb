#pragma once
// The ASI board extension, registered under 0x04000000: the DVB-ASI
// personality of a board. Keeps the ASI slice of the board shared block
// (board clock source, per-stream-type transport-stream settings), checks
// and stores settings, reads back what the board detects on an input,
// programs the board at the first start of a stream type and stops it at
// the last stop, and drives the board-wide clock, GPIO and loopback. It
// reaches the hardware through the board's IAsiBrd contract.
//
// State: the slice is handed out when the board maps its shared block;
// ResetBrdExt runs for the first reference to the board only.
//
// Thread class: setters hold the board lock (named board mutex 0);
// accessors and detection read without it.

#include "core/Asi/AsiBrdExtSharedInfo.h"
#include "core/Asi/IAsiBrd.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "Repository/Video/StreamTypeHelpers.h"

#include <cstdint>
#include <string>


class CAsiBrdExt : public CStreamingBrdExt {
public:
  static constexpr uint32_t BAD_VALUE = 0xFFFFFFFF;

  explicit CAsiBrdExt(CBoard *pBoard);
  ~CAsiBrdExt() override;

  // The ASI extension of a board handle, or null.
  static CAsiBrdExt *ValidateHandle(void *BoardHandle);
  IAsiBrd *GetAsiBrd() const;
  ASIBRDEXT_SHAREDINFO *GetAsiSharedInfo() const { return mpAsiBrdExtSharedInfo_X; }
  // 7 for a null record.
  uint32_t GetSTC(ZEP_ASI_TIMESTAMP *pTimeStamp_X);

  // ---- Slots of the bases ------------------------------------------------------------
  uint32_t SetBoardProperty(uint32_t Property_UL, uint32_t Value_UL) override;
  uint32_t GetBoardProperty(uint32_t Property_UL, int AllowSignalDetection_B, uint32_t *pValue_UL) override;
  uint32_t GetBoardCapability(uint32_t Capability_UL, uint32_t *pValue_UL) override;
  uint32_t GetSharedInfoSize() override;
  void SetSharedInfoPtr(unsigned char *pStart) override;
  uint32_t ResetBrdExt() override;
  std::string GetDebugInformation() override;
  uint32_t DetectChnSts(int Rx_i, uint32_t Channel_UL, uint32_t *pStatus_UL) override;
  uint32_t InitStream(uint32_t Record_UL, uint32_t BufQ_UL, uint32_t LinkedBufQ_UL, uint32_t Preload_UL,
                      uint32_t Depth_UL, int LockHeld_i) override;

  // ---- Per-stream-type accessors (0xFFFFFFFF with a message above 2047) ----------------
  uint32_t GetPktType(uint32_t StreamType_UL);
  uint32_t GetBufferSize(uint32_t StreamType_UL);
  uint64_t GetBitrate(uint32_t StreamType_UL);
  uint32_t GetTxBitrateSrc(uint32_t StreamType_UL);
  uint32_t GetBkpBitrate(uint32_t StreamType_UL);
  uint32_t GetBitrateIntPeriod(uint32_t StreamType_UL);
  uint32_t GetAllowedBitrateDev(uint32_t StreamType_UL);
  uint32_t GetRxTimestamp(uint32_t StreamType_UL);
  uint32_t GetByteMode(uint32_t StreamType_UL);
  uint32_t GetPolarity(uint32_t StreamType_UL);
  uint32_t GetUseLocalClockMode(uint32_t StreamType_UL);
  const int32_t *GetPidFilters(uint32_t StreamType_UL, int32_t *pCount_i);

  // ---- Setters keyed by the calling stream's record --------------------------------------
  uint32_t SetPktType(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetBufferSize(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetLowPrecisionBitrate(uint32_t Record_UL, uint32_t BitsPerSecond_UL);
  uint32_t SetHighPrecisionBitrate(uint32_t Record_UL, const uint32_t *pMsb_UL, const uint32_t *pLsb_UL);
  uint32_t SetTxBitrateSrc(uint32_t Record_UL, uint32_t Source_E, int LockHeld_i);
  uint32_t SetBkpBitrate(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetBitrateIntPeriod(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetAllowedBitrateDev(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetRxTimestamp(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetPidFilters(uint32_t Record_UL, const int32_t *pList_i);
  uint32_t SetByteMode(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetUseLocalClockMode(uint32_t Record_UL, uint32_t Value_UL);
  uint32_t SetPolarity(uint32_t Record_UL, uint32_t Value_UL);

  // ---- Detection (the board now; nothing stored) --------------------------------------
  uint32_t DetectPktType(uint32_t StreamType_UL, uint32_t *pType_E);
  uint32_t DetectBitrate(uint32_t StreamType_UL, uint64_t *pBitrate_ULL);
  uint32_t DetectByteMode(uint32_t StreamType_UL, uint32_t *pByteMode_B);
  uint32_t DetectPolarity(uint32_t StreamType_UL, uint32_t *pPolarity_E);

  // ---- Board-wide -------------------------------------------------------------------------
  uint32_t SetClkSrc(uint32_t Source_E);
  uint32_t DetectClkSts(uint32_t *pStatus_UL);
  // The index arrives whole: one the board does not have is refused before
  // it is narrowed.
  uint32_t SetGpioMux(uint32_t Gpio_UL, uint32_t Mux_E);
  uint32_t GetGpioMux(uint32_t Gpio_UL, uint32_t *pMux_E);
  uint32_t SetGpio(uint32_t Gpio_UL, uint32_t Value_UL);
  uint32_t GetGpio(uint32_t Gpio_UL, uint32_t *pValue_UL);
  uint32_t SetActiveLoopback(uint32_t Index_UL, int Enable_i);
  uint32_t GetActiveLoopback(uint32_t Index_UL, int *pEnable_i);
  uint32_t SetExtClk1(int Enable_i);
  uint32_t GetExtClk1(int *pEnable_i);

  // Free helpers of the family.
  static int GetClkRxSrcIdx(uint32_t Source_E);
  static uint32_t GetBitRateSrc(int Rx_i);
  static bool AsiChannelType(uint32_t ChannelType_E);

protected:
  void ResetStreamSharedSetup(uint32_t StreamType_UL, int Flag_i) override;
  bool ValidateBufferPacking(uint32_t, uint32_t) override { return true; }
  uint32_t OnFirstInitStream(uint32_t Record_UL, uint32_t Preload_UL, uint32_t Depth_UL) override;
  uint32_t OnFirstStartStream(uint32_t Record_UL) override;
  uint32_t OnLastStopStream(uint32_t Record_UL) override;
  uint32_t GetNbChnToDestroy(uint32_t) override { return 1; }
  std::unique_ptr<CBrdStream> CreateStream(uint32_t Record_UL, void *pUser) override;
  bool ValidateStreamType(uint32_t StreamType_UL) override;
  bool ValidateProcessingMode(uint32_t ProcMode_UL, uint32_t StreamType_UL) override;
  uint32_t GetRxStreamUseMsk(uint32_t) override { return 0xFFFFFFFF; }

private:
  // The entry of a stream type, null (with a message) above 2047.
  ASI_STRM_CMN_SETUP *Entry(uint32_t StreamType_UL);
  // The entry of the record's stream type, null when there is none.
  ASI_STRM_CMN_SETUP *RecordEntry(uint32_t Record_UL, uint32_t *pType_UL);
  // Check, lock (off line), store, unlock: the common shape of a setter.
  template <class Store> uint32_t StoreUnderLock(uint32_t Record_UL, Store Action);
  // Stores a setting that needs no more than the lock.
  uint32_t StoreFieldUnderLock(uint32_t Record_UL, uint32_t ASI_STRM_CMN_SETUP::*pField, uint32_t Value_UL);
  uint32_t CheckIndex(uint32_t Index_UL, uint32_t Count_UL, const char *pNone_c, const char *pUnavailable_c, const char *pCaller_c = __builtin_FUNCTION());
  bool IsMixedBoard();

  ASIBRDEXT_SHAREDINFO *mpAsiBrdExtSharedInfo_X = nullptr;
};
