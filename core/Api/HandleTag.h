#pragma once
// Handles are the addresses of the objects they name; a 32-bit tag member,
// set by the object's constructor, tells their kind. The library keeps no list
// of live handles: a check reads the tag and nothing else.

#include <cstdint>

namespace Trelvane {
namespace Api {

// One kind of handle: accepted when (tag & Mask_UL) == Tag_UL.
struct HandleKind {
  uint32_t Mask_UL;
  uint32_t Tag_UL;
};

// Tags as they read in memory ("BRD ", "STRM", ...).
enum HANDLE_TAG : uint32_t {
  HANDLE_TAG_BOARD = 0x20445242,
  HANDLE_TAG_STREAM = 0x4D525453,
  HANDLE_TAG_SLOT = 0x87650000,
  HANDLE_TAG_DMA_SLOT = 0x87654000,
  HANDLE_TAG_BRD_SLOT = 0x87654300,
  HANDLE_TAG_SDI_SLOT = 0x87654322,
  HANDLE_TAG_DV_SLOT = 0x87654333,
  HANDLE_TAG_ASI_SLOT = 0x87654344,
  HANDLE_TAG_IP2110_SLOT = 0x87654355,
  HANDLE_TAG_GATEWAY = 0x20575447,
  HANDLE_TAG_SDP_PARSER = 0x20504453,
  HANDLE_TAG_TIMER = 0x20524D54,
  HANDLE_TAG_NONE = 0,
};

constexpr HandleKind BOARD_HANDLE = {0xFFFFFFFF, HANDLE_TAG_BOARD};
constexpr HandleKind STREAM_HANDLE = {0xFFFFFFFF, HANDLE_TAG_STREAM};
constexpr HandleKind SLOT_HANDLE = {0xFFFF0000, HANDLE_TAG_SLOT};
constexpr HandleKind DMA_SLOT_HANDLE = {0xFFFFF000, HANDLE_TAG_DMA_SLOT};
constexpr HandleKind BRD_SLOT_HANDLE = {0xFFFFFF00, HANDLE_TAG_BRD_SLOT};
constexpr HandleKind SDI_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_SDI_SLOT};
constexpr HandleKind DV_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_DV_SLOT};
constexpr HandleKind ASI_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_ASI_SLOT};
constexpr HandleKind IP2110_SLOT_HANDLE = {0xFFFFFFFF, HANDLE_TAG_IP2110_SLOT};
constexpr HandleKind GATEWAY_HANDLE = {0xFFFFFFFF, HANDLE_TAG_GATEWAY};
constexpr HandleKind SDP_PARSER_HANDLE = {0xFFFFFFFF, HANDLE_TAG_SDP_PARSER};
constexpr HandleKind TIMER_HANDLE = {0xFFFFFFFF, HANDLE_TAG_TIMER};

// First base of every object handed out as a handle, so that the tag sits at
// the same place in all of them. The destructor clears the tag: a handle
// closed twice is refused while its memory is still mapped.
class CHandleTag {
public:
  explicit CHandleTag(uint32_t Tag_UL) : mHandleTag_UL(Tag_UL) {}
  CHandleTag(const CHandleTag &) = delete;
  CHandleTag &operator=(const CHandleTag &) = delete;
  virtual ~CHandleTag();

  uint32_t GetHandleTag() const { return mHandleTag_UL; }
  // The handle the application receives for this object.
  void *GetHandle() { return this; }

protected:
  void SetHandleTag(uint32_t Tag_UL) { mHandleTag_UL = Tag_UL; }

private:
  friend CHandleTag *CheckHandleTag(void *Handle, const HandleKind &Kind_X);

  // Volatile: the clearing store in the destructor must not be dropped as a
  // store to an object whose life ends.
  volatile uint32_t mHandleTag_UL;
};

// The tag object behind a handle when the handle is not null and its tag is of
// the kind; null otherwise. Only the tag's four bytes are read, so a handle
// whose object is gone (while its memory is still mapped) is refused without
// touching the object.
CHandleTag *CheckHandleTag(void *Handle, const HandleKind &Kind_X);

// The object of class T behind a handle: the tag check of the kind, then the
// run-time type check for kinds more specific than their tag.
template <typename T> T *ValidateTaggedHandle(void *Handle, const HandleKind &Kind_X) {
  CHandleTag *pTagged = CheckHandleTag(Handle, Kind_X);
  return pTagged ? dynamic_cast<T *>(pTagged) : nullptr;
}

} // namespace Api
} // namespace Trelvane
