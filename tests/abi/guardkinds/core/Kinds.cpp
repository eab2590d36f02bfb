// One place of each further kind of conditional exit, as the library has
// them; each Expected-<kind>.txt names its place, so a census that misses
// the kind fails.
#define STEP_TRY(Expression)                                                                                           \
  do {                                                                                                                 \
    const unsigned Try_UL = (Expression);                                                                              \
    if (Try_UL != DRV_STS_SUCCESS)                                                                                     \
      return Try_UL;                                                                                                   \
  } while (0)

unsigned CBrdStream::TerminateApplicationBufferSlot(CBrdSlot *pSlot) {
  if (!mAppBufEnabled_B)
    return NotEnabled();
  return Terminate(pSlot);
}

unsigned CNorFlash2::IFlash_WriteZone(unsigned char *pBuffer_UB, unsigned Size_UL) {
  if (!NorFlash2_WriteZone(&mCaller_X, {Size_UL, pBuffer_UB}))
    return ZEPERR_RXPROPERTY;
  return 0;
}

unsigned CQuarlCDrvIF::Board_WriteBiDirInfo(unsigned Rx_UL) {
  unsigned Status_UL = DRV_STS_FAILED;
  if (NewFlash())
    Status_UL = WriteNew(Rx_UL);
  else if (OldFlash())
    Status_UL = WriteOld(Rx_UL);
  else
    ZEP_ERROR("Invalid Flash type");
  return Status_UL;
}

CTime &CTime::PrecisionToTime(unsigned long long Value_ULL, unsigned long long PerSecond_ULL) {
  if (PerSecond_ULL == 0) {
    mSeconds_LL = 0;
    return *this;
  }
  mSeconds_LL = Value_ULL / PerSecond_ULL;
  return *this;
}

unsigned Dropped(unsigned Cause_UL, unsigned Dropped_UL) { return Cause_UL == 0 ? Dropped_UL : 0; }

unsigned HdrSetupAnc(const ZEP_HDRMETADATA_PACKET &Hdr_X) {
  if (Hdr_X.MetadataType_E != ZEP_HDRMETADATA_ST2108)
    return ZEPERR_BADARG;
  return 0;
}

void SetupVtg(unsigned Word_UL) {
  for (int i = 0; i < 2; ++i) {
    if (Word_UL == SDI_SMPTE_NO_PAYLOAD)
      break;
    Program(Word_UL);
  }
}

int ScpSdi_Rx_GetChannelStatus(_MAILBOX_CMD_PARAMS *pParams_X, _SCPSDI_RX_GET_CHANNEL_STATUS *pStatus_X) {
  if (NullParams(__func__, pParams_X) || NullOut(__func__, "pRxGetChannelStatus_X", pStatus_X))
    return 0;
  return Send(pParams_X, pStatus_X);
}

unsigned CDmaSlotQueue::PopSlot(unsigned Direction_UL) {
  unsigned Status_UL = DRV_STS_BAD_ARG;
  switch (Direction_UL) {
  case BUFQ_DIRECTION_RX:
    Status_UL = PopRx();
    break;
  default:
    ZEP_ERROR("Invalid direction");
    Status_UL = DRV_STS_BAD_ARG;
    break;
  }
  return Status_UL;
}

unsigned AskSdiBoard(void *BoardHandle) {
  try {
    return Ask(BoardHandle);
  } catch (...) {
    return 0;
  }
}

unsigned CQuarlADrvIF::RxStopOne(unsigned n) {
  STEP_TRY(SetRxCmdReg(n, 0));
  return DRV_STS_SUCCESS;
}

int OpenShmFile(const char *pPath_c) {
  for (int Attempt_i = 0; Attempt_i < 8; ++Attempt_i) {
    const int Fd_i = Open(pPath_c);
    if (Fd_i >= 0)
      return Fd_i;
  }
  return -1;
}

unsigned Masked(unsigned Value_UL) {
  if (Value_UL & 0x80)
    return 1;
  return 0;
}

const GENLOCK_DESCRIPTION &CQuarlMaDrvIF::GetGenlock(unsigned g) const { return mpGenlock_X[g & 1]; }
