// Board firmware updates of the Quarl platforms whose driver interface takes
// the board's firmware-upgrade mutex ("/mutex-<driver>_DRVIF<n>-0") while
// another holder keeps it: every path (the register PROM, the flash zones,
// the ARM microcode, the system controller) fails with its text and writes
// nothing, and the same update goes through once the holder lets go. The
// zone path reads every chunk it writes back.

#include "ZephrinHD.h"
#include "Repository/Dbg/ErrorStack.h"
#include "core/Api/ZephrinHD_Internal.h"
#include "driver/SkelDrv/DrvIFCommon/BoardProtocol.h"
#include "driver/SkelDrv/DrvIFCommon/SkelDrvProtocol.h"
#include "sim/SimTestFixture.h"
#include "sim/control/SimControl.h"
#include "sim/control/SimFirmwareControl.h"
#include "sim/core/SimBoardStore.h"
#include "sim/models/QuarlF/SimQuarlF.h"
#include "support/FwImageMaker.h"
#include "support/HeldNamedMutex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace SkelDrvProtocol_NS;
using namespace BoardProtocol_NS;

namespace {

constexpr uint32_t NO_FLASH_TYPE = 0xFFFFFFFF;

struct UPDATE_CASE {
  const char *pBoards_c;
  const char *pDriver_c;
  uint32_t FlashTypeProperty_UL; // the board's flash-type property, or NO_FLASH_TYPE
  uint32_t FlashType_UL;
  uint32_t ImageId_UL; // an image the board's model takes
  uint32_t Region_UL;  // where the image lands on the first device
  uint32_t Offset_UL;
  const char *pLockText_c;
};

constexpr const char *LOCK_TEXT = "Failed to acquire firmware upgrade lock";
constexpr uint32_t PROM = SimBoardStore_NS::SIM_REGION_PROM;
constexpr uint32_t FLASH = SimBoardStore_NS::SIM_REGION_FLASH_0;
constexpr uint32_t ARM = SimBoardStore_NS::SIM_REGION_ARM_FLASH;
constexpr uint32_t PARTITION_1 = 0x1000000; // second PROM partition and second firmware zone

const UPDATE_CASE CASES[] = {
    {"quarla", "kavra-quarla", NO_FLASH_TYPE, 0, 20, PROM, 0x400000, LOCK_TEXT},
    {"quarla", "kavra-quarla", NO_FLASH_TYPE, 0, 47, ARM, 0, LOCK_TEXT},
    {"quarlk", "kavra-quarlk", NO_FLASH_TYPE, 0, 19, PROM, 0x400000, LOCK_TEXT},
    {"quarlk", "kavra-quarlk", NO_FLASH_TYPE, 0, 47, ARM, 0, LOCK_TEXT},
    {"quarlc", "kavra-quarlc", 368, 0, 24, PROM, PARTITION_1, LOCK_TEXT},
    {"quarlc", "kavra-quarlc", 368, 1, 24, FLASH, PARTITION_1, LOCK_TEXT},
    {"quarle", "kavra-quarle", 361, 0, 19, PROM, PARTITION_1, LOCK_TEXT},
    {"quarle", "kavra-quarle", 361, 17, 19, FLASH, PARTITION_1, LOCK_TEXT},
    {"quarlma", "kavra-quarlma", 369, 0, 19, PROM, PARTITION_1, LOCK_TEXT},
    {"quarlma", "kavra-quarlma", 369, 1, 19, FLASH, PARTITION_1, LOCK_TEXT},
    // The first FPGA of a two-device card, into its user zone.
    {"quarlf:model=100,quarlf:model=100,mbs", "kavra-quarlf", NO_FLASH_TYPE, 0, 64, FLASH, 0xFC0000,
     "Could not lock firmware upgrade mutex"},
};

std::vector<unsigned char> Image(uint32_t Id_UL, uint32_t Bytes_UL) {
  return FwImageMaker::Counting(Id_UL, 0x00070000, Bytes_UL, 11, 5);
}

// Whether the first device holds the image's payload where the case puts it.
bool Holds(const UPDATE_CASE &Case_X, const std::vector<unsigned char> &Image_X) {
  std::vector<unsigned char> Stored_X(Image_X.size() - FW_IMAGE_HEADER_SIZE);
  return SimControl_NS::PeekStore(std::string(Case_X.pDriver_c) + "0", Case_X.Region_UL, Case_X.Offset_UL,
                                  Stored_X.data(), static_cast<uint32_t>(Stored_X.size())) &&
         std::equal(Stored_X.begin(), Stored_X.end(), Image_X.begin() + FW_IMAGE_HEADER_SIZE);
}

uint32_t Update(std::vector<unsigned char> &Image_X) {
  return ZEP_BoardFirmwareUpdate(0, Image_X.data(), static_cast<uint32_t>(Image_X.size()), nullptr);
}

// Flash-access requests of one operation on the 4096 bytes from First_UL
// since the log was cleared.
size_t NorFlashRequests(uint32_t Operation_UL, uint32_t First_UL) {
  size_t Count = 0;
  for (const SimControl_NS::CSimRequestLogEntry &Entry_X : SimControl_NS::RequestLog())
    if (Entry_X.Code_UL == IOCTL_NOR_FLASH && Entry_X.pWord_UL[1] == Operation_UL &&
        Entry_X.pWord_UL[2] >= First_UL && Entry_X.pWord_UL[2] < First_UL + 4096)
      ++Count;
  return Count;
}

} // namespace

