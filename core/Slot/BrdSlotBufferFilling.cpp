// Buffer fillings of a slot in data-block low latency: the capture side reads
// how far the board has written each buffer, the playout side tells the
// board how far the application has filled it, so both can work on a frame
// before it is complete.

#include "core/Slot/BrdSlot.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/Video/StreamTypeHelpers.h"
#include "core/Board/Board.h"
#include "core/BrdExt/StreamingBrdExt.h"
#include "core/Stream/BrdStream.h"

// Fillings exist only in data-block mode, for the slot's data types.
uint32_t CBrdSlot::CheckDataBlockMode() {
  ZEP_HELPER;
  // Other low latency modes are refused too, even though they satisfy CheckSubframeQuery, which
  // accepts any non-zero mode.
  if (mpStream->GetStreamingBrdExt()->GetLowLatencyMode(mpStream->GetStreamType()) != ZEP_LLM_DATA_BLOCK) {
    ZEP_ERROR("Buffer filling is only available in data block low latency mode");
    return ZEPERR_INVALIDSTREAM;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::CheckDataBlock(uint32_t DataType_UL) {
  ZEP_HELPER;
  if (uint32_t Error_UL = CheckDataBlockMode())
    return Error_UL;
  // The per-type filling arrays have NB_DATA_TYPES entries, so this bound must hold before a data
  // type is used as an index.
  if (DataType_UL >= NB_DATA_TYPES) {
    ZEP_ERROR("Invalid data type (%08xh)", DataType_UL);
    return ZEPERR_BADARG;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::CheckTxSide() {
  ZEP_HELPER;
  if (mpStream->GetBoard()->GetTxIdxEx(mpStream->GetStreamType()) == SkelDrvProtocol_NS::BUFQ_NONE) {
    ZEP_ERROR("Buffer filling can only be set on a TX stream");
    return ZEPERR_TXPROPERTY;
  }
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::GetBufferFilling(uint32_t BufferType_UL, uint32_t *pFilling_UL, int *pFull_i) {
  ZEP_OPERATION;
  uint32_t DataType_UL = 0;
  uint32_t Error_UL = GetBufferQueueDataType(BufferType_UL, &DataType_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  Error_UL = GetBufferFillingFromDataType(DataType_UL, pFilling_UL, pFull_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Reading *pFull_i is possible here because the call above has already refused null pointers.
  // The hook gets the flag by value: it can adjust the filling but not the flag.
  return OnGetBufferFilling(BufferType_UL, pFilling_UL, *pFull_i);
}

uint32_t CBrdSlot::GetBufferFillingFromDataType(uint32_t DataType_UL, uint32_t *pFilling_UL, int *pFull_i) {
  ZEP_OPERATION;
  if (!pFilling_UL || !pFull_i)
    return ZEPERR_INVALIDPOINTER;
  int Rx_i = GetRxIdx(mpStream->GetStreamType());
  if (Rx_i == -1) {
    ZEP_ERROR("Buffer filling is only available on a RX stream");
    return ZEPERR_RXPROPERTY;
  }
  uint32_t Error_UL = CheckDataBlock(DataType_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  CBoard *pBoard = mpStream->GetBoard();
  Error_UL = pBoard->GetBufferFilling(this, DataType_UL, static_cast<uint32_t>(Rx_i), GetBufferHandle(),
                                               pFilling_UL, &GetBufferInfo());
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  uint32_t Max_UL = 0;
  GetMaxBufferFilling(DataType_UL, &Max_UL);
  int Captured_i = 0;
  // By now the board has written its own count into the caller's variable, so a failure here
  // leaves that raw number there and the full flag unset.
  Error_UL = pBoard->IsSlotFullyCaptured(this, &Captured_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // A captured slot counts as full whatever the board's count says, and a count past the end is
  // cut to the size. With a size of 1000, a count of 600 stays 600 and not full while capture
  // runs, but becomes 1000 and full once the slot is captured; a count of 1200 also gives 1000 and
  // full.
  if (Captured_i || *pFilling_UL > Max_UL)
    *pFilling_UL = Max_UL;
  *pFull_i = *pFilling_UL == Max_UL ? 1 : 0;
  DBG_RETAIL("DataType_UL=%u, *pSwBufferFilling_UL=%u", DataType_UL, *pFilling_UL);
  return ZEPERR_NOERROR;
}

uint32_t CBrdSlot::SetBufferFilling(uint32_t BufferType_UL, uint32_t Filling_UL, int Last_i) {
  ZEP_OPERATION;
  uint32_t DataType_UL = 0;
  uint32_t Error_UL = GetBufferQueueDataType(BufferType_UL, &DataType_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // The hook multiplexes the slot's ancillary packets into its playlist: a
  // filling that will be refused whatever its data type (the hook may still
  // change it) leaves them alone.
  if ((Error_UL = CheckTxSide()) != ZEPERR_NOERROR || (Error_UL = CheckDataBlockMode()) != ZEPERR_NOERROR)
    return Error_UL;
  // Data type and filling go by address since the hook may replace both; the call below therefore
  // checks the values the hook leaves, not those the caller gave.
  Error_UL = OnSetBufferFilling(BufferType_UL, &DataType_UL, &Filling_UL, Last_i);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  return SetBufferFillingFromDataType(DataType_UL, Filling_UL, Last_i);
}

uint32_t CBrdSlot::SetBufferFillingFromDataType(uint32_t DataType_UL, uint32_t Filling_UL, int Last_i) {
  // The maximum decides what is final, because the overload below treats a filling equal to it as
  // the last. With a size of 1000, 400 as last gives a maximum of 400 and is final; 400 not last
  // gives 1000 and is not; 1000 is final either way. The type of the third argument picks the
  // overload: int is the last flag, uint32_t the maximum.
  uint32_t Max_UL = Filling_UL;
  if (!Last_i)
    GetMaxBufferFilling(DataType_UL, &Max_UL);
  return SetBufferFillingFromDataType(DataType_UL, Filling_UL, Max_UL);
}

uint32_t CBrdSlot::SetBufferFillingFromDataType(uint32_t DataType_UL, uint32_t Filling_UL, uint32_t Max_UL) {
  ZEP_OPERATION;
  if (uint32_t Error_UL = CheckTxSide())
    return Error_UL;
  const uint32_t Tx_UL = mpStream->GetBoard()->GetTxIdxEx(mpStream->GetStreamType());
  uint32_t Error_UL = CheckDataBlock(DataType_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Never more than the buffer holds, even as a last filling.
  uint32_t Size_UL = 0;
  GetMaxBufferFilling(DataType_UL, &Size_UL);
  if (Filling_UL > Max_UL || Filling_UL > Size_UL) {
    ZEP_ERROR("Buffer filling (%u) beyond the buffer size (%u)", Filling_UL, Size_UL);
    return ZEPERR_BADARG;
  }
  bool Final_B = Filling_UL == Max_UL;
  if (Final_B) {
    // The kind's hook runs before the board hears of the final filling, and its failure stops the
    // report with nothing recorded.
    Error_UL = OnSetLastBufferFilling(DataType_UL, Filling_UL);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
  }
  uint32_t Id_UL = 0;
  GetSlotID(&Id_UL);
  // The stream is given the slot ID plus one, so slot 0 is announced as 1. This happens before the
  // board call, and also when the filling turns out to be a repeat that is not sent.
  mpStream->OnSlotFillingStarted(Id_UL + 1);
  // After a final filling, an equal or smaller one is not sent again: once 1000 is final, 400 or
  // 1000 is dropped. A larger one still goes out, as does a repeat of a filling that was not
  // final.
  if (!(mpFinal_B[DataType_UL] && mpFilling_UL[DataType_UL] >= Filling_UL)) {
    Error_UL = mpStream->GetBoard()->SetBufferFilling(this, DataType_UL, Tx_UL, Filling_UL, Final_B);
    if (Error_UL != ZEPERR_NOERROR)
      return Error_UL;
    DBG_RETAIL("TX%u (buffer type %u): Buffer filling: %08xh, max? %u", Tx_UL, DataType_UL, Filling_UL,
               Final_B ? 1u : 0u);
    // Recorded only after the board has accepted the filling, so a failed report can be tried
    // again without being taken for a repeat.
    mpFilling_UL[DataType_UL] = Filling_UL;
    mpReported_B[DataType_UL] = true;
    mpFinal_B[DataType_UL] = Final_B;
  }
  // The stream is told once each data type in use has a filling. The flags stay set until the
  // reset, so later fillings of the same slot reach the stream again.
  if (!AllBufferFillingsSetAtLeastOnce())
    return ZEPERR_NOERROR;
  return mpStream->OnSlotFillingsReported(Id_UL + 1);
}

uint32_t CBrdSlot::SignalBufferFillingFull(uint32_t BufferType_UL) {
  ZEP_OPERATION;
  if (uint32_t Error_UL = CheckTxSide())
    return Error_UL;
  uint32_t DataType_UL = 0;
  uint32_t Error_UL = GetBufferQueueDataType(BufferType_UL, &DataType_UL);
  if (Error_UL != ZEPERR_NOERROR)
    return Error_UL;
  // Checked here because the array is indexed in the call's arguments below, before CheckDataBlock
  // gets to run.
  if (DataType_UL >= NB_DATA_TYPES) {
    ZEP_ERROR("Invalid data type (%08xh)", DataType_UL);
    return ZEPERR_BADARG;
  }
  // Sends the last reported filling again as its own maximum, which makes it final: after 400 it
  // reports 400 as the last. If nothing was reported since the reset, that value is 0.
  return SetBufferFillingFromDataType(DataType_UL, mpFilling_UL[DataType_UL], mpFilling_UL[DataType_UL]);
}

bool CBrdSlot::AllBufferFillingsSetAtLeastOnce() {
  for (uint32_t d = 0; d < NB_DATA_TYPES; ++d) {
    uint32_t Size_UL = 0;
    GetMaxBufferFilling(d, &Size_UL);
    // A data type of size 0 has no buffer to fill and is not waited for.
    if (Size_UL != 0 && !mpReported_B[d])
      return false;
  }
  return true;
}

// All three arrays go back together. A final mark left from the previous use would make the new
// frame's smaller fillings look like repeats, and a leftover reported mark would have the stream
// told before each buffer has a filling.
void CBrdSlot::ResetBufferFillings() {
  mpFilling_UL.fill(0);
  mpFinal_B.fill(false);
  mpReported_B.fill(false);
}
