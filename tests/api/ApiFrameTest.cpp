// The frame of the exported calls, driven through test-only calls over
// test-only handle objects.
#include "core/Api/ApiFrame.h"
#include "core/Api/HandleTag.h"
#include "support/StderrCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace Trelvane {
namespace Api {
// The first text lists the enter items in argument order. In the second, the first code describes
// the call's result and the rest describe the exit pointers. A dash means no items, and a closing
// dot leaves off the record's last semicolon: "x" prints "0x00000000;", while "x x ·" prints
// "0x00000000;0x00000020".
ZEP_API_RECORD(TEST_GetBoardValue, "ih v p ·", "x x ·")
ZEP_API_RECORD(TEST_StreamOp, "ih", "x")
ZEP_API_RECORD(TEST_AllEnterItems, "ih oh p v vu v0u vx vl x i f b s s", "x")
ZEP_API_RECORD(TEST_AllExitItems, "—", "x x _x L X v p oh u xu u8 S s S ·")
ZEP_API_RECORD(TEST_GetText, "v ·", "S ·")
ZEP_API_RECORD_NAMED(TEST_Renamed, "TEST_OtherName", "— ·", "— ·")
ZEP_API_RECORD(TEST_Throw, "v", "x")
} // namespace Api
} // namespace Trelvane

using namespace Trelvane::Api;

namespace {

// The test boards and streams are handed out as soon as they are made.
class CTestBoard : public CHandleTag {
public:
  CTestBoard() : CHandleTag(HANDLE_TAG_BOARD) { ListHandle(LIST_ONLY); }
  static CTestBoard *ValidateHandle(void *Handle) { return ValidateTaggedHandle<CTestBoard>(Handle, BOARD_HANDLE); }
  // Answers twice the id, so a test can tell a written value from one it stored itself: 0x10 gives
  // 0x20. The call is counted before the pointer is checked, so a count of 0 means no call reached
  // the object, not even a failing one.
  uint32_t GetValue(uint32_t Id_UL, uint32_t *pValue_UL) {
    ++mNbCalls_i;
    if (pValue_UL == nullptr) {
      ZEP_ERROR("Invalid pointer");
      return ZEPERR_INVALIDPOINTER;
    }
    *pValue_UL = Id_UL * 2;
    return ZEPERR_NOERROR;
  }
  int mNbCalls_i = 0;
};

class CTestStream : public CHandleTag {
public:
  CTestStream() : CHandleTag(HANDLE_TAG_STREAM) { ListHandle(LIST_ONLY); }
  static CTestStream *ValidateHandle(void *Handle) {
    return ValidateTaggedHandle<CTestStream>(Handle, STREAM_HANDLE);
  }
};

// A slot kind more specific than its tag: the tag check, then the type check.
class CTestSlot : public CHandleTag {
public:
  // The tag comes from the caller, so a plain slot can carry the SDI tag and the type check can be
  // tried apart from the tag check. Unlike the board and the stream, the constructor does not list
  // the handle; the test calls ListHandle itself.
  explicit CTestSlot(uint32_t Tag_UL) : CHandleTag(Tag_UL) {}
};
class CTestSdiSlot : public CTestSlot {
public:
  CTestSdiSlot() : CTestSlot(HANDLE_TAG_SDI_SLOT) {}
};

// The model of an exported call: check the handle, report and set a code if it is refused,
// otherwise hand over to the object. The result is declared ahead of the frame because the return
// after the frame's end still reads it, also when an exception was caught on the way.
uint32_t TEST_GetBoardValue(void *BoardHandle, uint32_t Id, uint32_t *pValue) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  // The two lists must follow the call's record row. Three enter values answer "ih v p"; the
  // single exit pointer answers the second "x", since the first one is the result.
  ZEP_API_FRAME_BEGIN(TEST_GetBoardValue, Result_UL, (BoardHandle, Id, pValue), (pValue))
  CTestBoard *pBoard = CTestBoard::ValidateHandle(BoardHandle);
  if (pBoard == nullptr) {
    ZEP_ERROR("Invalid board handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    Result_UL = pBoard->GetValue(Id, pValue);
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

uint32_t TEST_StreamOp(void *StreamHandle) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(TEST_StreamOp, Result_UL, (StreamHandle), ())
  if (CTestStream::ValidateHandle(StreamHandle) == nullptr) {
    ZEP_ERROR("Invalid stream handle");
    Result_UL = ZEPERR_INVALIDHANDLE;
  } else {
    Result_UL = ZEPERR_NOERROR;
  }
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// 1 throws a standard exception with a message, 2 throws something that is not a std::exception, 3
// throws bad_alloc, and other values return normally. Together they reach both the frame's message
// for a known exception and the one for an unknown exception.
uint32_t TEST_Throw(uint32_t What) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(TEST_Throw, Result_UL, (What), ())
  if (What == 1)
    throw std::runtime_error("board went away");
  if (What == 2)
    throw 42;
  if (What == 3)
    throw std::bad_alloc();
  Result_UL = ZEPERR_NOERROR;
  ZEP_API_FRAME_END(Result_UL)
  return Result_UL;
}

// Borrows the record row of TEST_Throw, having none of its own. What differs is the frame's end,
// which names the code to return when an exception is caught; a body that finishes keeps the code
// it set.
uint32_t TEST_ThrowWithOwnCode(uint32_t What) {
  uint32_t Result_UL = ZEPERR_FATALERROR;
  ZEP_API_FRAME_BEGIN(TEST_Throw, Result_UL, (What), ())
  if (What != 0)
    throw std::runtime_error("no memory for the buffers");
  Result_UL = ZEPERR_NOERROR;
  ZEP_API_FRAME_END_CODE(Result_UL, ZEPERR_NOTENOUGHRESOURCE)
  return Result_UL;
}

// The result is a text instead of a code, so its row starts the exit side with "S" and a null
// result is recorded as NULL. The text is a literal, so the pointer stays valid after the return.
const char *TEST_GetText(uint32_t Which) {
  const char *pResult_c = nullptr;
  ZEP_API_FRAME_BEGIN(TEST_GetText, pResult_c, (Which), ())
  pResult_c = Which ? "Model 3" : nullptr;
  ZEP_API_FRAME_END(pResult_c)
  return pResult_c;
}

// A call without a result still has to give the frame a result variable, and ApiNoResult fills
// that place. Its row gives another name, which is the one its records carry, and both records end
// right after "enter" and "exit".
void TEST_Renamed() {
  ApiNoResult Result_X;
  ZEP_API_FRAME_BEGIN(TEST_Renamed, Result_X, (), ())
  ZEP_API_FRAME_END(Result_X)
}

// The debug mask is global and the error text outlives a call, so both are reset before each test.
// The mask is cleared again afterwards, so a test that stops early does not leave records switched
// on for the next one.
class ApiFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    GL_DbgMask_UL = 0;
    Trelvane::Dbg::ClearErrorMessage();
  }
  void TearDown() override { GL_DbgMask_UL = 0; }

