#pragma once
// Writes an image into the flash of the PCIe switch (MRPC command 5,
// download sub-command, blocks of at most 1000 bytes, the new image left
// inactive) and reads the flash back to check it (command 31). After each
// block but the last the switch's download status paces the next one; the
// last block is followed by a wait for "download completed". Progress runs
// 0 to 50 during the download and 50 to 100 during the check.
//
// Results are 1 (success) or 0 (failure); the reasons go to the state
// listeners only. Thread class: thread-bound.

#include "driver/Gateway/DrvIFGateway/GatewayDrvProtocol.h"

#include <cstdint>
#include <string>
#include <vector>

class MRPC_Accessor;
class CNotifierManager;
class CSplitBuffer;

struct MRPC_INPUT_DATA_FIRMWARE_UPGRADER {
  uint32_t SubCommand_UL; // sub-command in bits 0-7, activation option in bits 8-15
  uint32_t Offset_UL;     // of the block in the image
  uint32_t TotalLength_UL;
  uint32_t Length_UL; // of the block
};
struct MRPC_INPUT_DATA_READ_FLASH {
  uint32_t Address_UL;
  uint32_t Length_UL;
};
// {download status, background process status}.
struct MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES {
  uint32_t Download_UL;
  uint32_t Background_UL;
  bool operator==(const MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES &Other_X) const {
    return Download_UL == Other_X.Download_UL && Background_UL == Other_X.Background_UL;
  }
};

class MRPC_Flash_Accessor {
public:
  enum : uint32_t {
    STATUS_TIMEOUT_S = 10,
    POLL_PERIOD_MS = 5,
    FLASH_READ_COMMAND = 31,
    // Statuses that could not be obtained: outside both tables.
    UNKNOWN_DOWNLOAD_STATUS = 15,
    UNKNOWN_BACKGROUND_STATUS = 5,
  };

  MRPC_Flash_Accessor(MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X);

  static uint32_t MaxNumberOfFirmwareUpgraderPayloadBytes() { return GatewayDrvProtocol_NS::MRPC_FW_MAX_BLOCK_BYTES; }
  // A new copy of the download header (16 bytes) or of the flash read input
  // (8 bytes) and its size in bytes; 0 when an output is null.
  static int GetMrpcInputDataWriteFw(const MRPC_INPUT_DATA_FIRMWARE_UPGRADER &Header_X,
                                     std::vector<uint32_t> *pOut_UL, uint16_t *pSize_UW);
  static int GetMrpcInputDataReadFw(const MRPC_INPUT_DATA_READ_FLASH &Record_X, std::vector<uint32_t> *pOut_UL,
                                    uint16_t *pSize_UW);
  // Header and block, zero-padded to whole words, to the input region (the
  // command is not started).
  int WriteFlashSubBuffer(const MRPC_INPUT_DATA_FIRMWARE_UPGRADER &Header_X, uint16_t Length_UW,
                          const uint8_t *pData_UB);
  // Length_UW bytes of flash at the record's address; the length must be a
  // multiple of 4.
  int ReadFlashSubBuffer(const MRPC_INPUT_DATA_READ_FLASH &Record_X, uint16_t Length_UW, uint8_t *pOut_UB);
  MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES GetOutputStatuses();
  int WaitForStatuses(const std::vector<MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES> &Wanted_X);
  int WriteFlash(CSplitBuffer &Image_X);
  int CheckFlash(CSplitBuffer &Image_X, uint32_t Address_UL);
  int Read(CSplitBuffer &) { return 1; }

  static const char *CommandStatusToString(uint32_t Status_UL);
  static const char *DownloadStatusToString(uint32_t Status_UL);
  static const char *BackgroundProcessStatusToString(uint32_t Status_UL);
  static std::string OutputStatusesToString(const MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES &Statuses_X);
  static uint32_t InterpreteCommandStatus(uint32_t Status_UL) { return Status_UL; }

private:
  int Download(CSplitBuffer &Image_X);

  uint32_t mTimeout_UL = STATUS_TIMEOUT_S;
  CNotifierManager &mNotifier_X;
  MRPC_Accessor &mMrpc_X;
};
