#pragma once
// What the DV boards of both families (BrennA, the QuarlF HDMI variant,
// QuarlG's DV part) compute alike around their channels: the colour
// conversion a buffer packing needs, the conversion of a transmit start
// record, the detected mode of a mode read, and the detected information
// copied from the system controller's channel status record. The boards
// keep their driver calls, locks, trace texts and the bit their controller
// reports interlacing in. Pure functions; no lock.

#include "Repository/Video/CoreColorConversion.h"
#include "core/Dv/DvBrdRecords.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvCommands.h"
#include "driver/Repository/DrvIF/Dv/DvChannelRecords.h"

#include <cstdint>

namespace DvHelpers_NS {

// The conversion matrix between a buffer packing and a public colour space,
// into the buffer (Input_B) or out of it: ZEPERR_BADARG for a packing
// without a colour space, a pair without a conversion rule or a matrix that
// cannot be built; *pEnable_B false, and no matrix, when no conversion is
// needed.
uint32_t CscMatrix(bool Input_B, uint32_t ColorSpace_UL, uint32_t Packing_UL, bool Wide_B, bool *pEnable_B,
                   _CORE_CSC_MATRIX *pMatrix_X);

// The output conversion matrix of a transmit start record whose conversion
// is on (the record's colour space to the cable's encoding, wide above 1279
// active pixels); false when it cannot be built.
bool FillTxCscMatrix(const DV_TX_START_PARAM &Param_X, _DV_TX_CHANNEL_START_PARAM *pRecord_X);

// The public mode of a receiver's mode read: on a failed read the line
// "<pCall_c> fails (%08xh)" and the mapped status; without lock
// ZEPERR_BADINPUTSIGNAL with the INFO line "Bad input signal".
// The failure line names the caller (pCaller_c).
uint32_t DetectedMode(uint32_t Status_UL, const char *pCall_c, uint8_t Locked_UB, uint32_t Mode_UL, uint32_t *pMode_UL,
                      const char *pCaller_c = __builtin_FUNCTION());

// The detected information of a locked input from its channel status:
// every word of the record not reported by the controller reads 0; the
// interlaced flag is the caller's (each platform reads it from its own
// flag byte).
void FillDetectedDigitalInfo(const _DV_RX_GET_CHANNEL_STATUS &Status_X, bool Interlaced_B,
                             DV_RX_DETECTED_DIGITAL_INFO *pInfo_X);

} // namespace DvHelpers_NS
