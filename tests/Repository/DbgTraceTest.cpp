// Debug mask, trace lines, configuration file and the per-thread error text.
#include "Repository/Dbg/ConfigFile.h"
#include "Repository/Dbg/ErrorStack.h"
#include "Repository/OS/OsServices.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks the two places a message can go: trace lines on stderr, which the bits of the global
// debug mask switch on, and an error text kept for each thread, which is written whatever the mask
// says. The fixture clears both the mask and the text before a test and the mask again after it,
// because they outlive a single test. Further tests cover reading the mask from a file, taking
// back error lines that were expected, and the name a line carries. The free functions near the
// end write lines from nested operations, helpers and lambdas, and LineNames pulls those names out
// again.
class DbgTest : public ::testing::Test {
protected:
  void SetUp() override {
    GL_DbgMask_UL = 0;
    Trelvane::Dbg::ClearErrorMessage();
  }
  void TearDown() override { GL_DbgMask_UL = 0; }
};

struct ConfigCase {
  const char *pContent_c;
  unsigned int Mask_UL;
};

TEST_F(DbgTest, ConfigFileRules) {
  // The value is read as hexadecimal with or without 0x, so "240" gives 0x240. The key must start
  // its line in this exact case, and the first such line wins. Just the low 32 bits are kept:
  // 123456789 becomes 0x23456789. A missing or unreadable value gives 0.
  const ConfigCase Cases[] = {
      {"DbgMask=240", 0x240},       {"DbgMask=240\nOther=1\n", 0x240},
      {"DbgMask=0x1f", 0x1f},       {"DbgMask=FFFFFFFF", 0xFFFFFFFF},
      {"\nDbgMask=240", 0x240},     {" DbgMask=240", 0},
      {"# comment\nDbgMask=1", 1},  {"dbgmask=1", 0},
      {"# DbgMask=0x5\n", 0},       {"DbgMask= 0X1f\nDbgMask=2", 0x1f},
      {"DbgMask=123456789", 0x23456789}, {"DbgMask=0x10000000000000000", 0},
      {"DbgMask=", 0},              {"DbgMask=zz", 0},
      {"", 0},
  };
  TempDir Dir;
  for (const ConfigCase &Case : Cases) {
    std::string Path = Dir.Write("zephrinhd.conf", Case.pContent_c);
    // The odd start value shows that the mask is written even when the file has no usable line.
    unsigned int Mask_UL = 0xDEADBEEF;
    EXPECT_TRUE(GetZephrinDbgMaskFromFile(Path.c_str(), &Mask_UL));
    EXPECT_EQ(Case.Mask_UL, Mask_UL) << "content: \"" << Case.pContent_c << "\"";
  }
  // A file that can be read leaves no error text, however bad its value is.
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
}

TEST_F(DbgTest, MissingConfigFileGivesZeroAndErrorText) {
  TempDir Dir;
  unsigned int Mask_UL = 7;
  // A missing file still counts as success with mask 0; the call returns false for the null
  // pointer below.
  EXPECT_TRUE(GetZephrinDbgMaskFromFile((Dir.Path() + "/absent.conf").c_str(), &Mask_UL));
  EXPECT_EQ(0u, Mask_UL);
  std::string Text = Trelvane::Dbg::GetErrorMessage();
  // regex_match covers the whole text, so exactly this one line may have been written.
  EXPECT_TRUE(std::regex_match(
      Text, std::regex(R"(\[GetZephrinDbgMaskFromFile\] \[ConfigFile\.cpp:\d+\] Can't open the config file\n)")))
      << Text;
  EXPECT_FALSE(GetZephrinDbgMaskFromFile("/nonexistent", nullptr));
}

