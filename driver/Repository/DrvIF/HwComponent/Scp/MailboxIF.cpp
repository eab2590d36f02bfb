/*
 * Packs each mailbox operation into one MAILBOX_RECORD and sends it with a single DeviceIOCtl().
 * NewRecord() sets the size, operation and mailbox index; the method then fills fields whose
 * meaning depends on the operation, such as AddressOrCmd_UL for an address or a command and
 * ValueOrNbIn_UL for a value or a count. Reads and commands pass the same record as output, so the
 * answer replaces the request, whereas writes pass no output buffer. IMailboxIF_Cmd() also gives
 * the client's recorder a copy of the exchange while recording is on.
 */
#include "driver/Repository/DrvIF/HwComponent/Scp/MailboxIF.h"

#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvIF.h"

#include <cstring>

using namespace BoardProtocol_NS;
using namespace SkelDrvProtocol_NS;

namespace {

MAILBOX_RECORD NewRecord(uint32_t Operation_UL, uint32_t MailboxIdx_UL) {
  MAILBOX_RECORD Record_X;
  // Zeroed so that fields an operation doesn't use, and data words beyond its count, reach the
  // driver as 0 rather than as stack contents.
  std::memset(&Record_X, 0, sizeof(Record_X));
  Record_X.Size_UL = sizeof(Record_X);
  Record_X.Operation_UL = Operation_UL;
  Record_X.MailboxIdx_UL = MailboxIdx_UL;
  return Record_X;
}

// Block data runs from offset 24 to the end of the record.
uint32_t *BlockData(MAILBOX_RECORD &Record_X) { return &Record_X.NbOutOrData0_UL; }

} // namespace

CMailboxIF::CMailboxIF(CSkelDrvIF *pDrvIF_X, uint32_t RequestCode_UL, uint32_t MailboxIdx_UL)
    : mpDrvIF_X(pDrvIF_X), mRequestCode_UL(RequestCode_UL), mMailboxIdx_UL(MailboxIdx_UL) {}

uint32_t CMailboxIF::Mailbox_Read(uint32_t Address_UL, uint32_t *pValue_UL) {
  MAILBOX_RECORD Record_X = NewRecord(MAILBOX_OP_READ_WORD, mMailboxIdx_UL);
  Record_X.AddressOrCmd_UL = Address_UL;
  uint32_t Status_UL = mpDrvIF_X->DeviceIOCtl(mRequestCode_UL, &Record_X, sizeof(Record_X), &Record_X,
                                              sizeof(Record_X));
  // A failed read leaves *pValue_UL as it was. With a null pointer the read is still made and only
  // its value is dropped.
  if (Status_UL == DRV_STS_SUCCESS && pValue_UL != nullptr)
    *pValue_UL = Record_X.ValueOrNbIn_UL;
  return Status_UL;
}

uint32_t CMailboxIF::Mailbox_Write(uint32_t Address_UL, uint32_t Value_UL) {
  MAILBOX_RECORD Record_X = NewRecord(MAILBOX_OP_WRITE_WORD, mMailboxIdx_UL);
  Record_X.AddressOrCmd_UL = Address_UL;
  Record_X.ValueOrNbIn_UL = Value_UL;
  return mpDrvIF_X->DeviceIOCtl(mRequestCode_UL, &Record_X, sizeof(Record_X), nullptr, 0);
}

uint32_t CMailboxIF::Mailbox_Read(uint32_t Address_UL, uint32_t *pWords_UL, uint32_t Count_UL) {
  if (Count_UL > MAILBOX_DATA_WORDS)
    return DRV_STS_BAD_ARG;
  MAILBOX_RECORD Record_X = NewRecord(MAILBOX_OP_READ_BLOCK, mMailboxIdx_UL);
  Record_X.AddressOrCmd_UL = Address_UL;
  Record_X.ValueOrNbIn_UL = Count_UL;
  if (Count_UL != 0 && pWords_UL != nullptr)
    std::memcpy(BlockData(Record_X), pWords_UL, Count_UL * 4);
  uint32_t Status_UL = mpDrvIF_X->DeviceIOCtl(mRequestCode_UL, &Record_X, sizeof(Record_X), &Record_X,
                                              sizeof(Record_X));
  // Unlike the single-word read, the block read reports each driver failure as DRV_STS_FAILED, so
  // callers cannot tell the driver's codes apart here.
  if (Status_UL != DRV_STS_SUCCESS)
    return DRV_STS_FAILED;
  if (Count_UL != 0 && pWords_UL != nullptr)
    std::memcpy(pWords_UL, BlockData(Record_X), Count_UL * 4);
  return DRV_STS_SUCCESS;
}

