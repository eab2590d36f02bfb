#pragma once
// Items of the enter and exit records of the framed exported calls.
//
// A call's row (ApiRecords.def) lists its items in the codes of the recording
// table ("ih v p ·" and the like); the row is parsed at compile time, so a
// wrong code or a wrong number of items stops the build. The records read the
// call's own variables when they run: the exit record therefore shows the
// result and the values behind the out pointers as they stand at the end of
// the call, with a substitute where an out pointer is null.

#include <cstddef>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>

namespace Trelvane {
namespace Api {

enum class ApiItemCode : uint8_t {
  IH,  // "ih:0x%016x"
  OH,  // "oh:0x%016x"
  P,   // "p:0x%016x"
  V,   // "v:0x%08x"
  VU,  // "v:%u"
  V0U, // "v:0x%u"
  VX,  // "v:0x%016x"
  VL,  // "v:%016llu"
  X,   // "0x%08x"
  I,   // "i:%u"
  F,   // "f:%u"
  B,   // "b:%d"
  _X,  // " 0x%08x"
  L,   // "0x%016llx"
  XX,  // "0x%016x" (code X)
  U,   // "%u"
  XU,  // "0x%u"
  U8,  // "%08u"
  S,   // "%s"
  SP,  // "s:%s" (code s)
  FL,  // "%f" (code fl): a floating-point out value, -1.0 when its pointer is null
};

// What an exit record prints first: the result code, the returned text, or
// nothing.
enum class ApiResultKind : uint8_t { CODE, TEXT, NONE };

enum { API_RECORD_MAX_ITEMS = 16 };

struct ApiItemList {
  ApiItemCode pCodes_E[API_RECORD_MAX_ITEMS] = {};
  uint32_t NbItems_UL = 0;
  bool EndsWithSemicolon_B = true;
};

struct ApiRecordSpec {
  const char *pRecordName_c; // the name both records carry
  ApiItemList Enter_X;
  ApiResultKind Result_E = ApiResultKind::CODE;
  ApiItemList Exit_X; // the out values, after the result
};

namespace RecordRow {

constexpr bool Same(const char *pA_c, size_t LengthA_sz, const char *pB_c) {
  size_t i = 0;
  for (; i < LengthA_sz; ++i)
    if (pB_c[i] != pA_c[i])
      return false;
  return pB_c[i] == '\0';
}

struct Token {
  const char *pText_c;
  size_t Length_sz;
};

// The next blank-separated token from *pPos_sz; Length_sz 0 at the end.
constexpr Token NextToken(const char *pRow_c, size_t &Pos_sz) {
  while (pRow_c[Pos_sz] == ' ')
    ++Pos_sz;
  size_t Start_sz = Pos_sz;
  while (pRow_c[Pos_sz] != '\0' && pRow_c[Pos_sz] != ' ')
    ++Pos_sz;
  return Token{pRow_c + Start_sz, Pos_sz - Start_sz};
}

constexpr bool IsEndMark(Token T) { return Same(T.pText_c, T.Length_sz, "\xC2\xB7"); }  // middle dot
constexpr bool IsNoItem(Token T) { return Same(T.pText_c, T.Length_sz, "\xE2\x80\x94"); } // dash

struct CodeName {
  const char *pCode_c;
  ApiItemCode Code_E;
};

constexpr CodeName ENTER_CODES[] = {{"ih", ApiItemCode::IH}, {"oh", ApiItemCode::OH}, {"p", ApiItemCode::P},
                                    {"v", ApiItemCode::V},   {"vu", ApiItemCode::VU}, {"v0u", ApiItemCode::V0U},
                                    {"vx", ApiItemCode::VX}, {"vl", ApiItemCode::VL}, {"x", ApiItemCode::X},
                                    {"i", ApiItemCode::I},   {"f", ApiItemCode::F},   {"b", ApiItemCode::B},
                                    {"s", ApiItemCode::SP}};

constexpr CodeName EXIT_CODES[] = {{"x", ApiItemCode::X},   {"_x", ApiItemCode::_X}, {"L", ApiItemCode::L},
                                   {"X", ApiItemCode::XX},  {"v", ApiItemCode::V},   {"p", ApiItemCode::P},
                                   {"oh", ApiItemCode::OH}, {"u", ApiItemCode::U},   {"xu", ApiItemCode::XU},
                                   {"u8", ApiItemCode::U8}, {"S", ApiItemCode::S},   {"s", ApiItemCode::SP},
                                   {"fl", ApiItemCode::FL}};

template <size_t N> constexpr ApiItemCode FindCode(const CodeName (&Codes)[N], Token T) {
  for (const auto &Code : Codes)
    if (Same(T.pText_c, T.Length_sz, Code.pCode_c))
      return Code.Code_E;
  throw "unknown item code";
}

// Parses one item list; for the exit list the first token is the result.
constexpr ApiItemList ParseItems(const char *pRow_c, bool Exit_B, ApiResultKind *pResult_E) {
  ApiItemList List;
  size_t Pos_sz = 0;
  bool First_B = true;
  for (Token T = NextToken(pRow_c, Pos_sz); T.Length_sz != 0; T = NextToken(pRow_c, Pos_sz)) {
    if (IsEndMark(T)) {
      List.EndsWithSemicolon_B = false;
      if (NextToken(pRow_c, Pos_sz).Length_sz != 0)
        throw "the end mark closes the list";
      break;
    }
    if (IsNoItem(T)) {
      if (!First_B)
        throw "a dash stands alone";
      if (Exit_B)
        *pResult_E = ApiResultKind::NONE;
      First_B = false;
      continue;
    }
    if (Exit_B && First_B) {
      First_B = false;
      ApiItemCode Result_E = FindCode(EXIT_CODES, T);
      if (Result_E == ApiItemCode::X)
        *pResult_E = ApiResultKind::CODE;
      else if (Result_E == ApiItemCode::S)
        *pResult_E = ApiResultKind::TEXT;
      else
        throw "the result is x or S";
      continue;
    }
    First_B = false;
    if (List.NbItems_UL == API_RECORD_MAX_ITEMS)
      throw "too many items";
    List.pCodes_E[List.NbItems_UL++] = Exit_B ? FindCode(EXIT_CODES, T) : FindCode(ENTER_CODES, T);
  }
  if (Exit_B && First_B)
    throw "the exit list starts with its result";
  return List;
}

constexpr ApiRecordSpec Parse(const char *pRecordName_c, const char *pEnter_c, const char *pExit_c) {
  ApiRecordSpec Spec{pRecordName_c, {}, ApiResultKind::CODE, {}};
  Spec.Enter_X = ParseItems(pEnter_c, false, nullptr);
  Spec.Exit_X = ParseItems(pExit_c, true, &Spec.Result_E);
  return Spec;
}

} // namespace RecordRow

// One item's value as the record reads it.
struct ApiItemValue {
  uint64_t Bits_ULL = 0;
  const char *pText_c = nullptr;
  bool IsText_B = false;
  bool Present_B = true; // false: the out pointer was null, print the substitute
};

template <typename T> ApiItemValue EnterItemValue(const T &Value) {
  ApiItemValue Item_X;
  if constexpr (std::is_pointer_v<T>) {
    Item_X.Bits_ULL = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(Value));
    // A text argument: the text item prints the text ("NULL" for none), a
    // pointer item the address.
    if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<T>>, char>) {
      Item_X.pText_c = Value;
      Item_X.Present_B = Value != nullptr;
    }
  } else if constexpr (std::is_enum_v<T>) {
    Item_X.Bits_ULL = static_cast<uint64_t>(static_cast<std::underlying_type_t<T>>(Value));
  } else {
    static_assert(std::is_integral_v<T>, "an enter item is a value, a handle or a pointer");
    Item_X.Bits_ULL = static_cast<uint64_t>(Value);
  }
  return Item_X;
}