TEST_F(DbgTest, ErrorTextIsCutAt2047Characters) {
  std::string Chunk(100, 'x');
  for (int i = 0; i < 30; ++i)
    SaveErrorMessage("%s", Chunk.c_str());
  const char *pText_c = Trelvane::Dbg::GetErrorMessage();
  // Of the 3000 characters offered, 20 whole chunks and 47 characters of the next one fit. With
  // the terminating zero that makes 2048 bytes.
  EXPECT_EQ(2047u, strlen(pText_c));
  // Full: nothing more is added.
  SaveErrorMessage("more");
  EXPECT_EQ(2047u, strlen(Trelvane::Dbg::GetErrorMessage()));
  Trelvane::Dbg::ClearErrorMessage();
  EXPECT_STREQ("", Trelvane::Dbg::GetErrorMessage());
}

TEST_F(DbgTest, ErrorTextIsPerThread) {
  SaveErrorMessage("main thread");
  std::string Other;
  std::thread([&] {
    SaveErrorMessage("other thread");
    Other = Trelvane::Dbg::GetErrorMessage();
  }).join();
  // The new thread begins with an empty text, so nothing from the main thread stands before its
  // message.
  EXPECT_EQ("other thread", Other);
  EXPECT_STREQ("main thread", Trelvane::Dbg::GetErrorMessage());
}

TEST_F(DbgTest, TraceLineFormat) {
  // The warning bit is left out on purpose: the DBG_WARN below must not appear in the trace.
  GL_DbgMask_UL = DBG_MASK_ERROR | DBG_MASK_INFO | DBG_MASK_ENTER | DBG_MASK_EXIT;
  StderrCapture Capture;
  DBG_ENTER("BoardIndex_UL=%d - StateChangeMask_UL=%08xh", 3, 0x10u);
  DBG_EXIT("Return_E=%08xh", 0x16u);
  DBG_INFO("hello");
  ZEP_ERROR("failure %u", 5u);
  DBG_WARN("not written: bit clear");
  std::string Out = Capture.Take();
  // The function name is TestBody because the gtest macro turns the test into a method of that
  // name. Dots and brackets are escaped since this becomes part of a regular expression.
  std::string Prefix = " \\[PID=" + std::to_string(GetCurrentProcessId()) +
                       "\\] \\[TID=" + std::to_string(static_cast<unsigned>(GetCurrentThreadId())) +
                       "\\] ZEP \\[TestBody\\] \\[DbgTraceTest\\.cpp:\\d+\\] ";
  std::regex Expected(Prefix + "--> Entering BoardIndex_UL=3 - StateChangeMask_UL=00000010h\n" +
                      Prefix + "<-- Exiting Return_E=00000016h\n" + Prefix + "==INFO: hello\n" +
                      Prefix + "\\*\\*ERR: failure 5\n");
  EXPECT_TRUE(std::regex_match(Out, Expected)) << Out;
  // The error text has a shorter prefix, without process, thread or library name, and of the five
  // calls it holds just the ZEP_ERROR.
  EXPECT_TRUE(std::regex_match(std::string(Trelvane::Dbg::GetErrorMessage()),
                               std::regex(R"(\[TestBody\] \[DbgTraceTest\.cpp:\d+\] failure 5\n)")));
}

TEST_F(DbgTest, MaskZeroWritesNothingButKeepsErrorText) {
  StderrCapture Capture;
  ZEP_ERROR("silent failure");
  DBG_INFO("x");
  DBG_DEBUG("y");
  TempDir Dir;
  unsigned int Mask_UL;
  // The missing file reports an error as well, and with mask 0 this too must stay off stderr.
  GetZephrinDbgMaskFromFile((Dir.Path() + "/none").c_str(), &Mask_UL);
  EXPECT_EQ("", Capture.Take());
  EXPECT_NE(nullptr, strstr(Trelvane::Dbg::GetErrorMessage(), "silent failure"));
}

