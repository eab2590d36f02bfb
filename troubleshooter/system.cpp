// The system block's record: operating system, kernel modules, libraries.

#include "information.h"
#include "system.h"

#include <filesystem>

namespace Trelvane::TroubleShooter::Information {

// The key is compared with the whole text from get_operating_system(). The four columns stand in
// the same order as the pointer array in get_system_information(), so both must change together.
const std::map<std::string, std::array<std::string, 4>> zephrin_dll_list = {
    {"Linux", {"libzephrinhd.so", "libzephrinhd_audio.so", "libzephrinhd_vbi.so", "libzephrinhd_vbidata.so"}},
    {"Windows", {"ZephrinHD.dll", "ZephrinHD_Audio.dll", "ZephrinHD_Vbi.dll", "ZephrinHD_VbiData.dll"}},
    {"macOS",
     {"ZephrinHD.framework", "ZephrinHD_Audio.framework", "ZephrinHD_Vbi.framework", "ZephrinHD_VbiData.framework"}},
};

std::optional<SystemInfo> get_system_information() {
  SystemInfo info;
  const std::string name = get_operating_system();
  const std::string version = get_operating_system_version();
  info.operating_system = version.empty() ? name : name + " [" + version + "]";
  info.kavra_quarla_driver_version = get_driver_version(get_kavra_quarla_driver_name());
  info.zento_brenna_driver_version = get_driver_version(get_zento_brenna_driver_name());
  info.kavra_gwy_driver_version = get_driver_version(get_kavra_gwy_driver_name());

  auto row = zephrin_dll_list.find(name);
  // A system name without a row discards the record filled so far, driver versions included.
  if (row == zephrin_dll_list.end())
    return std::nullopt;
  DllInfo *libraries[4] = {&info.core_library, &info.audio_library, &info.vbi_library, &info.vbidata_library};
  for (const std::string &directory : get_dll_search_paths()) {
    for (std::size_t k = 0; k < 4; ++k) {
      if (libraries[k]->found)
        continue; // an earlier directory's copy is the one reported
      // No separator is added here, so each search path must already end in a slash.
      const std::string path = directory + row->second[k];
      std::error_code error;
      // symlink_status() looks at the link itself, so a link whose target is gone still counts as
      // found. An error gives a status that does not exist, and the search goes on without an
      // exception.
      if (!std::filesystem::exists(std::filesystem::symlink_status(path, error)))
        continue;
      libraries[k]->found = true;
      libraries[k]->directory = directory;
      libraries[k]->version = get_dll_file_version(path);
    }
  }
  return info;
}

} // namespace Trelvane::TroubleShooter::Information
