/*
 * Bounds the copy of the thread's error text by the buffer size, the text length and
 * ERROR_STACK_SIZE.
 */
#include "core/Api/LastErrorMessage.h"

#include "Repository/Dbg/ErrorStack.h"

#include <algorithm>
#include <cstring>

namespace Trelvane {
namespace Api {

void CopyLastErrorMessage(char *pBuffer_c, unsigned int Size_UL) {
  std::memset(pBuffer_c, 0, Size_UL);
  const char *pText_c = Dbg::GetErrorMessage();
  size_t WithTerminator_sz = strnlen(pText_c, ERROR_STACK_SIZE - 1) + 1;
  // A 10-byte buffer takes 10 bytes of a 20-character text.
  size_t Copy_sz = std::min<size_t>({Size_UL, ERROR_STACK_SIZE, WithTerminator_sz});
  std::memcpy(pBuffer_c, pText_c, Copy_sz);
}

} // namespace Api
} // namespace Trelvane