  // The record lines of a capture, without their prefix.
  static std::vector<std::string> Records(const std::string &Trace) {
    std::vector<std::string> Lines;
    // Group 1 is the function name and group 2 the record from its arrow to the end of the line.
    // Error lines have no arrow and are skipped, as are records written from another source file.
    // A match becomes, for example, "TEST_StreamOp --> API:enter;...".
    std::regex Record(R"( \[PID=\d+\] \[TID=\d+\] ZEP \[(\w+)\] \[ApiFrameTest\.cpp:\d+\] ((-->|<--) API:[^\n]*)\n)");
    for (std::sregex_iterator It(Trace.begin(), Trace.end(), Record), End; It != End; ++It)
      Lines.push_back((*It)[1].str() + " " + (*It)[2].str());
    return Lines;
  }
};

// Writes a pointer as the records do, with 16 digits filled up with zeros: 0xfedc becomes
// 0x000000000000fedc. That is 18 characters and the terminator, well within the buffer.
std::string Hex16(const void *p) {
  char pText_c[32];
  snprintf(pText_c, sizeof(pText_c), "0x%016llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
  return pText_c;
}

TEST_F(ApiFrameTest, ErrorTextIsEmptiedFirstAndFailuresAppendToIt) {
  // Leaves a text behind on purpose. The successful call that follows writes no error, so the
  // empty text checked afterwards can only come from the frame clearing it.
  SaveErrorMessage("left by an earlier call\n");
  CTestBoard Board;
  uint32_t Value_UL = 0;
  EXPECT_EQ(TEST_GetBoardValue(Board.GetHandle(), 21, &Value_UL), ZEPERR_NOERROR);
  EXPECT_EQ(Value_UL, 42u);
  EXPECT_STREQ(Trelvane::Dbg::GetErrorMessage(), "");

  // The test board's operation is written in a file of exported calls: its
  // line names the call it runs in.
  EXPECT_EQ(TEST_GetBoardValue(Board.GetHandle(), 21, nullptr), ZEPERR_INVALIDPOINTER);
  // The whole text has to match, so this also shows that exactly one error line is there and
  // nothing is left from before.
  EXPECT_TRUE(std::regex_match(std::string(Trelvane::Dbg::GetErrorMessage()),
                               std::regex(R"(\[TEST_GetBoardValue\] \[ApiFrameTest\.cpp:\d+\] Invalid pointer\n)")))
      << Trelvane::Dbg::GetErrorMessage();

  // The next framed call starts from an empty text, also with records off.
  EXPECT_EQ(TEST_StreamOp(nullptr), ZEPERR_INVALIDHANDLE);
  EXPECT_TRUE(std::regex_match(std::string(Trelvane::Dbg::GetErrorMessage()),
                               std::regex(R"(\[TEST_StreamOp\] \[ApiFrameTest\.cpp:\d+\] Invalid stream handle\n)")))
      << Trelvane::Dbg::GetErrorMessage();
}

TEST_F(ApiFrameTest, HandleChecksRefuseNullWrongKindAndClosedHandles) {
  CTestBoard Board;
  CTestStream Stream;
  // Raw storage with a board's size and alignment lets the test end the object by calling its
  // destructor while the address stays readable. Nothing is deleted here, because the storage
  // belongs to the stack.
  alignas(CTestBoard) unsigned char pClosed_c[sizeof(CTestBoard)];
  CTestBoard *pClosed = new (pClosed_c) CTestBoard;
  pClosed->~CTestBoard(); // closed: the memory stays, the tag is gone

  struct HandleCase {
    const char *pWhat_c;
    void *Handle;
  };
  // The bytes of a live board copied elsewhere: tag and all, but no object.
  alignas(CTestBoard) unsigned char pForged_c[sizeof(CTestBoard)];
  std::memcpy(pForged_c, static_cast<void *>(&Board), sizeof(CTestBoard));
  // A board deleted, then another made: the second never takes the first's
  // address while it is retired, so the old handle names nothing.
  CTestBoard *pDeleted = new CTestBoard;
  void *DeletedHandle = pDeleted->GetHandle();
  delete pDeleted;
  std::unique_ptr<CTestBoard> pNext(new CTestBoard);
  EXPECT_NE(DeletedHandle, pNext->GetHandle());
  // Each row fails for a different reason. The stray pointer needs a check that decides without
  // reading through the handle, as a read at 0x10 would normally fault. The copied board shows
  // that the right bytes at the wrong address are not enough.
  const HandleCase Cases[] = {{"null", nullptr},
                              {"stream handle", Stream.GetHandle()},
                              {"closed board", pClosed_c},
                              {"stray pointer", reinterpret_cast<void *>(0x10)},
                              {"copy of a board", pForged_c},
                              {"deleted board", DeletedHandle}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.pWhat_c);
    // 7 is a marker: a call that got through would store 1 * 2 = 2, so finding 7 afterwards shows
    // that a refused call leaves the caller's value alone.
    uint32_t Value_UL = 7;
    EXPECT_EQ(TEST_GetBoardValue(Case.Handle, 1, &Value_UL), ZEPERR_INVALIDHANDLE);
    EXPECT_EQ(Value_UL, 7u);
    std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_TRUE(std::regex_match(Text, std::regex(R"(\[TEST_GetBoardValue\] \[ApiFrameTest\.cpp:\d+\] Invalid board handle\n)")))
        << Text;
  }
  EXPECT_EQ(Board.mNbCalls_i, 0);
  EXPECT_EQ(TEST_StreamOp(Board.GetHandle()), ZEPERR_INVALIDHANDLE);
  EXPECT_EQ(TEST_StreamOp(Stream.GetHandle()), ZEPERR_NOERROR);

  // Masked tags, then the type check of a kind more specific than its tag.
  CTestSdiSlot SdiSlot;
  CTestSlot PlainSlotWithSdiTag(HANDLE_TAG_SDI_SLOT);
  CTestSlot DvSlot(HANDLE_TAG_DV_SLOT);
  // The slots have to be listed before their handles are checked. The cast on the first element
  // gives the braced list one element type; without it the loop's type could not be deduced from a
  // mix of CTestSdiSlot and CTestSlot pointers.
  for (CTestSlot *pSlot : {static_cast<CTestSlot *>(&SdiSlot), &PlainSlotWithSdiTag, &DvSlot})
    pSlot->ListHandle();
  // One tag can satisfy several masks: the DV slot passes as a slot and as a board slot but not as
  // an SDI slot. The last check has the right tag on a plain CTestSlot, and only the type check
  // turns it down.
  EXPECT_EQ(ValidateTaggedHandle<CTestSlot>(DvSlot.GetHandle(), SLOT_HANDLE), &DvSlot);
  EXPECT_EQ(ValidateTaggedHandle<CTestSlot>(DvSlot.GetHandle(), BRD_SLOT_HANDLE), &DvSlot);
  EXPECT_EQ(ValidateTaggedHandle<CTestSlot>(DvSlot.GetHandle(), SDI_SLOT_HANDLE), nullptr);
  EXPECT_EQ(ValidateTaggedHandle<CTestSlot>(Board.GetHandle(), SLOT_HANDLE), nullptr);
  EXPECT_EQ(ValidateTaggedHandle<CTestSdiSlot>(SdiSlot.GetHandle(), SDI_SLOT_HANDLE), &SdiSlot);
  EXPECT_EQ(ValidateTaggedHandle<CTestSdiSlot>(PlainSlotWithSdiTag.GetHandle(), SDI_SLOT_HANDLE), nullptr);
}

