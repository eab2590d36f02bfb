// The test harness's forked child: a message to a child that has ended fails
// instead of ending the test process with SIGPIPE.

#include "support/ForkedChild.h"

#include <gtest/gtest.h>

TEST(ForkedChild, AMessageToAChildThatEndedFailsAndTheParentGoesOn) {
  ForkedChild child([](ForkedChild::Channel &) { return 3; });
  ASSERT_TRUE(child.Started());
  EXPECT_FALSE(child.Receive('S')) << "the child's end closed";
  EXPECT_EQ(3, child.Join());
  EXPECT_FALSE(child.Send('Q'));
  EXPECT_FALSE(child.Send('Q'));
}
