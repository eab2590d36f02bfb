// Printed forms of the record items.

#include "core/Api/ApiFrame.h"

#include <cstdarg>
#include <cstdio>

namespace Trelvane {
namespace Api {

namespace {

void AppendFormatted(std::string &Line, const char *pFormat_c, ...) __attribute__((format(printf, 2, 3)));

void AppendFormatted(std::string &Line, const char *pFormat_c, ...) {
  char pItem_c[64];
  va_list Args;
  va_start(Args, pFormat_c);
  int Length_i = vsnprintf(pItem_c, sizeof(pItem_c), pFormat_c, Args);
  va_end(Args);
  if (Length_i > 0)
    Line.append(pItem_c, static_cast<size_t>(Length_i) < sizeof(pItem_c) ? Length_i : sizeof(pItem_c) - 1);
}

unsigned int Low32(const ApiItemValue &Item_X) { return static_cast<unsigned int>(Item_X.Bits_ULL); }
unsigned long long All64(const ApiItemValue &Item_X) { return static_cast<unsigned long long>(Item_X.Bits_ULL); }

void AppendText(std::string &Line, const char *pPrefix_c, const char *pText_c) {
  Line += pPrefix_c;
  Line += pText_c;
}

} // namespace

void AppendEnterItem(std::string &Line, ApiItemCode Code_E, const ApiItemValue &Item_X) {
  switch (Code_E) {
  case ApiItemCode::IH:
    AppendFormatted(Line, ";ih:0x%016llx", All64(Item_X));
    break;
  case ApiItemCode::OH:
    AppendFormatted(Line, ";oh:0x%016llx", All64(Item_X));
    break;
  case ApiItemCode::P:
    AppendFormatted(Line, ";p:0x%016llx", All64(Item_X));
    break;
  case ApiItemCode::V:
    AppendFormatted(Line, ";v:0x%08x", Low32(Item_X));
    break;
  case ApiItemCode::VU:
    AppendFormatted(Line, ";v:%u", Low32(Item_X));
    break;
  case ApiItemCode::V0U:
    AppendFormatted(Line, ";v:0x%u", Low32(Item_X));
    break;
  case ApiItemCode::VX:
    AppendFormatted(Line, ";v:0x%016llx", All64(Item_X));
    break;
  case ApiItemCode::VL:
    AppendFormatted(Line, ";v:%016llu", All64(Item_X));
    break;
  case ApiItemCode::X:
    AppendFormatted(Line, ";0x%08x", Low32(Item_X));
    break;
  case ApiItemCode::I:
    AppendFormatted(Line, ";i:%u", Low32(Item_X));
    break;
  case ApiItemCode::F:
    AppendFormatted(Line, ";f:%u", Low32(Item_X));
    break;
  case ApiItemCode::B:
    AppendFormatted(Line, ";b:%d", static_cast<int>(Low32(Item_X)));
    break;
  default: // exit-only codes never reach an enter row: the row parser refuses them
    AppendFormatted(Line, ";0x%016llx", All64(Item_X));
    break;
  }
}

void AppendExitItem(std::string &Line, ApiItemCode Code_E, const ApiItemValue &Item_X) {
  // A null out pointer prints the code's substitute; nothing is read.
  const bool Present_B = Item_X.Present_B;
  switch (Code_E) {
  case ApiItemCode::X:
    AppendFormatted(Line, ";0x%08x", Present_B ? Low32(Item_X) : 0xFFFFFFFFu);
    break;
  case ApiItemCode::_X:
    AppendFormatted(Line, "; 0x%08x", Present_B ? Low32(Item_X) : 0xFFFFFFFFu);
    break;
  case ApiItemCode::L:
    AppendFormatted(Line, ";0x%016llx", Present_B ? All64(Item_X) : ~0ull);
    break;
  case ApiItemCode::XX:
    AppendFormatted(Line, ";0x%016llx", Present_B ? All64(Item_X) : 0ull);
    break;
  case ApiItemCode::V:
    AppendFormatted(Line, ";v:0x%08x", Present_B ? Low32(Item_X) : 0u);
    break;
  case ApiItemCode::P:
    AppendFormatted(Line, ";p:0x%016llx", Present_B ? All64(Item_X) : 0ull);
    break;
  case ApiItemCode::OH:
    AppendFormatted(Line, ";oh:0x%016llx", Present_B ? All64(Item_X) : 0ull);
    break;
  case ApiItemCode::U:
    AppendFormatted(Line, ";%u", Present_B ? Low32(Item_X) : 0u);
    break;
  case ApiItemCode::XU:
    AppendFormatted(Line, ";0x%u", Present_B ? Low32(Item_X) : 0u);
    break;
  case ApiItemCode::U8:
    AppendFormatted(Line, ";%08u", Present_B ? Low32(Item_X) : 0xFFFFFFFFu);
    break;
  case ApiItemCode::S:
    AppendText(Line, ";", Present_B && Item_X.pText_c ? Item_X.pText_c : "NULL");
    break;
  case ApiItemCode::SP:
    AppendText(Line, ";s:", Present_B && Item_X.pText_c ? Item_X.pText_c : "");
    break;
  default: // enter-only codes never reach an exit row
    AppendFormatted(Line, ";0x%016llx", All64(Item_X));
    break;
  }
}

void AppendResult(std::string &Line, ApiResultKind Kind_E, uint32_t Result_UL) {
  if (Kind_E == ApiResultKind::CODE)
    AppendFormatted(Line, ";0x%08x", Result_UL);
}

void AppendResult(std::string &Line, ApiResultKind Kind_E, const char *pResult_c) {
  if (Kind_E == ApiResultKind::TEXT)
    AppendText(Line, ";", pResult_c ? pResult_c : "NULL");
}

void WriteRecordLine(uint32_t MaskBit_UL, const ApiRecordSpec &Spec_X, const char *pFile_c, unsigned int Line_UL,
                     const std::string &Line) {
  if (GL_DbgMask_UL & MaskBit_UL)
    Dbg::TraceLine("ZEP", Spec_X.pRecordName_c, pFile_c, Line_UL, "%s", Line.c_str());
}

} // namespace Api
} // namespace Trelvane
