// Shared memory between real processes: creation, sharing and removal.
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/DTFileMap.h"
#include "support/ForkedChild.h"
#include "support/ShmName.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int BLOCK_SIZE = 4096;

class DTFileMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Both are process-wide state, reset so that a message left by an earlier test is not read as
    // this one's.
    GL_DbgMask_UL = 0;
    Trelvane::Dbg::ClearErrorMessage();
  }

  // The segment behind the name still exists.
  bool SegmentExists() const {
    // ftok fails when the anchor file is missing, which counts as no segment. With size 0 and no
    // flags shmget only looks the key up, so asking never creates a segment. The 'A' has to match
    // the id the class derives its key with.
    key_t Key_X = ftok(mName.Path().c_str(), 'A');
    return Key_X != -1 && shmget(Key_X, 0, 0) != -1;
  }

  std::string ErrorTextAfterPrefix() const {
    std::string Text = Trelvane::Dbg::GetErrorMessage();
    // The text starts after the second "] ", so "[a] [b] text" yields "text". With fewer than two
    // such marks the whole message is returned.
    size_t At_sz = Text.find("] ", Text.find("] ") + 2);
    return At_sz == std::string::npos ? Text : Text.substr(At_sz + 2);
  }

  ShmName mName{"map"};
};

TEST_F(DTFileMapTest, SecondProcessOpensWhatTheFirstCreated) {
  DTFileMap Map;
  int Created_i = -1;
  ASSERT_EQ(0, Map.Init(BLOCK_SIZE, mName.Name(), &Created_i));
  EXPECT_EQ(1, Created_i);
  EXPECT_EQ(1, Map.IsValid());
  unsigned char *pBlock_c = nullptr;
  ASSERT_EQ(0u, Map.MapPointerOn(reinterpret_cast<void **>(&pBlock_c)));
  ASSERT_NE(nullptr, pBlock_c);
  // The pattern runs through all 256 byte values before it repeats, so an empty or shifted block
  // shows up in the child's comparison.
  for (int i = 0; i < BLOCK_SIZE; ++i)
    pBlock_c[i] = static_cast<unsigned char>(i * 7);

  // The child opens the segment on its own (a fork would inherit the mapping).
  ForkedChild Child([&](ForkedChild::Channel &Parent) {
    // This detaches the inherited mapping in the child only; the parent's pBlock_c stays attached
    // and is read again after the join.
    shmdt(pBlock_c);
    DTFileMap Other;
    int OtherCreated_i = -1;
    // Each failing step returns its own exit code, which Join hands to the parent, as the child's
    // own checks would not reach the parent's test result.
    if (Other.Init(BLOCK_SIZE, mName.Name(), &OtherCreated_i) != 0 || OtherCreated_i != 0)
      return 1;
    unsigned char *pOther_c = nullptr;
    if (Other.MapPointerOn(reinterpret_cast<void **>(&pOther_c)) != 0)
      return 2;
    for (int i = 0; i < BLOCK_SIZE; ++i)
      if (pOther_c[i] != static_cast<unsigned char>(i * 7))
        return 3;
    memcpy(pOther_c, "child", 5);
    Other.UnmapPointer(pOther_c);
    Other.Close();
    // Sent only after Close, so receiving it tells the parent that the child has let go of the
    // segment.
    Parent.Send('D');
    return 0;
  });
  EXPECT_TRUE(Child.Receive('D'));
  EXPECT_EQ(0, Child.Join());
  // The child's close left the segment to the process still attached.
  EXPECT_EQ(0, memcmp(pBlock_c, "child", 5));
  EXPECT_TRUE(SegmentExists());

  // A smaller request opens the same segment; a larger one is refused.
  DTFileMap Smaller;
  ASSERT_EQ(0, Smaller.Init(16, mName.Name(), &Created_i));
  EXPECT_EQ(0, Created_i);
  DTFileMap Larger;
  EXPECT_EQ(EINVAL, Larger.Init(2 * BLOCK_SIZE, mName.Name(), &Created_i));
  EXPECT_EQ(0, Larger.IsValid());
  EXPECT_EQ("FileMappingHandle::CreateFileMapping, (err=" + std::to_string(EINVAL) + ") for " + mName.Name() +
                "\n\n",
            ErrorTextAfterPrefix());

  // The mapping is dropped and both objects that opened the segment are closed before it is
  // expected to be gone.
  EXPECT_EQ(0u, Map.UnmapPointer(pBlock_c));
  Smaller.Close();
  Map.Close();
  EXPECT_EQ(0, Map.IsValid());
  EXPECT_FALSE(SegmentExists());

  // Everybody closed: the next Init starts over with a zero-filled block.
  DTFileMap Fresh;
  ASSERT_EQ(0, Fresh.Init(BLOCK_SIZE, mName.Name(), &Created_i));
  EXPECT_EQ(1, Created_i);
  ASSERT_EQ(0u, Fresh.MapPointerOn(reinterpret_cast<void **>(&pBlock_c)));
  // The old block held the i * 7 pattern, so zeros prove a new segment. ASSERT stops at the first
  // wrong byte instead of reporting thousands.
  for (int i = 0; i < BLOCK_SIZE; ++i)
    ASSERT_EQ(0, pBlock_c[i]) << "byte " << i;
  EXPECT_EQ(0u, Fresh.UnmapPointer(pBlock_c));
}