class QuarlUpgradeLock : public CSimTest {
protected:
  void SetUp() override { ASSERT_EQ(1, ZEPI_Create_ZephrinHD()); }
  void TearDown() override { ZEPI_Destroy_ZephrinHD(); }
  // A fresh library and board set for one case.
  void UseCase(const UPDATE_CASE &Case_X) {
    ZEPI_Destroy_ZephrinHD();
    mpNamespace_X.reset();
    ASSERT_NO_FATAL_FAILURE(UseBoards(Case_X.pBoards_c));
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    if (std::string(Case_X.pBoards_c).find("mbs") != std::string::npos) {
      ASSERT_TRUE(SimControl_NS::SetPCIeIdTable("kavra-mbs0", {SimQuarlF_NS::CardByte(0), SimQuarlF_NS::CARD_TAG}, 2));
    }
    if (Case_X.FlashTypeProperty_UL != NO_FLASH_TYPE) {
      ASSERT_TRUE(SimControl_NS::PokeProperty(std::string(Case_X.pDriver_c) + "0", Case_X.FlashTypeProperty_UL,
                                              Case_X.FlashType_UL));
    }
  }
};

TEST_F(QuarlUpgradeLock, AnUpdateWhoseLockIsHeldFailsOnEveryPath) {
  for (const UPDATE_CASE &Case_X : CASES) {
    SCOPED_TRACE(std::string(Case_X.pBoards_c) + " image " + std::to_string(Case_X.ImageId_UL) + " flash type " +
                 std::to_string(Case_X.FlashType_UL));
    ASSERT_NO_FATAL_FAILURE(UseCase(Case_X));
    // A short ARM image: the serial bootloader takes its time per byte.
    std::vector<unsigned char> Image_X = Image(Case_X.ImageId_UL, Case_X.Region_UL == ARM ? 64 : 4096);
    CHeldNamedMutex Holder_X("/mutex-" + std::string(Case_X.pDriver_c) + "_DRVIF0-0");
    ASSERT_TRUE(Holder_X.Held());
    EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), Holder_X.Call([&] { return Update(Image_X); }));
    char pText_c[4096] = {};
    ZEP_GetLastErrorMessage(pText_c, sizeof(pText_c));
    EXPECT_NE(nullptr, std::strstr(pText_c, Case_X.pLockText_c)) << pText_c;
    EXPECT_FALSE(Holds(Case_X, Image_X));

    Holder_X.Release();
    EXPECT_EQ(uint32_t(ZEPERR_NOERROR), Update(Image_X)) << Trelvane::Dbg::GetErrorMessage();
    EXPECT_TRUE(Holds(Case_X, Image_X));
  }
}

// What a zone update writes is read back chunk by chunk (4096 bytes: four
// chunks of 1024); a flash type of neither kind writes nothing.
TEST_F(QuarlUpgradeLock, ZoneUpdatesReadTheirChunksBackAndInvalidFlashTypesWriteNothing) {
  for (const UPDATE_CASE &Case_X : CASES) {
    if (Case_X.Region_UL != FLASH || Case_X.FlashTypeProperty_UL == NO_FLASH_TYPE)
      continue;
    SCOPED_TRACE(Case_X.pBoards_c);
    ASSERT_NO_FATAL_FAILURE(UseCase(Case_X));
    std::vector<unsigned char> Image_X = Image(Case_X.ImageId_UL, 4096);
    SimControl_NS::ClearRequestLog();
    ASSERT_EQ(uint32_t(ZEPERR_NOERROR), Update(Image_X)) << Trelvane::Dbg::GetErrorMessage();
    EXPECT_EQ(4u, NorFlashRequests(NOR_FLASH_OP_WRITE, Case_X.Offset_UL));
    EXPECT_EQ(4u, NorFlashRequests(NOR_FLASH_OP_READ, Case_X.Offset_UL));

    ASSERT_TRUE(SimControl_NS::PokeProperty(std::string(Case_X.pDriver_c) + "0", Case_X.FlashTypeProperty_UL, 2));
    ZEPI_Destroy_ZephrinHD();
    ASSERT_EQ(1, ZEPI_Create_ZephrinHD());
    SimControl_NS::ClearRequestLog();
    EXPECT_EQ(uint32_t(ZEPERR_OPERATIONFAILED), Update(Image_X));
    EXPECT_NE(std::string::npos, std::string(Trelvane::Dbg::GetErrorMessage()).find("Invalid Flash type"));
    EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_NOR_FLASH));
    EXPECT_EQ(0u, SimControl_NS::CountRequests(IOCTL_FW_PROM));
  }
}
