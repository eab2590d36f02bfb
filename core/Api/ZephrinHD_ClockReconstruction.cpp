// Exported clock reconstruction and start-time calls.

#include "core/Api/Api.h"
#include "core/Api/ApiFrame.h"
#include "core/Api/ClockReconstructionConfidence.h"
#include "core/Board/Board.h"
#include "core/Components/ClockReconstructionThreads.h"
#include "core/Components/IDelayedStreamStarterComponent.h"
#include "Repository/Video/SdiVideoStdConvert.h"

namespace {

// The library object's clock reconstruction, or null with a message.
CClockReconstructionComponent *ClockReconstruction() {
  // The global is read once into a local, so the pointer that is tested is also the one that is
  // used.
  CApi *pApi = GL_pApi_O;
  if (!pApi) {
    ZEP_ERROR("The library is not initialized");
    return nullptr;
  }
  // The component belongs to the library object; callers borrow the pointer and must neither
  // delete it nor keep it beyond that object.
  return &pApi->GetClockReconstructionComponent();
}

} // namespace

namespace ClockReconstructionConfidence_NS {

// Answers 1 when the clock is locked and its error stays under half a frame, so that a time can be
// assigned to one frame without doubt; otherwise 0.
int Confidence(uint32_t Status_UL, double ErrorBound_d, uint32_t FrameRate_UL) {
  // A rate of zero must be caught here, as the next line divides by it.
  if (Status_UL != ZEP_FRAME_ACCURACY_PCSYNC_STATUS_LOCKED || FrameRate_UL == 0)
    return 0;
  // Half a frame period in microseconds for a rate in frames per second. At 50 this is 500000 / 50
  // = 10000, so a bound of 9999 gives 1 and a bound of 10000 gives 0. A bound that is not a number
  // also gives 0.
  return 0.5 * 1000000.0 / static_cast<double>(FrameRate_UL) > ErrorBound_d ? 1 : 0;
}

unsigned long long ErrorBoundToInteger(double ErrorBound_d) {
  // Must precede the cast at the end: converting a double that is too large for the integer type
  // is undefined.
  if (ErrorBound_d > MAX_ERROR_BOUND_D)
    return SATURATED_ERROR_BOUND_ULL;
  // Written as a negation so that a value that is not a number is caught together with zero and
  // negative ones; a test for <= 0 would let it through to the cast.
  if (!(ErrorBound_d > 0))
    return 0;
  // Drops the fraction: 12.9 becomes 12.
  return static_cast<unsigned long long>(ErrorBound_d);
}

} // namespace ClockReconstructionConfidence_NS

ZEP_EXTERN_C_BEGIN

