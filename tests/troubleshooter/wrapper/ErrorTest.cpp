// Error codes become exceptions: the recoverable set, the message, the
// detail text, and code 0 as a plain return.

#include "wrapper/error.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Trelvane::Wrapper;

namespace {

// Checks how core error codes turn into exceptions, mostly by calling api_error_to_exception with
// a reader from fixed_detail in place of the core's error text. The set below is the expected list
// of recoverable codes, held apart from the wrapper so that both the class thrown and
// is_recoverable_error are compared with it. The call counter shows whether the detail text was
// read.
const std::set<uint32_t> kRecoverable = {2,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
                                         23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 41, 45, 50, 58, 59, 60, 63, 64};

// The text is copied into the reader, but the counter is held by pointer and must outlive it.
// std::string::copy adds no zero byte, so at most size - 1 characters are written and the
// zero-filled buffer supplies the end.
ErrorTextReader fixed_detail(const std::string &text, int *calls) {
  return [text, calls](char *buffer, unsigned int size) {
    ++*calls;
    EXPECT_EQ(2048u, size);
    for (unsigned int i = 0; i < size; ++i)
      EXPECT_EQ('\0', buffer[i]) << "the buffer is handed over zero-filled";
    text.copy(buffer, size - 1);
  };
}

} // namespace

TEST(WrapperError, EveryCodeThrowsItsClassWithCodeMessageAndDetail) {
  std::vector<uint32_t> codes;
  // The range runs past 64, the highest recoverable code, and the two values added after it are
  // the largest signed number and the one that reads as -1.
  for (uint32_t code = 1; code <= 70; ++code)
    codes.push_back(code);
  codes.push_back(0x7FFFFFFF);
  codes.push_back(0xFFFFFFFF);
  for (uint32_t code : codes) {
    SCOPED_TRACE(code);
    int calls = 0;
    try {
      api_error_to_exception(code, "Failed to do it", fixed_detail("the core's reason", &calls));
      ADD_FAILURE() << "no exception";
    } catch (const RecoverableApiException &error) {
      // Which handler runs shows the class thrown; the set then says whether that class was right
      // for the code.
      EXPECT_TRUE(kRecoverable.count(code));
      EXPECT_EQ(code, error.code);
      EXPECT_EQ("the core's reason", error.detail);
    } catch (const UnrecoverableApiException &error) {
      EXPECT_FALSE(kRecoverable.count(code));
      EXPECT_EQ(code, error.code);
      EXPECT_EQ("the core's reason", error.detail);
    }
    EXPECT_EQ(1, calls);
    EXPECT_EQ(kRecoverable.count(code) == 1, is_recoverable_error(code));
  }
}

TEST(WrapperError, MessageIsContextSignedCodeAndTheCodesText) {
  // The code is printed as signed, so 0xFFFFFFFF appears as -1. An empty context still leaves the
  // space before the bracket, as the last case shows.
  struct Case {
    uint32_t code;
    std::string context;
    std::string message;
  } cases[] = {
      {8, "Failed to open board handle",
       std::string("Failed to open board handle (API error 8 --> ") + ZEP_ERRORCODE_ToPrettyString(8) + ")"},
      {42, "Failed to get debug info",
       std::string("Failed to get debug info (API error 42 --> ") + ZEP_ERRORCODE_ToPrettyString(42) + ")"},
      {70, "Failed to x", "Failed to x (API error 70 --> NB_ZEP_ERRORCODES)"},
      {0xFFFFFFFF, "Failed to x", "Failed to x (API error -1 --> NB_ZEP_ERRORCODES)"},
      {5, "", std::string(" (API error 5 --> ") + ZEP_ERRORCODE_ToPrettyString(5) + ")"},
  };
  for (const Case &one : cases) {
    int calls = 0;
    try {
      api_error_to_exception(one.code, one.context, fixed_detail("", &calls));
      ADD_FAILURE() << "no exception for " << one.code;
    } catch (const ApiException &error) {
      EXPECT_EQ(one.message, error.message);
      EXPECT_STREQ(one.message.c_str(), error.what());
      EXPECT_EQ("", error.detail);
    }
  }
  EXPECT_NE(std::string("NB_ZEP_ERRORCODES"), ZEP_ERRORCODE_ToPrettyString(8)) << "a named code has its own text";
}

TEST(WrapperError, CodeZeroReturnsWithoutReadingTheErrorText) {
  int calls = 0;
  EXPECT_NO_THROW(api_error_to_exception(ZEPERR_NOERROR, "Failed to x", fixed_detail("x", &calls)));
  EXPECT_EQ(0, calls);
}

TEST(WrapperError, DetailIsTheCoreTextOfTheFailingThread) {
  uint32_t value = 0;
  uint32_t code = ZEP_GetBoardProperty(nullptr, ZEP_CORE_BP_REF_COUNT, &value);
  ASSERT_EQ(uint32_t(ZEPERR_INVALIDHANDLE), code);
  char expected[2048] = {};
  // Reading the text here must not use it up: the exception made below, without a reader of its
  // own, has to find the same text again.
  ZEP_GetLastErrorMessage(expected, sizeof expected);
  ASSERT_STRNE("", expected);
  try {
    api_error_to_exception(code, "Failed to get property ZEP_CORE_BP_REF_COUNT");
    ADD_FAILURE() << "no exception";
  } catch (const RecoverableApiException &error) {
    EXPECT_EQ(std::string(expected), error.detail);
  }
}

TEST(WrapperError, UnavailableResourceIsCodeFiveWithoutDetailAndCaughtAsApiException) {
  try {
    throw UnavailableResource("Keyer at index 0 does not exist");
  } catch (const ApiException &error) {
    EXPECT_EQ(5u, error.code);
    EXPECT_EQ("", error.detail);
    EXPECT_STREQ("Keyer at index 0 does not exist", error.what());
    // The class differs although the code is 5 in both cases: a missing resource is not
    // recoverable, while a 5 from the core is.
    EXPECT_EQ(nullptr, dynamic_cast<const RecoverableApiException *>(&error));
  }
  // The same code from the core is a recoverable failure.
  int calls = 0;
  EXPECT_THROW(api_error_to_exception(5, "Failed to x", fixed_detail("", &calls)), RecoverableApiException);
}
