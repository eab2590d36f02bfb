// Texts of any length through a core call that asks for a bigger buffer.

#include "wrapper/error.h"
#include "wrapper/helper_hidden.h"

#include "ZephrinHD.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Trelvane::Wrapper;

namespace {

// Behaves as the core's debug-text calls: the text only when it fits with
// its zero byte, else 42 and the size it needs.
struct Fetch {
  std::string text;
  uint32_t first_code = ZEPERR_BADSIZE;
  bool leave_size = false;
  std::vector<unsigned int> sizes;

  unsigned int operator()(void *, char *buffer, unsigned int *size) {
    sizes.push_back(*size);
    if (sizes.size() == 1 && first_code != ZEPERR_BADSIZE)
      return first_code;
    if (text.size() < *size) {
      std::memcpy(buffer, text.c_str(), text.size() + 1);
      return ZEPERR_NOERROR;
    }
    if (!leave_size)
      *size = static_cast<unsigned int>(text.size() + 1);
    return ZEPERR_BADSIZE;
  }
};

} // namespace

TEST(WrapperDebugInfoHelper, AsksTwiceAndKeepsTheTerminatingZero) {
  Fetch fetch;
  fetch.text = "abc";
  std::string text = get_debug_info_helper(std::ref(fetch), nullptr);
  EXPECT_EQ((std::vector<unsigned int>{0, 4}), fetch.sizes);
  EXPECT_EQ(std::string("abc\0", 4), text);
}

TEST(WrapperDebugInfoHelper, OtherFailuresAreNotRetried) {
  Fetch other;
  other.text = "abc";
  other.first_code = ZEPERR_INVALIDHANDLE;
  try {
    get_debug_info_helper(std::ref(other), nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const ApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), error.code);
    EXPECT_EQ(0u, error.message.find("Failed to get debug info (API error 8"));
  }
  EXPECT_EQ(1u, other.sizes.size());

  Fetch no_size;
  no_size.text = "abc";
  no_size.leave_size = true;
  try {
    get_debug_info_helper(std::ref(no_size), nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const UnrecoverableApiException &error) {
    EXPECT_EQ(uint32_t(ZEPERR_BADSIZE), error.code);
  }
  EXPECT_EQ(1u, no_size.sizes.size());
}
