/*
 * Sends a switch image to flash block by block and reads it back for comparison, both through the
 * MRPC accessor's input, command and output regions. WriteFlash wraps Download, which puts each
 * block behind its header, starts the command and polls GetOutputStatuses until the switch can
 * take more. CheckFlash walks the same split buffer with ReadFlashSubBuffer, from a flash address
 * that the caller supplies. The waits compare the download status and the background status as a
 * pair, so both have to fit before the code goes on.
 */
#include "driver/Gateway/DrvIFGateway/MRPC_Flash_Accessor.h"
#include "driver/Gateway/DrvIFGateway/MRPC_Accessor.h"
#include "driver/Gateway/DrvIFGateway/SplitBuffer.h"
#include "driver/Repository/DrvIF/Misc/NotifierManager.h"
#include "Repository/OS/OsServices.h"

#include <algorithm>
#include <cstring>

using namespace GatewayDrvProtocol_NS;

namespace {
// Stands for a status query that failed. The values lie outside the status tables below, so a wait
// takes them as a state not yet reached and polls again until its limit.
const MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES UNKNOWN_STATUSES = {MRPC_Flash_Accessor::UNKNOWN_DOWNLOAD_STATUS,
                                                                 MRPC_Flash_Accessor::UNKNOWN_BACKGROUND_STATUS};
} // namespace

MRPC_Flash_Accessor::MRPC_Flash_Accessor(MRPC_Accessor &Mrpc_X, CNotifierManager &Notifier_X)
    : mNotifier_X(Notifier_X), mMrpc_X(Mrpc_X) {}

const char *MRPC_Flash_Accessor::CommandStatusToString(uint32_t Status_UL) {
  switch (Status_UL) {
  case MRPC_FW_CMD_SUCCESS: return "Command successful";
  case MRPC_FW_CMD_NO_HANDLER_THREAD: return "No available MRPC handler thread";
  case MRPC_FW_CMD_HANDLER_NOT_IDLE: return "The handler thread is not idle";
  case MRPC_FW_CMD_NO_BACKGROUND_THREAD: return "No background thread run for the command";
  case MRPC_FW_CMD_SUBCOMMAND_INCORRECT: return "Subcommand is incorrect";
  case MRPC_FW_CMD_COMMAND_INCORRECT: return "Command is incorrect";
  case MRPC_FW_CMD_INPUT_INCORRECT: return "Input parameter is incorrect";
  case MRPC_FW_CMD_FW_STATE_INCORRECT: return "FW state is incorrect";
  case MRPC_FW_CMD_FLASH_LAYOUT_INCORRECT: return "Flash layout in partition map is not correct";
  case MRPC_FW_CMD_PARTITION_MAP_INCORRECT: return "Partition map is not correct";
  default: return "Unknown command status";
  }
}

const char *MRPC_Flash_Accessor::DownloadStatusToString(uint32_t Status_UL) {
  switch (Status_UL) {
  case 0: return "Ready for download";
  case 1: return "Download in progress, no error";
  case 2: return "Error - Image header incorrect";
  case 3: return "Error - Packet offset incorrect";
  case 4: return "Error - Image CRC incorrect";
  case 5: return "Error - Mismatch between the image length sent and the length of the download header";
  case 6: return "Error - Hardware errors, such as wrong packet CRC from Switchtec";
  case 7: return "Success - Download completed and new image is activated";
  case 8:
    return "Success - New firmware image has been downloaded successful, if Image Activation Option = 1, the new "
           "image needs to be toggled to active.";
  case 9:
    return "Success - New configuration image has been downloaded successful, if Image Activation Option = 1, the "
           "new image needs to be toggled to active.";
  case 14: return "Failed - Download timeout. ";
  default: return "Unknown Download Status";
  }
}

const char *MRPC_Flash_Accessor::BackgroundProcessStatusToString(uint32_t Status_UL) {
  switch (Status_UL) {
  case 0: return "Background thread is idle";
  case 1: return "Background thread is burning the data packet into flash";
  case 2: return "Background thread has burned the data packet into flash";
  case 4: return "Error in burning to fash";
  default: return "Unknown Background Process status";
  }
}

std::string MRPC_Flash_Accessor::OutputStatusesToString(const MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES &Statuses_X) {
  return std::string(DownloadStatusToString(Statuses_X.Download_UL)) + ". " +
         BackgroundProcessStatusToString(Statuses_X.Background_UL) + ". ";
}

