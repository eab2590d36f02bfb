/*
 * Turns result codes of the core library into exceptions. A failing code gets a message with its
 * context and a detail text from a reader function, and a bit mask then decides between the
 * recoverable and the unrecoverable type.
 */
#include "wrapper/error.h"

#include <cstdio>
#include <sstream>
#include <vector>

namespace Trelvane::Wrapper {

namespace {

constexpr uint32_t kFirstMaskedCode = 2;
constexpr uint32_t kLastMaskedCode = 64;

// Bit (code - 2) set for every recoverable code from 2 to 64.
constexpr uint64_t recoverable_mask() {
  constexpr uint32_t codes[] = {2,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23,
                                24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 41, 45, 50, 58, 59, 60, 63, 64};
  // Code 2 sets bit 0 and code 64 sets bit 62, so the whole range fits in one 64-bit word.
  uint64_t mask = 0;
  for (uint32_t code : codes)
    mask |= uint64_t{1} << (code - kFirstMaskedCode);
  return mask;
}

constexpr size_t kDetailSize = 2048;

} // namespace

bool is_recoverable_error(uint32_t code) {
  // Must come before the shift: codes 0 and 1 would wrap around in the unsigned subtraction, and a
  // code of 66 or more would shift by at least 64, which is undefined.
  if (code < kFirstMaskedCode || code > kLastMaskedCode)
    return false;
  // Code 11 tests bit 9, which is set; code 12 tests bit 10, which is clear.
  return (recoverable_mask() >> (code - kFirstMaskedCode)) & 1u;
}

std::string api_error_message(uint32_t code, const std::string &context) {
  std::ostringstream text;
  // Shown as signed, so 0xFFFFFFFF prints as -1.
  text << context << " (API error " << static_cast<int32_t>(code) << " --> " << ZEP_ERRORCODE_ToPrettyString(code)
       << ")";
  return text.str();
}

void api_error_to_exception(uint32_t code, std::string context, const ErrorTextReader &read_detail) {
  if (code == ZEPERR_NOERROR)
    return;
  std::string message = api_error_message(code, context);
  std::vector<char> buffer(kDetailSize, '\0');
  read_detail(buffer.data(), static_cast<unsigned int>(buffer.size()));
  // Ends the text even if the reader filled the whole buffer without a terminator.
  buffer.back() = '\0';
  std::string detail(buffer.data());
  if (is_recoverable_error(code))
    throw RecoverableApiException(code, std::move(message), std::move(detail));
  throw UnrecoverableApiException(code, std::move(message), std::move(detail));
}

void api_error_to_exception(uint32_t code, std::string context) {
  // Tested here as well, so a successful call does not construct the std::function.
  if (code == ZEPERR_NOERROR)
    return;
  api_error_to_exception(code, std::move(context),
                         [](char *buffer, unsigned int size) { ZEP_GetLastErrorMessage(buffer, size); });
}

uint32_t size_as_32_bits(std::size_t size, const std::string &context) {
  // A size of exactly UINT32_MAX still passes.
  if (size > UINT32_MAX)
    api_error_to_exception(ZEPERR_BADARG, context, [](char *buffer, unsigned int length) {
      std::snprintf(buffer, length, "The buffer is larger than 4 GiB");
    });
  return static_cast<uint32_t>(size);
}

} // namespace Trelvane::Wrapper