TEST_F(DbgTest, LongTraceLineIsWrittenWhole) {
  GL_DbgMask_UL = DBG_MASK_DEBUG;
  // 3000 characters are more than the error text can hold; that limit does not apply to trace
  // lines.
  std::string Long(3000, 'a');
  StderrCapture Capture;
  DBG_DEBUG("%s", Long.c_str());
  std::string Out = Capture.Take();
  ASSERT_FALSE(Out.empty());
  EXPECT_NE(std::string::npos, Out.find(Long + "\n"));
}

TEST_F(DbgTest, SetLibNameRefusesMoreThanFourBytes) {
  char pName_c[] = "ABCDE";
  // The length counts the terminating zero, so a name has at most three letters: "ZEP" passes with
  // 4. A refused name leaves the current one in place, and the accepted one equals it, so other
  // tests still find their prefix.
  EXPECT_FALSE(Trelvane::Dbg::SetLibName(pName_c, 5));
  EXPECT_STREQ("ZEP", GL_pLibName_c);
  char pSame_c[] = "ZEP";
  EXPECT_TRUE(Trelvane::Dbg::SetLibName(pSame_c, 4));
  EXPECT_STREQ("ZEP", GL_pLibName_c);
}

TEST_F(DbgTest, ExpectedRefusalsAreTracedButLeaveNoLine) {
  GL_DbgMask_UL = DBG_MASK_ERROR;
  SaveErrorMessage("before\n");
  StderrCapture Capture;
  {
    Trelvane::Dbg::CExpectedRefusals Refusals_O;
    ZEP_ERROR("absent %d", 1);
    {
      // A scope inside another takes back only its own lines.
      Trelvane::Dbg::CExpectedRefusals Inner_O;
      ZEP_ERROR("absent %d", 2);
    }
    // The inner scope has ended and taken "absent 2" with it, while the outer one is still open
    // and its line still stands.
    EXPECT_NE(nullptr, strstr(Trelvane::Dbg::GetErrorMessage(), "absent 1"));
    EXPECT_EQ(nullptr, strstr(Trelvane::Dbg::GetErrorMessage(), "absent 2"));
  }
  {
    // The work failed after all: its lines stay to say why.
    Trelvane::Dbg::CExpectedRefusals Refusals_O;
    ZEP_ERROR("kept");
    // Keep cancels the removal at the end of the scope.
    Refusals_O.Keep();
  }
  {
    // Emptied meanwhile (a nested call): nothing to take back, nothing cut.
    Trelvane::Dbg::CExpectedRefusals Refusals_O;
    // This also wipes "before" and "kept", which is why "new" is the whole text at the end.
    Trelvane::Dbg::ClearErrorMessage();
    SaveErrorMessage("new");
  }
  std::string Out = Capture.Take();
  // Taking lines back touches the error text alone; the trace keeps both refusals.
  EXPECT_NE(std::string::npos, Out.find("**ERR: absent 1\n"));
  EXPECT_NE(std::string::npos, Out.find("**ERR: absent 2\n"));
  EXPECT_STREQ("new", Trelvane::Dbg::GetErrorMessage());
}

TEST_F(DbgTest, ExpectedRefusalsOnAFullTextKeepItWhole) {
  std::string Chunk(100, 'x');
  for (int i = 0; i < 30; ++i)
    SaveErrorMessage("%s", Chunk.c_str());
  const std::string Full = Trelvane::Dbg::GetErrorMessage();
  {
    Trelvane::Dbg::CExpectedRefusals Refusals_O;
    ZEP_ERROR("lost anyway");
  }
  // The message found no room, so the scope has nothing to take back and must not cut the older
  // text.
  EXPECT_EQ(Full, Trelvane::Dbg::GetErrorMessage());
}

// An operation, its helper, a lambda it runs and an inner operation, as the
// libraries write them.
void WritingHelper() {
  // Each call gives one line in the error text and, with the info bit set, one in the trace. That
  // is why the two lists expected below differ in length.
  ZEP_HELPER;
  ZEP_ERROR("in helper");
  DBG_INFO("traced in helper");
}

