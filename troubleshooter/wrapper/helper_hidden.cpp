/*
 * Fetches a text in up to two calls, the first with a one-byte buffer to learn the size.
 */
#include "wrapper/helper_hidden.h"

#include "ZephrinHD.h"
#include "wrapper/error.h"

#include <vector>

namespace Trelvane::Wrapper {

std::string get_debug_info_helper(const DebugInfoFetch &fetch, void *handle) {
  const char *context = "Failed to get debug info";
  std::vector<char> buffer(1, '\0');
  unsigned int size = 0;
  try {
    api_error_to_exception(fetch(handle, buffer.data(), &size), context);
  } catch (const ApiException &error) {
    // Only a size error that also reported a size leads to the retry; other errors go on to the
    // caller unchanged.
    if (error.code != ZEPERR_BADSIZE || size == 0)
      throw;
    buffer.assign(size, '\0');
    api_error_to_exception(fetch(handle, buffer.data(), &size), context);
  }
  return std::string(buffer.data(), buffer.size());
}

} // namespace Trelvane::Wrapper