// A handle a thread has found live is refused once it is closed, whichever
// thread closed it, and memory that holds another object at the same address
// is judged by that object.
TEST_F(ApiFrameTest, AHandleFoundLiveIsRefusedOnceClosedOnAnyThread) {
  std::unique_ptr<CTestBoard> pBoard(new CTestBoard);
  void *Handle = pBoard->GetHandle();
  uint32_t Value_UL = 0;
  // Several accepted checks come first, so that an answer remembered on this thread would show up
  // as a wrong acceptance once the board is closed elsewhere.
  for (int n = 0; n < 3; ++n)
    ASSERT_EQ(ZEPERR_NOERROR, TEST_GetBoardValue(Handle, 4, &Value_UL));
  // The join makes sure the board is gone before the next check. These steps test what one thread
  // sees after another's close, not a race between them.
  std::thread([&] { pBoard.reset(); }).join();
  EXPECT_EQ(ZEPERR_INVALIDHANDLE, TEST_GetBoardValue(Handle, 4, &Value_UL));
  EXPECT_EQ(nullptr, CTestBoard::ValidateHandle(Handle));

  // Closed on this thread while another thread had found it live.
  pBoard.reset(new CTestBoard);
  // The handle has to be read again, since the new board lives at another address than the closed
  // one.
  Handle = pBoard->GetHandle();
  std::thread([&] { EXPECT_EQ(ZEPERR_NOERROR, TEST_GetBoardValue(Handle, 4, &Value_UL)); }).join();
  ASSERT_EQ(ZEPERR_NOERROR, TEST_GetBoardValue(Handle, 4, &Value_UL));
  pBoard.reset();
  std::thread([&] { EXPECT_EQ(ZEPERR_INVALIDHANDLE, TEST_GetBoardValue(Handle, 4, &Value_UL)); }).join();

  // The same storage: a board, closed, then a stream made in its place.
  alignas(CTestBoard) alignas(CTestStream) unsigned char pStorage_c[sizeof(CTestBoard) + sizeof(CTestStream)];
  // The storage is large enough and aligned for either type, so both objects start at the same
  // address. That address is accepted as a board, refused once the board ends, then accepted as a
  // stream but still refused as a board.
  CTestBoard *pInPlace = new (pStorage_c) CTestBoard;
  ASSERT_EQ(pInPlace, CTestBoard::ValidateHandle(pStorage_c));
  pInPlace->~CTestBoard();
  EXPECT_EQ(nullptr, CTestBoard::ValidateHandle(pStorage_c));
  CTestStream *pStream = new (pStorage_c) CTestStream;
  EXPECT_EQ(nullptr, CTestBoard::ValidateHandle(pStorage_c));
  EXPECT_EQ(pStream, CTestStream::ValidateHandle(pStorage_c));
  pStream->~CTestStream();
  EXPECT_EQ(nullptr, CTestStream::ValidateHandle(pStorage_c));
}

