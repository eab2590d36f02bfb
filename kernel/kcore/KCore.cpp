/*
 * Stands in for the kernel side of the driver in an ordinary process: register access, managers
 * and system services act on in-memory CKDevice objects. Each device registers itself in a global
 * list when constructed; the C functions receive a KDEVICE pointer, a BAR address, a mailbox
 * parameter or a board data address and map it back to its device through that list. From there
 * they change the device's fields, or append a line to its Calls record, and return preset or
 * fixed answers. A device must therefore exist before driver code runs on it and outlive that use.
 * One global mutex guards the list, the log and the lock table, but not the contents of a device.
 */
#include "kernel/kcore/KCore.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace KCore_NS {

// These switches act on the whole process, not on one device, and stay as set until someone
// changes them back.
bool GL_CopyFromUserFails_b = false;
bool GL_CopyToUserFails_b = false;
uint32_t GL_SleptMs_UL = 0;

namespace {

// Not recursive: code that holds it must not call Find, D, Locate, FindByParam, LockOf or
// KernelPrint, which all take it again.
std::mutex GL_Mutex_X;
std::vector<CKDevice *> GL_pDevice_X;
std::vector<std::string> GL_Log;
// Keyed by the address of the driver's lock object. Entries are never removed, so a later object
// at the same address gets the mutex already there.
std::map<const void *, std::unique_ptr<std::mutex>> GL_Locks_X;

// Text beyond 511 characters is cut off, because vsnprintf keeps the last byte of the buffer for
// the terminator.
std::string Fmt(const char *pFmt_c, ...) {
  char pLine_c[512];
  va_list Args;
  va_start(Args, pFmt_c);
  vsnprintf(pLine_c, sizeof(pLine_c), pFmt_c, Args);
  va_end(Args);
  return pLine_c;
}

// The device and BAR an address belongs to.
CKDevice *Locate(const volatile uint8_t *pAddr_UB, uint32_t *pBar_UL, uint32_t *pOffset_UL) {
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  for (CKDevice *pDev_X : GL_pDevice_X) {
    const uint8_t *pBars_UB[2] = {pDev_X->Bar0, pDev_X->Bar1};
    for (uint32_t b = 0; b < 2; b++) {
      const uint8_t *p = const_cast<const uint8_t *>(pAddr_UB);
      // The whole 32-bit access has to fit, so the last offset that matches is BAR_SIZE - 4.
      if (p >= pBars_UB[b] && p + 4 <= pBars_UB[b] + BAR_SIZE) {
        *pBar_UL = b;
        *pOffset_UL = static_cast<uint32_t>(p - pBars_UB[b]);
        // The list lock is dropped on return, so the caller relies on the device staying alive
        // while it uses the pointer.
        return pDev_X;
      }
    }
  }
  return nullptr;
}

// Serves the Scp functions, whose parameter block carries a number and not a KDEVICE pointer.
CKDevice *FindByParam(uint32_t Param_UL) {
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  for (CKDevice *pDev_X : GL_pDevice_X)
    if (pDev_X->Dev()->MailboxParam_UL == Param_UL)
      return pDev_X;
  return nullptr;
}

// Guarded by GL_Mutex_X. The first device gets 1, and numbers of destroyed devices are not handed
// out again, so a stale parameter finds no device unless the counter wraps.
uint32_t GL_NextParam_UL = 1;

} // namespace

// The driver sees the device's own memory as its BARs, and the list holds this object's address,
// so the object has to stay where it was built.
CKDevice::CKDevice(const char *pName_c, uint32_t BoardIdx_UL) {
  mDev_X.pDrvName_c = pName_c;
  mDev_X.BoardIdx_UL = BoardIdx_UL;
  mDev_X.DbgFlags_UL = 0xFFFFFFFF;
  mDev_X.pBar0_UB = Bar0;
  mDev_X.pBar1_UB = Bar1;
  // Registration comes last and under the lock, so a lookup from another thread cannot find a
  // device whose BAR pointers are still unset.
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  mDev_X.MailboxParam_UL = GL_NextParam_UL++;
  GL_pDevice_X.push_back(this);
}

CKDevice::~CKDevice() {
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  GL_pDevice_X.erase(std::remove(GL_pDevice_X.begin(), GL_pDevice_X.end(), this), GL_pDevice_X.end());
}

// Reads the stored bytes directly, without the OnRead hook. The caller must keep Offset_UL + 4
// within BAR_SIZE; memcpy makes unaligned offsets work too.
uint32_t CKDevice::Reg(uint32_t Bar_UL, uint32_t Offset_UL) const {
  uint32_t Value_UL;
  memcpy(&Value_UL, (Bar_UL ? Bar1 : Bar0) + Offset_UL, 4);
  return Value_UL;
}

// Changes the register without adding to Writes or calling OnWrite, so a register can be preset
// without looking like a driver write. The same offset limit applies as in Reg.
void CKDevice::SetReg(uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Value_UL) {
  memcpy((Bar_UL ? Bar1 : Bar0) + Offset_UL, &Value_UL, 4);
}

// Gives the values in the order written, repeats included. Writes that the OnWrite hook took over
// are here as well, since KREG_Write32 records before it asks the hook.
std::vector<uint32_t> CKDevice::WritesTo(uint32_t Bar_UL, uint32_t Offset_UL) const {
  std::vector<uint32_t> Values;
  for (const REG_WRITE &W_X : Writes)
    if (W_X.Bar_UL == Bar_UL && W_X.Offset_UL == Offset_UL)
      Values.push_back(W_X.Value_UL);
  return Values;
}

QUEUE &CKDevice::AddQueue(uint32_t Queue_UL) {
  auto pQ_X = std::make_unique<QUEUE>();
  // All ones means no index is expected yet, so Quarl_TakeBoardBufIdx accepts the first index the
  // board reports.
  pQ_X->Q_X.DriverIdx_UL = 0xFFFFFFFF;
  pQ_X->Q_X.CoupledTxChannel_UL = 0xFFFFFFFF;
  // Moving the unique_ptr into the map leaves the QUEUE at its address, so this reference stays
  // good. Adding the same queue number again destroys the old QUEUE, and references to it with it.
  QUEUE &Q_X = *pQ_X;
  Queues[Queue_UL] = std::move(pQ_X);
  return Q_X;
}

