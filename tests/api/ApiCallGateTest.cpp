// The library object is torn down only once the framed calls in flight have
// left: a call still inside keeps using the object after it was detached, and
// a call that arrives meanwhile waits, then finds the library gone.

#include "core/Api/Api.h"
#include "core/Api/ApiFrame.h"

#include "support/TestLatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

namespace Trelvane {
namespace Api {
ZEP_API_RECORD(TEST_UseLibrary, "v", "x")
} // namespace Api
} // namespace Trelvane

namespace {

CTestLatch *GL_pInside = nullptr;
CTestLatch *GL_pRelease = nullptr;

// Takes the library object, says it is inside, waits to be released, then
// uses the object it took (0 open boards: a use of freed memory otherwise).
uint32_t TEST_UseLibrary(uint32_t Wait) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(TEST_UseLibrary, Result_UL, (Wait), ())
  CApi *pApi = GL_pApi_O;
  if (!pApi) {
    Result_UL = ZEPERR_NOTINITIALIZED;
  } else {
    if (Wait) {
      GL_pInside->Open();
      GL_pRelease->Wait();
    }
    Result_UL = pApi->GetNbOpenBoards() == 0 ? ZEPERR_NOERROR : ZEPERR_INCOHERENTLIBSTATE;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

TEST(ApiCallGate, TeardownWaitsForTheCallsInsideAndHoldsBackNewOnes) {
  CTestLatch Inside, Release;
  GL_pInside = &Inside;
  GL_pRelease = &Release;
  ASSERT_EQ(1, CreateLibraryObject());
  ASSERT_EQ(ZEPERR_NOERROR, TEST_UseLibrary(0));

  auto Caller = std::async(std::launch::async, [] { return TEST_UseLibrary(1); });
  ASSERT_TRUE(Inside.Wait());
  auto Teardown = std::async(std::launch::async, [] { DestroyLibraryObject(); });
  // Detached at once, torn down only when the call inside has left.
  for (int n = 0; GL_pApi_O && n < 30000; ++n)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(nullptr, static_cast<CApi *>(GL_pApi_O));
  EXPECT_EQ(std::future_status::timeout, Teardown.wait_for(std::chrono::milliseconds(0)));
  // A call arriving now waits at the gate, then finds no library.
  auto Late = std::async(std::launch::async, [] { return TEST_UseLibrary(0); });
  Release.Open();
  EXPECT_EQ(ZEPERR_NOERROR, Caller.get());
  Teardown.get();
  EXPECT_EQ(ZEPERR_NOTINITIALIZED, Late.get());

  // The library can be made again afterwards.
  ASSERT_EQ(1, CreateLibraryObject());
  EXPECT_EQ(ZEPERR_NOERROR, TEST_UseLibrary(0));
  DestroyLibraryObject();
}

} // namespace
