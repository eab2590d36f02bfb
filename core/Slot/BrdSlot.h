#pragma once
// The slot of a board stream and the base of the family slot kinds. Adds the
// link to its stream and the slot-level queries the exported slot calls
// answer; the board's platform gives most answers.
//
// Contract for a slot kind: GetSlotBuffer (the buffer of a public buffer
// type) and ValidateBufferType; kinds with a status record, sub-frames or
// ancillary lines override those queries.
//
// Thread class: used under its stream's mutex, read by the application
// between lock and unlock.

#include "core/Slot/DmaSlot.h"

#include <type_traits>

class CBrdStream;

class CBrdSlot : public CDmaSlot {
public:
  CBrdSlot(CBrdStream *pStream, uint32_t Index_UL);
  ~CBrdSlot() override;

  static CBrdSlot *ValidateHandle(void *Handle) {
    return Trelvane::Api::ValidateTaggedHandle<CBrdSlot>(Handle, Trelvane::Api::BRD_SLOT_HANDLE);
  }

  CStream *GetStream() override;
  CBrdStream *GetBrdStream() const { return mpStream; }
  CBrdStream *GetBrdStreamOfSlot() override { return mpStream; }
  uint32_t GetSlotStatus(void **ppStatus) override;
  uint32_t GetSlotSystemTime(int64_t *pTime_LL) override;
  uint32_t GetSlotHardwareTimeStamp(int64_t *pStamp_LL, uint32_t *pFrequency_UL) override;
  // The LTC the board captured with the slot (receive slots only).
  uint32_t GetSlotTimeCode(uint32_t Source_UL, ZEP_TIMECODE *pTimeCode_X) override;
  uint32_t GetSlotSubframeIndex(uint32_t *pIndex_UL, uint32_t *pCount_UL) override;
  // The checks of a family's sub-frame query: 33 without low latency, 7 for
  // a null pointer; the failure lines name the family's query, written here.
  uint32_t CheckSubframeQuery(const uint32_t *pIndex_UL, const uint32_t *pCount_UL);
  uint32_t GetSlotParity(int *pParity_i) override;
  // Application-buffer mode, transmit slots: the sub-frame the slot carries
  // next (the parity is sub-frame 1 for a non-zero value, else 0).
  uint32_t SetSlotSubframeIndex(uint32_t Subframe_UL);
  uint32_t SetSlotParity(int Parity_i) { return SetSlotSubframeIndex(Parity_i != 0 ? 1 : 0); }
  uint32_t GetSlotANCLineInterval(uint32_t *, uint32_t *) override { return ZEPERR_NOTIMPLEMENTED; }
  uint32_t GetMaxBufferFilling(uint32_t DataType_UL, uint32_t *pMax_UL) const override;

  virtual bool ValidateBufferType(uint32_t BufferType_UL) = 0;
  // The data type carrying a public buffer type of the stream's kind.
  virtual uint32_t GetBufferQueueDataType(uint32_t BufferType_UL, uint32_t *pDataType_UL);

  // ---- Buffer filling, data-block low latency (BrdSlotBufferFilling.cpp) ----
  uint32_t GetBufferFilling(uint32_t BufferType_UL, uint32_t *pFilling_UL, int *pFull_i) override;
  uint32_t SetBufferFilling(uint32_t BufferType_UL, uint32_t Filling_UL, int Last_i) override;
  uint32_t SignalBufferFillingFull(uint32_t BufferType_UL) override;
  uint32_t GetBufferFillingFromDataType(uint32_t DataType_UL, uint32_t *pFilling_UL, int *pFull_i);
  uint32_t SetBufferFillingFromDataType(uint32_t DataType_UL, uint32_t Filling_UL, int Last_i);
  uint32_t SetBufferFillingFromDataType(uint32_t DataType_UL, uint32_t Filling_UL, uint32_t Max_UL);
  bool AllBufferFillingsSetAtLeastOnce();
  // Forgets the fillings reported for the previous use of the slot.
  void ResetBufferFillings();
  // A reused slot starts with no filling reported.
  uint32_t ResetSlot(uint32_t Subframe_UL) override {
    ResetBufferFillings();
    return CDmaSlot::ResetSlot(Subframe_UL);
  }
  // Runs Work with the slot's ancillary lines held, for the kinds that have
  // them (the calls on the lines hold them for all their work): what a lock
  // writes into a slot that the program handed to another thread (the
  // driver's record, the reset) is whole for a call on its lines. Taken
  // under the stream's mutex, never while waiting for the driver.
  template <class F> void WithLinesHeld(F &&Work) {
    RunWithLinesHeld([](void *pWork) { (*static_cast<std::remove_reference_t<F> *>(pWork))(); }, &Work);
  }
  uint32_t CheckDataBlock(uint32_t DataType_UL);
  uint32_t CheckDataBlockMode();
  // 21 with its text when the slot's stream has no transmit side.
  uint32_t CheckTxSide();
  // Kind hooks (defaults: nothing to change).
  virtual uint32_t OnGetBufferFilling(uint32_t, uint32_t *, int) { return ZEPERR_NOERROR; }
  virtual uint32_t OnSetBufferFilling(uint32_t, uint32_t *, uint32_t *, int) { return ZEPERR_NOERROR; }
  virtual uint32_t OnSetLastBufferFilling(uint32_t, uint32_t) { return ZEPERR_NOERROR; }

protected:
  virtual void RunWithLinesHeld(void (*pRun)(void *), void *pWork) { pRun(pWork); }

private:
  CBrdStream *mpStream;
  // Per data type: the filling last reported to the board, whether any was
  // reported since the reset, and whether the last one was the final one.
  std::array<uint32_t, NB_DATA_TYPES> mpFilling_UL{};
  std::array<bool, NB_DATA_TYPES> mpReported_B{};
  std::array<bool, NB_DATA_TYPES> mpFinal_B{};
};