// Matches by address of the embedded KDEVICE; a pointer to a copy of it is not found and gives
// null.
CKDevice *Find(KDEVICE *pDev_X) {
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  for (CKDevice *p : GL_pDevice_X)
    if (p->Dev() == pDev_X)
      return p;
  return nullptr;
}

// Swapping empties the shared log in the same locked step, so no line is lost or returned twice
// when other threads are printing.
std::vector<std::string> TakeLog() {
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  std::vector<std::string> Log;
  Log.swap(GL_Log);
  return Log;
}

bool LogHas(const std::vector<std::string> &Log, const std::string &Part) { return LogCount(Log, Part) > 0; }

// Counts lines and not occurrences: a line that contains Part twice adds one.
size_t LogCount(const std::vector<std::string> &Log, const std::string &Part) {
  return std::count_if(Log.begin(), Log.end(), [&](const std::string &L) { return L.find(Part) != std::string::npos; });
}

} // namespace KCore_NS

using namespace KCore_NS;
using SkelDrvProtocol_NS::_BUFFER_INFO;

namespace {
// Dereferences the result of Find at once, so pDev_X must belong to a live device. Code that may
// get some other pointer has to use Find and test for null, as Board_Quarl_CleanUp does.
CKDevice &D(KDEVICE *pDev_X) { return *Find(pDev_X); }
void Call(KDEVICE *pDev_X, const std::string &Text) { D(pDev_X).Calls.push_back(Text); }
} // namespace

extern "C" {

KDRV_PARAMS GL_DrvParam_X = {};

// The mailbox functions later recognize the device by checking whether their state pointer lies
// inside this block.
void *MyGetBoardData(KDEVICE *pDev_X) { return D(pDev_X).BoardData; }

int KernelPrint(const char *pFmt_c, ...) {
  char pLine_c[1024];
  va_list Args;
  va_start(Args, pFmt_c);
  // This is the length of the full text, newline included, even when the line was cut to 1023
  // characters; it is also the return value.
  int Len_i = vsnprintf(pLine_c, sizeof(pLine_c), pFmt_c, Args);
  va_end(Args);
  std::string Line(pLine_c);
  // Drops just one trailing newline, so that log entries compare as plain lines.
  if (!Line.empty() && Line.back() == '\n')
    Line.pop_back();
#ifdef ZEPHRINHD_TRACE_EVERYTHING
  // The census reads the kernel objects' lines where it reads the libraries'.
  fprintf(stderr, "%s\n", Line.c_str());
#endif
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  GL_Log.push_back(Line);
  return Len_i;
}

uint32_t KREG_Read32(volatile uint8_t *pAddr_UB) {
  uint32_t Bar_UL = 0, Offset_UL = 0, Value_UL = 0;
  CKDevice *pDev_X = Locate(pAddr_UB, &Bar_UL, &Offset_UL);
  // An address in neither BAR of any device reads as all ones, which is also what a PCIe read from
  // an absent device commonly gives.
  if (!pDev_X)
    return 0xFFFFFFFF;
  // The hook decides for each read: true means its value is used, false falls through to the
  // stored register. Value_UL starts at 0, so a hook that returns true without setting it yields
  // 0.
  if (pDev_X->OnRead && pDev_X->OnRead(Bar_UL, Offset_UL, &Value_UL))
    return Value_UL;
  return pDev_X->Reg(Bar_UL, Offset_UL);
}

void KREG_Write32(volatile uint8_t *pAddr_UB, uint32_t Value_UL) {
  uint32_t Bar_UL = 0, Offset_UL = 0;
  CKDevice *pDev_X = Locate(pAddr_UB, &Bar_UL, &Offset_UL);
  if (!pDev_X)
    return;
  // Recorded before the hook runs, so the history holds each write that hit a BAR, whether or not
  // it reaches the stored register.
  pDev_X->Writes.push_back({Bar_UL, Offset_UL, Value_UL});
  // A hook that returns true keeps the register unchanged, which lets it model registers that
  // react to a write without holding the value.
  if (pDev_X->OnWrite && pDev_X->OnWrite(Bar_UL, Offset_UL, Value_UL))
    return;
  pDev_X->SetReg(Bar_UL, Offset_UL, Value_UL);
}

// ---- properties and shadow registers ----
void PropertiesMngr_SetValue(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Value_UL) {
  if (Index_UL < PROPERTY_COUNT)
    D(pDev_X).Prop[Index_UL] = Value_UL;
}
// Returns 0 on success. For an index out of range it returns 1 and leaves *pValue_UL as it was, so
// the caller has to check the status before using the value.
uint32_t PropertiesMngr_GetValue(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t *pValue_UL) {
  if (Index_UL >= PROPERTY_COUNT)
    return 1;
  *pValue_UL = D(pDev_X).Prop[Index_UL];
  return 0;
}
void PropertiesMngr_SetBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL) {
  if (Index_UL < PROPERTY_COUNT)
    D(pDev_X).Prop[Index_UL] |= Mask_UL;
}
void PropertiesMngr_ClrBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL) {
  if (Index_UL < PROPERTY_COUNT)
    D(pDev_X).Prop[Index_UL] &= ~Mask_UL;
}
// True when at least one bit of the mask is set, not all of them: a property of 0x4 tested with
// 0x6 gives true.
int PropertiesMngr_TestBits(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL) {
  return Index_UL < PROPERTY_COUNT && (D(pDev_X).Prop[Index_UL] & Mask_UL) != 0;
}

