// Opening a board while another process holds the firmware-upgrade mutex.
// Runs alone: while the mutex is held, every process on the machine sees an
// upgrade in progress.

#include "ZephrinHD.h"
#include "sim/control/SimControl.h"
#include "support/ForkedChild.h"
#include "support/UpgradeMutexHolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>

TEST(BoardUpgrade, AnotherProcessUpgradingRefusesOpens) {
  SimControl_NS::CSimNamespace Namespace("BoardUpgrade.AnotherProcessUpgradingRefusesOpens", "brennb:ifversion=1");
  ASSERT_TRUE(Namespace.IsValid()) << Namespace.Error();

  ForkedChild Child(HoldUpgradeMutex);
  ASSERT_TRUE(Child.Receive('L'));
  void *Handle = &Namespace;
  EXPECT_EQ(ZEPERR_FWUPDATEINPROGRESS, ZEP_OpenBoardHandle(0, &Handle, nullptr, 0));
  EXPECT_EQ(nullptr, Handle);
  // Counting is not refused.
  uint32_t Count_UL = 0;
  EXPECT_EQ(ZEPERR_NOERROR, ZEP_GetApiInfo(nullptr, &Count_UL));
  EXPECT_EQ(1u, Count_UL);
  Child.Send('Q');
  EXPECT_EQ(0, Child.Join());
  // The upgrade is over: the open goes on (to the driver's other version).
  EXPECT_EQ(ZEPERR_LIBRARYMISMATCH, ZEP_OpenBoardHandle(0, &Handle, nullptr, 0));
}
