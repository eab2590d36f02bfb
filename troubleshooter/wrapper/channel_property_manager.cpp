/*
 * Both operations take the handle from the handle manager, make one core call and have its status
 * checked against a message built from the caller's strings.
 */
#include "wrapper/channel_property_manager.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

unsigned int ChannelPropertyManager::get(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id,
                                         std::string name) const {
  std::string context = "Failed to get channel property " + name;
  unsigned int value = 0;
  // The core expects the direction before the index, the reverse of this method's parameters.
  api_error_to_exception(ZEP_GetChannelProperty(handles_.get(), direction, index, id, &value), std::move(context));
  return value;
}

// The same wording as a board property write, as the callers expect.
void ChannelPropertyManager::set(unsigned int index, ZEP_CHANNEL_DIRECTION direction, unsigned int id,
                                 std::string name, unsigned int value, std::string value_text) {
  // For the name X and the text On the message reads "Failed to set property X to On"; the number
  // itself is not shown.
  std::string context = "Failed to set property " + name + " to " + value_text;
  api_error_to_exception(ZEP_SetChannelProperty(handles_.get(), direction, index, id, value), std::move(context));
}

} // namespace Trelvane::Wrapper