// Updates the remembered value, then goes through KREG_Write32, so shadow writes show up in Writes
// and reach the OnWrite hook like direct ones. Callers have checked the index already.
static void ShadowWrite(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Value_UL) {
  SHADOW_REG &S_X = D(pDev_X).Shadow[Index_UL];
  S_X.Value_UL = Value_UL;
  KREG_Write32((S_X.Bar_UL ? pDev_X->pBar1_UB : pDev_X->pBar0_UB) + S_X.Offset_UL, Value_UL);
}
void ShadowReg32_Define(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Bar_UL, uint32_t Offset_UL, uint32_t Initial_UL,
                        uint32_t) {
  if (Index_UL >= SkelDrvProtocol_NS::SHADOWREG_COUNT || Offset_UL + 4 > BAR_SIZE)
    return;
  // The entry must be filled before ShadowWrite runs, because that takes the BAR and the offset
  // from it.
  D(pDev_X).Shadow[Index_UL] = {true, Bar_UL, Offset_UL, Initial_UL};
  D(pDev_X).ShadowDefineOrder.push_back(Index_UL);
  ShadowWrite(pDev_X, Index_UL, Initial_UL);
}
// A register that was not defined first is skipped silently: it has no BAR or offset to write to.
void ShadowReg32_Set(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Value_UL, uint32_t) {
  if (Index_UL < SkelDrvProtocol_NS::SHADOWREG_COUNT && D(pDev_X).Shadow[Index_UL].Defined_b)
    ShadowWrite(pDev_X, Index_UL, Value_UL);
}
// Works from the remembered value and does not read the register. With 0x5 remembered and mask 0x2
// it writes 0x7, even if the register itself has changed since.
void ShadowReg32_SetBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL, uint32_t) {
  if (Index_UL < SkelDrvProtocol_NS::SHADOWREG_COUNT && D(pDev_X).Shadow[Index_UL].Defined_b)
    ShadowWrite(pDev_X, Index_UL, D(pDev_X).Shadow[Index_UL].Value_UL | Mask_UL);
}
void ShadowReg32_ClrBit(KDEVICE *pDev_X, uint32_t Index_UL, uint32_t Mask_UL, uint32_t) {
  if (Index_UL < SkelDrvProtocol_NS::SHADOWREG_COUNT && D(pDev_X).Shadow[Index_UL].Defined_b)
    ShadowWrite(pDev_X, Index_UL, D(pDev_X).Shadow[Index_UL].Value_UL & ~Mask_UL);
}

// ---- streams and device state ----
void Stream_SetDrvFeature(KDEVICE *pDev_X, uint32_t Feature_UL) { D(pDev_X).DrvFeatures.push_back(Feature_UL); }
// Any non-zero IsTx_UL selects the transmit row, so RX and TX types of the same channel number are
// kept apart.
void Stream_SetChannelType(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL, uint32_t Type_UL) {
  if (Channel_UL < KDRV_MAX_CHANNELS)
    D(pDev_X).ChannelType[IsTx_UL ? 1 : 0][Channel_UL] = Type_UL;
}
// A channel out of range answers 0, the same as a channel whose stored type is 0.
uint32_t Stream_GetChannelType(KDEVICE *pDev_X, uint32_t IsTx_UL, uint32_t Channel_UL) {
  return Channel_UL < KDRV_MAX_CHANNELS ? D(pDev_X).ChannelType[IsTx_UL ? 1 : 0][Channel_UL] : 0;
}
// The stored number is one above the mode, so mode 0 is kept as 1 and can be told from an
// untouched channel.
void Stream_SetRxChannelMode(KDEVICE *pDev_X, uint32_t Channel_UL, uint32_t Mode_UL) {
  if (Channel_UL < KDRV_MAX_CHANNELS)
    D(pDev_X).RxMode[Channel_UL] = Mode_UL + 1; // 0 means never set
}
void Stream_SetNbPhysicalRX(KDEVICE *pDev_X, uint32_t Count_UL) { D(pDev_X).PhysRx_UL = Count_UL; }
void Stream_SetNbLogicalRX(KDEVICE *pDev_X, uint32_t Count_UL) { D(pDev_X).LogRx_UL = Count_UL; }
void Stream_SetNbPhysicalTX(KDEVICE *pDev_X, uint32_t Count_UL) { D(pDev_X).PhysTx_UL = Count_UL; }
void Stream_SetNbLogicalTX(KDEVICE *pDev_X, uint32_t Count_UL) { D(pDev_X).LogTx_UL = Count_UL; }
// Reports the logical count; a physical count set alone does not change the answer.
uint32_t Stream_GetNbRX(KDEVICE *pDev_X) { return D(pDev_X).LogRx_UL; }
uint32_t Stream_GetNbTX(KDEVICE *pDev_X) { return D(pDev_X).LogTx_UL; }
// This and the next three setters just leave a line in Calls with the model number, so their order
// can be checked along with the other calls.
void Stream_SetSupportedPackings(KDEVICE *pDev_X, uint32_t Model_UL) { Call(pDev_X, Fmt("Packings %u", Model_UL)); }
void Stream_SetSupportedInterfaces(KDEVICE *pDev_X, uint32_t Model_UL) { Call(pDev_X, Fmt("Interfaces %u", Model_UL)); }
void Stream_SetMaxCoupledStreams(KDEVICE *pDev_X, uint32_t Model_UL) { Call(pDev_X, Fmt("Coupled %u", Model_UL)); }
void Stream_SetSupportedStandards(KDEVICE *pDev_X, uint32_t Model_UL) { Call(pDev_X, Fmt("Standards %u", Model_UL)); }

void SkelDrv_SetBoardModel(KDEVICE *pDev_X, uint32_t Model_UL) { D(pDev_X).Model_UL = Model_UL; }
uint32_t SkelDrv_GetBoardModel(KDEVICE *pDev_X) { return D(pDev_X).Model_UL; }
void SkelDrv_SetBoardState(KDEVICE *pDev_X, uint32_t State_UL) { D(pDev_X).BoardState_UL = State_UL; }
void SkelDrv_SetDpcMask(KDEVICE *pDev_X, uint64_t Mask_ULL) { D(pDev_X).DpcMask_ULL = Mask_ULL; }
// Clearing Present_b as well makes SkelDrv_CheckDevicePresence and Board_IsStage2DevicePresent
// answer no from here on.
void SkelDrv_SetDeviceAsRemoved(KDEVICE *pDev_X) {
  D(pDev_X).Removed_b = true;
  D(pDev_X).Present_b = false;
}
int SkelDrv_CheckDevicePresence(KDEVICE *pDev_X) { return D(pDev_X).Present_b; }
void SkelDrv_SetDrvPowerState(KDEVICE *pDev_X, uint32_t State_UL) { D(pDev_X).PowerState_UL = State_UL; }

