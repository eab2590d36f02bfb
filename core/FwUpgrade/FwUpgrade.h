#pragma once
// The board-independent half of board firmware maintenance, one per board
// object: checks an image against the board model, maps its identifier to
// a board firmware type, hands the payload to the board's own firmware
// operation and then sets the restart bits and the board state every
// process sees. Also answers the board-configuration and firmware
// information questions.
//
// Board firmware types: 0 FPGA, 1 ARM microcode, 2 SCP microcode, 3 second
// FPGA, 4 PCIe switch, 5 PCIe switch configuration; 6 names none.
//
// Thread class: thread-bound (the exported calls hold the library's and the
// board's locks); the progress callback runs on the calling thread.

#include <cstdint>

class CBoard;

struct ZEP_BRD_CONFIG_VALUE {
  uint32_t ConfigSet_UL;
  uint32_t Config_UL;
};

class CFwUpgrade {
public:
  enum : uint32_t {
    BRD_FW_FPGA_0 = 0,
    BRD_FW_ARM_MICROCODE = 1,
    BRD_FW_SCP_MICROCODE = 2,
    BRD_FW_FPGA_1 = 3,
    BRD_FW_SWITCH = 4,
    BRD_FW_SWITCH_CONFIG = 5,
    BRD_FW_NONE = 6,
  };

  explicit CFwUpgrade(CBoard &Board_X) : mBoard_X(Board_X) {}
  virtual ~CFwUpgrade() = default;
  CFwUpgrade(const CFwUpgrade &) = delete;
  CFwUpgrade &operator=(const CFwUpgrade &) = delete;

  uint32_t FirmwareUpgrade(uint8_t *pData_UB, uint32_t DataSize_UL, void (*pCompletionCallback)(unsigned int));
  // 1 when the image's identifier is one the board model takes.
  int CheckFwCompatibility(const uint8_t *pData_UB, uint32_t Size_UL);
  static uint32_t GetFwType(uint32_t FwId_UL);
  uint32_t GetBoardSet();
  uint32_t SetBoardConfig(ZEP_BRD_CONFIG_VALUE Config_X);
  uint32_t BrdConfigToSkelBrdModel(ZEP_BRD_CONFIG_VALUE Config_X);
  // The image file name of a type for a model; "" when there is none.
  static const char *GetFwName(uint32_t Type_UL, uint32_t Model_UL);
  uint32_t GetBoardConfigFWName(uint32_t Type_UL, ZEP_BRD_CONFIG_VALUE Config_X, const char **ppFileName_c,
                                uint32_t *pFileNameLength_UL);
  uint32_t GetBoardFirmwareInfo(uint32_t Type_UL, uint32_t *pVersion_UL, uint32_t *pRequestedVersion_UL,
                                const char **ppFileName_c, uint32_t *pFileNameLength_UL, int *pRestartNeeded_i,
                                int *pShutdownNeeded_i);

private:
  // Sets the restart bit of a written type and, when every version matches
  // (or its check is disabled), the ready state.
  uint32_t AfterUpgrade(uint32_t Type_UL);

  CBoard &mBoard_X;
};
