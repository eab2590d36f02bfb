#pragma once
// What the DV receive boards of both families (BrennA, the QuarlF HDMI
// variant) compute alike around their inputs: the colour conversion a
// buffer packing needs, the detected mode of a mode read, and the detected
// information copied from the system controller's channel status record.
// The boards keep their driver calls, locks, trace texts and the bit their
// controller reports interlacing in. Pure functions; no lock.

#include "Repository/Video/CoreColorConversion.h"
#include "core/Dv/DvBrdRecords.h"
#include "driver/Repository/Drv_DrvIF_Common/HwComponent/Scp/ScpDvCommands.h"

#include <cstdint>

namespace DvRxHelpers_NS {

// The colour space of a buffer packing and the encoding of a public colour
// space: ZEPERR_BADARG for a packing without a colour space or a pair
// without a conversion rule; *pEnable_B false when no conversion is needed.
uint32_t CscSetup(uint32_t ColorSpace_UL, uint32_t Packing_UL, _CORE_COLOR_SPACE *pSpace_E,
                  _CORE_COLOR_ENCODING *pEncoding_E, bool *pEnable_B);

// The public mode of a receiver's mode read: on a failed read the line
// "<pCall_c> fails (%08xh)" and the mapped status; without lock
// ZEPERR_BADINPUTSIGNAL with the INFO line "Bad input signal".
uint32_t DetectedMode(uint32_t Status_UL, const char *pCall_c, uint8_t Locked_UB, uint32_t Mode_UL, uint32_t *pMode_UL);

// The detected information of a locked input from its channel status:
// every word of the record not reported by the controller reads 0; the
// interlaced flag is bit InterlacedBit_UL of the scan byte.
void FillDetectedDigitalInfo(const _DV_RX_GET_CHANNEL_STATUS &Status_X, uint32_t InterlacedBit_UL,
                             DV_RX_DETECTED_DIGITAL_INFO *pInfo_X);

} // namespace DvRxHelpers_NS
