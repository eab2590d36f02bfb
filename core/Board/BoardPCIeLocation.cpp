// Where a board sits on the PCIe bus and which NUMA node serves it.

#include "core/Board/Board.h"
#include "Repository/Dbg/ErrorStack.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <regex>

namespace {

const char PCI_DEVICES_DIR[] = "/sys/bus/pci/devices/";

// The hexadecimal number of two characters, -1 when they are not one.
int HexPair(const char *pText_c) {
  char pPair_c[3] = {pText_c[0], pText_c[1], '\0'};
  char *pEnd_c = nullptr;
  long Value_l = std::strtol(pPair_c, &pEnd_c, 16);
  return pEnd_c == pPair_c + 2 ? static_cast<int>(Value_l) : -1;
}

} // namespace

int32_t CBoard::GetNUMANode(const char *pPCIeIdString_c) { ZEP_OPERATION; return GetNUMANodeFromDir(PCI_DEVICES_DIR, pPCIeIdString_c); }

std::string CBoard::FindPCIeFileSysPath(uint16_t Bus_UW) { ZEP_OPERATION; return FindPCIeFileSysPathInDir(PCI_DEVICES_DIR, Bus_UW); }

int32_t CBoard::GetNUMANodeFromDir(const char *pDevicesDir_c, const char *pPCIeIdString_c) {
  ZEP_HELPER;
  if (!pPCIeIdString_c)
    return -1;
  size_t Length_sz = strnlen(pPCIeIdString_c, BOARD_SHAREDINFO_PCIE_ID_SIZE);
  if (Length_sz < 5)
    return -1;
  // "..-pp-rr": the bus is pp + 1 + rr (rr is relative to pp).
  int Preceding_i = HexPair(pPCIeIdString_c + Length_sz - 5);
  int Relative_i = HexPair(pPCIeIdString_c + Length_sz - 2);
  if (Preceding_i < 0 || Relative_i < 0)
    return -1;
  uint16_t Bus_UW = static_cast<uint16_t>(Preceding_i + 1 + Relative_i);
  std::string Path = FindPCIeFileSysPathInDir(pDevicesDir_c, Bus_UW);
  if (Path.empty())
    return -1;
  std::ifstream File(Path);
  std::string Line;
  if (!File || !std::getline(File, Line))
    return -1;
  return static_cast<int32_t>(std::strtol(Line.c_str(), nullptr, 10));
}

std::string CBoard::FindPCIeFileSysPathInDir(const char *pDevicesDir_c, uint16_t Bus_UW) {
  // The search's lines name it, whichever lookup runs it.
  ZEP_REPORT_AS("FindPCIeFileSysPath");
  char pBus_c[8];
  // Two digits: a bus number above 0xff matches no entry.
  std::snprintf(pBus_c, sizeof(pBus_c), "%02x", static_cast<unsigned int>(Bus_UW));
  std::regex Pattern(std::string("^[\\da-fA-F]{4}:") + pBus_c + ":[\\da-fA-F]{2}\\.[\\d]$", std::regex::ECMAScript);
  DIR *pDir_X = opendir(pDevicesDir_c);
  if (!pDir_X) {
    ZEP_ERROR("Could not open PCI device directory: %s", pDevicesDir_c);
    return std::string();
  }
  std::string Found;
  while (dirent *pEntry_X = readdir(pDir_X)) {
    if (std::regex_match(pEntry_X->d_name, Pattern)) {
      Found = std::string(pDevicesDir_c) + pEntry_X->d_name + "/numa_node";
      break;
    }
  }
  closedir(pDir_X);
  return Found;
}
