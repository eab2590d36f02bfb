/*
 * Answers the board core's general calls for a BrennA board in one of three ways. Capability
 * questions are read from feature bits, operations the hardware lacks are traced and refused with
 * a fixed result, and the rest goes through the driver interface or a slot's buffer record. Driver
 * results pass through Map to become library errors, and most driver-backed calls report
 * ZEPERR_INCOHERENTLIBSTATE while no interface is set. Start-up work is limited to registering the
 * DV extension, building the reservation component on it and raising hot plug during reset.
 */
#include "core/Boards/BrennA/BrennABoard.h"

#include "Repository/Dbg/DbgMask.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Components/FamilyChannelReservationComponents.h"
#include "core/Dv/DvBrdExt.h"
#include "core/FwUpgrade/FwUpgradeCallbackWrapper.h"
#include "core/Slot/BrdSlot.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstring>

using namespace CBrennADrvIF_NS;
using namespace SkelDrvProtocol_NS;

namespace {

constexpr uint32_t BAR1 = 1;
// Record words of a slot's buffer information.
constexpr uint32_t SUBFRAME_WORD = 115, FULLY_CAPTURED_WORD = 119;

// Index_UL counts 32-bit words, so word 115 starts at byte 460 and word 119 at byte 476. There is
// no range check: the index must lie inside the record. The memcpy reads the word without
// alignment or aliasing assumptions.
uint32_t InfoWord(const _BUFFER_INFO &Info_X, uint32_t Index_UL) {
  uint32_t Value_UL = 0;
  std::memcpy(&Value_UL, reinterpret_cast<const uint8_t *>(&Info_X) + 4 * Index_UL, 4);
  return Value_UL;
}

} // namespace

// Sets no driver interface: a variant supplies it through SetDrvIF, which is why the calls below
// test mpDrvIF_X.
CBrennABoard::CBrennABoard(const BoardDescription &Description_X, const CDriverDescription &Driver_X)
    : CBrennBoardOn(Description_X, Driver_X) {}

CBrennABoard::~CBrennABoard() = default;

// ---- Structure ----------------------------------------------------------------------------------

void CBrennABoard::CreateBrdExts() {
  // The cast selects the IDvBrd base of this object. DV_BRDEXT_ID is also the key DvExt searches
  // with, so both must use the same id.
  AddBrdExt(std::make_unique<CDvBrdExt>(this, static_cast<IDvBrd *>(this)), {DV_BRDEXT_ID});
}
// Null when the extension found under the id is not a CDvBrdExt.
CDvBrdExt *CBrennABoard::DvExt() { return dynamic_cast<CDvBrdExt *>(GetBrdExt(DV_BRDEXT_ID)); }

// The component receives the extension pointer as DvExt finds it at this moment, so the extension
// has to be registered first.
std::vector<std::unique_ptr<IChannelReservationComponent>> CBrennABoard::CreateChannelReservationComponents() {
  std::vector<std::unique_ptr<IChannelReservationComponent>> List_X;
  List_X.push_back(std::make_unique<CDvChannelReservationComponent>(this, DvExt()));
  return List_X;
}

// The first opener's reset, between the microcode version and the register
// acknowledgements: hot plug up on every input, unless the board runs its
// fail-safe firmware.
uint32_t CBrennABoard::OnResetStep() {
  // Needs the driver interface, since the input count comes from its board information. The first
  // input that fails ends the loop and its error becomes the result; inputs already raised stay
  // so. In fail-safe state nothing is touched and the step succeeds.
  if (!GetBoardFailsafeState())
    for (uint32_t n = 0; n < mpDrvIF_X->BoardInfo().NbPhysicalRx_UB; ++n)
      if (uint32_t Error_UL = DV_SetRXHPDState(static_cast<uint8_t>(n), ZEP_DV_HPDSTATE_ENABLE))
        return Error_UL;
  return ZEPERR_NOERROR;
}

// ---- Capabilities -------------------------------------------------------------------------------

uint32_t CBrennABoard::Capability(WORD Word_E, uint32_t Bit_UL, const char *pFeature_c, const char *pCaller_c) {
  // pCaller_c defaults to the function calling Capability, so the trace names the question asked,
  // for instance SupportsLowLatency, and not this helper.
  ZEP_REPORT_AS(pCaller_c);
  if (Feature(Word_E, Bit_UL))
    return 1;
  ZEP_ERROR("%s not supported on %s board\n", pFeature_c, GetDriverName());
  return 0;
}