TEST_F(DTFileMapTest, AStaleSegmentTooSmallIsMadeAnewOnlyWhenNobodyIsAttached) {
  // A process that died (or an older library) left a smaller block behind.
  int Fd_i = open(mName.Path().c_str(), O_RDONLY | O_CREAT, 0666);
  // ftok needs an existing file but no open descriptor, so the file can be closed at once.
  ASSERT_GE(Fd_i, 0);
  close(Fd_i);
  // IPC_EXCL makes the call fail if the key is already in use, so the 16-byte segment is certain
  // to be this test's own.
  int Stale_i = shmget(ftok(mName.Path().c_str(), 'A'), 16, IPC_CREAT | IPC_EXCL | 0666);
  ASSERT_NE(-1, Stale_i);

  // While somebody is attached, the larger request is refused and nothing removed.
  void *pHeld = shmat(Stale_i, nullptr, 0);
  ASSERT_NE(reinterpret_cast<void *>(-1), pHeld);
  DTFileMap Refused;
  EXPECT_EQ(EINVAL, Refused.Init(BLOCK_SIZE, mName.Name(), nullptr));
  EXPECT_TRUE(SegmentExists());
  // Detaching drops the last attachment, which is what lets the same request succeed below.
  shmdt(pHeld);

  DTFileMap Map;
  int Created_i = -1;
  ASSERT_EQ(0, Map.Init(BLOCK_SIZE, mName.Name(), &Created_i));
  EXPECT_EQ(1, Created_i);
  shmid_ds Info_X;
  ASSERT_EQ(0, shmctl(shmget(ftok(mName.Path().c_str(), 'A'), 0, 0), IPC_STAT, &Info_X));
  // A size of 4096 instead of 16 shows that the stale segment was replaced, not reopened.
  EXPECT_EQ(static_cast<size_t>(BLOCK_SIZE), Info_X.shm_segsz);
  Map.Close();
  EXPECT_FALSE(SegmentExists());
}

TEST_F(DTFileMapTest, AnchorFileIsCreatedForEveryUser) {
  // Under this mask a file created with 0666 would end up as 0600, so the mode has to be set
  // regardless of the caller's umask.
  mode_t Saved_X = umask(077);
  DTFileMap Map;
  int Error_i = Map.Init(BLOCK_SIZE, mName.Name(), nullptr);
  // The mask is process-wide and a failing ASSERT leaves the function, so it is restored before
  // the result of Init is checked.
  umask(Saved_X);
  ASSERT_EQ(0, Error_i);
  struct stat Stat_X;
  ASSERT_EQ(0, stat(mName.Path().c_str(), &Stat_X));
  EXPECT_EQ(0666u, Stat_X.st_mode & 0777);
  shmid_ds Info_X;
  int Id_i = shmget(ftok(mName.Path().c_str(), 'A'), 0, 0);
  ASSERT_NE(-1, Id_i);
  ASSERT_EQ(0, shmctl(Id_i, IPC_STAT, &Info_X));
  EXPECT_EQ(0666u, Info_X.shm_perm.mode & 0777);
  EXPECT_EQ(static_cast<size_t>(BLOCK_SIZE), Info_X.shm_segsz);
}

TEST_F(DTFileMapTest, FailuresAreReported) {
  DTFileMap Map;
  std::string TooLong(42, 'k');
  EXPECT_EQ(ENAMETOOLONG, Map.Init(BLOCK_SIZE, TooLong.c_str(), nullptr));
  EXPECT_EQ("Error on ft_ok for key " + TooLong + " (err=" + std::to_string(ENAMETOOLONG) + ")\n\n",
            ErrorTextAfterPrefix());

  Trelvane::Dbg::ClearErrorMessage();
  // Preset to a non-null address, so the null check below proves that a failed mapping clears the
  // caller's pointer.
  void *pPointer = &Map;
  EXPECT_EQ(DTFileMap::DTFILEMAP_FAILED, Map.MapPointerOn(&pPointer));
  EXPECT_EQ(nullptr, pPointer);
  EXPECT_EQ("DTFileMap::MapPointerOn, err to map on pointer (errno=" + std::to_string(EINVAL) + ")\n\n",
            ErrorTextAfterPrefix());

  Trelvane::Dbg::ClearErrorMessage();
  // The address of Map is no attached segment, so shmdt fails with EINVAL. Its -1 appears in the
  // message as the unsigned 32-bit value 4294967295.
  EXPECT_EQ(DTFileMap::DTFILEMAP_FAILED, Map.UnmapPointer(&Map));
  EXPECT_EQ("shmdt returns 4294967295 (errno=" + std::to_string(EINVAL) + ")\n\n", ErrorTextAfterPrefix());
}

} // namespace
