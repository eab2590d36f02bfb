#include "core/Api/HandleTag.h"

#include <cstddef>
#include <cstring>

namespace Trelvane {
namespace Api {

CHandleTag::~CHandleTag() { mHandleTag_UL = HANDLE_TAG_NONE; }

namespace {

// Where the tag sits inside every object that derives from CHandleTag first.
struct CTagProbe : CHandleTag {
  CTagProbe() : CHandleTag(HANDLE_TAG_NONE) {}
};

} // namespace

CHandleTag *CheckHandleTag(void *Handle, const HandleKind &Kind_X) {
  if (Handle == nullptr)
    return nullptr;
  static const ptrdiff_t TagOffset_sz = [] {
    CTagProbe Probe;
    return reinterpret_cast<const volatile char *>(&Probe.mHandleTag_UL) -
           reinterpret_cast<const volatile char *>(static_cast<CHandleTag *>(&Probe));
  }();
  uint32_t Tag_UL;
  std::memcpy(&Tag_UL, static_cast<const char *>(Handle) + TagOffset_sz, sizeof(Tag_UL));
  return (Tag_UL & Kind_X.Mask_UL) == Kind_X.Tag_UL ? static_cast<CHandleTag *>(Handle) : nullptr;
}

} // namespace Api
} // namespace Trelvane
