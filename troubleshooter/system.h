#pragma once
// What the system block reads from this machine: the operating system, the
// kernel modules and the SDK libraries on disk. Everything is read from the
// kernel's interfaces and the file system; no program and no shell is run.

#include <string>
#include <vector>

std::string get_operating_system();
// "release version" from uname(2), or empty.
std::string get_operating_system_version();
std::string get_kavra_quarla_driver_name();
std::string get_zento_brenna_driver_name();
std::string get_kavra_gwy_driver_name();
// The version of a loaded module, or of the module file in the dkms tree of
// the running kernel; "Not found" when neither exists; empty when the module
// carries no version.
std::string get_driver_version(const std::string &module);
// The same, with the kernel's files under another root (tests).
std::string get_driver_version(const std::string &module, const std::string &root);
std::vector<std::string> get_dll_search_paths();
// The version from the library's links (name -> name.so.N -> name.so.N.M.P),
// or the failure text.
std::string get_dll_file_version(const std::string &path);
// The link's target; throws std::runtime_error when it is not a link.
std::string get_path_from_symlink(const std::string &path);
