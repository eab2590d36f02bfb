// Printed forms of the record items.

#include "core/Api/ApiFrame.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Trelvane {
namespace Api {

namespace {

// Declared apart from its definition because GCC takes the format attribute on a declaration. The
// check reaches literal formats such as the one in AppendResult; a format from the tables below is
// a run-time pointer, so its row must pair it with the right width by hand.
void AppendFormatted(std::string &Line, const char *pFormat_c, ...) __attribute__((format(printf, 2, 3)));

void AppendFormatted(std::string &Line, const char *pFormat_c, ...) {
  char pItem_c[64];
  va_list Args;
  va_start(Args, pFormat_c);
  int Length_i = vsnprintf(pItem_c, sizeof(pItem_c), pFormat_c, Args);
  va_end(Args);
  // vsnprintf returns the length the whole text needs, not what it stored, so the count is cut to
  // the 63 characters the buffer holds. A double of 1e100 under ";%f" needs 109 characters and
  // appends 63; a negative return appends nothing.
  if (Length_i > 0)
    Line.append(pItem_c, static_cast<size_t>(Length_i) < sizeof(pItem_c) ? Length_i : sizeof(pItem_c) - 1);
}

// The width picks the argument type AppendItem passes, which must match the conversion in the
// row's format.
enum class ItemWidth : uint8_t { BITS32, BITS64, SIGNED32, TEXT, REAL };

// One printed form: the format after ";", the width it prints, and what an
// exit item prints when the caller's out pointer is null.
struct ItemForm {
  ApiItemCode Code_E;
  const char *pFormat_c; // for TEXT: the prefix before the text
  ItemWidth Width_E;
  // Raw bits in the layout of the row's width, so a REAL row holds the bit pattern of a double.
  // TEXT rows use pSubstitute_c instead, which must not be null there.
  uint64_t Substitute_ULL;
  const char *pSubstitute_c;
};

const ItemForm ENTER_FORMS[] = {
    {ApiItemCode::IH, ";ih:0x%016llx", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::OH, ";oh:0x%016llx", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::P, ";p:0x%016llx", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::V, ";v:0x%08x", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::VU, ";v:%u", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::V0U, ";v:0x%u", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::VX, ";v:0x%016llx", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::VL, ";v:%016llu", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::X, ";0x%08x", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::I, ";i:%u", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::F, ";f:%u", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::B, ";b:%d", ItemWidth::SIGNED32, 0, nullptr},
    {ApiItemCode::SP, ";s:", ItemWidth::TEXT, 0, "NULL"},
};

// A code may differ from its enter form: a missing SP text prints "NULL" on enter and nothing
// after "s:" on exit. The eight in U8 is a minimum width, so its substitute prints as
// ";4294967295".
const ItemForm EXIT_FORMS[] = {
    {ApiItemCode::X, ";0x%08x", ItemWidth::BITS32, 0xFFFFFFFFull, nullptr},
    {ApiItemCode::_X, "; 0x%08x", ItemWidth::BITS32, 0xFFFFFFFFull, nullptr},
    {ApiItemCode::L, ";0x%016llx", ItemWidth::BITS64, ~0ull, nullptr},
    {ApiItemCode::XX, ";0x%016llx", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::V, ";v:0x%08x", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::P, ";p:0x%016llx", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::OH, ";oh:0x%016llx", ItemWidth::BITS64, 0, nullptr},
    {ApiItemCode::U, ";%u", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::XU, ";0x%u", ItemWidth::BITS32, 0, nullptr},
    {ApiItemCode::U8, ";%08u", ItemWidth::BITS32, 0xFFFFFFFFull, nullptr},
    {ApiItemCode::S, ";", ItemWidth::TEXT, 0, "NULL"},
    {ApiItemCode::SP, ";s:", ItemWidth::TEXT, 0, ""},
    {ApiItemCode::FL, ";%f", ItemWidth::REAL, 0xBFF0000000000000ull, nullptr}, // -1.0
};

template <size_t N> const ItemForm *FindForm(const ItemForm (&Forms)[N], ApiItemCode Code_E) {
  for (const auto &Form : Forms)
    if (Form.Code_E == Code_E)
      return &Form;
  return nullptr;
}

void AppendItem(std::string &Line, const ItemForm *pForm_X, const ApiItemValue &Item_X) {
  if (pForm_X == nullptr) // the row parser lets no foreign code into a list
    return;
  // A null out pointer prints the code's substitute; nothing is read.
  uint64_t Bits_ULL = Item_X.Present_B ? Item_X.Bits_ULL : pForm_X->Substitute_ULL;
  // BITS32 keeps the low half of the item: an int of -1, widened to 64 one bits by ExitItemValue,
  // prints as 0xffffffff under X.
  switch (pForm_X->Width_E) {
  case ItemWidth::BITS32:
    AppendFormatted(Line, pForm_X->pFormat_c, static_cast<unsigned int>(Bits_ULL));
    break;
  case ItemWidth::SIGNED32:
    AppendFormatted(Line, pForm_X->pFormat_c, static_cast<int>(static_cast<uint32_t>(Bits_ULL)));
    break;
  case ItemWidth::BITS64:
    AppendFormatted(Line, pForm_X->pFormat_c, static_cast<unsigned long long>(Bits_ULL));
    break;
  case ItemWidth::REAL: {
    double Value_d = 0.0;
    static_assert(sizeof(Value_d) == sizeof(Bits_ULL), "a double in the item's bits");
    // ExitItemValue stored the bits of a double, having widened a float first, so they are copied
    // back unconverted.
    std::memcpy(&Value_d, &Bits_ULL, sizeof(Value_d));
    AppendFormatted(Line, pForm_X->pFormat_c, Value_d);
    break;
  }
  case ItemWidth::TEXT:
    // Text bypasses AppendFormatted, so it is neither cut to the buffer nor read as a format. The
    // substitute also stands in when the out pointer is valid but the text pointer behind it is
    // null.
    Line += pForm_X->pFormat_c;
    Line += Item_X.Present_B && Item_X.pText_c ? Item_X.pText_c : pForm_X->pSubstitute_c;
    break;
  }
}

} // namespace

void AppendEnterItem(std::string &Line, ApiItemCode Code_E, const ApiItemValue &Item_X) {
  AppendItem(Line, FindForm(ENTER_FORMS, Code_E), Item_X);
}

void AppendExitItem(std::string &Line, ApiItemCode Code_E, const ApiItemValue &Item_X) {
  AppendItem(Line, FindForm(EXIT_FORMS, Code_E), Item_X);
}

void AppendResult(std::string &Line, ApiResultKind Kind_E, uint32_t Result_UL) {
  if (Kind_E == ApiResultKind::CODE)
    AppendFormatted(Line, ";0x%08x", Result_UL);
}

void AppendResult(std::string &Line, ApiResultKind Kind_E, const char *pResult_c) {
  if (Kind_E == ApiResultKind::TEXT) {
    Line += ';';
    Line += pResult_c ? pResult_c : "NULL";
  }
}

void WriteRecordLine(uint32_t MaskBit_UL, const ApiRecordSpec &Spec_X, const char *pFile_c, unsigned int Line_UL,
                     const std::string &Line) {
  // The line goes through "%s" because it may hold caller text, whose percent signs must not be
  // taken as conversions.
  if (ZEP_DBG_ON(MaskBit_UL))
    Dbg::TraceLine("ZEP", Spec_X.pRecordName_c, pFile_c, Line_UL, "%s", Line.c_str());
}

} // namespace Api
} // namespace Trelvane
