#pragma once
// The kernel driver that serves a board platform: the name of its device
// nodes, the interface version the library expects, the platform's model
// number within its driver family, and a device name.

#include <cstdint>

class CDriverDescription {
public:
  CDriverDescription() = default;
  // The texts are static literals of the board classes: stored, never copied.
  CDriverDescription(const char *pDriverName_c, uint32_t InterfaceVersion_UL,
                     uint32_t ModelNumber_UL, const char *pDeviceName_c);

  // Equal when the driver names are equal as text; other fields are ignored.
  bool operator==(const CDriverDescription &Other_X) const;
  bool operator!=(const CDriverDescription &Other_X) const { return !(*this == Other_X); }
  // Driver name as text, then model number, then interface version.
  bool operator<(const CDriverDescription &Other_X) const;

  const char *mpDriverName_c = nullptr;
  uint32_t mInterfaceVersion_UL = 0;
  uint32_t mModelNumber_UL = 0;
  const char *mpDeviceName_c = nullptr;
};