// ---- buffer manager and DMA ----
KBUFQ *BufMngr_GetQueue(KDEVICE *pDev_X, uint32_t Queue_UL) {
  auto It = D(pDev_X).Queues.find(Queue_UL);
  return It == D(pDev_X).Queues.end() ? nullptr : &It->second->Q_X;
}
// Null covers both an unknown queue and an unknown handle in a known queue; callers cannot tell
// the two apart.
static BUFFER *FindBuffer(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  auto It = D(pDev_X).Queues.find(Queue_UL);
  if (It == D(pDev_X).Queues.end())
    return nullptr;
  auto B = It->second->Buffers_X.find(Handle_UL);
  return B == It->second->Buffers_X.end() ? nullptr : &B->second;
}
_BUFFER_INFO *BufMngr_GetBufferInfo(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL) {
  BUFFER *pB_X = FindBuffer(pDev_X, Queue_UL, Handle_UL);
  return pB_X ? &pB_X->Info_X : nullptr;
}
// Copies the full stored arrays, so both destinations must be at least that large. For an unknown
// buffer neither is written, and nothing tells the caller.
void BufMngr_GetDMABufIdList(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL, uint32_t *pDmaBufId_UL,
                             uint32_t *pCapacity_UL) {
  if (BUFFER *pB_X = FindBuffer(pDev_X, Queue_UL, Handle_UL)) {
    memcpy(pDmaBufId_UL, pB_X->pDmaBufId_UL, sizeof(pB_X->pDmaBufId_UL));
    memcpy(pCapacity_UL, pB_X->pCapacity_UL, sizeof(pB_X->pCapacity_UL));
  }
}
void BufMngr_IncStatusErrorCounter(KDEVICE *pDev_X, uint32_t Queue_UL) {
  auto It = D(pDev_X).Queues.find(Queue_UL);
  if (It != D(pDev_X).Queues.end())
    It->second->StatusErrors_UL++;
}
void BufMngr_IncUserStatusCounter(KDEVICE *pDev_X, uint32_t Queue_UL) {
  auto It = D(pDev_X).Queues.find(Queue_UL);
  if (It != D(pDev_X).Queues.end())
    It->second->UserStatus_UL++;
}
// Returns 1 when the request is accepted. A refusal returns 0 and leaves no trace in Dma, so that
// list holds accepted requests only.
uint32_t MultiChnDMAMngr_AddRequest(KDEVICE *pDev_X, uint32_t Engine_UL, const KDMA_REQUEST *pReq_X, uint32_t Arg_UL) {
  if (D(pDev_X).DmaRefuses_b)
    return 0;
  D(pDev_X).Dma.push_back({Engine_UL, *pReq_X, Arg_UL});
  return 1;
}

// ---- PCIe bridge and low-latency managers ----
uint32_t PCIeBridge_Init(KDEVICE *pDev_X, const KPCIE_BRIDGE_DESC *pDesc_X) {
  std::string Text = "PCIeBridge_Init";
  for (uint32_t i = 0; i < 12; i++)
    Text += Fmt(" %x", static_cast<uint32_t>(pDesc_X->pReg_UB[i] - pDev_X->pBar0_UB));
  for (uint32_t i = 0; i < 18; i++)
    Text += Fmt(" %x", pDesc_X->pMask_UL[i]);
  Call(pDev_X, Text);
  return 0;
}
uint32_t PCIeBridge_ISR_CatchInt(KDEVICE *pDev_X, uint32_t *pDmaFlags_UL, uint32_t *pUserInt_UL) {
  CKDevice &K = D(pDev_X);
  *pDmaFlags_UL = K.BridgeDmaFlags_UL;
  *pUserInt_UL = K.BridgeUserInt_UL;
  // DMA flags are handed out once, so a second interrupt does not report the same completion. The
  // user interrupt word is left alone and is reported again until the device field changes.
  K.BridgeDmaFlags_UL = 0;
  return K.BridgeOurs_UL;
}
void PCIeBridge_ISR_ClearInt(KDEVICE *pDev_X) { Call(pDev_X, "PCIeBridge_ISR_ClearInt"); }
void PCIeBridge_EnableUserInterrupt(KDEVICE *pDev_X, uint32_t Enable_UL) {
  Call(pDev_X, Fmt("PCIeBridge_EnableUserInterrupt %u", Enable_UL));
}
void UltimateLowLatencyMngr_ISR_TxEodAborted(KDEVICE *pDev_X, uint32_t Channel_UL) {
  Call(pDev_X, Fmt("TxEodAborted %u", Channel_UL));
}
void UltimateLowLatencyMngr_ISR_RxEodDescriptor(KDEVICE *pDev_X, uint32_t *) { Call(pDev_X, "RxEodDescriptor"); }
void UltimateLowLatencyMngr_ISR_TxEodDescriptor(KDEVICE *pDev_X, uint32_t *) { Call(pDev_X, "TxEodDescriptor"); }
// Keeps the EOD word alone; the decoder callbacks are not run, so nothing is decoded on this path.
void UltimateLowLatencyMngr_ISR_RxEodFull(KDEVICE *pDev_X, KEOD_DECODER, uint32_t Word_UL, KBUFID_DECODER, uint32_t,
                                          uint32_t) {
  Call(pDev_X, Fmt("RxEodFull %x", Word_UL));
}
void UltimateLowLatencyMngr_ISR_TxEodFull(KDEVICE *pDev_X, KEOD_DECODER, uint32_t Word_UL) {
  Call(pDev_X, Fmt("TxEodFull %x", Word_UL));
}

