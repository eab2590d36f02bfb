/*
 * Compares and orders driver descriptions, with the driver name as the leading key.
 */
#include "driver/SkelDrv/DrvIFCommon/DriverDescription.h"

#include <cstring>

namespace {
// Null names order before any text and equal each other.
int CompareNames(const char *pA_c, const char *pB_c) {
  // Keeps null away from strcmp: null against a text gives 0 - 1 = -1, two nulls give 0.
  if (pA_c == nullptr || pB_c == nullptr)
    return (pA_c != nullptr) - (pB_c != nullptr);
  return std::strcmp(pA_c, pB_c);
}
} // namespace

CDriverDescription::CDriverDescription(const char *pDriverName_c, uint32_t InterfaceVersion_UL,
                                       uint32_t ModelNumber_UL, const char *pDeviceName_c)
    : mpDriverName_c(pDriverName_c), mInterfaceVersion_UL(InterfaceVersion_UL),
      mModelNumber_UL(ModelNumber_UL), mpDeviceName_c(pDeviceName_c) {}

bool CDriverDescription::operator==(const CDriverDescription &Other_X) const {
  return CompareNames(mpDriverName_c, Other_X.mpDriverName_c) == 0;
}

// Finer than operator==: two entries with the same name but models 1 and 2 are equal there, yet
// ordered here, so a sorted container keeps both.
bool CDriverDescription::operator<(const CDriverDescription &Other_X) const {
  int Cmp_i = CompareNames(mpDriverName_c, Other_X.mpDriverName_c);
  if (Cmp_i != 0)
    return Cmp_i < 0;
  if (mModelNumber_UL != Other_X.mModelNumber_UL)
    return mModelNumber_UL < Other_X.mModelNumber_UL;
  return mInterfaceVersion_UL < Other_X.mInterfaceVersion_UL;
}
