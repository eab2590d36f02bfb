#pragma once
// Hands the calling thread's error text to the application.

namespace Trelvane {
namespace Api {

// Fills Size_UL bytes of the buffer with zeros, then copies the calling
// thread's error text with its terminator: at most min(Size_UL, 2048) bytes,
// so a text longer than Size_UL - 1 characters arrives cut, unterminated.
void CopyLastErrorMessage(char *pBuffer_c, unsigned int Size_UL);

} // namespace Api
} // namespace Trelvane