// ---- mailbox, system controller, events ----
uint32_t MailboxMngr_Init(KMAILBOX_STATE *pState_X, const KMAILBOX_DESC *pDesc_X) {
  pState_X->pWord_UL[0] = pDesc_X->IoctlRequest_UL;
  pState_X->pWord_UL[1] = pDesc_X->pValue_UL[2];
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  // The state carries no device pointer, so the owner is found by address: the device whose
  // BoardData contains it. A state kept elsewhere has no owner here and initializes successfully.
  for (CKDevice *pDev_X : GL_pDevice_X)
    if (reinterpret_cast<uint8_t *>(pState_X) >= pDev_X->BoardData &&
        reinterpret_cast<uint8_t *>(pState_X) < pDev_X->BoardData + BOARD_DATA_SIZE)
      return pDev_X->MailboxInitFails_b ? 5 : 0;
  return 0;
}
void MailboxMngr_GetCommunicationParams(KSCP_PARAMS *pParams_X, KMAILBOX_STATE *pState_X, uint32_t Index_UL,
                                        uint32_t DeviceParam_UL, uint32_t TimeoutMs_UL) {
  *pParams_X = {pState_X, Index_UL, DeviceParam_UL, TimeoutMs_UL};
}
// Notes the request and input size in words 2 and 3, leaving words 0 and 1 from MailboxMngr_Init
// intact.
uint32_t MailboxMngr_Ioctl(KMAILBOX_STATE *pState_X, uint32_t Request_UL, void *, uint32_t InSize_UL, uint32_t) {
  pState_X->pWord_UL[2] = Request_UL;
  pState_X->pWord_UL[3] = InSize_UL;
  return 0x4D42; // marks the mailbox manager's answer
}
// The zone argument is ignored, so a read through any zone sees the same flash contents as
// Scp_Flash_Read.
uint32_t Scp_Flash_ReadZone(KSCP_PARAMS *pParams_X, uint32_t, uint32_t Address_UL, uint32_t *pWord_UL,
                            uint32_t Count_UL) {
  return Scp_Flash_Read(pParams_X, Address_UL, pWord_UL, Count_UL);
}
uint32_t Scp_Flash_Read(KSCP_PARAMS *pParams_X, uint32_t Address_UL, uint32_t *pWord_UL, uint32_t Count_UL) {
  CKDevice *pDev_X = FindByParam(pParams_X->DeviceParam_UL);
  if (!pDev_X || pDev_X->ScpFails_b)
    return 1;
  // Flash is a sparse map from byte address to 32-bit word. Reading 2 words at 0x100 looks up
  // 0x100 and 0x104, and a word that was never written or was erased reads as all ones.
  for (uint32_t i = 0; i < Count_UL; i++) {
    auto It = pDev_X->Flash.find(Address_UL + 4 * i);
    pWord_UL[i] = It == pDev_X->Flash.end() ? 0xFFFFFFFF : It->second;
  }
  return 0;
}
// Replaces stored words whatever they held, without demanding an erase first. Failure is decided
// before the loop, so a write is done completely or not at all.
uint32_t Scp_Flash_Write(KSCP_PARAMS *pParams_X, uint32_t Address_UL, const uint32_t *pWord_UL, uint32_t Count_UL) {
  CKDevice *pDev_X = FindByParam(pParams_X->DeviceParam_UL);
  if (!pDev_X || pDev_X->ScpFails_b)
    return 1;
  pDev_X->Calls.push_back(Fmt("Scp_Flash_Write %x %u", Address_UL, Count_UL));
  for (uint32_t i = 0; i < Count_UL; i++)
    pDev_X->Flash[Address_UL + 4 * i] = pWord_UL[i];
  return 0;
}
uint32_t Scp_Flash_EraseSector(KSCP_PARAMS *pParams_X, uint32_t Address_UL) {
  CKDevice *pDev_X = FindByParam(pParams_X->DeviceParam_UL);
  // EraseFails_b makes erasing alone fail, while ScpFails_b stops reads, writes and version
  // queries as well.
  if (!pDev_X || pDev_X->ScpFails_b || pDev_X->EraseFails_b)
    return 1;
  pDev_X->Calls.push_back(Fmt("Scp_Flash_EraseSector %x", Address_UL));
  // Drops the words in the 0x10000 bytes that start at the given address, which is not rounded to
  // a sector: 0x20000 clears up to 0x2FFFF. Going on from the iterator erase returns keeps the
  // loop valid while entries vanish.
  for (auto It = pDev_X->Flash.begin(); It != pDev_X->Flash.end();)
    It = (It->first >= Address_UL && It->first < Address_UL + 0x10000) ? pDev_X->Flash.erase(It) : std::next(It);
  return 0;
}
uint32_t Scp_GetVersion(KSCP_PARAMS *pParams_X, KSCP_VERSION *pVersion_X) {
  CKDevice *pDev_X = FindByParam(pParams_X->DeviceParam_UL);
  if (!pDev_X || pDev_X->ScpFails_b)
    return 1;
  *pVersion_X = pDev_X->Version_X;
  return 0;
}
// Handles follow from the index, so index 3 gives 0x1003 and can be recognized in the text
// EventMngr_RegisterEvent leaves.
uint32_t EventMngr_CreateEvent(KDEVICE *pDev_X, uint32_t Index_UL, uint64_t *pHandle_ULL) {
  *pHandle_ULL = 0x1000 + Index_UL;
  Call(pDev_X, Fmt("EventMngr_CreateEvent %u", Index_UL));
  return 0;
}
uint32_t EventMngr_RegisterEvent(KDEVICE *pDev_X, uint64_t Handle_ULL, uint64_t Mask_ULL) {
  Call(pDev_X, Fmt("EventMngr_RegisterEvent %llx %llx", (unsigned long long)Handle_ULL, (unsigned long long)Mask_ULL));
  return 0;
}