// Checks on many threads while others make and close handles: the live
// handle is always accepted, the closed ones never.
TEST_F(ApiFrameTest, HandleChecksRaceWithOtherHandlesClosing) {
  CTestBoard Board;
  std::vector<std::thread> Threads;
  for (int t = 0; t < 4; ++t)
    Threads.emplace_back([&] {
      // The four threads close 800 streams between them. If an address came back too soon, the
      // closed handle could name another thread's live stream, and the null expected below would
      // fail. Keep this in mind before raising either count.
      for (int n = 0; n < 200; ++n) { // fewer than the retired handles: no address comes back
        EXPECT_EQ(&Board, CTestBoard::ValidateHandle(Board.GetHandle()));
        std::unique_ptr<CTestStream> pOwn(new CTestStream);
        void *Own = pOwn->GetHandle();
        EXPECT_EQ(pOwn.get(), CTestStream::ValidateHandle(Own));
        pOwn.reset();
        EXPECT_EQ(nullptr, CTestStream::ValidateHandle(Own));
      }
    });
  // The threads use Board by reference, so they must end before it does; destroying a thread that
  // was not joined would also terminate the program.
  for (auto &Thread : Threads)
    Thread.join();
}

TEST_F(ApiFrameTest, RecordsAppearOnlyUnderTheirOwnMaskBits) {
  CTestBoard Board;
  uint32_t Value_UL = 0;
  struct MaskCase {
    unsigned int Mask_UL;
    bool Enter_B, Exit_B;
  };
  // 0x1000 switches on the enter record and 0x2000 the exit record, independently of each other.
  // The last row sets every other bit and expects neither, so no other bit may bring them out.
  const MaskCase Cases[] = {{0, false, false},
                            {0x1000, true, false},
                            {0x2000, false, true},
                            {0x3000, true, true},
                            {0xFFFFFFFF & ~0x3000u, false, false}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Mask_UL);
    GL_DbgMask_UL = Case.Mask_UL;
    StderrCapture Capture;
    TEST_GetBoardValue(Board.GetHandle(), 5, &Value_UL);
    std::string Trace = Capture.Take();
    // The mask goes back to 0 before the checks, so nothing after the capture writes records.
    GL_DbgMask_UL = 0;
    EXPECT_EQ(Trace.find("--> API:enter") != std::string::npos, Case.Enter_B);
    EXPECT_EQ(Trace.find("<-- API:exit") != std::string::npos, Case.Exit_B);
  }
}

