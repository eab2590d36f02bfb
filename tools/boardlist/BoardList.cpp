// zephrinhd-boards: lists the boards the library finds, opening each one and
// printing its model. Uses the public interface only.
//
//   zephrinhd-boards              every board
//   zephrinhd-boards --index 2    board 2 only
//   zephrinhd-sim zephrinhd-boards   against the simulated boards

#include "ZephrinHD.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

namespace {

// The first line of the calling thread's error text: the cause.
std::string LastErrorLine() {
  char pText_c[2048];
  ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
  std::string Text(pText_c);
  while (!Text.empty() && Text.back() == '\n')
    Text.pop_back();
  size_t End_sz = Text.find('\n');
  return End_sz == std::string::npos ? Text : Text.substr(0, End_sz);
}

// One line per board: its model, or why it could not be opened.
bool PrintBoard(uint32_t Index_UL) {
  void *Handle = nullptr;
  uint32_t Result_UL = ZEP_OpenBoardHandle(Index_UL, &Handle, nullptr, 0);
  if (Result_UL != ZEPERR_NOERROR) {
    std::printf("board %u: not opened: %s: %s\n", Index_UL, ZEP_ERRORCODE_ToString(Result_UL),
                LastErrorLine().c_str());
    return false;
  }
  const char *pModel_c = ZEP_GetBoardModel(Index_UL);
  std::printf("board %u: %s\n", Index_UL, pModel_c ? pModel_c : "(model unknown)");
  // What the opened board says of itself; a value it cannot give is shown
  // with the reason.
  struct Item {
    const char *pName_c;
    uint32_t Id_UL;
    bool Capability_B;
  };
  static const Item Items_X[] = {
      {"board type", ZEP_CORE_BP_BOARD_TYPE, false},
      {"FPGA firmware", ZEP_CORE_BP_FIRMWARE_FPGA_VERSION, false},
      {"serial number", ZEP_CORE_BP_SERIALNUMBER_PART1_LSW, false},
      {"RX channels", ZEP_CORE_BP_NB_RXCHANNELS, false},
      {"TX channels", ZEP_CORE_BP_NB_TXCHANNELS, false},
      {"genlock circuits", ZEP_CORE_BOARD_CAP_GENLOCK, true},
      {"RX phase measure", ZEP_CORE_BOARD_CAP_RX_PHASE_MEASURE, true},
      {"time stamps", ZEP_CORE_BOARD_CAP_TIMESTAMP, true},
      {"LTC companion card", ZEP_CORE_BOARD_CAP_LTC_COMPANION_CARD, true},
      {"bypass relays", ZEP_CORE_BOARD_CAP_PASSIVE_LOOPBACK, true},
      {"HDMI monitoring", ZEP_CORE_BOARD_CAP_HDMI_MONITORING, true},
  };
  for (const Item &Item_X : Items_X) {
    uint32_t Value_UL = 0;
    uint32_t Status_UL = Item_X.Capability_B ? ZEP_GetBoardCapability(Handle, Item_X.Id_UL, &Value_UL)
                                             : ZEP_GetBoardProperty(Handle, Item_X.Id_UL, &Value_UL);
    if (Status_UL == ZEPERR_NOERROR)
      std::printf("  %s: %u (0x%08x)\n", Item_X.pName_c, Value_UL, Value_UL);
    else
      std::printf("  %s: %s\n", Item_X.pName_c, ZEP_ERRORCODE_ToString(Status_UL));
  }
  ZEP_CloseBoardHandle(Handle);
  return true;
}

} // namespace

int main(int argc, char **argv) {
  CLI::App App{"Lists the boards of this machine and their models"};
  int Index_i = -1;
  App.add_option("--index", Index_i, "Only this board")->check(CLI::NonNegativeNumber);
  CLI11_PARSE(App, argc, argv);

  uint32_t Version_UL = 0;
  uint32_t Count_UL = 0;
  uint32_t Result_UL = ZEP_GetApiInfo(&Version_UL, &Count_UL);
  if (Result_UL != ZEPERR_NOERROR) {
    std::fprintf(stderr, "Cannot count the boards: %s: %s\n", ZEP_ERRORCODE_ToString(Result_UL),
                 LastErrorLine().c_str());
    return 2;
  }
  std::printf("libzephrinhd API %08x: %u board%s\n", Version_UL, Count_UL, Count_UL == 1 ? "" : "s");
  if (Index_i >= 0) {
    if (static_cast<uint32_t>(Index_i) >= Count_UL) {
      std::fprintf(stderr, "No board %d\n", Index_i);
      return 2;
    }
    return PrintBoard(static_cast<uint32_t>(Index_i)) ? 0 : 1;
  }
  // The whole list is a report: a board that cannot be opened is listed with
  // its reason and does not make the listing fail; --index asks for one board
  // and fails when that board does not open.
  for (uint32_t i = 0; i < Count_UL; ++i)
    PrintBoard(i);
  return 0;
}
