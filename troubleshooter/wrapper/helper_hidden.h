#pragma once
// Reads a text of any length through a core call that reports the size it
// needs (error 42 and the size) when the buffer given is too small.

#include <functional>
#include <string>

namespace Trelvane::Wrapper {

using DebugInfoFetch = std::function<unsigned int(void *handle, char *buffer, unsigned int *size)>;

// The bytes the core filled, as many as it asked for: after the retry the
// string ends in the text's terminating zero byte.
std::string get_debug_info_helper(const DebugInfoFetch &fetch, void *handle);

} // namespace Trelvane::Wrapper