// The caller picks the result to suit its return type: an error code for an operation, 0 where the
// value itself is the answer, such as a mask or a yes/no.
uint32_t CBrennABoard::Refuse(const char *pMessage_c, uint32_t Result_UL, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("%s not supported on %s board\n", pMessage_c, GetDriverName());
  return Result_UL;
}

uint32_t CBrennABoard::RefuseDv(const char *pMessage_c, const char *pCaller_c) {
  ZEP_REPORT_AS(pCaller_c);
  ZEP_ERROR("%s not supported on %s board", pMessage_c, GetDriverName());
  return ZEPERR_INVALIDHANDLE;
}

// Type 0 needs no feature bit. The bits run opposite to the types: type 1 tests bit 26, type 2 bit
// 25. An unsupported type gives 0 without a trace, unlike Capability.
uint32_t CBrennABoard::SupportsFrameAccuracyType(uint32_t Type_UL) {
  return Type_UL == 0 ? 1 : Type_UL == 1 ? Feature(mA, 26) : Type_UL == 2 ? Feature(mA, 25) : 0;
}
// Decides which timers InitGnlkTickEventTimers creates: a source answering 0 here, as any from 2
// up does, gets a null entry.
uint32_t CBrennABoard::SupportsTickEvent(uint32_t Source_UL) {
  return Source_UL == 0 ? Feature(mA, 27) : Source_UL == 1 ? Feature(mA, 28) : 0;
}
// Does not look at the feature bits; StartTimerTickEvent checks SupportsTickEvent as well. The
// result must stay 64 bits wide, because source 0 is bit 55 while source 1 is bit 31.
uint64_t CBrennABoard::GetTickEventIntSrc(uint32_t Source_UL) {
  return Source_UL == 0 ? 0x80000000000000ull : Source_UL == 1 ? 0x80000000ull : 0;
}

// ---- Refusals -----------------------------------------------------------------------------------

