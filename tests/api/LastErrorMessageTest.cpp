// ZEP_GetLastErrorMessage through the public header and the shared library.
#include <ZephrinHD.h>

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A null buffer is itself a failure that lands in the error text, and the
// call does not empty the text first: each null call adds one line. (Each
// test runs in its own process, so its thread starts with an empty text.)
std::string MakeErrorText(int NbLines_i) {
  for (int i = 0; i < NbLines_i; ++i)
    ZEP_GetLastErrorMessage(nullptr, 16);
  std::vector<char> Whole(2048);
  ZEP_GetLastErrorMessage(Whole.data(), 2048);
  return Whole.data();
}

TEST(LastErrorMessage, NullBufferSizeLimitsAndCutText) {
  std::string Text = MakeErrorText(1);
  ASSERT_TRUE(std::regex_match(Text, std::regex(R"(\[ZEP_GetLastErrorMessage\] \[ZephrinHD_Core\.cpp:\d+\] pBuffer is NULL\n)")))
      << Text;

  // Size 0 writes nothing.
  char pGuard_c[8];
  std::memset(pGuard_c, 'G', sizeof(pGuard_c));
  ZEP_GetLastErrorMessage(pGuard_c, 0);
  EXPECT_EQ(std::string(pGuard_c, sizeof(pGuard_c)), "GGGGGGGG");

  // A text longer than Size - 1 arrives cut to Size characters, unterminated;
  // nothing past Size is touched.
  ZEP_GetLastErrorMessage(pGuard_c, 5);
  EXPECT_EQ(std::string(pGuard_c, sizeof(pGuard_c)), Text.substr(0, 5) + "GGG");

  // Exactly the text's room: whole and terminated.
  std::vector<char> Exact(Text.size() + 1, 'G');
  ZEP_GetLastErrorMessage(Exact.data(), static_cast<unsigned int>(Exact.size()));
  EXPECT_STREQ(Exact.data(), Text.c_str());

  // Larger than 2,048: every byte zeroed, the text copied.
  std::vector<char> Large(5000, 'G');
  ZEP_GetLastErrorMessage(Large.data(), static_cast<unsigned int>(Large.size()));
  EXPECT_STREQ(Large.data(), Text.c_str());
  for (size_t i = Text.size(); i < Large.size(); ++i)
    ASSERT_EQ(Large[i], '\0') << i;
}

TEST(LastErrorMessage, FullTextFitsA2048ByteBuffer) {
  // Far more lines than the text holds: it stays cut at 2,047 characters.
  std::string Text = MakeErrorText(60);
  EXPECT_EQ(Text.size(), 2047u);
  std::vector<char> Large(3000, 'G');
  ZEP_GetLastErrorMessage(Large.data(), static_cast<unsigned int>(Large.size()));
  EXPECT_EQ(std::string(Large.data()), Text);
}

TEST(LastErrorMessage, TextsStayPerThread) {
  std::string Mine = MakeErrorText(2);
  std::string Theirs;
  std::thread Other([&] { Theirs = MakeErrorText(0); });
  Other.join();
  EXPECT_EQ(Theirs, "");
  std::vector<char> Buffer(2048);
  ZEP_GetLastErrorMessage(Buffer.data(), 2048);
  EXPECT_EQ(std::string(Buffer.data()), Mine);
}

} // namespace
