/*
 * Reads a DV slot's audio description and decides which components the slot gets. Each creator
 * method tests the processing mode and returns either a component bound to the slot's handle
 * manager or null, so callers must check the pointer.
 */
#include "wrapper/slots/dv_slot.h"

#include "wrapper/error.h"

namespace Trelvane::Wrapper {

using namespace SlotComponents;

// One call fills all three parts; on failure it throws and no partly filled record is returned.
DvComponents::DvAudioInfo DvComponents::Audio::info() const {
  DvComponents::DvAudioInfo info{};
  api_error_to_exception(ZEP_GetSlotDvAudioInfo(handles_.get(), &info.type, &info.info_frame, &info.aes_status),
                         "Failed to get slot audio information");
  return info;
}

// Depends on the same test as video(), so a mode yields both or neither. The buffer types go in Y,
// U, V order.
std::unique_ptr<Planar> SlotDvComponentCreator::planar(ZEP_DV_STREAMPROCMODE mode, IHandleManager &handles) const {
  if (!has_video(mode))
    return nullptr;
  return std::make_unique<Planar>(ZEP_DV_BT_PLANAR_Y, ZEP_DV_BT_PLANAR_U, ZEP_DV_BT_PLANAR_V, handles);
}

std::unique_ptr<Thumbnail> SlotDvComponentCreator::thumbnail(ZEP_DV_STREAMPROCMODE mode,
                                                             IHandleManager &handles) const {
  return has_thumbnail(mode) ? std::make_unique<Thumbnail>(ZEP_DV_BT_THUMBNAIL, handles) : nullptr;
}

std::unique_ptr<Video> SlotDvComponentCreator::video(ZEP_DV_STREAMPROCMODE mode, IHandleManager &handles) const {
  return has_video(mode) ? std::make_unique<Video>(ZEP_DV_BT_VIDEO, handles) : nullptr;
}

std::unique_ptr<DvComponents::Audio> SlotDvComponentCreator::audio(ZEP_DV_STREAMPROCMODE mode,
                                                                   IHandleManager &handles) const {
  return has_audio(mode) ? std::make_unique<DvComponents::Audio>(handles) : nullptr;
}

} // namespace Trelvane::Wrapper