TEST_F(ApiFrameTest, RecordItemsAndNullPointerSubstitutes) {
  CTestBoard Board;
  uint32_t Value_UL = 0x1234;
  GL_DbgMask_UL = 0x3000 | 0x200;
  StderrCapture Capture;
  TEST_GetBoardValue(Board.GetHandle(), 0x10, &Value_UL);
  TEST_GetBoardValue(nullptr, 3, &Value_UL);     // refused: the out value shows what it held
  TEST_GetBoardValue(Board.GetHandle(), 3, nullptr); // null out pointer: substitute
  TEST_GetText(1);
  TEST_GetText(0);
  TEST_Renamed();
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  std::string B = Hex16(Board.GetHandle()), V = Hex16(&Value_UL);
  // The first call stores 0x10 * 2 = 0x20. The refused call returns 8 and shows the same 0x20,
  // because it wrote nothing. With a null out pointer the code is 7 and 0xffffffff is printed in
  // place of the value.
  std::vector<std::string> Expected = {
      "TEST_GetBoardValue --> API:enter;ih:" + B + ";v:0x00000010;p:" + V,
      "TEST_GetBoardValue <-- API:exit;0x00000000;0x00000020",
      "TEST_GetBoardValue --> API:enter;ih:0x0000000000000000;v:0x00000003;p:" + V,
      "TEST_GetBoardValue <-- API:exit;0x00000008;0x00000020",
      "TEST_GetBoardValue --> API:enter;ih:" + B + ";v:0x00000003;p:0x0000000000000000",
      "TEST_GetBoardValue <-- API:exit;0x00000007;0xffffffff",
      "TEST_GetText --> API:enter;v:0x00000001",
      "TEST_GetText <-- API:exit;Model 3",
      "TEST_GetText --> API:enter;v:0x00000000",
      "TEST_GetText <-- API:exit;NULL",
      "TEST_OtherName --> API:enter",
      "TEST_OtherName <-- API:exit",
  };
  EXPECT_EQ(Records(Trace), Expected) << Trace;
  // The refused handle also wrote its error line on the trace.
  EXPECT_NE(Trace.find("**ERR: Invalid board handle\n"), std::string::npos);
}

