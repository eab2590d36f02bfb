// A plain program for the launcher test: opens each node given on the
// command line and reads its interface version with a raw request.

#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

using namespace SkelDrvProtocol_NS;

int main(int argc, char **argv) {
  int Failures_i = 0;
  for (int Index_i = 1; Index_i < argc; Index_i++) {
    std::string Path = std::string("/dev/") + argv[Index_i];
    int File_i = open(Path.c_str(), O_RDWR | O_CLOEXEC);
    if (File_i == -1) {
      std::perror(Path.c_str());
      Failures_i++;
      continue;
    }
    IOCTL_DRIVER_PROPERTY_PARAM Param_X = {16, DRVPROP_OP_GET, DRVPROP_INTERFACE_VERSION, 0};
    if (ioctl(File_i, IOCTL_DRIVER_PROPERTY, &Param_X) != 0 || Param_X.Value_UL != DRV_INTERFACE_VERSION) {
      std::fprintf(stderr, "%s: unexpected interface version %08x\n", Path.c_str(), Param_X.Value_UL);
      Failures_i++;
    }
    close(File_i);
  }
  // Without the simulator nothing of this exists.
  if (access("/dev/kavra-quarlk0", F_OK) == 0)
    std::fprintf(stderr, "note: a real /dev/kavra-quarlk0 exists\n");
  return Failures_i == 0 ? 0 : 1;
}
