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

// A step whose status is never tested: a driver property read made a
// statement of its own, then a status stored and stored over unread
// (QuarlMaDrvIF.cpp:49).
uint32_t DriverProperty_GetValue(uint32_t Index_UL, uint32_t *pValue_UL);
uint32_t Register_Set(uint32_t Offset_UL, uint32_t Value_UL);

uint32_t CQuarlMaDrvIF::Board_LoadDriverProperties() {
  DriverProperty_GetValue(371, &mWord371_UL);
  uint32_t Status_UL = Register_Set(0x10, 1);
  Status_UL = Register_Set(0x14, 1);
  return Status_UL;
}

// A status stored in a loop's body and stored over on the next turn before
// anything reads it: only the last device's answer is kept
// (QuarlFBoard.cpp's fan speed).
uint32_t CQuarlFBoard::Board_ApplyFanSpeed(uint32_t Mode_UL) {
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (uint32_t Index_UL = 0; Index_UL < 2; ++Index_UL) {
    if (Index_UL == Mode_UL)
      continue;
    Status_UL = Register_Set(0x20 + Index_UL, Mode_UL);
  }
  return Status_UL;
}

// The same in the body of a loop with no braces.
uint32_t CQuarlADrvIF::ClearLinks(uint32_t Count_UL) {
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (uint32_t n = 0; n < Count_UL; ++n)
    Status_UL = Register_Set(0x40 + n, 0);
  return Status_UL;
}

// A status a break carries out of its loop, read by nothing past it.
uint32_t CQuarlADrvIF::StopLinks(uint32_t Count_UL) {
  uint32_t Status_UL = DRV_STS_SUCCESS;
  for (uint32_t n = 0; n < Count_UL; ++n) {
    Status_UL = Register_Set(0x30 + n, 0);
    if (n == 3)
      break;
    if (Status_UL != DRV_STS_SUCCESS)
      return Status_UL;
  }
  return DRV_STS_SUCCESS;
}

// A switch with no default: a value no case names goes on past it
// (Ip2110.cpp:123).
void IP_GetDataFormatFactors(uint32_t Format_E, unsigned char *pBytes_UC) {
  unsigned char Bytes_UC = 0;
  switch (Format_E) {
  case 0:
    Bytes_UC = 4;
    break;
  case 1:
    Bytes_UC = 8;
    break;
  }
  if (pBytes_UC != nullptr)
    *pBytes_UC = Bytes_UC;
}

// The checks of a palette setter, in the order its description gives: a
// null palette, then the entry count, then the keyer (SdiBrdExtKeyer.cpp).
uint32_t SetPaletteTable(const uint32_t *pPalette_UL, uint32_t NbEntries_UL) {
  if (!HasKeyer())
    return 4;
  if (pPalette_UL == nullptr)
    return 7;
  if (NbEntries_UL > 256)
    return 6;
  return 0;
}

// Steps with no result to test: the order census finds them by their calls.
void UnmapBlock();
void ReleaseMutexes();
void CloseAll() {
  UnmapBlock();
  ReleaseMutexes();
}