TEST_F(ApiFrameTest, EveryItemCodeInItsPrintedForm) {
  // The made-up addresses are only printed, not followed. OutHandle is a real variable because the
  // records treat it in two ways: on entry "oh" shows the variable's address, on exit the handle
  // stored in it.
  void *Handle = reinterpret_cast<void *>(0x1234abcdULL);
  void *OutHandle = reinterpret_cast<void *>(0xfedcULL);
  void **pOutHandle = &OutHandle;
  const void *pAny = reinterpret_cast<const void *>(0x10ULL);
  uint64_t Wide_ULL = 0x0123456789abcdefULL;
  int32_t Negative_i = -1;
  uint32_t Index_UL = 7, Flags_UL = 0x11;
  int32_t Bool_i = -1;
  uint32_t Decimal_UL = 42, Hex_UL = 0xABCD;
  uint64_t Long_ULL = 12345;
  const char *pBoardName_c = "kavra", *pNoName_c = nullptr;
  GL_DbgMask_UL = 0x3000;
  StderrCapture Capture;
  {
    uint32_t Result_UL = 0;
    // The 14 values pair in order with the row's 14 codes. Several codes print one number
    // differently: 42 gives "42" under vu but "0x42" under v0u, decimal digits behind a hex
    // prefix. vl fills 12345 up to 16 decimal digits, and f shows 0x11 as 17.
    ZEP_API_FRAME_BEGIN(TEST_AllEnterItems, Result_UL,
                        (Handle, pOutHandle, pAny, Negative_i, Decimal_UL, Decimal_UL, Wide_ULL, Long_ULL, Hex_UL,
                         Index_UL, Flags_UL, Bool_i, pBoardName_c, pNoName_c),
                        ())
    Result_UL = ZEPERR_NOERROR;
    ZEP_API_FRAME_END(Result_UL)
  }
  uint32_t Out_UL = 5, Out2_UL = 6;
  int64_t Out_LL = -2;
  uint64_t Address_ULL = 0x20;
  char pName_c[] = "board";
  const char *pText_c = "text";
  const char *pNullText_c = nullptr;
  // The first pass prints real values, the second gives null pointers to show each code's
  // substitute. These differ: x gives 0xffffffff, X gives zeros, u gives 0, u8 gives 4294967295, S
  // gives NULL and s an empty text. pNT is not null in either pass; it points to a null text,
  // which also prints NULL.
  for (int Null_i = 0; Null_i < 2; ++Null_i) {
    bool N = Null_i == 1;
    uint32_t *pX = N ? nullptr : &Out_UL;
    uint32_t *pY = N ? nullptr : &Out2_UL;
    int64_t *pL = N ? nullptr : &Out_LL;
    uint64_t *pA = N ? nullptr : &Address_ULL;
    void **pH = N ? nullptr : &OutHandle;
    char *pS = N ? nullptr : pName_c;
    const char **pT = N ? nullptr : &pText_c;
    const char **pNT = &pNullText_c; // a text pointer that holds null
    uint32_t Result_UL = 0;
    ZEP_API_FRAME_BEGIN(TEST_AllExitItems, Result_UL, (), (pX, pY, pL, pA, pX, pH, pH, pX, pY, pX, pS, pT, pNT))
    Result_UL = ZEPERR_BADARG;
    ZEP_API_FRAME_END(Result_UL)
  }
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  std::vector<std::string> Expected = {
      "TEST_AllEnterItems --> API:enter;ih:0x000000001234abcd;oh:" + Hex16(&OutHandle) +
          ";p:0x0000000000000010;v:0xffffffff;v:42;v:0x42;v:0x0123456789abcdef;v:0000000000012345;0x0000abcd;i:7;"
          "f:17;b:-1;s:kavra;s:NULL;",
      "TEST_AllEnterItems <-- API:exit;0x00000000;",
      "TEST_AllExitItems --> API:enter;",
      "TEST_AllExitItems <-- API:exit;0x00000006;0x00000005; 0x00000006;0xfffffffffffffffe;0x0000000000000020;"
      "v:0x00000005;p:0x000000000000fedc;oh:0x000000000000fedc;5;0x6;00000005;board;s:text;NULL",
      "TEST_AllExitItems --> API:enter;",
      "TEST_AllExitItems <-- API:exit;0x00000006;0xffffffff; 0xffffffff;0xffffffffffffffff;0x0000000000000000;"
      "v:0x00000000;p:0x0000000000000000;oh:0x0000000000000000;0;0x0;4294967295;NULL;s:;NULL",
  };
  EXPECT_EQ(Records(Trace), Expected) << Trace;
}

TEST_F(ApiFrameTest, NoExceptionLeavesTheFrameAndTheExitRecordShowsTheCode) {
  struct ThrowCase {
    uint32_t What_UL;
    const char *pMessage_c;
  };
  // The last text depends on what() of std::bad_alloc, which the standard library chooses, so a
  // library with other wording would need another row here.
  const ThrowCase Cases[] = {{1, "Exception caught: board went away"},
                             {2, "Unknown exception caught"},
                             {3, "Exception caught: std::bad_alloc"}};
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.pMessage_c);
    GL_DbgMask_UL = 0x3000;
    StderrCapture Capture;
    // 0xDEAD is a marker that the call has to replace; if an exception got out, the assignment
    // would not happen and the marker would remain.
    uint32_t Result_UL = 0xDEAD;
    EXPECT_NO_THROW(Result_UL = TEST_Throw(Case.What_UL));
    std::string Trace = Capture.Take();
    GL_DbgMask_UL = 0;
    EXPECT_EQ(Result_UL, ZEPERR_FATALERROR);
    // The local variable hides the fixture's function of the same name, so the call has to be
    // qualified. The size is asserted next because the exit record is read by index.
    std::vector<std::string> Records = ApiFrameTest::Records(Trace);
    ASSERT_EQ(Records.size(), 2u) << Trace;
    EXPECT_EQ(Records[1], "TEST_Throw <-- API:exit;0x00000001;");
    std::string Text = Trelvane::Dbg::GetErrorMessage();
    EXPECT_TRUE(std::regex_match(Text, std::regex(std::string(R"(\[TEST_Throw\] \[ApiFrameTest\.cpp:\d+\] )") +
                                                  Case.pMessage_c + "\n")))
        << Text;
  }
  EXPECT_EQ(TEST_ThrowWithOwnCode(1), ZEPERR_NOTENOUGHRESOURCE);
  EXPECT_EQ(TEST_ThrowWithOwnCode(0), ZEPERR_NOERROR);
}

