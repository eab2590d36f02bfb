#include "core/Api/HandleTag.h"

namespace Trelvane {
namespace Api {

CHandleTag::~CHandleTag() { mHandleTag_UL = HANDLE_TAG_NONE; }

CHandleTag *CheckHandleTag(void *Handle, const HandleKind &Kind_X) {
  if (Handle == nullptr)
    return nullptr;
  CHandleTag *pTagged = static_cast<CHandleTag *>(Handle);
  return (pTagged->GetHandleTag() & Kind_X.Mask_UL) == Kind_X.Tag_UL ? pTagged : nullptr;
}

} // namespace Api
} // namespace Trelvane