// ---- family code ----
uint32_t Board_Quarl_AddDevice(KDEVICE *pDev_X) {
  Call(pDev_X, "Board_Quarl_AddDevice");
  return 1;
}
// Answers non-zero when the two values are equal; it reads nothing from the device.
int Board_Quarl_CheckFailsafe(KDEVICE *pDev_X, uint32_t Running_UL, uint32_t FailSafe_UL) {
  Call(pDev_X, Fmt("Board_Quarl_CheckFailsafe %x %x", Running_UL, FailSafe_UL));
  return Running_UL == FailSafe_UL;
}
// The fixed answer differs from the one MailboxMngr_Ioctl gives, so a caller can see which of the
// two handled a request.
uint32_t Board_Quarl_IoCtl(KDEVICE *pDev_X, uint32_t Request_UL, void *, uint32_t InSize_UL, uint32_t OutSize_UL) {
  Call(pDev_X, Fmt("Board_Quarl_IoCtl %x %u %u", Request_UL, InSize_UL, OutSize_UL));
  return 0x7171;
}
// Takes an untyped pointer, so it looks the device up with Find and skips the record when there is
// none; the answer is 1 either way.
uint32_t Board_Quarl_CleanUp(void *pA_X, void *, void *, void *pD_X, void *, void *) {
  if (CKDevice *pDev_X = Find(static_cast<KDEVICE *>(pA_X)))
    pDev_X->Calls.push_back(Fmt("Board_Quarl_CleanUp d=%p", pD_X));
  return 1;
}
// The three recorded registers are printed as offsets from BAR1, so the pointers must lie in that
// BAR for the text to mean anything.
uint32_t Board_Quarl_DMAMngrDMAWakeup(KDEVICE *pDev_X, void *, uint32_t Advanced_UL, void *, volatile uint8_t *pR0_UB,
                                      volatile uint8_t *, volatile uint8_t *, volatile uint8_t *,
                                      volatile uint8_t *pAdvTx_UB, volatile uint8_t *pAdvRx_UB, uint32_t Mask_UL) {
  Call(pDev_X, Fmt("DMAWakeup %u %x %x %x %x", Advanced_UL, static_cast<uint32_t>(pR0_UB - pDev_X->pBar1_UB),
                   static_cast<uint32_t>(pAdvTx_UB - pDev_X->pBar1_UB),
                   static_cast<uint32_t>(pAdvRx_UB - pDev_X->pBar1_UB), Mask_UL));
  return 1;
}
uint32_t Board_DMAMngrDMAStart(void *, void *, void *, uint32_t, void *, void *) { return 1; }
// Presence is tested first, so a removed device causes no register read. A register that reads all
// ones also counts as absent.
int Board_IsStage2DevicePresent(KDEVICE *pDev_X, volatile uint8_t *pReg_UB) {
  return D(pDev_X).Present_b && KREG_Read32(pReg_UB) != 0xFFFFFFFF;
}
// The driver's channel types: the SDI handling takes HD, 3G and 12G SDI and
// the two SDI/ASI types; the DV handling DVI, HDMI TMDS (7 and 12),
// DisplayPort and HDMI FRL 3 to 6.
int Board_Sdi_IsChannelTypeSupported(uint32_t Type_UL) {
  // No type is accepted by both this test and the DV one below; types 4 and 6 are accepted by
  // neither.
  return Type_UL == 2 || Type_UL == 5 || (Type_UL >= 9 && Type_UL <= 11);
}
int Board_Dv_IsChannelTypeSupported(uint32_t Type_UL) {
  return Type_UL == 3 || Type_UL == 7 || Type_UL == 8 || (Type_UL >= 12 && Type_UL <= 16);
}