int MRPC_Flash_Accessor::GetMrpcInputDataWriteFw(const MRPC_INPUT_DATA_FIRMWARE_UPGRADER &Header_X,
                                                 std::vector<uint32_t> *pOut_UL, uint16_t *pSize_UW) {
  // The size pointer is tested before the copy, so a null one leaves the word vector unchanged.
  if (pSize_UW == nullptr || !CopyMrpcInputRecord(Header_X, pOut_UL))
    return 0;
  *pSize_UW = sizeof(Header_X);
  return 1;
}

int MRPC_Flash_Accessor::GetMrpcInputDataReadFw(const MRPC_INPUT_DATA_READ_FLASH &Record_X,
                                                std::vector<uint32_t> *pOut_UL, uint16_t *pSize_UW) {
  if (pSize_UW == nullptr || !CopyMrpcInputRecord(Record_X, pOut_UL))
    return 0;
  *pSize_UW = sizeof(Record_X);
  return 1;
}

int MRPC_Flash_Accessor::WriteFlashSubBuffer(const MRPC_INPUT_DATA_FIRMWARE_UPGRADER &Header_X, uint16_t Length_UW,
                                             const uint8_t *pData_UB) {
  // A null pointer is accepted for an empty block, which then sends the header alone.
  if (pData_UB == nullptr && Length_UW != 0)
    return 0;
  std::vector<uint32_t> Words_UL;
  uint16_t HeaderBytes_UW = 0;
  if (!GetMrpcInputDataWriteFw(Header_X, &Words_UL, &HeaderBytes_UW))
    return 0;
  // Rounds up to whole words and fills the new ones with zero: a 16-byte header and a 10-byte
  // block give (16 + 10 + 3) / 4 = 7 words, the last two bytes being padding. It has to come
  // before the copy, which needs the room.
  Words_UL.resize((HeaderBytes_UW + Length_UW + 3) / 4, 0);
  if (Length_UW != 0)
    std::memcpy(reinterpret_cast<uint8_t *>(Words_UL.data()) + HeaderBytes_UW, pData_UB, Length_UW);
  return mMrpc_X.WriteInput(Words_UL.data(), static_cast<uint32_t>(Words_UL.size()));
}

int MRPC_Flash_Accessor::ReadFlashSubBuffer(const MRPC_INPUT_DATA_READ_FLASH &Record_X, uint16_t Length_UW,
                                            uint8_t *pOut_UB) {
  // The switch's output is read in whole words. A length of 10 would give only 10 / 4 = 2 words,
  // and the 10-byte copy at the end would run past them.
  if (Length_UW % 4 != 0) {
    mNotifier_X.NotifyState(std::string("ReadFlashSubBuffer") +
                            " -> Bad arg -> NumberOfBytes_UW % (sizeof(ULONG) != 0)");
    return 0;
  }
  // The output region holds at most 1024 bytes.
  if (pOut_UB == nullptr || Length_UW > MRPC_REGION_BYTES)
    return 0;
  std::vector<uint32_t> Input_UL;
  uint16_t InputBytes_UW = 0;
  // The request takes its length from Length_UW and not from the record, so the bytes asked for
  // and the words read back agree.
  if (!GetMrpcInputDataReadFw({Record_X.Address_UL, Length_UW}, &Input_UL, &InputBytes_UW))
    return 0;
  // The order matters: the first wait lets an earlier call finish, the input must be in place
  // before the command starts, and the output is read only after the second wait. A failed step
  // skips the rest.
  if (!mMrpc_X.WaitForStatusReady() || !mMrpc_X.WriteInput(Input_UL.data(), InputBytes_UW / 4u) ||
      !mMrpc_X.WriteIDCommand(FLASH_READ_COMMAND) || !mMrpc_X.WaitForStatusReady())
    return 0;
  std::vector<uint32_t> Words_UL(Length_UW / 4, 0);
  // The words land in a local vector first, so pOut_UB is written only when the whole read
  // succeeded and needs no 32-bit alignment.
  int Result_i = mMrpc_X.ReadOutput(static_cast<uint32_t>(Words_UL.size()), Words_UL.data());
  if (Result_i && Length_UW != 0)
    std::memcpy(pOut_UB, Words_UL.data(), Length_UW);
  return Result_i;
}

MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES MRPC_Flash_Accessor::GetOutputStatuses() {
  // The query goes through the same input region and command as the blocks, told apart by its
  // sub-command. The leading wait therefore lets a running download call end before its input is
  // overwritten.
  if (!mMrpc_X.WaitForStatusReady() || !mMrpc_X.WriteInput(static_cast<uint32_t>(MRPC_FW_SUB_DOWNLOAD_STATUS)) ||
      !mMrpc_X.WriteIDCommand(MRPC_CMD_FW_DOWNLOAD) || !mMrpc_X.WaitForStatusReady())
    return UNKNOWN_STATUSES;
  uint32_t Status_UL = mMrpc_X.GetCommandStatus();
  if (Status_UL != 0) {
    mNotifier_X.NotifyState(std::string("GetOutputStatuses") + "-> " + "Get Command Status ->  " +
                            CommandStatusToString(Status_UL));
    return UNKNOWN_STATUSES;
  }
  uint32_t Word_UL = 0;
  if (!mMrpc_X.ReadOutput(&Word_UL))
    return UNKNOWN_STATUSES;
  // The two statuses share one word, download in the low byte and background in the next: 0x0201
  // gives 1 (in progress) and 2 (burned).
  return {Word_UL & 0xFF, (Word_UL >> 8) & 0xFF};
}

int MRPC_Flash_Accessor::WaitForStatuses(const std::vector<MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES> &Wanted_X) {
  // Each poll is a complete switch call with waits of its own, and the limit is looked at only
  // between polls, so the wait can last longer than mTimeout_UL seconds.
  return WaitReportingState(mNotifier_X, "Recovering Download status", mTimeout_UL, [&](std::string *pLast) {
    MRPC_FIRMWARE_UPGRADER_OUTPUT_STATUSES Last_X = GetOutputStatuses();
    *pLast = "Statuses=" + OutputStatusesToString(Last_X);
    // A pair counts only when both values match. Other pairs, error statuses included, are polled
    // again until the limit.
    return std::find(Wanted_X.begin(), Wanted_X.end(), Last_X) != Wanted_X.end();
  });
}

// Listeners are told 50 after a failed download as well, so the result, not the progress, tells
// whether the image was written.
int MRPC_Flash_Accessor::WriteFlash(CSplitBuffer &Image_X) {
  int Result_i = Download(Image_X);
  // Every way out of the download ends at half way.
  mNotifier_X.NotifyProgression(50);
  return Result_i;
}

