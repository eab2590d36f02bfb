#pragma once
// Bytes as the kernel's "%*ph" prints them: two lower-case hexadecimal digits
// per byte, one blank between bytes, "(null)" for a null address. At most 16
// bytes, and never more than the object at the address holds.

#include <cstddef>
#include <cstdio>

namespace Trelvane {
namespace Dbg {

class CHexBytes {
public:
  enum { MAX_BYTES = 16 };

  CHexBytes(const void *pBytes, size_t Count_sz) {
    mpText_c[0] = '\0';
    if (pBytes == nullptr) {
      std::snprintf(mpText_c, sizeof(mpText_c), "(null)");
      return;
    }
    const unsigned char *pByte_UB = static_cast<const unsigned char *>(pBytes);
    if (Count_sz > MAX_BYTES)
      Count_sz = MAX_BYTES;
    char *pOut_c = mpText_c;
    for (size_t i = 0; i < Count_sz; ++i)
      pOut_c += std::snprintf(pOut_c, sizeof(mpText_c) - (pOut_c - mpText_c), i ? " %02x" : "%02x", pByte_UB[i]);
  }

  // The bytes of one object, as many as it has.
  template <typename T> explicit CHexBytes(const T *pObject) : CHexBytes(pObject, sizeof(T)) {}

  const char *Text() const { return mpText_c; }

private:
  char mpText_c[MAX_BYTES * 3];
};

} // namespace Dbg
} // namespace Trelvane