// ---- QuarlG family code and managers ----
uint32_t Board_Quarl_PreInit(KDEVICE *pDev_X, void *pData_X, uint32_t Size_UL) {
  // The clear is capped at the block's size, so a larger Size_UL does not run past BoardData,
  // while the recorded text keeps the size as asked. State kept in the cleared part, such as a
  // mailbox, has to be set up afterwards.
  memset(pData_X, 0, std::min<uint32_t>(Size_UL, BOARD_DATA_SIZE));
  Call(pDev_X, Fmt("Board_Quarl_PreInit %u", Size_UL));
  return 1;
}
// The record's layout is the QuarlG board's: identity (6 words), serial (4),
// firmware version and kind, 1, model, RX types (8), TX types (8).
void Board_Quarl_SaveCommonProperties(KDEVICE *pDev_X, const void *pRecord_X) {
  CKDevice &K = D(pDev_X);
  const uint8_t *p = static_cast<const uint8_t *>(pRecord_X);
  // Keeps the raw 136 bytes, which are 34 words. Words 0 to 29 are the described layout; the last
  // four are not interpreted here.
  K.CommonRecord.assign(p, p + 136);
  uint32_t pWord_UL[34];
  memcpy(pWord_UL, p, sizeof(pWord_UL));
  K.Model_UL = pWord_UL[13];
  // Physical and logical counts start out equal and are capped at 8, the number of types the
  // record has per direction: a count of 12 becomes 8.
  K.PhysRx_UL = K.LogRx_UL = pWord_UL[1] > 8 ? 8 : pWord_UL[1];
  K.PhysTx_UL = K.LogTx_UL = pWord_UL[2] > 8 ? 8 : pWord_UL[2];
  for (uint32_t i = 0; i < 8; i++) {
    K.ChannelType[0][i] = pWord_UL[14 + i];
    K.ChannelType[1][i] = pWord_UL[22 + i];
  }
  Call(pDev_X, "Board_Quarl_SaveCommonProperties");
}
// Clears the same 136 bytes Board_Quarl_SaveCommonProperties reads, so the buffer must be that
// large. With counts of 0 but a first word of all ones, the record differs from one that is merely
// zeroed.
void Board_Quarl_SetCommonPropertiesToWrongState(void *pRecord_X) {
  memset(pRecord_X, 0, 136);
  static_cast<uint32_t *>(pRecord_X)[0] = 0xFFFFFFFF;
}
uint32_t Board_Quarl_InitializeMailboxMutexAndEvent(KDEVICE *pDev_X, uint32_t Index_UL, uint64_t Mask_ULL) {
  Call(pDev_X, Fmt("Board_Quarl_InitializeMailboxMutexAndEvent %u %llx", Index_UL, (unsigned long long)Mask_ULL));
  return 1;
}
uint32_t Board_Quarl_HWFirmwareCheck(KDEVICE *pDev_X, uint32_t Expected_UL, uint32_t Running_UL, uint32_t Key_UL) {
  Call(pDev_X, Fmt("Board_Quarl_HWFirmwareCheck %u %u %x", Expected_UL, Running_UL, Key_UL));
  return 1;
}
// Reading consumes the flag, so a completion is reported once and a second call gives 0 until it
// is set again. Engines other than 0 and 1 are never complete.
uint32_t Board_Quarl_IsDMACompleted(KDEVICE *pDev_X, uint32_t Engine_UL) {
  if (Engine_UL >= 2)
    return 0;
  uint32_t Done_UL = pDev_X->pDmaDone_UL[Engine_UL];
  pDev_X->pDmaDone_UL[Engine_UL] = 0;
  return Done_UL;
}
void Board_Quarl_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL) {
  Call(pDev_X, Fmt("Board_Quarl_DPCforISR %llx", (unsigned long long)IntSrc_ULL));
}
uint32_t Board_Quarl_Sleep(KDEVICE *pDev_X, uint32_t A_UL, uint32_t Imr_UL) {
  Call(pDev_X, Fmt("Board_Quarl_Sleep %u %x", A_UL, Imr_UL));
  return 1;
}
uint32_t Board_Quarl_Wakeup(KDEVICE *pDev_X, uint32_t Imr_UL) {
  Call(pDev_X, Fmt("Board_Quarl_Wakeup %x", Imr_UL));
  return 1;
}
uint32_t Board_Quarl_HasBeenReplaced(KDEVICE *pDev_X) {
  Call(pDev_X, "Board_Quarl_HasBeenReplaced");
  return 0;
}
void Board_Quarl_AckWakeup(KDEVICE *pDev_X, uint32_t Pid_UL) { Call(pDev_X, Fmt("Board_Quarl_AckWakeup %x", Pid_UL)); }
void Board_Quarl_DeviceRemove(KDEVICE *pDev_X) { Call(pDev_X, "Board_Quarl_DeviceRemove"); }
// Records the sources as they stand on entry and leaves them unchanged, so the text shows what
// earlier interrupt steps had gathered.
void Board_Sdi_ISR(KDEVICE *pDev_X, const void *, uint64_t *pIntSrc_ULL, void *) {
  Call(pDev_X, Fmt("Board_Sdi_ISR %llx", (unsigned long long)*pIntSrc_ULL));
}
void Board_Dv_ISR(KDEVICE *pDev_X, const void *, uint64_t *pIntSrc_ULL, void *) {
  Call(pDev_X, Fmt("Board_Dv_ISR %llx", (unsigned long long)*pIntSrc_ULL));
}
uint32_t Board_Sdi_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL, void *) {
  Call(pDev_X, Fmt("Board_Sdi_BufMngrRxIntHandler %u %u", Queue_UL, Handle_UL));
  return 1;
}
uint32_t Board_Sdi_BufMngrTxIntHandler(KDEVICE *pDev_X, uint32_t Queue_UL, uint32_t Handle_UL, void *) {
  Call(pDev_X, Fmt("Board_Sdi_BufMngrTxIntHandler %u %u", Queue_UL, Handle_UL));
  return 1;
}
// Unlike the SDI handlers, the DV ones take a single 64-bit argument; it is logged whole in hex
// and not split.
uint32_t Board_Dv_BufMngrRxIntHandler(KDEVICE *pDev_X, uint64_t Both_ULL, void *) {
  Call(pDev_X, Fmt("Board_Dv_BufMngrRxIntHandler %llx", (unsigned long long)Both_ULL));
  return 1;
}
uint32_t Board_Dv_BufMngrTxIntHandler(KDEVICE *pDev_X, uint64_t Both_ULL, void *) {
  Call(pDev_X, Fmt("Board_Dv_BufMngrTxIntHandler %llx", (unsigned long long)Both_ULL));
  return 1;
}
uint32_t Board_Dv_ULLPrepareRxIntHandler(KDEVICE *pDev_X, uint64_t Both_ULL, void *) {
  Call(pDev_X, Fmt("Board_Dv_ULLPrepareRxIntHandler %llx", (unsigned long long)Both_ULL));
  return 1;
}
void Board_Dv_OnRxEodFull(KDEVICE *pDev_X, uint32_t Channel_UL, void *, _BUFFER_INFO *) {
  Call(pDev_X, Fmt("Board_Dv_OnRxEodFull %u", Channel_UL));
}
void Board_Dv_DPCforISR(KDEVICE *pDev_X, uint64_t IntSrc_ULL, void *) {
  Call(pDev_X, Fmt("Board_Dv_DPCforISR %llx", (unsigned long long)IntSrc_ULL));
}
// Addresses become offsets from BAR1, so all three recorded pointers have to be in that BAR. The
// unnamed one is not recorded.
void Ltc_ISR(KDEVICE *pDev_X, void *, volatile uint8_t *pA_UB, volatile uint8_t *pB_UB, volatile uint8_t *, uint32_t Value_UL,
             volatile uint8_t *pC_UB) {
  Call(pDev_X, Fmt("Ltc_ISR %x %x %u %x", static_cast<uint32_t>(pA_UB - pDev_X->pBar1_UB),
                   static_cast<uint32_t>(pB_UB - pDev_X->pBar1_UB), Value_UL,
                   static_cast<uint32_t>(pC_UB - pDev_X->pBar1_UB)));
}
// Says whether the caller passed this device's own BoardData, so a wrong pointer shows up in the
// text as "other".
uint32_t LtcMngr_Ioctl(KDEVICE *pDev_X, void *pBoardData_X, void *, uint32_t InSize_UL) {
  Call(pDev_X, Fmt("LtcMngr_Ioctl %s %u", pBoardData_X == D(pDev_X).BoardData ? "board" : "other", InSize_UL));
  return 0;
}
uint32_t HpdMngr_Ioctl(KDEVICE *pDev_X, void *, void *, uint32_t InSize_UL) {
  Call(pDev_X, Fmt("HpdMngr_Ioctl %u", InSize_UL));
  return 0;
}
uint32_t Hpd_Init(KDEVICE *pDev_X, void *, volatile uint8_t *pReg_UB, uint32_t Value_UL) {
  Call(pDev_X, Fmt("Hpd_Init %x %u", static_cast<uint32_t>(pReg_UB - pDev_X->pBar1_UB), Value_UL));
  return 0;
}
// Marks the first 64-bit word of the state as initialized. Together with BramStatusMngr_Ioctl it
// needs a state of at least two such words, aligned for them.
uint32_t BramStatusMngr_Init(void *pState_X, const void *) {
  static_cast<uint64_t *>(pState_X)[0] = 0xB5;
  return 0;
}
uint32_t BramStatusMngr_Ioctl(void *pState_X, uint32_t Request_UL, void *, uint32_t, uint32_t) {
  static_cast<uint64_t *>(pState_X)[1] = Request_UL;
  return 0xB5;
}
// Hands back values preset on the device, the same for each DvIdx_UL; the index shows up in the
// recorded call alone.
uint32_t ScpDv_Rx_GetAudioIF_BRAM_STS(KDEVICE *pDev_X, void *, uint32_t DvIdx_UL, uint64_t *pIF_ULL,
                                      uint32_t *pStatus_UL) {
  Call(pDev_X, Fmt("ScpDv_Rx_GetAudioIF_BRAM_STS %u", DvIdx_UL));
  *pIF_ULL = D(pDev_X).AudioIfBram_ULL;
  *pStatus_UL = D(pDev_X).AudioIfBramStatus_UL;
  return 0;
}
// Finds the owner by address as MailboxMngr_Init does. A state outside all boards and an address
// without a preset word both return 1 and leave *pValue_UL untouched.
uint32_t MailboxMngr_ReadWord(KMAILBOX_STATE *pState_X, uint32_t Address_UL, uint32_t *pValue_UL) {
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  for (CKDevice *pDev_X : GL_pDevice_X)
    if (reinterpret_cast<uint8_t *>(pState_X) >= pDev_X->BoardData &&
        reinterpret_cast<uint8_t *>(pState_X) < pDev_X->BoardData + BOARD_DATA_SIZE) {
      auto It = pDev_X->MailboxWords.find(Address_UL);
      if (It == pDev_X->MailboxWords.end())
        return 1;
      *pValue_UL = It->second;
      return 0;
    }
  return 1;
}
// The mode as the generic starts write it: bits 0 to 3 of the channel word.
uint32_t LowLatency_GetMode(uint32_t ChannelWord_UL) { return ChannelWord_UL & 0xF; }
// Records the numbers it was given and answers with the device's preset, so the outcome does not
// depend on them.
uint32_t LowLatency_BufMngrRxIntHandler(KDEVICE *pDev_X, uint32_t Max_UL, uint32_t Current_UL, uint32_t BoardId_UL,
                                        const uint32_t *, uint32_t First_UL, uint32_t DriverIdx_UL,
                                        uint32_t Coherent_UL) {
  Call(pDev_X, Fmt("LowLatency_BufMngrRxIntHandler %u %u %u %u %u %u", Max_UL, Current_UL, BoardId_UL, First_UL,
                   DriverIdx_UL, Coherent_UL));
  return D(pDev_X).LowLatencyAnswer_UL;
}

