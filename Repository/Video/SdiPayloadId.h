#pragma once
// SMPTE ST 352 payload identifiers: building the identifier an SDI output
// inserts for a standard, link scenario and link number, decoding received
// ones, and the conversions of the colorimetry, transfer characteristic and
// signal packing codes. A payload is one 32-bit value whose most
// significant byte is ST 352 byte 1. Pure functions.

#include "Repository/Video/SdiScenario.h"
#include "Repository/Video/SdiVideoStd.h"

#include <cstdint>

enum SDI_TRANSFER_CHARACTERISTICS : int32_t {
  SDI_TRANSCHARA_SDR = 0,
  SDI_TRANSCHARA_HLG = 1,
  SDI_TRANSCHARA_PQ = 2,
  SDI_TRANSCHARA_UNKNOWN = 3,
};

enum SDI_COLORIMETRY : int32_t {
  SDI_COLORIMETRY_REC709 = 0,
  SDI_COLORIMETRY_UHDTV = 1,
  SDI_COLORIMETRY_UNKNOWN = 2,
};

enum SDI_SIGNALPACKING : int32_t {
  SDI_SIGNALPACKING_YUV422_10 = 0,
  SDI_SIGNALPACKING_ICTCP422_10 = 1,
  SDI_SIGNALPACKING_UNKNOWN = 2,
};

struct _SDI_SMPTE_PARAM {
  SDI_VIDEOSTD VideoStd_E;
  uint32_t TenBit_B;
  SDI_SCENARIO Scenario_E;
  uint32_t LinkNumber_UL;
  SDI_TRANSFER_CHARACTERISTICS TransChara_E;
  SDI_COLORIMETRY Colorimetry_E;
  SDI_SIGNALPACKING SignalPacking_E;
  uint32_t Aspect2048As16x9_B;
};

constexpr uint32_t SDI_SMPTE_NO_PAYLOAD = 0xFFFFFFFFu;

// The payload and its insertion lines (either pointer may be null); all
// ones, with nothing more written, when the link is out of range for the
// scenario or the standard has no payload.
uint32_t SDI_VideoStd2SmpteStd(_SDI_SMPTE_PARAM Param_X, uint32_t *pLine1_UL, uint32_t *pLine2_UL);
// The standard of a payload built from the base table; -1 for any other.
SDI_VIDEOSTD SDI_SmpteStd2VideoStd(uint32_t Payload_UL);

// Received identifiers carry byte 1 in bits 7 to 0. Pointers may be null.
void SDI_Vpid_DecodeFormat(uint32_t Vpid_UL, uint32_t *pWidth_UL, uint32_t *pHeight_UL, int *pProgressive_B);
uint32_t SDI_Vpid_DecodeFramerate(uint32_t Vpid_UL);
int SDI_Vpid_DecodeClock(uint32_t Vpid_UL);
// The physical connector of a link of a received link assignment, and the
// link within that connector when pLinkInConnector_UL is given. 0 links per
// connector is answered with connector 0 and link 0.
uint32_t SDI_LinkAssign2PhysConnector(uint32_t Link_UL, uint32_t LinksPerConnector_UL,
                                      uint32_t *pLinkInConnector_UL = nullptr);

int32_t SDI2ZEP_TransChara(int32_t Value_i);
int32_t ZEP2SDI_TransChara(int32_t Value_i);
int32_t SDI2ZEP_Colorimetry(int32_t Value_i);
int32_t ZEP2SDI_Colorimetry(int32_t Value_i);
int32_t SDI2ZEP_SignalPacking(int32_t Value_i);
int32_t ZEP2SDI_SignalPacking(int32_t Value_i);

SDI_TRANSFER_CHARACTERISTICS SDI_SmpteTransChara2TransChara(uint32_t Code_UL);
uint32_t SDI_TransChara2SmpteTransChara(SDI_TRANSFER_CHARACTERISTICS Value_E);
SDI_COLORIMETRY SDI_SmpteColorimetry2Colorimetry(uint32_t Code_UL);
uint32_t SDI_Colorimetry2SmpteColorimetry(SDI_COLORIMETRY Value_E);
SDI_SIGNALPACKING SDI_SmpteSignalPacking2SignalPacking(uint32_t Unknown_B, uint32_t Code_UL);
uint32_t SDI_SignalPacking2SmpteSignalPacking(SDI_SIGNALPACKING Value_E);

const char *SDI_GetTransferCharacteristicsName(SDI_TRANSFER_CHARACTERISTICS Value_E);
const char *SDI_GetColorimetryName(SDI_COLORIMETRY Value_E);
const char *SDI_GetSignalPackingName(SDI_SIGNALPACKING Value_E);
