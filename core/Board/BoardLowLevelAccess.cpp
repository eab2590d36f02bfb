// Register access by driver interface, the recording of the low-level
// accesses the calling thread makes to the board, and its debug text.

#include "core/Board/Board.h"
#include "core/Board/BoardSharedInfoDump.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/HiddenSource.h"

#include <algorithm>

// Maintenance access names the board's main driver interface only.
CSkelDrvIF *CBoard::RegisterDrvIF(uint32_t DrvIF_UL) { return DrvIF_UL == 0 ? GetDrvIF(STREAM_TYPE_NONE) : nullptr; }

uint32_t CBoard::GetHwRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t *pValue_UL, uint32_t DrvIF_UL) {
  ZEP_OPERATION;
  CSkelDrvIF *pDrvIF = RegisterDrvIF(DrvIF_UL);
  if (!pDrvIF) {
    ZEPI_ERROR_TEXT("Invalid driver interface index (%u)", DrvIF_UL);
    return ZEPERR_BADARG;
  }
  if (!pValue_UL)
    return ZEPERR_INVALIDPOINTER;
  uint32_t Status_UL = pDrvIF->Register_Get(Bar_UL, Offset_UL, pValue_UL);
  return Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? static_cast<uint32_t>(ZEPERR_NOERROR)
                                                          : DrvSts2ZEPErr(Status_UL);
}

uint32_t CBoard::SetHwRegister(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL, uint32_t DrvIF_UL) {
  ZEP_OPERATION;
  CSkelDrvIF *pDrvIF = RegisterDrvIF(DrvIF_UL);
  if (!pDrvIF) {
    ZEPI_ERROR_TEXT("Invalid driver interface index (%u)", DrvIF_UL);
    return ZEPERR_BADARG;
  }
  uint32_t Status_UL = pDrvIF->Register_Set(Bar_UL, Offset_UL, Value_UL);
  return Status_UL == SkelDrvProtocol_NS::DRV_STS_SUCCESS ? static_cast<uint32_t>(ZEPERR_NOERROR)
                                                          : DrvSts2ZEPErr(Status_UL);
}

void CBoard::StartLowLevelAccessesRecording() {
  if (CSkelDrvIF *pDrvIF = MainDrvIF())
    pDrvIF->SetLowLevelAccessesRecording(1);
}

void CBoard::StopLowLevelAccessesRecording() {
  if (CSkelDrvIF *pDrvIF = MainDrvIF())
    pDrvIF->SetLowLevelAccessesRecording(0);
}

ZEP_LOW_LEVEL_RECORD_LIST CBoard::GetLowLevelAccessesRecords() {
  CSkelDrvIF *pDrvIF = MainDrvIF();
  return pDrvIF ? pDrvIF->Recorder().GetRecordList() : ZEP_LOW_LEVEL_RECORD_LIST();
}

std::vector<ZEP_LOW_LEVEL_RECORD_LIST> CBoard::GetLowLevelAccessesRecordsEx() {
  std::vector<ZEP_LOW_LEVEL_RECORD_LIST> Lists;
  for (uint32_t i = 0; i < GetNbDrvIF(); ++i)
    if (CSkelDrvIF *pDrvIF = GetStreamDrvIFByIndex(i))
      Lists.push_back(pDrvIF->Recorder().GetRecordList());
  return Lists;
}

uint32_t CBoard::GetDebugBoardInfo(char *pText_c, uint32_t *pSize_UL) {
  ZEP_OPERATION;
  if (!mpBoardSharedInfo_X) {
    ZEP_ERROR("Board is not open");
    return ZEPERR_NOTINITIALIZED;
  }
  // The shared block changes under the board lock (starts, stops, settings
  // and resets of every handle): the text is read under it, in one piece.
  const uint32_t Lock_UL = LockBoard();
  if (Lock_UL != ZEPERR_NOERROR)
    return Lock_UL;
  std::string Text = BoardSharedInfo_NS::DumpBoardSharedInfo(*mpBoardSharedInfo_X);
  // One extension may serve several identifiers: its text goes once.
  std::vector<CBrdExt *> Seen;
  for (const auto &Entry_X : mBrdExts)
    if (std::find(Seen.begin(), Seen.end(), Entry_X.second) == Seen.end()) {
      Seen.push_back(Entry_X.second);
      Text += Entry_X.second->GetDebugInformation();
    }
  UnlockBoard();
  return BoardSharedInfo_NS::CopyDebugText(Text, pText_c, pSize_UL);
}