void InnerOperation() {
  ZEP_OPERATION;
  WritingHelper();
}

// No mark at all, and a template (a function of a header, compiled in every
// file that uses it): their lines name the running operation as well.
void UnmarkedWriter() { ZEP_ERROR("unmarked"); }
template <typename T> void TemplateWriter() { ZEP_ERROR("template %zu", sizeof(T)); }

void NamedOperation() {
  ZEP_OPERATION;
  WritingHelper();
  [] { ZEP_ERROR("in lambda"); }();
  // A lambda marked as an operation has a lambda's name: it keeps the running one.
  [] {
    ZEP_OPERATION;
    ZEP_ERROR("in marked lambda");
  }();
  // The inner operation puts its own name in force until it returns; the helper called next must
  // name NamedOperation again.
  InnerOperation();
  WritingHelper();
  UnmarkedWriter();
  TemplateWriter<int>();
  ZEP_ERROR("in operation");
}

void ReportingHelper(const char *pFor_c) {
  ZEP_REPORT_AS(pFor_c);
  WritingHelper();
}

std::vector<std::string> LineNames(const std::string &Text) {
  std::vector<std::string> Names;
  // Round brackets belong to the allowed characters so that a lambda's own name, operator(), would
  // be caught and fail the comparison instead of being skipped.
  static const std::regex Name(R"(\[([A-Za-z_()]+)\] \[DbgTraceTest\.cpp:\d+\] )");
  for (auto It = std::sregex_iterator(Text.begin(), Text.end(), Name); It != std::sregex_iterator(); ++It)
    Names.push_back((*It)[1]);
  return Names;
}

TEST_F(DbgTest, LinesOfHelpersAndLambdasNameTheOperationThatRunsThem) {
  GL_DbgMask_UL = DBG_MASK_INFO;
  StderrCapture Capture;
  NamedOperation();
  // Eight error lines in the order of the calls; the fourth is the helper run by InnerOperation.
  EXPECT_EQ((std::vector<std::string>{"NamedOperation", "NamedOperation", "NamedOperation", "InnerOperation",
                                      "NamedOperation", "NamedOperation", "NamedOperation", "NamedOperation"}),
            LineNames(Trelvane::Dbg::GetErrorMessage()));
  // DBG_INFO is called just in WritingHelper, which runs three times.
  EXPECT_EQ((std::vector<std::string>{"NamedOperation", "InnerOperation", "NamedOperation"}),
            LineNames(Capture.Take()));
  EXPECT_EQ(nullptr, Trelvane::Dbg::CurrentOperation());

  // Outside every operation a helper names itself; another thread never sees
  // this thread's operation; a helper told whom it works for names that one.
  Trelvane::Dbg::ClearErrorMessage();
  WritingHelper();
  ReportingHelper("ZEP_Caller");
  {
    // A helper told it works for a lambda works for the lambda's operation.
    const Trelvane::Dbg::COperationScope Running_O("ZEP_Running");
    // Inside a lambda __func__ is "operator()", which names no operation, so the line falls back
    // to ZEP_Running.
    [] { ReportingHelper(__func__); }();
  }
  {
    const Trelvane::Dbg::COperationScope Running_O("ZEP_Running");
    std::string Other;
    std::thread([&] {
      WritingHelper();
      Other = Trelvane::Dbg::GetErrorMessage();
    }).join();
    // The thread sees no operation although ZEP_Running is in force here, so the helper names
    // itself.
    EXPECT_EQ((std::vector<std::string>{"WritingHelper"}), LineNames(Other));
  }
  EXPECT_EQ((std::vector<std::string>{"WritingHelper", "ZEP_Caller", "ZEP_Running"}),
            LineNames(Trelvane::Dbg::GetErrorMessage()));
  EXPECT_EQ(nullptr, Trelvane::Dbg::CurrentOperation());
}

} // namespace