TEST_F(ApiFrameTest, RecordRowsParseAsTheRecordingTableWritesThem) {
  using C = ApiItemCode;
  using K = ApiResultKind;
  struct RowCase {
    ApiRecordSpec Spec_X;
    std::vector<C> Enter, Exit;
    bool EnterSemicolon_B, ExitSemicolon_B;
    K Result_E;
  };
  // The first exit code moves into the result kind and is not kept among the items: "x s v ·"
  // gives CODE with the items SP and V. "S" first gives TEXT and a dash gives NONE. The dot counts
  // for its own side only, so "ih p p" with "x L u ·" ends the enter record with a semicolon but
  // not the exit record.
  const RowCase Cases[] = {
      {RecordRow::Parse("ZEP_OpenStreamHandle", "ih v v p oh ih ·", "x oh x ·"),
       {C::IH, C::V, C::V, C::P, C::OH, C::IH}, {C::OH, C::X}, false, false, K::CODE},
      {RecordRow::Parse("ZEP_GetBoardConfigFWName", "v v v v p p", "x S x"),
       {C::V, C::V, C::V, C::V, C::P, C::P}, {C::S, C::X}, true, true, K::CODE},
      {RecordRow::Parse("ZEP_GetSoftwareBufferFilling", "ih v p p", "x _x _x"),
       {C::IH, C::V, C::P, C::P}, {C::_X, C::_X}, true, true, K::CODE},
      {RecordRow::Parse("ZEP_GetSDPField", "ih vu i f i p p ·", "x s v ·"),
       {C::IH, C::VU, C::I, C::F, C::I, C::P, C::P}, {C::SP, C::V}, false, false, K::CODE},
      {RecordRow::Parse("ZEP_SetSDPStreamProperty", "ih vu v0u ·", "x ·"),
       {C::IH, C::VU, C::V0U}, {}, false, false, K::CODE},
      {RecordRow::Parse("ZEP_SetChannelProperty", "ih v v v vx ·", "x ·"),
       {C::IH, C::V, C::V, C::V, C::VX}, {}, false, false, K::CODE},
      {RecordRow::Parse("ZEP_GetKeyerProperty", "ih v p ·", "x u8 ·"), {C::IH, C::V, C::P}, {C::U8}, false, false,
       K::CODE},
      {RecordRow::Parse("ZEP_GetHPDStatus", "ih v p p p", "x x L L"), {C::IH, C::V, C::P, C::P, C::P},
       {C::X, C::L, C::L}, true, true, K::CODE},
      {RecordRow::Parse("ZEP_GetSlotHardwareTimestamp", "ih p p", "x L u ·"), {C::IH, C::P, C::P}, {C::L, C::U},
       true, false, K::CODE},
      {RecordRow::Parse("ZEP_GetBoardHardwareTimestamp", "ih p p", "x L xu ·"), {C::IH, C::P, C::P},
       {C::L, C::XU}, true, false, K::CODE},
      {RecordRow::Parse("ZEP_CorrectStartTime", "ih vl p", "x L"), {C::IH, C::VL, C::P}, {C::L}, true, true,
       K::CODE},
      {RecordRow::Parse("ZEP_EnableDHCP", "ih x", "x"), {C::IH, C::X}, {}, true, true, K::CODE},
      {RecordRow::Parse("ZEP_GetSlotBuffer", "ih v p p", "x X x"), {C::IH, C::V, C::P, C::P}, {C::XX, C::X}, true,
       true, K::CODE},
      {RecordRow::Parse("ZEP_SlotAncGetPacket", "ih v v v p", "x p"), {C::IH, C::V, C::V, C::V, C::P}, {C::P}, true,
       true, K::CODE},
      {RecordRow::Parse("ZEP_StopClockReconstruction", "—", "x"), {}, {}, true, true, K::CODE},
      {RecordRow::Parse("ZEP_GetStringVersion", "— ·", "S ·"), {}, {}, false, false, K::TEXT},
      {RecordRow::Parse("ZEP_GetGatewayModel", "v", "—"), {C::V}, {}, true, true, K::NONE},
      {RecordRow::Parse("ZEP_GetLastErrorMessage", "p v ·", "— ·"), {C::P, C::V}, {}, false, false, K::NONE},
      {RecordRow::Parse("ZEP_RemoveSDPDescription", "ih vu i ·", "x ·"), {C::IH, C::VU, C::I}, {}, false, false,
       K::CODE},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Spec_X.pRecordName_c);
    // The parsed row holds its codes with a separate count, so just the counted part is copied for
    // the comparison. A wrong count shows up as a list of the wrong length.
    std::vector<C> Enter(Case.Spec_X.Enter_X.pCodes_E, Case.Spec_X.Enter_X.pCodes_E + Case.Spec_X.Enter_X.NbItems_UL);
    std::vector<C> Exit(Case.Spec_X.Exit_X.pCodes_E, Case.Spec_X.Exit_X.pCodes_E + Case.Spec_X.Exit_X.NbItems_UL);
    EXPECT_TRUE(Enter == Case.Enter);
    EXPECT_TRUE(Exit == Case.Exit);
    EXPECT_EQ(Case.Spec_X.Enter_X.EndsWithSemicolon_B, Case.EnterSemicolon_B);
    EXPECT_EQ(Case.Spec_X.Exit_X.EndsWithSemicolon_B, Case.ExitSemicolon_B);
    EXPECT_TRUE(Case.Spec_X.Result_E == Case.Result_E);
  }
}