uint32_t CBrennABoard::RearmWatchdog() {
  ZEP_OPERATION;
  return Refuse("RearmWatchdog", ZEPERR_INVALIDHANDLE);
}
// As in the other refusals with output pointers, the outputs are left unwritten, so callers must
// check the result before reading them.
uint32_t CBrennABoard::GetBoardTime(int64_t *, uint32_t *) {
  ZEP_OPERATION;
  return Refuse("Hardware timestamp", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::GetSlotHardwareTimeStamp(CBrdSlot *, int64_t *, uint32_t *) {
  ZEP_OPERATION;
  return Refuse("Hardware timestamp", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::SetBypassRelay(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("Bypass relay", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::GetBypassRelay(uint32_t, uint32_t *) {
  ZEP_OPERATION;
  return Refuse("Bypass relay", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::SetWatchdogTimer(uint32_t, uint32_t) {
  ZEP_OPERATION;
  return Refuse("Watchdog", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::ReadWatchdogTimerRegister(uint32_t *) {
  ZEP_OPERATION;
  return Refuse("Watchdog", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::SetTxOutput(int, uint32_t) {
  ZEP_OPERATION;
  return Refuse("TX", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::GetTxIdxOffsetForHwProcessing(uint32_t) {
  ZEP_OPERATION;
  return Refuse("TX", 0);
}
uint32_t CBrennABoard::SetBiDirCfg(uint32_t) {
  ZEP_OPERATION;
  return Refuse("Bidir", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::IsStateChangeEventSupported() {
  ZEP_OPERATION;
  return Refuse("State change event", 0);
}
// An empty mask: no interrupt source exists for any argument.
uint64_t CBrennABoard::ZEP2DRV_IntSrc(uint32_t) {
  ZEP_OPERATION;
  return Refuse("User interrupts", 0);
}
uint32_t CBrennABoard::SetIntMask(uint64_t) {
  ZEP_OPERATION;
  return Refuse("User interrupts", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::ClrIntMask(uint64_t) {
  ZEP_OPERATION;
  return Refuse("User interrupts", ZEPERR_INVALIDHANDLE);
}
uint32_t CBrennABoard::ReadSerialNbExt() {
  ZEP_OPERATION;
  return Refuse("Serial Nb Ext", 0);
}

// Traced as information, not as an error, though the caller still gets a failure code.
uint32_t CBrennABoard::GetMRRSValue(uint32_t *) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a BrennA");
  return ZEPERR_INVALIDHANDLE;
}
uint32_t CBrennABoard::SetMRRSValue(uint32_t) {
  ZEP_OPERATION;
  DBG_INFO("No supported on a BrennA");
  return ZEPERR_INVALIDHANDLE;
}
// Fails with ZEPERR_INVALIDPROPERTY, unlike the ZEPERR_INVALIDHANDLE of the neighbouring refusals;
// the status output is not written.
uint32_t CBrennABoard::DV_DetectGnlkSts(int32_t *) {
  ZEP_OPERATION;
  DBG_INFO("DV genlock not available");
  return ZEPERR_INVALIDPROPERTY;
}

// ---- Versions and maintenance -------------------------------------------------------------------

uint32_t CBrennABoard::ReadFabInfo(uint32_t *pWords_UL, uint32_t Count_UL) {
  // The cast gives both arms of the conditional the same unsigned type.
  return mpDrvIF_X ? Map(mpDrvIF_X->IFabInfo_Read(pWords_UL, Count_UL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}
uint32_t CBrennABoard::EEPROMRead(uint8_t *pBuffer_UB, uint32_t *pSize_UL, uint32_t Address_UL, uint32_t Value_UL) {
  return mpDrvIF_X ? Map(mpDrvIF_X->EEPROMRead(pBuffer_UB, pSize_UL, Address_UL, Value_UL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}
uint32_t CBrennABoard::EEPROMWrite(const uint8_t *pBuffer_UB, uint32_t Size_UL, uint32_t Address_UL,
                                   uint32_t Value_UL) {
  return mpDrvIF_X ? Map(mpDrvIF_X->EEPROMWrite(pBuffer_UB, Size_UL, Address_UL, Value_UL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}

// ---- Slots and low latency ----------------------------------------------------------------------

uint32_t CBrennABoard::GetSlotRXSubframeIndex(CBrdSlot *pSlot, uint32_t *pIndex_UL) {
  if (pSlot == nullptr || pIndex_UL == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pIndex_UL = InfoWord(pSlot->GetBufferInfo(), SUBFRAME_WORD);
  return ZEPERR_NOERROR;
}
// The record word is handed over as it stands, not reduced to 0 or 1, so test it for non-zero.
uint32_t CBrennABoard::IsSlotFullyCaptured(CBrdSlot *pSlot, int *pCaptured_i) {
  if (pSlot == nullptr || pCaptured_i == nullptr)
    return ZEPERR_INVALIDPOINTER;
  *pCaptured_i = static_cast<int>(InfoWord(pSlot->GetBufferInfo(), FULLY_CAPTURED_WORD));
  return ZEPERR_NOERROR;
}
uint32_t CBrennABoard::EnableLowLatencyDataBlock(int On_i) {
  if (!mpDrvIF_X)
    return ZEPERR_INCOHERENTLIBSTATE;
  // Receives the call's output value, which is not used afterwards.
  uint32_t Value_UL = 0;
  // Any non-zero On_i sets bit 6 (0x40) and zero clears it, through the bit calls on the shadow
  // register, so this code never supplies the other bits.
  return Map(On_i ? mpDrvIF_X->ShadowReg32_SetBit(BRENNA_SHADOW_GCMD, 0x40, &Value_UL)
                  : mpDrvIF_X->ShadowReg32_ClrBit(BRENNA_SHADOW_GCMD, 0x40, &Value_UL));
}
// The size must fit 12 bits: 4095 is written, 4096 is refused, and 0 is accepted. The range is
// tested first, so a bad size gives ZEPERR_BADARG even with no driver interface.
uint32_t CBrennABoard::ApplyLowLatencyAncBlockSize(uint32_t Size_UL) {
  if (Size_UL > 4095)
    return ZEPERR_BADARG;
  return mpDrvIF_X ? Map(mpDrvIF_X->Register_Set(BAR1, 600, Size_UL)) : static_cast<uint32_t>(ZEPERR_INCOHERENTLIBSTATE);
}