// An out value read through the caller's pointer; a text pointer is the text.
template <typename T> ApiItemValue ExitItemValue(T *pOut) {
  ApiItemValue Item_X;
  using Target = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<Target, char>) {
    Item_X.IsText_B = true;
    Item_X.pText_c = pOut;
    Item_X.Present_B = pOut != nullptr;
  } else {
    if (pOut == nullptr) {
      Item_X.Present_B = false;
      if constexpr (std::is_pointer_v<Target> &&
                    std::is_same_v<std::remove_cv_t<std::remove_pointer_t<Target>>, char>)
        Item_X.IsText_B = true;
      return Item_X;
    }
    if constexpr (std::is_pointer_v<Target>) {
      if constexpr (std::is_same_v<std::remove_cv_t<std::remove_pointer_t<Target>>, char>) {
        Item_X.IsText_B = true;
        Item_X.pText_c = *pOut;
      } else {
        Item_X.Bits_ULL = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(*pOut));
      }
    } else if constexpr (std::is_enum_v<Target>) {
      Item_X.Bits_ULL = static_cast<uint64_t>(static_cast<std::underlying_type_t<Target>>(*pOut));
    } else if constexpr (std::is_floating_point_v<Target>) {
      const double Value_d = static_cast<double>(*pOut);
      static_assert(sizeof(Value_d) == sizeof(Item_X.Bits_ULL), "a double in the item's bits");
      __builtin_memcpy(&Item_X.Bits_ULL, &Value_d, sizeof(Value_d));
    } else {
      static_assert(std::is_integral_v<Target>, "an exit item is read through a pointer to a value, "
                                                "a handle, an address or a text");
      Item_X.Bits_ULL = static_cast<uint64_t>(*pOut);
    }
  }
  return Item_X;
}

// Appends ";" and one item in its printed form.
void AppendEnterItem(std::string &Line, ApiItemCode Code_E, const ApiItemValue &Item_X);
void AppendExitItem(std::string &Line, ApiItemCode Code_E, const ApiItemValue &Item_X);

// Writes one record line (prefix, then Line) when the mask bit is set.
void WriteRecordLine(uint32_t MaskBit_UL, const ApiRecordSpec &Spec_X, const char *pFile_c, unsigned int Line_UL,
                     const std::string &Line);

// The variables a record reads, by reference: the call's own argument
// variables, never temporaries (they would be gone when the record runs).
template <typename... T> std::tuple<T &...> RecordItems(T &...Items) { return std::tuple<T &...>(Items...); }

// What a call without a result keeps in place of one.
struct ApiNoResult {};

template <typename Tuple> void WriteEnterRecord(const ApiRecordSpec &Spec_X, const char *pFile_c,
                                                unsigned int Line_UL, const Tuple &Items);

} // namespace Api
} // namespace Trelvane
