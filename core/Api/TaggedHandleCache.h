#pragma once
// The object of class T behind a handle, as ValidateTaggedHandle finds it,
// for the handles every slot cycle passes (stream and slot): the run-time
// cast is worked out once per exact class of object and place of the tag in
// it, on each thread, and reused for the next handles of the same class. A
// handle of another class takes the general cast and becomes the one kept.
//
// The answer is the general cast's: within an object of a given class, a
// base lies at a fixed distance from the start, so the same class and tag
// place give the same result.

#include "core/Api/HandleTag.h"

#include <cstddef>
#include <typeinfo>

namespace Trelvane {
namespace Api {

template <typename T> T *ValidateTaggedHandleCached(void *Handle, const HandleKind &Kind_X) {
  CHandleTag *pTagged = CheckHandleTag(Handle, Kind_X);
  if (pTagged == nullptr)
    return nullptr;
  struct CAST_MEMO {
    const std::type_info *pClass_X = nullptr;
    ptrdiff_t TagAt_sz = 0;
    ptrdiff_t ResultAt_sz = 0;
  };
  thread_local CAST_MEMO Memo_X;
  const std::type_info &Class_X = typeid(*pTagged);
  // The start of the whole object: read from the object's table, no search.
  char *pStart_c = static_cast<char *>(dynamic_cast<void *>(pTagged));
  const ptrdiff_t TagAt_sz = reinterpret_cast<char *>(pTagged) - pStart_c;
  if (Memo_X.pClass_X != nullptr && *Memo_X.pClass_X == Class_X && Memo_X.TagAt_sz == TagAt_sz)
    return reinterpret_cast<T *>(pStart_c + Memo_X.ResultAt_sz);
  T *pObject = dynamic_cast<T *>(pTagged);
  if (pObject != nullptr)
    Memo_X = {&Class_X, TagAt_sz, reinterpret_cast<char *>(pObject) - pStart_c};
  return pObject;
}

} // namespace Api
} // namespace Trelvane