int MRPC_Flash_Accessor::Download(CSplitBuffer &Image_X) {
  // Tested before the first call, so a wrongly split image leaves the switch alone. The sizes in
  // the notice are hexadecimal: 1000 shows as 3e8.
  if (Image_X.GetSplitBufferSize() > MaxNumberOfFirmwareUpgraderPayloadBytes()) {
    mNotifier_X.NotifyState(std::string("Wrong buffer to write.") + "Max sub buffer size = " +
                            MRPC_Accessor::Hex(MaxNumberOfFirmwareUpgraderPayloadBytes()) + ". " +
                            "Sub buffer's sizes = " + MRPC_Accessor::Hex(Image_X.GetSplitBufferSize()) + ". ");
    return 0;
  }
  if (!mMrpc_X.WaitForStatusReady())
    return 0;
  // A download may start on a switch that is ready or that has completed an earlier one, but in
  // each case the background thread must be idle.
  if (!WaitForStatuses({{MRPC_DL_READY, MRPC_BG_IDLE},
                        {MRPC_DL_COMPLETED_ACTIVATED, MRPC_BG_IDLE},
                        {MRPC_DL_COMPLETED_FIRMWARE, MRPC_BG_IDLE},
                        {MRPC_DL_COMPLETED_CONFIGURATION, MRPC_BG_IDLE}}))
    return 0;
  const uint32_t N_UL = Image_X.NumberOfSubBuffers();
  const uint32_t Total_UL = Image_X.GetTotalBufferSize();
  // Offset and step move on only at the end of a round, so the error texts in between still name
  // the current block. Steps count from 1.
  uint32_t Offset_UL = 0;
  uint32_t Step_UL = 1;
  for (auto It = Image_X.Begin(); It != Image_X.End(); ++It) {
    // The total length is the same in each header while the offset grows by the blocks already
    // sent: 0, 1000, 2000 for blocks of 1000 bytes.
    MRPC_INPUT_DATA_FIRMWARE_UPGRADER Header_X{MRPC_FW_SUB_DOWNLOAD | MRPC_FW_ACTIVATION_OPTION << 8, Offset_UL,
                                               Total_UL, It->second};
    // Only fills the input region; the block is not taken until the command below starts the call.
    if (!WriteFlashSubBuffer(Header_X, static_cast<uint16_t>(It->second), It->first)) {
      mNotifier_X.NotifyState(std::string("WriteFlash") + " -> Error writing data at address " +
                              MRPC_Accessor::Hex(Offset_UL));
      return 0;
    }
    if (!mMrpc_X.WriteIDCommand(MRPC_CMD_FW_DOWNLOAD)) {
      mNotifier_X.NotifyState(std::string("WriteFlash") + " -> Error writing ID command " + "5");
      return 0;
    }
    // The last block leaves the loop before the pacing wait, because what follows it is a
    // completed state and not a request for more data.
    if (Step_UL >= N_UL)
      break;
    // The next block may overwrite the input region only when the switch is ready and idle, or has
    // burned the previous packet into flash.
    if (!WaitForStatuses({{MRPC_DL_READY, MRPC_BG_IDLE}, {MRPC_DL_IN_PROGRESS, MRPC_BG_BURNED}})) {
      mNotifier_X.NotifyState(std::string("WriteFlash") + " -> Error waiting for download status ready. ");
      return 0;
    }
    mNotifier_X.NotifyState("Upgrade switch --> Step " + std::to_string(Step_UL) + "/" + std::to_string(N_UL));
    // The download fills the lower half of the scale: with four blocks, steps 1 to 3 give 12, 25
    // and 37, and WriteFlash then reports 50.
    mNotifier_X.NotifyProgression(Step_UL * 100 / (2 * N_UL));
    Offset_UL += It->second;
    ++Step_UL;
  }
  // "Ready" is missing here, unlike in the first wait, since it would not show that this image has
  // been completed.
  return WaitForStatuses({{MRPC_DL_COMPLETED_ACTIVATED, MRPC_BG_IDLE},
                          {MRPC_DL_COMPLETED_FIRMWARE, MRPC_BG_IDLE},
                          {MRPC_DL_COMPLETED_CONFIGURATION, MRPC_BG_IDLE}});
}

// Address_UL has to be where the image was written. It advances through the flash in step with
// Position_UL, which advances through the local copy.
int MRPC_Flash_Accessor::CheckFlash(CSplitBuffer &Image_X, uint32_t Address_UL) {
  if (!mMrpc_X.WaitForStatusReady())
    return 0;
  std::vector<uint8_t> Read_UB(Image_X.GetTotalBufferSize(), 0);
  uint32_t Position_UL = 0;
  uint32_t Count_UL = 0;
  const uint32_t N_UL = Image_X.NumberOfSubBuffers();
  for (auto It = Image_X.Begin(); It != Image_X.End(); ++It) {
    uint8_t *pRead_UB = Read_UB.data() + Position_UL;
    // Each block's length must be a multiple of 4, or the read is refused and the check ends with
    // 0.
    if (!ReadFlashSubBuffer({Address_UL, It->second}, static_cast<uint16_t>(It->second), pRead_UB))
      return 0;
    // The first differing block ends the check, and the listeners get the expected bytes followed
    // by those read.
    if (std::memcmp(pRead_UB, It->first, It->second) != 0) {
      mNotifier_X.NotifyState("Error verifying data written!\n");
      std::vector<uint8_t> Expected_UB(It->first, It->first + It->second);
      mNotifier_X.NotifyBuffers(Expected_UB.data(), It->second, pRead_UB, It->second);
      return 0;
    }
    ++Count_UL;
    Address_UL += It->second;
    Position_UL += It->second;
    mNotifier_X.NotifyState("Reading switch's firmware --> Step " + std::to_string(Count_UL) + "/" +
                            std::to_string(N_UL));
    // The check fills the upper half of the scale: four blocks give 62, 75, 87 and 100.
    mNotifier_X.NotifyProgression(Count_UL * 100 / (2 * N_UL) + 50);
  }
  return 1;
}