// ---- kernel services ----
static std::mutex &LockOf(const void *pLock_X) {
  std::lock_guard<std::mutex> Lock(GL_Mutex_X);
  auto &p = GL_Locks_X[pLock_X];
  if (!p)
    p = std::make_unique<std::mutex>();
  return *p;
}
// Ensures that an entry exists but does not reset one: a mutex already held stays held.
void KOBJ_SpinLockInit(KSPINLOCK *pLock_X) { (void)LockOf(pLock_X); }
// Backed by std::mutex, so a thread must not acquire a lock it already holds, and the thread that
// acquired it has to release it.
void KOBJ_SpinLockAcquire(KSPINLOCK *pLock_X) { LockOf(pLock_X).lock(); }
void KOBJ_SpinLockRelease(KSPINLOCK *pLock_X) { LockOf(pLock_X).unlock(); }
uint32_t KOBJ_FastMutexInit(KFAST_MUTEX *pMutex_X) {
  (void)LockOf(pMutex_X);
  return 0;
}
uint32_t KSYSCALL_GetPCIEVendorID(KDEVICE *pDev_X, uint32_t *pVendor_UL, uint32_t *pDevice_UL, uint32_t *pSub1_UL,
                                  uint32_t *pSub2_UL) {
  CKDevice &K = D(pDev_X);
  *pVendor_UL = K.Vendor_UL;
  *pDevice_UL = K.DeviceId_UL;
  *pSub1_UL = K.Sub1_UL;
  *pSub2_UL = K.Sub2_UL;
  return 0;
}
// Returns the number of bytes not copied, in the manner of Linux copy_from_user: 0 is success, and
// a failure reports the full size because nothing is copied in part.
uint32_t KSYSCALL_CopyFromUser(void *pDst_X, const void *pSrc_X, uint32_t Size_UL) {
  if (GL_CopyFromUserFails_b || !pSrc_X)
    return Size_UL;
  memcpy(pDst_X, pSrc_X, Size_UL);
  return 0;
}
uint32_t KSYSCALL_CopyToUser(void *pDst_X, const void *pSrc_X, uint32_t Size_UL) {
  if (GL_CopyToUserFails_b || !pDst_X)
    return Size_UL;
  memcpy(pDst_X, pSrc_X, Size_UL);
  return 0;
}
// Adds up the requested time without waiting, so long driver delays pass at once and their total
// can still be checked.
void KSYSCALL_Sleep(uint32_t Ms_UL) { GL_SleptMs_UL += Ms_UL; }
// Time comes from the device's tick field and moves only when that is changed.
// SystemTimeToMicroSec takes ten ticks as one microsecond and rounds down: 25 ticks give 2.
void GetKernelSystemTime(KDEVICE *pDev_X, uint32_t, KSYSTEM_TIME *pTime_X) {
  pTime_X->pOpaque_ULL[0] = D(pDev_X).TimeTicks_ULL;
  pTime_X->pOpaque_ULL[1] = 0;
}
uint64_t SystemTimeToMicroSec(const KSYSTEM_TIME *pTime_X) { return pTime_X->pOpaque_ULL[0] / 10; }

} // extern "C"