uint32_t CMailboxIF::Mailbox_Write(uint32_t Address_UL, const uint32_t *pWords_UL, uint32_t Count_UL) {
  if (Count_UL > MAILBOX_DATA_WORDS)
    return DRV_STS_BAD_ARG;
  MAILBOX_RECORD Record_X = NewRecord(MAILBOX_OP_WRITE_BLOCK, mMailboxIdx_UL);
  Record_X.AddressOrCmd_UL = Address_UL;
  Record_X.ValueOrNbIn_UL = Count_UL;
  if (Count_UL != 0 && pWords_UL != nullptr)
    std::memcpy(BlockData(Record_X), pWords_UL, Count_UL * 4);
  return mpDrvIF_X->DeviceIOCtl(mRequestCode_UL, &Record_X, sizeof(Record_X), nullptr, 0);
}

uint32_t CMailboxIF::IMailboxIF_Cmd(_MAILBOX_CMD_PARAMS *pParams_X) {
  // Checked before anything is sent, because the input words are copied into the record's fixed
  // data area and a larger count would run past it.
  if (pParams_X == nullptr || pParams_X->NbParamsIn_UL > MAILBOX_DATA_WORDS)
    return DRV_STS_BAD_ARG;
  MAILBOX_RECORD Record_X = NewRecord(MAILBOX_OP_COMMAND, mMailboxIdx_UL);
  Record_X.TimeoutMs_UL = pParams_X->TimeoutMs_UL;
  Record_X.AddressOrCmd_UL = pParams_X->Cmd_UL;
  Record_X.ValueOrNbIn_UL = pParams_X->NbParamsIn_UL;
  Record_X.NbOutOrData0_UL = pParams_X->NbParamsOut_UL;
  if (pParams_X->NbParamsIn_UL != 0 && pParams_X->pParamsIn_UL != nullptr)
    std::memcpy(Record_X.pData_UL, pParams_X->pParamsIn_UL, pParams_X->NbParamsIn_UL * 4);
  uint32_t Status_UL = mpDrvIF_X->DeviceIOCtl(mRequestCode_UL, &Record_X, sizeof(Record_X), &Record_X,
                                              sizeof(Record_X));
  // The status word comes back in the field that carried the command. It is stored before the
  // driver status is tested, so the caller receives it for a failed command too.
  if (pParams_X->pStatus_UL != nullptr)
    *pParams_X->pStatus_UL = Record_X.AddressOrCmd_UL;
  // Done before the failure returns below, so failed commands are recorded as well, with their
  // driver status.
  if (mpDrvIF_X->IsRecording()) {
    // Both counts are bounded by the data area whatever the driver answered.
    uint32_t NbIn_UL = Record_X.ValueOrNbIn_UL < MAILBOX_DATA_WORDS ? Record_X.ValueOrNbIn_UL : MAILBOX_DATA_WORDS;
    uint32_t NbOut_UL = pParams_X->NbParamsOut_UL < MAILBOX_DATA_WORDS ? pParams_X->NbParamsOut_UL
                                                                       : MAILBOX_DATA_WORDS;
    ZEP_MAILBOX_CMD_RECORD Entry_X;
    Entry_X.Command_UL = pParams_X->Cmd_UL;
    // The smaller of the answered and the requested input counts is used, so the copy stays within
    // the caller's array: with 4 words sent and a count of 300 answered, NbIn_UL is 264 and 4
    // words are recorded.
    if (pParams_X->pParamsIn_UL != nullptr)
      Entry_X.Input_UL.assign(pParams_X->pParamsIn_UL,
                              pParams_X->pParamsIn_UL + (NbIn_UL < pParams_X->NbParamsIn_UL ? NbIn_UL
                                                                                           : pParams_X->NbParamsIn_UL));
    Entry_X.Output_UL.assign(Record_X.pData_UL, Record_X.pData_UL + NbOut_UL);
    Entry_X.Status_UL = Status_UL;
    mpDrvIF_X->Recorder().InsertRecord(Entry_X);
  }
  if (Status_UL != DRV_STS_SUCCESS)
    return Status_UL;
  // An answer that claims more output words than the record can hold, such as 265, is treated as a
  // broken exchange, even if the caller asked for fewer.
  if (Record_X.NbOutOrData0_UL > MAILBOX_DATA_WORDS)
    return DRV_STS_IO_ERROR;
  if (pParams_X->NbParamsOut_UL != 0) {
    if (pParams_X->pParamsOut_UL == nullptr)
      return DRV_STS_BAD_ARG;
    if (pParams_X->NbParamsOut_UL > MAILBOX_DATA_WORDS)
      return DRV_STS_BAD_ARG;
    std::memcpy(pParams_X->pParamsOut_UL, Record_X.pData_UL, pParams_X->NbParamsOut_UL * 4);
  }
  return DRV_STS_SUCCESS;
}