TEST_F(ApiFrameTest, ExitRecordRunsOnceOnEveryWayOut) {
  int Runs_i = 0;
  {
    Trelvane::Dbg::ApiCallLogger Logger;
    // Arming only stores the function. It runs when the logger is destroyed, which is why the
    // count is still 0 inside the block and 1 after it.
    Logger.Arm([&] { ++Runs_i; });
    EXPECT_EQ(Runs_i, 0);
  }
  EXPECT_EQ(Runs_i, 1);
  try {
    Trelvane::Dbg::ApiCallLogger Logger;
    Logger.Arm([&] { ++Runs_i; });
    // Unwinding destroys the logger before the handler is entered, so the record is written on
    // this way out as well.
    throw std::runtime_error("way out");
  } catch (const std::exception &) {
  }
  EXPECT_EQ(Runs_i, 2);
  {
    Trelvane::Dbg::ApiCallLogger Logger;
    // The count goes up before the throw, so 3 shows that the function did run. Its exception has
    // to be caught inside the logger: leaving a destructor, which is noexcept by default, it would
    // end the program.
    Logger.Arm([&] {
      ++Runs_i;
      throw std::runtime_error("a failing record stays inside");
    });
  }
  EXPECT_EQ(Runs_i, 3);
}

TEST_F(ApiFrameTest, GetLastErrorMessageKeepsTheTextAndIsRecorded) {
  CTestBoard Board;
  TEST_GetBoardValue(nullptr, 0, nullptr);
  GL_DbgMask_UL = 0x3000;
  StderrCapture Capture;
  // The enter record below prints this size as 0x00000800, which is 2048 bytes. A change of
  // ERROR_STACK_SIZE has to be followed there.
  char pBuffer_c[ERROR_STACK_SIZE];
  ZEP_GetLastErrorMessage(pBuffer_c, sizeof(pBuffer_c));
  std::string Trace = Capture.Take();
  GL_DbgMask_UL = 0;
  EXPECT_TRUE(std::regex_match(std::string(pBuffer_c),
                               std::regex(R"(\[TEST_GetBoardValue\] \[ApiFrameTest\.cpp:\d+\] Invalid board handle\n)")))
      << pBuffer_c;
  // This call's records come from another source file, which the fixture's Records does not pick
  // up, so the full prefix is spelled out. Matching the whole trace also shows that the call
  // writes these two lines and no more.
  std::string Prefix = "(" + std::string(R"( \[PID=\d+\] \[TID=\d+\] ZEP \[ZEP_GetLastErrorMessage\] \[ZephrinHD_Core\.cpp:\d+\] )") + ")";
  EXPECT_TRUE(std::regex_match(Trace, std::regex(Prefix + "--> API:enter;p:" + Hex16(pBuffer_c) + ";v:0x00000800\n" +
                                                 Prefix + "<-- API:exit\n")))
      << Trace;
  // Reading the text leaves it; a successful framed call empties it.
  ZEP_GetLastErrorMessage(pBuffer_c, sizeof(pBuffer_c));
  // The text is still there at the second reading, so this call does not clear it at its start as
  // the other framed calls here do.
  EXPECT_NE(pBuffer_c[0], '\0');
  uint32_t Value_UL;
  TEST_GetBoardValue(Board.GetHandle(), 0, &Value_UL);
  ZEP_GetLastErrorMessage(pBuffer_c, sizeof(pBuffer_c));
  EXPECT_STREQ(pBuffer_c, "");
}

} // namespace