uint32_t ZEP_StartClockReconstruction(ZEP_CLOCK_RECONSTRUCTION_PARAMETERS Parameters) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The record shows the three members of the parameters.
  void *pCallback = reinterpret_cast<void *>(Parameters.pTimeRequestCallback);
  ZEP_API_FRAME_BEGIN(ZEP_StartClockReconstruction, Result_UL,
                      (Parameters.Reserved_UL, pCallback, Parameters.CpuAffinityMask_ULL),
                      ())
  if (!ClockReconstructionThreads_NS::NamesUsableCpu(Parameters.CpuAffinityMask_ULL)) {
    // Threads bound to no CPU that exists would not run where asked.
    ZEP_ERROR("The CPU affinity mask %016llx names no CPU of this system",
              static_cast<unsigned long long>(Parameters.CpuAffinityMask_ULL));
    // The mask is judged before the library object is looked up, so an unusable mask gives
    // ZEPERR_BADARG even when the library is not initialized.
    Result_UL = ZEPERR_BADARG;
  } else if (CClockReconstructionComponent *pClock = ClockReconstruction())
    Result_UL = pClock->Start(Parameters);
  else
    Result_UL = ZEPERR_NOTINITIALIZED;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_StopClockReconstruction(void) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_StopClockReconstruction, Result_UL, (), ())
  if (CClockReconstructionComponent *pClock = ClockReconstruction())
    pClock->Stop();
  // Success in both cases: without a library object there is nothing to stop. ClockReconstruction
  // has then still left its message.
  Result_UL = ZEPERR_NOERROR;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetClockReconstructionConfidence(ZEP_VIDEOSTANDARD VideoStandard, int *pConfidence,
                                              unsigned int *pStatus, unsigned long long *pErrorBound) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetClockReconstructionConfidence, Result_UL,
                      (VideoStandard, pConfidence, pStatus, pErrorBound), (pConfidence, pStatus, pErrorBound))
  if (!pConfidence) {
    ZEP_ERROR("%s is NULL", "pConfidence");
    // pConfidence is the one required output; the other two may be null.
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else if (CClockReconstructionComponent *pClock = ClockReconstruction()) {
    // Taken once as a copy, so the confidence, the status and the error bound given out below all
    // describe the same moment.
    CLOCK_RECONSTRUCTION_STATUS Status_X = pClock->GetCurrentStatus();
    // A standard without an internal equivalent has no row (the table's
    // row 0 stands for it).
    const bool Known_B = ZEP2SDI_VideoStd(static_cast<uint32_t>(VideoStandard), ZEP_CLOCKDIV_1) != SDI_VIDSTD_INVALID;
    const SDI_VIDEOSTD_CHARACTERISTICS *pRow_X =
        Known_B ? GetVideoStdCharacteristic(static_cast<uint32_t>(VideoStandard), ZEP_CLOCKDIV_1, 0) : nullptr;
    // Refuses a missing row and a row without a frame rate before any output is written, so the
    // caller's variables are unchanged on ZEPERR_BADARG.
    if (!pRow_X || pRow_X->FrameRate_UL == 0) {
      ZEP_ERROR("Invalid video standard");
      Result_UL = ZEPERR_BADARG;
    } else {
      *pConfidence =
          ClockReconstructionConfidence_NS::Confidence(Status_X.Status_UL, Status_X.Deviation_d, pRow_X->FrameRate_UL);
      if (pStatus)
        *pStatus = Status_X.Status_UL;
      // The bound is given out as a whole number, but the confidence above was computed from the
      // unrounded value.
      if (pErrorBound)
        *pErrorBound = ClockReconstructionConfidence_NS::ErrorBoundToInteger(Status_X.Deviation_d);
      Result_UL = ZEPERR_NOERROR;
    }
  } else {
    Result_UL = ZEPERR_NOTINITIALIZED;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_GetClockReconstructionCurrentTime(unsigned long long *pCurrentTime) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_GetClockReconstructionCurrentTime, Result_UL, (pCurrentTime), (pCurrentTime))
  if (!pCurrentTime) {
    ZEP_ERROR("%s is NULL", "pCurrentTime");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    // Before the first start the component holds the default time source.
    CApi *pApi = GL_pApi_O;
    // Reads the global directly and not through ClockReconstruction, which would leave an error
    // message. Here a missing library object is no error, as the default time source can still
    // answer.
    CClockReconstructionComponent *pClock = pApi ? &pApi->GetClockReconstructionComponent() : nullptr;
    // The caller's own time callback is preferred once it is set; a null one, or no component,
    // falls back to the default. The callback runs on the thread that makes this call.
    int64_t (*pCallback)(void) = pClock ? pClock->GetParameters().pTimeRequestCallback : nullptr;
    if (!pCallback)
      pCallback = &CClockReconstructionComponent::DefaultTimeRequestCallback;
    *pCurrentTime = static_cast<unsigned long long>(pCallback());
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t ZEP_CorrectStartTime(void *BoardHandle, unsigned long long StartTime,
                              unsigned long long *pCorrectedStartTime) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(ZEP_CorrectStartTime, Result_UL, (BoardHandle, StartTime, pCorrectedStartTime),
                      (pCorrectedStartTime))
  CBoard *pBoard = CBoard::ValidateHandle(BoardHandle);
  // The handle is tested before the pointer, so a call with both wrong gets ZEPERR_INVALIDHANDLE.
  if (!pBoard) {
    ZEP_ERROR("Invalid received board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else if (!pCorrectedStartTime) {
    ZEP_ERROR("%s should not be NULL", "pCorrectedStartTime");
    Result_UL = ZEPERR_INVALIDPOINTER;
  } else {
    *pCorrectedStartTime = StartTime;
    // Boards without frame accuracy of type 2 have no starter: answered as
    // ZEP_SetStartTime answers them.
    IDelayedStreamStarterComponent *pStarter = pBoard->GetComponent<IDelayedStreamStarterComponent>(0);
    // The output already holds the uncorrected start time at this point, so the caller finds a
    // defined value there despite the error code.
    if (!pStarter) {
      Result_UL = ZEPERR_INVALIDHANDLE;
    } else {
      // Preset with the requested time: a starter that returns an error without writing a
      // correction leaves it unchanged, and that is what the caller then receives.
      int64_t Corrected_LL = static_cast<int64_t>(StartTime);
      // The driver status is translated into a ZEPERR code, and the time is stored afterwards
      // whatever that code is.
      Result_UL = CBoard::DrvSts2ZEPErr(pStarter->CorrectStartTime(static_cast<int64_t>(StartTime), &Corrected_LL));
      *pCorrectedStartTime = static_cast<unsigned long long>(Corrected_LL);
    }
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

ZEP_EXTERN_C_END
